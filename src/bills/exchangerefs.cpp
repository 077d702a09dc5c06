/*
 * Translates the ID columns of exchange-file rows between books through codes and names.
 * CollectExchangeRefs reads, from the current books, the code, name and Mode of every row that the
 * header and line rows point at, and the number and type of each settled bill.
 * ExchangeRefMap::resolve finds those references again by code (creating required ones if asked),
 * or resolveByIds checks the raw IDs of the older format; both fill ids_, and apply then rewrites
 * a row's columns from it. Every key is kind + '|' + source id, where a settled bill's kind is its
 * header table.
 */
#include "bills/exchangerefs.h"
#include "app/billcatalogue.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "masterdata/partners.h"
#include <QSqlQuery>

namespace {
// A kind of master row a bill refers to: where it lives, what finds it in other books, and
// whether a bill can do without it (employees and basic data only describe the bill).
struct Kind {
    // The name used in kColumns and as ExchangeRef::kind.
    const char* key;
    const char* label;
    const char* table;
    const char* codeField;
    const char* nameField;
    // Above 0 the lookup filters on that fixed Mode; at 0 the Mode comes from the reference's mode
    // (a partner's side, a subject's Mode); -1 means the table has no Mode column.
    int mode; // the Mode that tells the kind apart in its table; -1 none, 0 the source row's
    // A required kind that cannot be found makes resolve refuse or create it; others are mapped to
    // 0.
    bool required;
};

const Kind kKinds[] = {
    {"partner", "客户", "Customer", "UserCode", "UserName", 0, true},
    {"goods", "商品", "Goods", "UserCode", "UserName", -1, true},
    {"warehouse", "仓库", "Depot", "UserCode", "UserName", -1, true},
    {"bank", "现金银行账户", "BaseInfo", "Name1", "Name1", Lookup::CashBank, true},
    {"subject", "收支项目", "Subject", "UserCode", "UserName", 0, true},
    {"employee", "员工", "Person", "UserCode", "UserName", -1, false},
    {"settlement", "结算方式", "BaseInfo", "Name1", "Name1", Lookup::Settlement, false},
    {"department", "部门", "BaseInfo", "Name1", "Name1", Lookup::Department, false},
    {"delivery", "送货方式", "BaseInfo", "Name1", "Name1", Lookup::Delivery, false},
};

// The columns of the bill tables that hold a reference, and to what.
const QPair<const char*, const char*> kColumns[] = {
    {"CustomerID", "partner"}, {"GoodsID", "goods"},        {"DepotID", "warehouse"},  {"Depot2", "warehouse"},
    {"BankID", "bank"},        {"OutBankID", "bank"},       {"SubjectID", "subject"},  {"PersonID", "employee"},
    {"SaleManID", "employee"}, {"DrawPersonID", "employee"}, {"MoneyMode", "settlement"}, {"DeptID", "department"},
    {"DeliverID", "delivery"},
};

// OtherBillID is handled apart from kColumns because the table it points into depends on the row's
// bill type.
const QString kSettledBill = QStringLiteral("OtherBillID");

// Null for any key not in kKinds, which is how resolve tells settled-bill references apart.
const Kind* findKind(const QString& key)
{
    for (const Kind& k : kKinds)
        if (key == QLatin1String(k.key))
            return &k;
    return nullptr;
}

// For example "goods|42" for goods row 42 of the source books.
QString refKey(const QString& kind, int id)
{
    return kind + QLatin1Char('|') + QString::number(id);
}

// The header table of the bills a payment or receipt line settles; empty for other rows.
QString settledTable(const BillRecord& row)
{
    const BillKind* kind = FindBillKind(row.integer(QStringLiteral("BillType")));
    return kind && kind->settles && row.has(kSettledBill) ? QString::fromLatin1(kind->settles) : QString();
}

QString label(const Kind& k, int mode)
{
    // Suppliers share the partner kind and are told apart only by the mode.
    return mode == Lookup::Supplier ? QStringLiteral("供应商") : QString::fromUtf8(k.label);
}

QString describe(const ExchangeRef& r)
{
    const Kind* k = findKind(r.kind);
    if (!k)
        return QStringLiteral("单据 ") + r.code;
    // Where the code and name fields are one column, as for basic data in Name1, the text is shown
    // once.
    if (r.code == r.name || r.name.isEmpty())
        return label(*k, r.mode) + QLatin1Char(' ') + r.code;
    return label(*k, r.mode) + QLatin1Char(' ') + r.code + QLatin1Char(' ') + r.name;
}

// The row of the kind with the code in the current books; 0 when there is none.
int findByCode(const Kind& k, const ExchangeRef& r)
{
    // A blank code never matches, so a required kind with no code ends up in the refusal.
    if (r.code.trimmed().isEmpty())
        return 0;
    if (qstrcmp(k.key, "partner") == 0)
        return PartnerIdByCode(r.code, r.mode);
    // Only basic data kinds filter on Mode here, so a code from another list of BaseInfo is not
    // matched; a null result converts to 0.
    const bool byMode = k.mode > 0;
    SqlParams p{r.code};
    if (byMode)
        p << k.mode;
    return QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM %1 WHERE %2=?%3 ORDER BY ID")
                                        .arg(QLatin1String(k.table), QLatin1String(k.codeField),
                                             byMode ? QStringLiteral(" AND Mode=?") : QString()),
                       p)
        .toInt();
}

