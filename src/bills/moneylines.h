#pragma once
#include "app/billtype.h"
#include <QString>

// The lines of money bills as the money editor shows them.

// The line query of a payment or receipt (the settled bill's number, name and date; "期初"
// for the opening balance) or of an expense or income bill (the subject's code and name).
// Its one parameter is the bill id. Empty for other kinds.
QString MoneyLineQuery(BillType billType);

// The income or expense subject (Subject.Mode 39 or 40) whose code or name is text; 0 when
// none or several have it.
int FindSubject(int mode, const QString& text);
