#include "bills/billcheck.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/settings.h"
#include "bills/billcatalogue.h"

namespace {
double stockOf(int goods, int depot)
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT COALESCE(SUM(Number),0) FROM GoodsStock WHERE GoodsID=? AND DepotID=?"),
                       {goods, depot})
        .toDouble();
}

bool exists(const QString& sql, int id)
{
    return id > 0 && !IsQueryEmpty(sql, {id});
}

QString lineMessage(int n, const char* what)
{
    return QStringLiteral("单据第%1%2").arg(n).arg(QString::fromUtf8(what));
}
}

QString CheckBill(const BillDocument& doc, int mode)
{
    const BillKind* kind = FindBillKind(doc.billType);
    if (!kind || kind->family == BillFamily::Group)
        return QStringLiteral("单据类型不存在！");
    const BillRecord& h = doc.header;
    if (kind->partnerMode != 0 && !exists(QStringLiteral("SELECT ID FROM Customer WHERE ID=?"), h.integer(QStringLiteral("CustomerID"))))
        return kind->partnerMode == Lookup::Supplier ? QStringLiteral("供应商不能为空！") : QStringLiteral("客户不能为空！");
    const auto bankExists = [](int id) {
        return id > 0
            && QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM BaseInfo WHERE ID=? AND Mode=?"), {id, int(Lookup::CashBank)})
                   .isValid();
    };
    if (kind->twoBanks()) {
        if (!bankExists(h.integer(QStringLiteral("BankID"))) || !bankExists(h.integer(QStringLiteral("OutBankID"))))
            return QStringLiteral("现金银行账户不能为空！");
        if (MoneyIsZero(h.number(QStringLiteral("BillTotal"))))
            return QStringLiteral("金额不能为零！");
    }
    if (kind->stock == StockEffect::Transfer && !exists(QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), h.integer(QStringLiteral("Depot2"))))
        return QStringLiteral("调出仓库不能为空！");
    if (kind->stock == StockEffect::Production) {
        if (!exists(QStringLiteral("SELECT ID FROM Goods WHERE ID=?"), h.integer(QStringLiteral("GoodsID"))))
            return QStringLiteral("组装商品不能为空！");
        if (!exists(QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), h.integer(QStringLiteral("DepotID"))))
            return QStringLiteral("仓库不能为空！");
        if (h.number(QStringLiteral("Number")) <= 0)
            return QStringLiteral("组装数量不能为零！");
    }
    if (kind->family == BillFamily::Money || kind->family == BillFamily::BankDeposit) {
        for (int i = 0; i < doc.lines.size(); ++i) {
            const BillRecord& l = doc.lines[i];
            if ((kind->type == Bill::Expense || kind->type == Bill::Income)
                && !exists(QStringLiteral("SELECT ID FROM Subject WHERE ID=?"), l.integer(QStringLiteral("SubjectID"))))
                return lineMessage(i + 1, "行收支项目不能为空");
        }
        return QString();
    }
    if (doc.lines.isEmpty())
        return QStringLiteral("单据没有商品！");
    const bool checkPrice = !StrToBoolOrFalse(ReadSysIni(QStringLiteral("PriceCan0"))) && kind->type != Bill::Purchase
                            && (kind->family == BillFamily::Trade || kind->family == BillFamily::PointOfSale);
    const bool negativeAllowed = StrToBoolOrFalse(ReadSysIni(QStringLiteral("NumberCan0")));
    const bool issues = kind->stock == StockEffect::OutAtCost || kind->stock == StockEffect::Transfer
                        || (kind->stock == StockEffect::Production && h.integer(QStringLiteral("WorkType")) == 0);
    for (int i = 0; i < doc.lines.size(); ++i) {
        const BillRecord& l = doc.lines[i];
        const int goods = l.integer(QStringLiteral("GoodsID"));
        const int depot = kind->stock == StockEffect::Transfer ? h.integer(QStringLiteral("Depot2")) : l.integer(QStringLiteral("DepotID"));
        if (!exists(QStringLiteral("SELECT ID FROM Goods WHERE ID=?"), goods))
            return lineMessage(i + 1, "行商品名称不能为空");
        if (!exists(QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), l.integer(QStringLiteral("DepotID"))))
            return lineMessage(i + 1, "行仓库不能为空");
        if (checkPrice && MoneyIsZero(l.number(QStringLiteral("Price"))))
            return lineMessage(i + 1, "行单价不能为零");
        const double qty = l.number(QStringLiteral("GoodsNum"));
        if (qty == 0)
            return lineMessage(i + 1, "行数量不能为零");
        if (mode == BillPosted && issues && !negativeAllowed && l.integer(QStringLiteral("OtherGoods")) != 1
            && qty > stockOf(goods, depot) + 1e-9)
            return lineMessage(i + 1, "行数量低于库存");
    }
    if (mode == BillPosted && kind->stock == StockEffect::Production && h.integer(QStringLiteral("WorkType")) == 1 && !negativeAllowed
        && h.number(QStringLiteral("Number")) > stockOf(h.integer(QStringLiteral("GoodsID")), h.integer(QStringLiteral("DepotID"))) + 1e-9)
        return QStringLiteral("拆卸商品数量低于库存");
    return QString();
}
