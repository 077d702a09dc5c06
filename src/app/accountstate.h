#pragma once
#include <QSqlDatabase>
#include "app/connection.h"

// Whether the account set has been started (setting bStartAccount), read from the books each
// time: another workstation may have started it since this one logged in. Inside a write
// transaction the answer holds until it commits.
bool IsAccountStarted(QSqlDatabase db = AccountDb());
