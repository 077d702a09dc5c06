/*
 * Describes how the lookup form shows and fills each kind: basic data lists, accounting subjects,
 * bills and the batches of one goods. FindLookupKind gives the title, fields, captions and widths,
 * and OpenLookupQuery opens the matching rows. LookupFilterField reads from the settings which
 * column typed text is matched against. LookupSingleId combines these to return the ID of a sole
 * match, and OpenBasicRowForEdit opens one basic data row in edit state.
 */
#include "masterdata/lookupkinds.h"
#include "app/lookupkind.h"
#include "app/commandtable.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "masterdata/basicdata.h"
#include "grid/gridcolumn.h"
#include "masterdata/masterkind.h"
#include "masterdata/mastersearch.h"

namespace {
// These are the form titles and column widths of the basic lists; the lookup form gets these
// widths, not those of BasicKinds. Every kind here must also be in BasicKinds, because
// FindLookupKind uses that entry unchecked.
const struct {
    int kind;
    const char* name;
    const char* widths;
} kBasicCaptions[] = {
    {Lookup::Unit, "商品单位", "50,100,250"},         {Lookup::GoodsCategory, "商品分类", "50,100,250"},
    {Lookup::Area, "地区", "50,100,250"},             {Lookup::Department, "部门", "50,100,250"},
    {Lookup::Settlement, "结算方式", "50,100,80,250"}, {Lookup::CashBank, "银行", "50,100,150,200"},
    {Lookup::Warehouse, "仓库", "50,80,150,200"},      {Lookup::Delivery, "送货方式", "50,100,250"},
    {Lookup::IncomeSubject, "其它收入", "50,80,150,200"}, {Lookup::ExpenseSubject, "其它费用", "50,80,150,200"},
};

// Bills with a counterpart (listed with its name), the same without a type condition (the
// kinds whose table holds one type only), and bills without a counterpart.
const int kPartnerBills[] = {int(Bill::PurchaseOrder), int(Bill::Purchase), int(Bill::Payment),    int(Bill::PurchaseReturn),
                             int(Bill::PurchaseQuote), int(Bill::SalesOrder), int(Bill::Sale),      int(Bill::Receipt),
                             int(Bill::SalesReturn),   int(Bill::Retail),     int(Bill::SalesQuote)};
// Queries for these kinds carry no type condition and list every row of their table.
const int kUntypedBills[] = {int(Bill::AllPurchase), int(Bill::AllSales), int(Bill::AllWarehouse)};
// These bills are listed without a Customer join, so their CName column holds CustomerID.
const int kOwnBills[] = {int(Bill::MaterialIssue), int(Bill::MaterialReturn), int(Bill::Loss),     int(Bill::Surplus),
                         int(Bill::GoodsIn),       int(Bill::GoodsOut),       int(Bill::StockCount), int(Bill::Transfer),
                         int(Bill::MaterialList),  int(Bill::Assembly),       kTagDisassembly};

template <size_t N>
bool among(int kind, const int (&list)[N])
{
    for (int k : list)
        if (k == kind)
            return true;
    return false;
}

bool isBillKind(int kind)
{
    return among(kind, kPartnerBills) || among(kind, kUntypedBills) || among(kind, kOwnBills);
}
}

bool FindLookupKind(int kind, LookupKindInfo& out)
{
    for (const auto& b : kBasicCaptions) {
        if (b.kind != kind)
            continue;
        const BasicKindInfo* k = FindBasicKind(kind);
        // Fields and captions come from BasicKinds. The last member stays empty here and is set
        // only for batches.
        out = {QStringLiteral("基本资料-[%1]").arg(QString::fromUtf8(b.name)), QLatin1String(k->fields),
               QString::fromUtf8(k->captions), QLatin1String(b.widths), QString()};
        return true;
    }
    if (kind == Lookup::Subject) {
        // Accounting subjects are Subject rows: their code and name are UserCode and UserName.
        out = {QStringLiteral("基本资料-[会计科目]"), QStringLiteral("ID,UserCode,UserName,Memo"),
               QStringLiteral("ID,科目编号,科目名称,备注"), QStringLiteral("50,80,150,200"), QString()};
        return true;
    }
    // Every bill kind shares one column layout.
    if (isBillKind(kind)) {
        out = {QStringLiteral("单据查询"), QStringLiteral("ID,BillDate,BillCode,BillName,PName,CName,Memo"),
               QStringLiteral("ID,开单日期,单据编号,单据类型,经手人,往来单位,备注"),
               QStringLiteral("30,80,110,80,70,120,120"), QString()};
        return true;
    }
    if (kind == Lookup::StockBatch) {
        out = {QStringLiteral("基础资料-[批次商品库存]"), QStringLiteral("ID,Batch,OutPrice,StockNum,Number,MakeDate,ValidDate"),
               QStringLiteral("ID,产品批号,参考售价,进货数量,库存数量,生产日期,有效期限"),
               QStringLiteral("30,70,70,60,60,60,60"), QStringLiteral("0,0,P,N,N,0,0")};
        return true;
    }
    return false;
}

