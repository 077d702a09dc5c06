#pragma once
#include "app/result.h"
#include <QJsonObject>

// Master data and opening data from a JSON object: company, basic data lists, cash and bank
// accounts, warehouses, income and expense subjects, employees, partners, goods and opening
// stock. Rows are matched by code (by name where a kind has no code): an existing row is
// updated, a new one added. Opening stock, a partner's opening balance and a bank balance are
// refused once the account set is started. One transaction: a refused row leaves nothing written.
Result LoadMasterData(const QJsonObject& root);
