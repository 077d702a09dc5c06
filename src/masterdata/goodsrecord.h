#pragma once
#include "app/billtype.h"
#include "app/result.h"
#include <QString>
#include <QVariant>
#include <QPair>
#include <QVector>

class RowSet;

// What the goods editor ("基本资料-[商品]") asks of the books: the generated code, the
// checks before a save, the stock per warehouse, the one-transaction save, attached files.

// The code a goods gets from its ID: the ID padded to five digits, after the pinyin initials
// of its category when GoodsAutoCode is 1 (category 饮料, ID 12 → yl00012).
QString GoodsCodeFor(int id, const QString& category, int autoCodeMode);

// Whether the code is used by another goods.
bool GoodsCodeTaken(const QString& code, const QVariant& id);

// Whether the goods has moved through the stock ledger (ledger or journal rows): from then on
// its cost method is fixed, since the ledger rows were valued by it.
bool GoodsHasStockMoves(const QVariant& id);

// One warehouse's line of the editor's stock grid.
struct GoodsStockLine {
    int depotId = 0;
    QString depot;
    double number = 0;
    double price = 0;
    double total = 0;
};

// Every warehouse with the goods' stock in it: the opening stock before the account set is
// started, the live stock (all batches of a warehouse together) afterwards.
QVector<GoodsStockLine> LoadGoodsStock(const QVariant& goodsId, bool started);

struct GoodsStockSum {
    double number = 0;
    double total = 0;
    double price = 0; // total / number, 0 when there is no quantity
};
// Totals the lines; each line's total becomes number × price.
GoodsStockSum SumGoodsStock(QVector<GoodsStockLine>& lines);

inline const QString kSameUnitRule = QStringLiteral("辅助单位不能与基本单位相同");
inline const QString kUnitScaleRule = QStringLiteral("辅助单位与基本单位比例，必须大于1");

// The rules of a goods' units and prices, for the editor and for a load: a second unit other
// than the base unit, with a scale of at least 1 (base units in one second unit), and no price
// below 0. prices pairs the name the caller shows for a price with its value. Empty when the
// figures hold, else the message.
QString GoodsFigureProblem(const QString& unit, const QString& unit2, double unitScale, const QVector<QPair<QString, double>>& prices);

// The checks of the current goods row: name and code required, code unique, the units and
// prices of GoodsFigureProblem, cost method 0-3 and unchanged once the goods has stock moves
// (savedConstMode is what the table holds, or -1 for a new goods).
Result CheckGoods(const RowSet& rs, int savedConstMode);

// Checks and writes the current goods row; with openingStock given (only before the account set
// is started) also that stock, replacing the goods' opening stock rows, and the stock totals
// and cost price taken from it. One transaction; on any refusal or failure nothing is written
// and the row keeps what was typed.
Result SaveGoods(RowSet& rs, const QVector<GoodsStockLine>* openingStock);

// One line of the goods' purchase or sales pages; returns count negative.
struct GoodsBillLine {
    int billId = 0;
    BillType billType = BillType::None;
    QString billCode, billName, date, partner, unit;
    double number = 0, price = 0, total = 0;
};
// The goods' lines on purchase bills (102, 104 counted negative) or on sales bills (112, 116,
// 115 counted negative), by date and number.
QVector<GoodsBillLine> LoadGoodsBillLines(const QVariant& goodsId, bool sales);

// The table's cost method of a goods, -1 when the goods is not saved yet.
int SavedConstMode(const QVariant& id);

// Copies a file into the program's Documents folder and returns the copy's path.
// The name is made safe (no path separators, control characters or leading dots) and never
// replaces a kept file: a taken name gets a number. A file already in the folder
// is used where it is.
ResultOf<QString> AttachGoodsFile(const QString& source);