bool OpenLookupQuery(RowSet& rs, int kind, const QString& text)
{
    if (const BasicKindInfo* k = FindBasicKind(kind)) {
        // Only rows of this Mode are listed, with the kind's fields plus Mode. text is not applied
        // here; LookupSingleId filters afterwards.
        return OpenQuery(rs, QStringLiteral("SELECT %1,Mode FROM %2 WHERE Mode=? ORDER BY ID").arg(QLatin1String(k->fields), QLatin1String(k->table)),
                         {kind});
    }
    if (kind == Lookup::Subject)
        return OpenQuery(rs, QStringLiteral("SELECT * FROM Subject ORDER BY ID"));
    // text carries the goods ID, and text that is not a number binds 0.
    if (kind == Lookup::StockBatch) {
        // OutPrice is the goods' reference sale price, shown beside each batch. Every receipt
        // without a batch is a row of its own, so only the rows holding stock are listed.
        return OpenQuery(rs, QStringLiteral("SELECT S.*,G.OutPrice FROM GoodsStock S LEFT JOIN Goods G ON G.ID=S.GoodsID "
                                            "WHERE S.GoodsID=? AND S.Number<>0 ORDER BY S.ID"),
                         {text.toInt()});
    }
    if (!isBillKind(kind))
        return false;
    const QString table = BillTableName(ToBillType(kind), true);
    // A bill kind whose table name comes back empty opens nothing.
    if (table.isEmpty())
        return false;
    // Bills without a handler or counterpart are listed too.
    if (among(kind, kOwnBills))
        return OpenQuery(rs, QStringLiteral("SELECT M.ID,M.BillCode,M.BillName,M.BillDate,M.PersonID,M.BillTotal,P.UserName AS PName,"
                                            "M.CustomerID AS CName,M.BillType,M.BillMode,M.Memo FROM %1 M LEFT JOIN Person P ON P.ID=M.PersonID "
                                            "WHERE M.BillType=? ORDER BY M.BillDate,M.ID").arg(table),
                         {kind});
    const QString base = QStringLiteral("SELECT M.ID,M.BillCode,M.BillName,M.BillDate,M.CustomerID,M.PersonID,M.BillTotal,P.UserName AS PName,"
                                        "C.UserName AS CName,M.BillType,M.BillMode,M.Memo FROM %1 M LEFT JOIN Person P ON P.ID=M.PersonID "
                                        "LEFT JOIN Customer C ON C.ID=M.CustomerID").arg(table);
    if (among(kind, kUntypedBills))
        return OpenQuery(rs, base + QStringLiteral(" ORDER BY M.BillDate,M.ID"));
    // The kind number doubles as the BillType value matched here.
    return OpenQuery(rs, base + QStringLiteral(" WHERE M.BillType=? ORDER BY M.BillDate,M.ID"), {kind});
}

bool OpenBasicRowForEdit(RowSet& rs, int kind, const QVariant& id)
{
    const BasicKindInfo* k = FindBasicKind(kind);
    // This fails for a kind outside BasicKinds, for a failed query, or for an ID with no row.
    if (!k || !OpenQuery(rs, QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(QLatin1String(k->table)), {id}) || rs.isEmpty())
        return false;
    rs.setUpdateTable(QLatin1String(k->table));
    // SaveBasicRow takes the edit state as an update of this row.
    rs.edit();
    return true;
}

QString LookupFilterField(int kind)
{
    LookupKindInfo info;
    if (!FindLookupKind(kind, info))
        return QString();
    QStringList fields = SplitList(info.fields);
    // With ID removed, the stored index counts from the first shown column. For units
    // (ID,Name1,Name2), index 1 gives Name2, and a missing, non-numeric or out-of-range index
    // gives Name1.
    fields.removeFirst(); // ID
    bool ok = false;
    const int index = ReadSysIni(FindIndexKey(kind)).trimmed().toInt(&ok);
    return fields.value(ok && index >= 0 && index < fields.size() ? index : 0);
}

QString LookupSingleId(int kind, const QString& text)
{
    RowSet rs;
    if (!OpenLookupQuery(rs, kind, text))
        return QString();
    if (kind != Lookup::StockBatch)
        rs.setFilter(BuildLikeFilter(LookupFilterField(kind), text));
    // No match or several matches give an empty ID.
    return rs.rowCount() == 1 ? rs.text(QStringLiteral("ID")) : QString();
}
