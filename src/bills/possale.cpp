/*
 * Runs a point-of-sale retail bill. It reads the retail settings, finds or creates the walk-in
 * customer, and builds or reopens a retail BillDocument. Lines are edited while keeping each goods
 * within the default depot's stock, then checked and saved as a posted bill. A PosSale is started
 * or opened, changed through ringUp, setQuantity, setPrice and removeLine, given a received
 * amount, then checked and saved. The received amount and whether the cashier entered it decide
 * the paid figure written to OverTotal.
 */
#include "bills/possale.h"
#include "accounts/systemsettings.h"
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/lookupkind.h"
#include "app/settings.h"
#include "app/transaction.h"
#include "app/billcatalogue.h"
#include "bills/billfigures.h"
#include "bills/billlines.h"
#include "bills/ledgerrows.h"
#include "bills/posting.h"
#include "bills/stockledger.h"
#include <QSqlQuery>
#include <cmath>

namespace {
const QString kNoDepot = QStringLiteral("还没有设置默认仓库,请先到账套选项中设置仓库！");
const QString kSaved = QStringLiteral("零售单已经保存，不能修改！");

QString money(double v)
{
    return QStringLiteral("￥") + QString::number(v, 'f', 2);
}

BillProblem atRow(int row, const QString& what, const char* field)
{
    // Rows are reported 1-based in both the message text and the row field.
    return {QStringLiteral("表格第%1行%2").arg(row + 1).arg(what), QString::fromLatin1(field), row + 1};
}

bool validFigure(double v)
{
    return FigureInRange(v);
}

bool depotExists(int id)
{
    return id > 0 && QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), {id}).isValid();
}

bool isReceivingAccount(int id)
{
    return id > 0 && QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM BaseInfo WHERE ID=? AND Mode=?"),
                                 {id, int(Lookup::CashBank)}).isValid();
}

// The names a line shows, for a bill read back from its table.
void fillGoodsNames(BillRecord& line)
{
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT UserCode,UserName,Spec,BarCode FROM Goods WHERE ID=?"),
                         {line.integer(QStringLiteral("GoodsID"))}, &ok);
    if (!ok || !q.next())
        return;
    line.set(QStringLiteral("GoodsCode"), q.value(0));
    line.set(QStringLiteral("GoodsName"), q.value(1));
    line.set(QStringLiteral("Spec"), q.value(2));
    line.set(QStringLiteral("BarCode"), q.value(3));
}
}

PosSettings ReadPosSettings()
{
    PosSettings s;
    s.depotId = ReadSysIni(QStringLiteral("DefDepot")).toInt();
    s.bankId = ReadSysIni(QStringLiteral("DefBank")).toInt();
    s.editPrice = StrToBoolOrFalse(ReadSysIni(QStringLiteral("EditPosPrice")));
    s.negativeStock = StrToBoolOrFalse(ReadSysIni(QStringLiteral("NumberCan0")));
    s.allowCredit = ReadIndexSetting(IndexSetting::RetailCredit) == 1;
    s.afterSave = ReadIndexSetting(IndexSetting::AfterSaveBill);
    // Receipt paper setting 1 means 58 mm; every other value gives 80 mm.
    s.receiptPaperMm = ReadIndexSetting(IndexSetting::ReceiptPaper) == 1 ? 58 : 80;
    return s;
}

ResultOf<int> RetailCustomerId()
{
    QSqlDatabase db = AccountDb();
    const QString find = QStringLiteral("SELECT ID FROM Customer WHERE DefPos=1 ORDER BY ID");
    if (const QVariant id = QueryScalar(db, find); id.isValid())
        return id.toInt();
    // The first retail sale of an account set brings its walk-in customer.
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    // The lookup is repeated inside the transaction, so a customer made by another till meanwhile
    // is used instead of inserting a second one.
    if (const QVariant id = QueryScalar(db, find); id.isValid())
        return id.toInt(); // another till made it meanwhile
    // The new id is the table's highest plus one, taken inside the same transaction as the insert.
    const int id = GetMaxId(QStringLiteral("Customer"), db) + 1;
    if (!ExecSQLOn(db, QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode,DefPos) VALUES (?,?,?,?,1)"),
                   {id, QStringLiteral("0000"), QStringLiteral("零售"), int(Lookup::Customer)})
        || !tx.commit())
        return ResultOf<int>::failure(SysMsgText(12));
    return id;
}

