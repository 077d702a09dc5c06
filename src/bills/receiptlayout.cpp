/*
 * Builds a till receipt for a retail sale in three steps. ReceiptOf collects the sale's figures
 * and names into a Receipt. ReceiptLayout draws a 58 or 80 mm roll-paper report with a title, a
 * two-row detail block per line and a summary. ReceiptData turns the Receipt into the dataset and
 * variables that the layout's bracketed placeholders name. Layout and data meet only by these
 * names, so field and variable names must agree on both sides. The page height depends on the line
 * count.
 */
#include "bills/receiptlayout.h"
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "bills/possale.h"
#include "printing/printreport.h"
#include <algorithm>
#include <cmath>

namespace {
// Heights are in report pixels, and every vertical position below is a sum of these.
constexpr double kRow = 17;       // one printed line at 9 pt
constexpr double kTitleRow = 24;  // the shop's name
constexpr double kRule = 6;       // a dashed rule between the parts

// Always two decimals, with no grouping and no currency sign.
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// Every text view starts at 9 pt; callers change the font or add a frame afterwards.
ReportView text(const QString& name, double left, double top, double width, double height, const QString& t,
                ReportAlign align = ReportAlign::Left)
{
    ReportView v;
    v.name = name;
    v.left = left;
    v.top = top;
    v.width = width;
    v.height = height;
    v.text = t;
    v.align = align;
    v.font.size = 9;
    return v;
}

// A rule is an empty view kRule high with only a 0.5-wide bottom border, so the drawn line sits at
// top plus kRule.
ReportView rule(const QString& name, double top, double width)
{
    ReportView v = text(name, 0, top, width, kRule, QString());
    v.frame.bottom = true;
    v.frame.width = 0.5;
    return v;
}

// A label on the left and its figure on the right, across the paper.
void addPair(ReportBand& band, const QString& name, double top, double width, const QString& label, const QString& value,
             bool large = false)
{
    // A large pair, used for the total, is kTitleRow high and bold at 11 pt, so the caller has to
    // advance by kTitleRow after it.
    const double h = large ? kTitleRow : kRow;
    ReportView l = text(name + QStringLiteral("Label"), 0, top, width / 2, h, label);
    ReportView r = text(name, width / 2, top, width / 2, h, value, ReportAlign::Right);
    if (large) {
        l.font.bold = r.font.bold = true;
        l.font.size = r.font.size = 11;
    }
    band.views << l << r;
    // The band is stretched after each pair, so it always ends below the last one.
    band.stretchTo(top + h);
}
}

Receipt ReceiptOf(const PosSale& sale)
{
    const BillRecord& h = sale.document().header;
    Receipt r;
    // An unset company name falls back to a fixed shop name.
    r.shop = ReadCompanyInfo().name.trimmed();
    if (r.shop.isEmpty())
        r.shop = QStringLiteral("柏川商通");
    r.billCode = h.text(QStringLiteral("BillCode"));
    r.billDate = h.text(QStringLiteral("BillDate"));
    const int person = h.integer(QStringLiteral("PersonID"));
    // A bill without a person, or a person row with no name, shows the logged-in user as the
    // cashier.
    r.cashier = person > 0 ? QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Person WHERE ID=?"), {person}).toString()
                           : QString();
    if (r.cashier.isEmpty())
        r.cashier = App().CurrentUserName;
    // The account shown is the BaseInfo Name1 of the sale's bank id.
    r.account = QueryScalar(AccountDb(), QStringLiteral("SELECT Name1 FROM BaseInfo WHERE ID=?"), {sale.bankId()}).toString();
    for (const BillRecord& l : sale.lines())
        r.lines.append({l.text(QStringLiteral("GoodsName")), l.number(QStringLiteral("GoodsNum")), l.number(QStringLiteral("Price")),
                        l.number(QStringLiteral("Total"))});
    r.totalQuantity = sale.totalQuantity();
    r.total = sale.total();
    // a sale paid exactly was handed over as due
    r.received = sale.receivedEntered() ? sale.received() : sale.due();
    // Without an entered amount no change was given, so change prints as 0.
    r.change = sale.receivedEntered() ? sale.change() : 0;
    return r;
}

