#pragma once
#include "app/billtype.h"
#include "app/result.h"
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class RowSet;

// The lists of the bill query center ("单据查询中心" and the four group windows) and of the
// `bills` command: one statement per list that filters and sorts in the database on the
// indexed columns of the header table, so a list over years of books reads only the rows it
// shows.

// The group codes (Bill::AllPurchase, AllSales, AllWarehouse, AllMoney), in the tree's order.
const QList<BillType>& BillQueryGroups();
// The group whose window lists bills of type: the group of the type's side (a payment lists
// with the purchases); the code itself for a group; BillType::None outside the catalogue.
BillType BillQueryGroupOf(BillType type);
// Whether the current user may list bills of code: the view right of its group's command or
// of the query center.
Result CheckBillListRight(BillType code);
// The kinds a group offers in its tree and type filter: (name, bill type), names without the
// list choice's leading blanks. Choosing one lists that kind from its own header table.
QList<QPair<QString, BillType>> BillQueryKinds(BillType group);
// Warehouse bills have no counterpart: their lists hide the partner column.
bool BillQueryShowsPartner(BillType code);

// The default columns of every list, as the grid services take them (ID hidden by the window),
// and the footers: the total label, the row count and the two sums.
struct BillListLayout {
    QString fields, captions, widths, formats, readOnly;
    QString footerFields, footerKinds;
};
const BillListLayout& BillListColumns();
// Fields the amounts of which are painted as ledger amounts.
QStringList BillListLedgerFields();

// What a list shows. code is a group code (every kind of its header table) or one bill type.
// from/to bound BillDate (both days included; invalid: open). field is one of the list's
// columns (BillListFilterFields); text is matched inside text columns and equal to amounts.
struct BillListFilter {
    BillType code = BillType::None;
    QDate from, to;
    QString field;
    QString text;
    QString partnerCode; // the partner's own code, exactly
    bool draftsOnly = false;
};

// The columns the text filter can look in, in the grid's order: (field, caption).
QList<QPair<QString, QString>> BillListFilterFields();

// Opens the list into rs: ID, BillCode, BillName, BillDate, Memo, CustomerID, PersonID,
// BillTotal, OverTotal, PName, CName, BillType, BillMode, ordered by date and number. The
// amounts of returns (104, 115) are negative and a red reversal has the sign opposite to the
// bill it reverses, so the footer sums are net and a reversed pair adds up to nothing. Bills whose handler
// or partner row is gone are listed all the same. Refuses an unknown code, an unknown field or
// an amount filter that is no number; a failed statement is message 11.
Result OpenBillList(RowSet& rs, const BillListFilter& filter);

// The text colour of a listed bill by its mode (0xAARRGGBB): posted blue, reversed and
// reversal red, saved and drafts black.
quint32 BillModeColor(int mode);
