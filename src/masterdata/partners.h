#pragma once
#include "app/result.h"
#include <QList>
#include <QString>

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
