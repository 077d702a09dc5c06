#pragma once
#include <QDate>
#include <QString>

// The program's one date format, fixed for the whole process at every login ("yyyy-MM-dd").
// Every date text the program writes or reads goes through it, so no setting of the desktop
// changes how dates convert.
void SetSystemShortDate(const QString& format);
QString SystemShortDate();
QString DateToText(const QDate& date);
QDate TextToDate(const QString& text); // invalid for text not in the format
