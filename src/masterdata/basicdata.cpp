/*
 * Describes the ten basic data lists and serves their window. BasicKinds maps each kind to its
 * table and its shown columns. The other functions look up an entry to open one level of a list,
 * refuse to delete a default, delete the current row, or save an inserted or edited row. Several
 * kinds share BaseInfo or Subject, so tree levels open by Mode, and a save sets Mode to the kind.
 */
#include "masterdata/basicdata.h"
#include "app/lookupkind.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "masterdata/categorylevels.h"

const std::vector<BasicKindInfo>& BasicKinds()
{
    // The entries are kept in tab order, not kind order: 36 comes before 35, and 34 comes after
    // 37. fields, captions and widths are parallel comma lists with one entry per column.
    static const std::vector<BasicKindInfo> kinds = {
        {31, "商品单位", "BaseInfo", "ID,Name1,Name2", "ID,单位名称,说明", "50,100,250"},
        {32, "商品分类", "BaseInfo", "ID,Name1,Name2", "ID,类别名称,说明", "50,100,250"},
        {33, "地区资料", "BaseInfo", "ID,Name1,Name2", "ID,地区名称,说明", "50,100,250"},
        {36, "现金银行", "BaseInfo", "ID,Name1,Name2,Name3", "ID,账户名称,银行全名,银行账号", "50,80,150,200"},
        {35, "结算方式", "BaseInfo", "ID,Name1,Name2,Name3", "ID,结算方式,月结天数,说明", "50,150,100,150"},
        {37, "仓库资料", "Depot", "ID,UserCode,UserName,Memo", "ID,仓库编号,仓库名称,备注", "50,80,150,200"},
        {34, "部门资料", "BaseInfo", "ID,Name1,Name2", "ID,部门名称,说明", "50,100,250"},
        {38, "送货方式", "BaseInfo", "ID,Name1,Name2", "ID,送货方式,说明", "50,100,150"},
        {39, "收入类别", "Subject", "ID,UserCode,UserName,Memo", "ID,收入编号,收入名称,备注", "50,80,150,200"},
        {40, "费用类别", "Subject", "ID,UserCode,UserName,Memo", "ID,费用编号,费用名称,备注", "50,80,150,200"},
    };
    return kinds;
}

const BasicKindInfo* FindBasicKind(int kind)
{
    // This is a linear search. The pointer returned points into the static vector, so it stays
    // valid for the life of the program.
    for (const BasicKindInfo& k : BasicKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

bool IsTreeKind(int kind)
{
    return kind != Lookup::Warehouse && FindBasicKind(kind) != nullptr;
}

bool OpenBasicList(RowSet& rs, int kind, int level)
{
    const BasicKindInfo* k = FindBasicKind(kind);
    if (!k)
        return false;
    // A known kind that is not a tree kind can only be the warehouses, so level is ignored and
    // every Depot row is listed.
    if (IsTreeKind(kind))
        return OpenCategoryLevel(rs, QLatin1String(k->table), kind, level);
    if (!OpenQuery(rs, QStringLiteral("SELECT * FROM Depot ORDER BY ID")))
        return false;
    rs.setUpdateTable(QStringLiteral("Depot"));
    return true;
}

QString BasicDeleteRefusal(int kind, const RowSet& rs)
{
    const QString id = rs.text(QStringLiteral("ID"));
    QString key, flag;
    if (kind == Lookup::Settlement) {
        key = QStringLiteral("DEFMONEYMODE");
        flag = QStringLiteral("sValues");
    } else if (kind == Lookup::Warehouse) {
        key = QStringLiteral("DEFDEPOT");
        flag = QStringLiteral("DefDepot");
    } else {
        return QString();
    }
    const QString stored = ReadSysIni(key).trimmed();
    // With no setting stored, the row's own flag field decides, and 1 means default. Otherwise the
    // trimmed setting is compared as text with the row's ID: with DEFDEPOT at 3, the warehouse
    // with ID 3 is refused and ID 4 may go.
    const bool isDefault = stored.isEmpty() ? rs.value(flag).toInt() == 1 : stored == id;
    return isDefault ? QStringLiteral("系统默认值不能删除") : QString();
}

bool DeleteBasicRow(RowSet& rs)
{
    if (rs.isEmpty())
        return false;
    rs.removeCurrent();
    if (rs.applyUpdates(AccountDb()))
        return true;
    return false;
}

bool SaveBasicRow(RowSet& rs, int kind)
{
    const BasicKindInfo* k = FindBasicKind(kind);
    if (!k || rs.isEmpty())
        return false;
    // A row whose earlier write failed is still pending and is saved again.
    const RowSet::RowState pending = rs.rowState(rs.currentRow());
    // The row counts as an insert while the set is inserting or the row still waits as Inserted.
    // It counts as an update while editing or waiting as Modified. A set that is only browsing,
    // with nothing pending, saves nothing.
    const bool inserting = rs.state() == RowSet::Insert || pending == RowSet::Inserted;
    if (!inserting && rs.state() != RowSet::Edit && pending != RowSet::Modified)
        return false;
    rs.setValue(QStringLiteral("Mode"), kind);
    if (inserting) {
        // IDs count over the whole table, not per kind. A unit saved while BaseInfo's highest ID
        // is 120 gets 121, whatever kind holds row 120.
        rs.setValue(QStringLiteral("ID"), GetMaxId(QLatin1String(k->table)) + 1);
        // A row started without a level goes to the top level (-1).
        if (rs.value(QStringLiteral("ParentID")).isNull())
            rs.setValue(QStringLiteral("ParentID"), -1);
    }
    return PostDataSet(rs, true);
}