// A minimal row made from the code and name in the file.
ResultOf<int> create(const Kind& k, const ExchangeRef& r)
{
    // Any mode other than supplier creates a customer.
    if (qstrcmp(k.key, "partner") == 0)
        return AddPartner(r.mode == Lookup::Supplier ? Lookup::Supplier : Lookup::Customer, r.name.isEmpty() ? r.code : r.name, r.code);
    const QString table = QLatin1String(k.table);
    // The row carries an explicit ID of max + 1, so InsertRecord returns that ID on success; any
    // other result means the write failed.
    const int id = GetMaxId(table) + 1;
    BillRecord row;
    row.set(QStringLiteral("ID"), id);
    row.set(QLatin1String(k.codeField), r.code);
    row.set(QLatin1String(k.nameField), r.name.isEmpty() ? r.code : r.name);
    // Mode -1 kinds get no Mode; 0 takes the reference's own mode, above 0 the kind's fixed one.
    if (k.mode != -1)
        row.set(QStringLiteral("Mode"), k.mode > 0 ? k.mode : r.mode);
    if (InsertRecord(table, row) != id)
        return Result::failure(SysMsgText(12));
    return id;
}

// The one bill of the type with the number; 0 when none or several carry it.
int findBill(const ExchangeRef& r)
{
    // For a settled bill, kind holds its header table and mode its bill type.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID FROM %1 WHERE BillType=? AND BillCode=?").arg(r.kind), {r.mode, r.code});
    const int id = q.next() ? q.value(0).toInt() : 0;
    // A second row means the number is ambiguous, so no bill is chosen.
    return q.next() ? 0 : id;
}

bool isSettledBillTable(const QString& table)
{
    for (const BillKind& k : BillKinds())
        if (k.settles && table == QLatin1String(k.settles))
            return true;
    return false;
}
}

