#pragma once
#include "app/result.h"
#include "bills/billdocument.h"
#include <QJsonObject>

// A bill written as JSON (the post command's format) and the mode it is to be saved in.
struct JsonBill {
    BillDocument doc;
    int mode = 0; // BillModes: posted, draft or saved
};

// The bill as the document an editor would hand over: codes and names resolved, defaults
// filled as the editors fill them, line amounts computed. Refused with the reason when the
// type or mode is unknown or something named does not exist.
ResultOf<JsonBill> BillFromJson(const QJsonObject& o);
