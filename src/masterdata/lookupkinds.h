#pragma once
#include <QString>
#include <QVariant>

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

// One row of a basic data kind by ID, as a set that writes back to the kind's table (the row
// the form's edit button hands to the row editor); false for other kinds or a missing row.
bool OpenBasicRowForEdit(RowSet& rs, int kind, const QVariant& id);

// The field the form filters on: the remembered index ("FindIndex" + kind) into the columns
// after ID, the first one when none is remembered or the index is out of range.
QString LookupFilterField(int kind);

// The lookup without a window: the rows whose filter field contains text; the ID when exactly
// one row is left, empty otherwise (then the form has to be shown).
QString LookupSingleId(int kind, const QString& text);