QList<ExchangeRef> CollectExchangeRefs(const ExchangeRows& headers, const ExchangeRows& lines)
{
    QList<ExchangeRef> refs;
    QSet<QString> seen;
    // seen holds kind + id, so a row referred to from many lines, or from both DepotID and Depot2,
    // is read once.
    const auto note = [&](const BillRecord& row) {
        for (const auto& [column, kindKey] : kColumns) {
            const int id = row.integer(QLatin1String(column));
            const Kind* k = findKind(QLatin1String(kindKey));
            // An ID of zero or below means no reference.
            if (id <= 0 || !row.has(QLatin1String(column)) || seen.contains(refKey(QLatin1String(kindKey), id)))
                continue;
            seen.insert(refKey(QLatin1String(kindKey), id));
            const bool byMode = k->mode > 0;
            SqlParams p{id};
            if (byMode)
                p << k->mode;
            // Kinds without Mode select the constant 0 in its place; the Mode read back becomes
            // the reference's mode.
            QSqlQuery q = RunSql(AccountDb(),
                                 QStringLiteral("SELECT %1,%2,%3 FROM %4 WHERE ID=?%5")
                                     .arg(QLatin1String(k->codeField), QLatin1String(k->nameField),
                                          k->mode == -1 ? QStringLiteral("0") : QStringLiteral("Mode"), QLatin1String(k->table),
                                          byMode ? QStringLiteral(" AND Mode=?") : QString()),
                                 p);
            // An ID whose row is gone yields no reference, so resolve never maps it and apply
            // later writes 0 into the column.
            if (q.next())
                refs.append({QLatin1String(kindKey), id, q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
        }
        const QString table = settledTable(row);
        const int bill = row.integer(kSettledBill);
        if (table.isEmpty() || bill <= 0 || seen.contains(refKey(table, bill)))
            return;
        seen.insert(refKey(table, bill));
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT BillCode,BillType FROM %1 WHERE ID=?").arg(table), {bill});
        if (q.next())
            refs.append({table, bill, q.value(0).toString(), QString(), q.value(1).toInt()});
    };
    // Headers are visited before lines, so their references come first in the list.
    for (const auto& h : headers)
        note(h.second);
    for (const auto& l : lines)
        note(l.second);
    return refs;
}

Result ExchangeRefMap::resolve(const QList<ExchangeRef>& refs, const QHash<QString, int>& billIds, bool createMissing)
{
    // Each call starts from an empty map, so an earlier resolve or resolveByIds leaves nothing
    // behind.
    byIds_ = false;
    ids_.clear();
    QStringList missing;
    for (const ExchangeRef& r : refs) {
        const QString key = refKey(r.kind, r.sourceId);
        const Kind* k = findKind(r.kind);
        if (!k) {
            if (!isSettledBillTable(r.kind))
                continue; // a kind this program does not know refers to nothing here
            // A bill of the same file is taken from billIds; any other is looked up by type and
            // number in these books.
            const int id = billIds.contains(key) ? billIds.value(key) : findBill(r);
            if (id > 0)
                ids_.insert(key, id);
            else
                missing << describe(r);
            continue;
        }
        int id = findByCode(*k, r);
        // Optional kinds that are not found stay mapped to 0, which empties the column in apply.
        if (id == 0 && k->required) {
            if (!createMissing || r.code.trimmed().isEmpty()) {
                missing << describe(r);
                continue;
            }
            const ResultOf<int> made = create(*k, r);
            // A failed creation returns at once with that failure; rows created for earlier
            // references are not removed here.
            if (!made)
                return made.result();
            id = made.value();
        }
        ids_.insert(key, id);
    }
    // Every missing reference is gathered first, so one refusal lists all of them.
    if (missing.isEmpty())
        return Result::success();
    return Result::failure(QStringLiteral("单据文件引用的以下资料在本账套中不存在，没有导入任何单据：\n") + missing.join(QLatin1Char('\n')));
}

Result ExchangeRefMap::resolveByIds(const ExchangeRows& headers, const ExchangeRows& lines, const QHash<QString, int>& billIds)
{
    byIds_ = true;
    // The reference columns keep their IDs, so only settled bills need entries in the map.
    ids_ = billIds; // bills settled by bills of the same file follow them
    QStringList missing;
    QSet<QString> seen;
    const auto check = [&](const BillRecord& row) {
        const BillKind* bill = FindBillKind(row.integer(QStringLiteral("BillType")));
        for (const auto& [column, kindKey] : kColumns) {
            const Kind* k = findKind(QLatin1String(kindKey));
            const int id = row.integer(QLatin1String(column));
            // Optional kinds are not checked; their IDs pass through even if they name no row.
            if (!k->required || id <= 0 || !row.has(QLatin1String(column)))
                continue;
            // a partner must also be of the bill's side
            const int mode = k->mode > 0 ? k->mode : qstrcmp(k->key, "partner") == 0 && bill ? bill->partnerMode : 0;
            // The Mode is part of the key, so the same partner ID is checked separately as
            // customer and as supplier.
            const QString key = refKey(QLatin1String(kindKey), id) + QLatin1Char('|') + QString::number(mode);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            SqlParams p{id};
            if (mode > 0)
                p << mode;
            if (IsQueryEmpty(QStringLiteral("SELECT ID FROM %1 WHERE ID=?%2")
                                 .arg(QLatin1String(k->table), mode > 0 ? QStringLiteral(" AND Mode=?") : QString()),
                             p))
                missing << QStringLiteral("%1（内部编号 %2）").arg(label(*k, mode)).arg(id);
        }
    };
    for (const auto& h : headers)
        check(h.second);
    for (const auto& l : lines)
        check(l.second);
    if (missing.isEmpty())
        return Result::success();
    return Result::failure(QStringLiteral("单据文件是旧格式，只记着导出它的账套的内部编号，只能导入到那个账套；"
                                          "以下资料在本账套中不存在，可见文件来自别的账套，没有导入任何单据：\n")
                           + missing.join(QLatin1Char('\n')));
}

void ExchangeRefMap::apply(BillRecord& row) const
{
    // In the old format the reference columns already hold these books' IDs and are left as they
    // are.
    if (!byIds_) {
        for (const auto& [column, kindKey] : kColumns) {
            const QString field = QLatin1String(column);
            // For example GoodsID 42 becomes the ID stored under "goods|42"; an unmapped ID
            // becomes 0.
            if (row.has(field) && row.integer(field) > 0)
                row.set(field, ids_.value(refKey(QLatin1String(kindKey), row.integer(field)), 0));
        }
    }
    const QString settled = settledTable(row);
    const int bill = row.integer(kSettledBill);
    if (settled.isEmpty() || bill <= 0)
        return;
    // In the old format a settled bill not among billIds keeps its ID unchanged.
    const auto it = ids_.constFind(refKey(settled, bill));
    if (it != ids_.constEnd())
        row.set(kSettledBill, *it);
    else if (!byIds_)
        row.set(kSettledBill, -1); // names no bill (0 would be the opening balance)
}
