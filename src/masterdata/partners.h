#pragma once
#include "app/result.h"
#include <QList>
#include <QString>
#include <optional>

// Customers and suppliers: rows of Customer, told apart by Mode (Lookup::Customer,
// Lookup::Supplier). A partner typed into a bill and one loaded from a file go through these.

// The partners of a side whose code or name is text exactly.
QList<int> FindPartners(const QString& text, int mode);
// Whether any partner of the side has text in its code or name.
bool AnyPartnerContains(const QString& text, int mode);
// The partner of the side with this code, 0 when there is none.
int PartnerIdByCode(const QString& code, int mode);

// Adds a partner of the side with the next ID and returns it. Runs in the caller's transaction
// when one is open (the loader's), else in its own.
ResultOf<int> AddPartner(int mode, const QString& name, const QString& code = QString());

// What a bill shows of its counterpart and takes from it: contact details, the partner's own
// settlement method (BaseInfo id, 0 none) and salesman (Person id, 0 none).
struct PartnerInfo {
    int id = 0;
    QString name;
    QString linkMan;
    QString tel;
    QString address;
    QString fax;
    int moneyMode = 0;
    int saleManId = 0;
};
// The partner with this ID, nothing when there is none.
std::optional<PartnerInfo> PartnerDetails(int id);
