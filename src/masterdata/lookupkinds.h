#pragma once
#include <QString>

class RowSet;

// What the lookup query form shows for a kind: basic data (31-40), accounting subjects (65),
// bills of a kind (their bill types) and the stock batches of a goods (209).
struct LookupKindInfo {
    QString caption;
    QString fields;
    QString captions;
    QString widths;
    QString formats;
};

bool FindLookupKind(int kind, LookupKindInfo& out); // false for kinds the form does not serve

// Reads the kind's rows; for 209 text is the goods' ID. Bills of every state are listed.
bool OpenLookupQuery(RowSet& rs, int kind, const QString& text);

// The field the form filters on: the remembered index ("FindIndex" + kind) into the columns
// after ID, the first one when none is remembered or the index is out of range.
QString LookupFilterField(int kind);

// The lookup without a window: the rows whose filter field contains text; the ID when exactly
// one row is left, empty otherwise (then the form has to be shown).
QString LookupSingleId(int kind, const QString& text);