QVector<QPair<int, QString>> ReceivingAccounts()
{
    QVector<QPair<int, QString>> out;
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID,Name1 FROM BaseInfo WHERE Mode=? ORDER BY ID"), {int(Lookup::CashBank)}, &ok);
    while (ok && q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

QVector<int> GoodsForCode(const QString& code)
{
    QVector<int> out;
    const QString c = code.trimmed();
    if (c.isEmpty())
        return out;
    bool ok = false;
    // A code may match several goods through bar code, user code or name. All are returned in ID
    // order, and the list is empty when none match.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID FROM Goods WHERE BarCode=? OR UserCode=? OR UserName=? ORDER BY ID"),
                         {c, c, c}, &ok);
    while (ok && q.next())
        out.append(q.value(0).toInt());
    return out;
}

ResultOf<PosSale> PosSale::start()
{
    const PosSettings s = ReadPosSettings();
    if (!depotExists(s.depotId))
        return ResultOf<PosSale>::failure(kNoDepot);
    const ResultOf<int> customer = RetailCustomerId();
    if (!customer)
        return customer.result();
    PosSale sale(s);
    sale.doc_ = NewBillDocument(Bill::Retail);
    BillRecord& h = sale.doc_.header;
    h.set(QStringLiteral("CustomerID"), customer.value());
    h.set(QStringLiteral("PersonID"), App().CurrentUserId);
    h.set(QStringLiteral("BankID"), s.bankId);
    return sale;
}

ResultOf<PosSale> PosSale::open(int billId)
{
    PosSale sale(ReadPosSettings());
    // A failed load and a bill that is not retail both give the same not-found message.
    if (!LoadBillDocument(Bill::Retail, billId, sale.doc_) || sale.doc_.billType != Bill::Retail)
        return ResultOf<PosSale>::failure(QStringLiteral("单据不存在或已被删除！"));
    for (BillRecord& l : sale.doc_.lines)
        fillGoodsNames(l);
    // A reopened bill treats its stored OverTotal as the entered receipt, so paid() reproduces it.
    sale.received_ = sale.doc_.header.number(QStringLiteral("OverTotal"));
    sale.receivedEntered_ = true;
    return sale;
}

Result PosSale::coversStock(int goodsId, double quantity, int exceptRow) const
{
    if (settings_.negativeStock)
        return Result::success();
    double wanted = quantity;
    // Wanted is this quantity plus the same goods on every other line, skipping the row being
    // changed. Example: lines of 2 and 3, with the 3-line set to 5, checks 7 against stock on
    // hand.
    for (int i = 0; i < doc_.lines.size(); ++i)
        if (i != exceptRow && doc_.lines[i].integer(QStringLiteral("GoodsID")) == goodsId)
            wanted += doc_.lines[i].number(QStringLiteral("GoodsNum"));
    const double onHand = StockOnHand(goodsId, settings_.depotId);
    // Stock equal to wanted within epsilon passes.
    if (wanted <= onHand + kQtyEpsilon)
        return Result::success();
    const QString name = QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Goods WHERE ID=?"), {goodsId}).toString();
    return Result::failure(QStringLiteral("商品[%1]库存不足：现有 %2，需要 %3").arg(name, FormatFloat(onHand, true), FormatFloat(wanted, true)));
}

ResultOf<int> PosSale::ringUp(int goodsId)
{
    if (isSaved())
        return ResultOf<int>::failure(kSaved);
    // Ringing up a goods already on the bill adds one through setQuantity, so the stock check and
    // amounts follow the same path. The existing row index is returned.
    for (int i = 0; i < doc_.lines.size(); ++i)
        if (doc_.lines[i].integer(QStringLiteral("GoodsID")) == goodsId) {
            const double qty = doc_.lines[i].number(QStringLiteral("GoodsNum")) + 1;
            if (const Result r = setQuantity(i, qty); !r)
                return r;
            return i;
        }
    BillRecord line = GoodsLineValues(goodsId);
    if (line.isEmpty())
        return ResultOf<int>::failure(QStringLiteral("商品不存在！"));
    // A new line is checked for one unit, with no row excepted.
    if (const Result r = coversStock(goodsId, 1, -1); !r)
        return r;
    // The goods' OutPrice becomes both RpPrice and Price with Rebate 1.0 before the line amounts
    // are recalculated.
    const double price = line.number(QStringLiteral("OutPrice"));
    line.set(QStringLiteral("DepotID"), settings_.depotId);
    line.set(QStringLiteral("GoodsNum"), 1.0);
    line.set(QStringLiteral("RpPrice"), price);
    line.set(QStringLiteral("Price"), price);
    line.set(QStringLiteral("Rebate"), 1.0);
    RecalcLineAmounts(line, Bill::Retail);
    doc_.lines.append(line);
    return int(doc_.lines.size() - 1);
}

Result PosSale::setQuantity(int row, double quantity)
{
    if (!validRow(row))
        return Result::failure(isSaved() ? kSaved : QStringLiteral("请先选择商品！"));
    if (!validFigure(quantity))
        return Result::failure(atRow(row, QStringLiteral("数量超出范围！"), "GoodsNum").message);
    // Zero within epsilon and negative quantities are both refused, each with its own row message.
    if (std::fabs(quantity) <= kQtyEpsilon)
        return Result::failure(atRow(row, QStringLiteral("数量不能为0！"), "GoodsNum").message);
    if (quantity < 0)
        return Result::failure(atRow(row, QStringLiteral("数量不能为负数！"), "GoodsNum").message);
    BillRecord& l = doc_.lines[row];
    // The stock check excepts this row because the new quantity replaces the old one rather than
    // adding to it.
    if (const Result r = coversStock(l.integer(QStringLiteral("GoodsID")), quantity, row); !r)
        return r;
    l.set(QStringLiteral("GoodsNum"), quantity);
    RecalcLineAmounts(l, Bill::Retail);
    return Result::success();
}

Result PosSale::setPrice(int row, double price)
{
    if (!validRow(row))
        return Result::failure(isSaved() ? kSaved : QStringLiteral("请先选择商品！"));
    // Price edits depend on the EditPosPrice setting read when the sale was started or opened.
    if (!settings_.editPrice)
        return Result::failure(QStringLiteral("账套选项不允许修改零售单价！"));
    if (!validFigure(price))
        return Result::failure(atRow(row, QStringLiteral("单价超出范围！"), "Price").message);
    if (price < 0)
        return Result::failure(atRow(row, QStringLiteral("单价不能为负数！"), "Price").message);
    BillRecord& l = doc_.lines[row];
    l.set(QStringLiteral("RpPrice"), price);
    l.set(QStringLiteral("Price"), price);
    RecalcLineAmounts(l, Bill::Retail);
    return Result::success();
}

Result PosSale::removeLine(int row)
{
    if (!validRow(row))
        return Result::failure(isSaved() ? kSaved : QStringLiteral("请先选择商品！"));
    // Removing a line needs no stock check, since it only lowers what the bill takes.
    doc_.lines.removeAt(row);
    return Result::success();
}

double PosSale::totalQuantity() const
{
    double q = 0;
    for (const BillRecord& l : doc_.lines)
        q += l.number(QStringLiteral("GoodsNum"));
    return q;
}

double PosSale::total() const
{
    return LinesTotal(doc_.lines);
}

void PosSale::setReceived(double amount)
{
    received_ = amount;
    receivedEntered_ = true;
}

void PosSale::clearReceived()
{
    received_ = 0;
    receivedEntered_ = false;
}

double PosSale::paid() const
{
    // Paid is the due amount when nothing was entered or the receipt covers it, so change handed
    // back is never recorded. A short receipt counts as entered. Example: due 50 with 60 received
    // gives 50; with 40 received gives 40.
    if (!receivedEntered_ || received_ >= due())
        return due();
    return received_;
}

BillProblem PosSale::check() const
{
    if (isSaved())
        return {kSaved, QString(), 0};
    if (doc_.lines.isEmpty())
        return {QStringLiteral("还没有录入商品！"), QStringLiteral("BarCode"), 0};
    for (int i = 0; i < doc_.lines.size(); ++i) {
        const BillRecord& l = doc_.lines[i];
        // Each line needs a non-zero quantity, and a non-zero price unless the cashier may edit
        // prices.
        if (std::fabs(l.number(QStringLiteral("GoodsNum"))) <= kQtyEpsilon)
            return atRow(i, QStringLiteral("数量不能为0！"), "GoodsNum");
        if (!settings_.editPrice && MoneyIsZero(l.number(QStringLiteral("Price"))))
            return atRow(i, QStringLiteral("单价不能为0！"), "Price");
    }
    if (MoneyIsZero(due()))
        return {QStringLiteral("应收金额为零，不能保存！"), QString(), 0};
    if (!validFigure(received_))
        return {QStringLiteral("收款金额超出范围！"), QStringLiteral("Received"), 0};
    if (receivedEntered_ && received_ < 0)
        return {QStringLiteral("收款金额不能为负数！"), QStringLiteral("Received"), 0};
    // A receipt short of due by more than the money tolerance is allowed only with the
    // retail-credit setting.
    if (receivedEntered_ && received_ < due() - MoneyTolerance() && !settings_.allowCredit)
        return {QStringLiteral("收款金额不足：应收 %1，实收 %2！").arg(money(due()), money(received_)), QStringLiteral("Received"), 0};
    // A receiving account is demanded only when some money is actually paid.
    if (!MoneyIsZero(paid()) && !isReceivingAccount(bankId()))
        return {QStringLiteral("收款账户不能为空！"), QStringLiteral("BankID"), 0};
    // Without price editing, the full bill check applies. With it, the entry, figure and stock
    // checks run one by one.
    if (!settings_.editPrice)
        return FindBillProblem(doc_, BillPosted);
    // A price of 0 is the cashier's to give here; the other checks of every bill still hold.
    if (BillProblem p = CheckBillEntry(doc_); !p.ok())
        return p;
    if (BillProblem p = FindFigureProblem(doc_, BillPosted); !p.ok())
        return p;
    return FindStockShortage(doc_);
}

BillResult PosSale::save()
{
    if (const BillProblem p = check(); !p.ok())
        return Result::failure(p.message);
    // Saving works on a copy with OverTotal set to paid(). The sale takes the copy only when
    // SaveBill succeeds, so a failed save leaves the open sale as it was.
    BillDocument work = doc_;
    work.header.set(QStringLiteral("OverTotal"), paid());
    const BillResult r = SaveBill(work, BillPosted);
    if (r)
        doc_ = work;
    return r;
}
