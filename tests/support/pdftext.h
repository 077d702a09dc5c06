#pragma once
#include <QByteArray>
#include <QString>

// Reads back what a test wrote with QPdfWriter: the number of pages and the text drawn, decoded
// through the fonts' ToUnicode maps: the text of each page in drawing order, one line per text
// run, pages ended by '\f'. A glyph without an entry reads as U+FFFD.
int PdfPageCount(const QByteArray& pdf);
QString PdfText(const QByteArray& pdf);