ReportLayout ReceiptLayout(int paperMm, int lineCount)
{
    // Any width other than 58 gets the 80 mm layout.
    const bool narrow = paperMm == 58;
    ReportLayout layout;
    layout.name = QStringLiteral("零售小票");
    ReportPage& page = layout.page;
    page.paper = narrow ? QStringLiteral("Receipt58") : QStringLiteral("Receipt80");
    page.widthMm = narrow ? 58 : 80;
    // Roll printers print 48 mm of 58 mm paper and 72 mm of 80 mm paper.
    page.marginLeftMm = page.marginRightMm = narrow ? 5 : 4;
    page.marginTopMm = 3;
    page.marginBottomMm = 6;
    page.fitToWidth = true;
    // The printable width, 58-5-5 = 48 mm or 80-4-4 = 72 mm, is converted to pixels and floored.
    const double w = std::floor(MmToReportPx(page.widthMm - page.marginLeftMm - page.marginRightMm));
    layout.addStandardBands();

    ReportBand& title = *layout.band(QLatin1String(kBandReportTitle));
    ReportView shop = text(QStringLiteral("Shop"), 0, 0, w, kTitleRow, QStringLiteral("[Shop]"), ReportAlign::Center);
    shop.font.bold = true;
    shop.font.size = 12;
    title.views << shop;
    title.views << text(QStringLiteral("Caption"), 0, kTitleRow, w, kRow, QStringLiteral("零售小票"), ReportAlign::Center);
    // y is the next free top in the title band; each y += kRow moves it down and also gives the
    // next view's top.
    double y = kTitleRow + kRow;
    title.views << text(QStringLiteral("BillCode"), 0, y, w, kRow, QStringLiteral("单号：[BillCode]"));
    title.views << text(QStringLiteral("BillDate"), 0, y += kRow, w, kRow, QStringLiteral("日期：[BillDate]"));
    title.views << text(QStringLiteral("Cashier"), 0, y += kRow, w, kRow, QStringLiteral("收银：[Cashier]"));
    title.views << rule(QStringLiteral("RuleTop"), y += kRow, w);
    y += kRule;
    // The goods' name has a line of its own; quantity, price and amount share the next.
    const double col = w / 3;
    title.views << text(QStringLiteral("HeadQty"), 0, y, col, kRow, QStringLiteral("数量"));
    title.views << text(QStringLiteral("HeadPrice"), col, y, col, kRow, QStringLiteral("单价"), ReportAlign::Right);
    title.views << text(QStringLiteral("HeadTotal"), 2 * col, y, w - 2 * col, kRow, QStringLiteral("金额"), ReportAlign::Right);
    title.views << rule(QStringLiteral("RuleHead"), y += kRow, w);
    title.stretchTo(y + kRule);

    ReportBand& detail = *layout.band(QLatin1String(kBandDetail));
    detail.dataset = kReceiptDataset;
    // Detail fields are written as [dataset."field"] and must match the field names of
    // ReceiptData's dataset.
    const QString field = QStringLiteral("[%1.\"%2\"]").arg(kReceiptDataset);
    ReportView name = text(QStringLiteral("GoodsName"), 0, 0, w, kRow, field.arg(QStringLiteral("GoodsName")));
    ReportView qty = text(QStringLiteral("GoodsNum"), 0, kRow, col, kRow, field.arg(QStringLiteral("GoodsNum")));
    qty.format = QStringLiteral("N");
    ReportView price = text(QStringLiteral("Price"), col, kRow, col, kRow, field.arg(QStringLiteral("Price")), ReportAlign::Right);
    price.format = QStringLiteral("0.00");
    ReportView total = text(QStringLiteral("Total"), 2 * col, kRow, w - 2 * col, kRow, field.arg(QStringLiteral("Total")), ReportAlign::Right);
    total.format = QStringLiteral("0.00");
    detail.views << name << qty << price << total;
    // Each sale line takes two rows: the name first, then quantity, price and amount.
    detail.stretchTo(2 * kRow);

    ReportBand& summary = *layout.band(QLatin1String(kBandReportSummary));
    summary.views << rule(QStringLiteral("RuleSum"), 0, w);
    // The summary's pairs start just below the rule at its top.
    y = kRule;
    addPair(summary, QStringLiteral("TotalQty"), y, w, QStringLiteral("合计数量"), QStringLiteral("[TotalQty]"));
    // Total is the large pair, so the next pair moves down by kTitleRow, not kRow.
    addPair(summary, QStringLiteral("Total"), y += kRow, w, QStringLiteral("合计金额"), QStringLiteral("[Total]"), true);
    addPair(summary, QStringLiteral("Received"), y += kTitleRow, w, QStringLiteral("收款"), QStringLiteral("[Received]"));
    addPair(summary, QStringLiteral("Change"), y += kRow, w, QStringLiteral("找零"), QStringLiteral("[Change]"));
    addPair(summary, QStringLiteral("Account"), y += kRow, w, QStringLiteral("收款账户"), QStringLiteral("[Account]"));
    summary.views << rule(QStringLiteral("RuleEnd"), y += kRow, w);
    summary.views << text(QStringLiteral("Thanks"), 0, y += kRule, w, kRow, QStringLiteral("谢谢惠顾，欢迎再次光临！"), ReportAlign::Center);
    summary.stretchTo(y + kRow);

    // One page as long as the sale: roll paper is cut after the receipt.
    const double content = title.height + detail.height * std::max(0, lineCount) + summary.height;
    // The content is the title, one detail block per line and the summary, converted to mm and
    // padded with both margins plus 2 mm. A negative lineCount counts as 0, and the page is never
    // shorter than its width plus 1 mm, so at least 59 mm on 58 mm paper.
    page.heightMm = std::max(page.widthMm + 1, std::ceil(ReportPxToMm(content) + page.marginTopMm + page.marginBottomMm + 2));
    return layout;
}

ReportData ReceiptData(const Receipt& receipt)
{
    ReportDataset ds;
    ds.name = kReceiptDataset;
    ds.fields = {QStringLiteral("GoodsName"), QStringLiteral("GoodsNum"), QStringLiteral("Price"), QStringLiteral("Total")};
    // Row values follow the order of ds.fields.
    for (const ReceiptLine& l : receipt.lines)
        ds.rows.append({l.name, l.quantity, l.price, l.total});
    ReportData data;
    data.addDataset(ds);
    data.variables.insert(QStringLiteral("Shop"), receipt.shop);
    data.variables.insert(QStringLiteral("BillCode"), receipt.billCode);
    data.variables.insert(QStringLiteral("BillDate"), receipt.billDate);
    data.variables.insert(QStringLiteral("Cashier"), receipt.cashier);
    data.variables.insert(QStringLiteral("Account"), receipt.account);
    data.variables.insert(QStringLiteral("TotalQty"), FormatFloat(receipt.totalQuantity, true));
    // Only the total carries a currency sign; received and change print as bare two-decimal
    // amounts.
    data.variables.insert(QStringLiteral("Total"), QStringLiteral("￥") + money(receipt.total));
    data.variables.insert(QStringLiteral("Received"), money(receipt.received));
    data.variables.insert(QStringLiteral("Change"), money(receipt.change));
    return data;
}
