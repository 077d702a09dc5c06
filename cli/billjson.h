#pragma once
#include "bills/billdocument.h"
#include <QJsonObject>

// One bill of the post command's JSON as the bill document an editor would hand over: codes and
// names resolved, defaults filled as the editors fill them, line amounts computed. mode gets
// the BillMode asked for. False with the reason when something named does not exist.
bool BillFromJson(const QJsonObject& o, BillDocument& doc, int& mode, QString& error);
