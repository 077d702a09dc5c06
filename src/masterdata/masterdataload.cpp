/*
 * Loads master and opening data from a JSON object into the account database inside one
 * transaction. LoadMasterData runs the section loaders in a fixed order: company, name lists,
 * settlements, banks, warehouses, subjects, employees, customers and suppliers, goods, then
 * opening stock. Each loader matches rows by code or name through upsertId or the partner
 * routines, then updates the remaining fields. Any refusal is thrown as LoadError, or as
 * JsonFieldError from the JSON readers, and is returned before commit. The order matters because
 * partners look up settlements by name and opening stock looks up goods and warehouses by code, so
 * those rows must be written earlier in the same transaction.
 */
#include "masterdata/masterdataload.h"
#include "app/dataservices.h"
#include "app/jsonfields.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/transaction.h"
#include "masterdata/openingbalances.h"
#include "masterdata/goodsrecord.h"
#include "masterdata/goodstotals.h"
#include "masterdata/partners.h"
#include <QJsonArray>
#include <algorithm>

namespace {
// A refused row ends the load; the transaction then rolls everything back.
struct LoadError {
    // The text handed back as the failing Result's message.
    QString message;
};

QVariant scalar(const QString& sql, const SqlParams& p)
{
    // Callers treat an invalid QVariant from here as "no such row", as in the isValid checks
    // below.
    return QueryScalar(AccountDb(), sql, p);
}

void exec(const QString& sql, const SqlParams& p)
{
    // A failed statement becomes system message 12 and aborts the whole load.
    if (!ExecSQL(sql, p))
        throw LoadError{SysMsgText(12)};
}

void require(const Result& r)
{
    // Turns a failed Result from the opening-balance and stock routines into a LoadError with the
    // same message.
    if (!r)
        throw LoadError{r.message()};
}

// The row of table whose keyField is key (and whose Mode is mode, when given), inserted with
// the next ID when missing. Returns its ID. table and keyField are this file's constants.
int upsertId(const QString& table, const QString& keyField, const QString& key, int mode = -1)
{
    // mode narrows the match in BaseInfo, where several kinds share one table; -1 leaves it out.
    // For example, upsertId("BaseInfo", "Name1", "kg", Lookup::Unit) runs "SELECT ID FROM BaseInfo
    // WHERE Name1=? AND Mode=?" with {"kg", Unit}.
    const QString where = mode >= 0 ? QStringLiteral(" AND Mode=?") : QString();
    SqlParams p{key};
    if (mode >= 0)
        p << mode;
    const QVariant id = scalar(QStringLiteral("SELECT ID FROM %1 WHERE %2=?%3").arg(table, keyField, where), p);
    if (id.isValid())
        return id.toInt();
    // A new ID is the table's maximum plus one, so with IDs 1 to 7 the new row gets 8. Only the
    // key and Mode are inserted here, and the caller's UPDATE fills in the rest.
    const int next = GetMaxId(table) + 1;
    if (mode >= 0)
        exec(QStringLiteral("INSERT INTO %1 (ID,%2,Mode) VALUES (?,?,?)").arg(table, keyField), {next, key, mode});
    else
        exec(QStringLiteral("INSERT INTO %1 (ID,%2) VALUES (?,?)").arg(table, keyField), {next, key});
    return next;
}

QString str(const QJsonObject& o, const char* key)
{
    return JsonText(o, key);
}

// The objects of the root's array key.
QList<QJsonObject> rows(const QJsonObject& root, const char* key)
{
    QList<QJsonObject> out;
    for (const QJsonValue& v : JsonArray(root, key))
        out.append(JsonObjectOf(v, key));
    return out;
}

bool has(const QJsonObject& o, const char* key)
{
    // Tests presence only, which lets a loader tell an omitted field, whose stored value is then
    // left alone, from one that is given.
    return o.contains(QLatin1String(key));
}

QString need(const QJsonObject& o, const char* key, const char* what)
{
    const QString v = str(o, key);
    // An empty or missing key refuses the row, and the message names the section and the key.
    if (v.isEmpty())
        throw LoadError{QStringLiteral("%1缺少%2").arg(QString::fromUtf8(what), QLatin1String(key))};
    return v;
}

int basicIdByName(const QString& name, Lookup::Kind kind, const char* what)
{
    // A blank name yields 0, so a partner whose "settlement" is "" gets MoneyMode 0 rather than an
    // error.
    if (name.isEmpty())
        return 0;
    const QVariant id = scalar(QStringLiteral("SELECT ID FROM BaseInfo WHERE Name1=? AND Mode=?"), {name, kind});
    if (!id.isValid())
        throw LoadError{QStringLiteral("%1不存在：%2").arg(QString::fromUtf8(what), name)};
    return id.toInt();
}

void names(const QJsonObject& root, const char* key, Lookup::Kind kind)
{
    // Blank entries are skipped. Existing names are kept as they are, and new ones are added with
    // the kind as Mode; nothing else is written.
    for (const QJsonValue& v : JsonArray(root, key))
        if (const QString name = JsonTextOf(v, key); !name.isEmpty())
            upsertId(QStringLiteral("BaseInfo"), QStringLiteral("Name1"), name, kind);
}

void company(const QJsonObject& root)
{
    if (!has(root, "company"))
        return;
    const QJsonObject c = JsonObject(root, "company");
    // Company is a single row with ID 1. It is created when missing so that the UPDATE has a row
    // to change, and all four fields are then overwritten.
    if (!scalar(QStringLiteral("SELECT ID FROM Company WHERE ID=1"), {}).isValid())
        exec(QStringLiteral("INSERT INTO Company (ID) VALUES (1)"), {});
    exec(QStringLiteral("UPDATE Company SET UserName=?,Address=?,Tel=?,Fax=? WHERE ID=1"),
         {str(c, "name"), str(c, "address"), str(c, "tel"), str(c, "fax")});
}

void settlements(const QJsonObject& root)
{
    for (const QJsonObject& o : rows(root, "settlements")) {
        const int id = upsertId(QStringLiteral("BaseInfo"), QStringLiteral("Name1"), need(o, "name", "settlements"), Lookup::Settlement);
        // This check runs after the upsert, but the throw rolls the inserted row back with the
        // rest. Name2 keeps the days as text.
        if (JsonInteger(o, "days") < 0)
            throw LoadError{QStringLiteral("结算方式 %1 的 days 不能为负数").arg(str(o, "name"))};
        exec(QStringLiteral("UPDATE BaseInfo SET Name2=? WHERE ID=?"), {QString::number(JsonInteger(o, "days")), id});
    }
}

void banks(const QJsonObject& root)
{
    for (const QJsonObject& o : rows(root, "banks")) {
        const int id = upsertId(QStringLiteral("BaseInfo"), QStringLiteral("Name1"), need(o, "name", "banks"), Lookup::CashBank);
        exec(QStringLiteral("UPDATE BaseInfo SET Name2=?,Name3=? WHERE ID=?"), {str(o, "bank"), str(o, "account"), id});
        if (has(o, "balance"))
            require(SetBankOpening(id, JsonNumber(o, "balance")));
        // Without a default cash account the first one loaded becomes it.
        const int def = ReadSysIni(QStringLiteral("DefBank")).toInt();
        // The default stays while it points to an existing cash or bank row; otherwise it becomes
        // this ID. With no default set, the first bank in the array becomes the default and later
        // ones keep it.
        if (def <= 0 || !scalar(QStringLiteral("SELECT ID FROM BaseInfo WHERE ID=? AND Mode=?"), {def, Lookup::CashBank}).isValid())
            WriteSysIni(QStringLiteral("DefBank"), QString::number(id));
    }
}

void warehouses(const QJsonObject& root)
{
    for (const QJsonObject& o : rows(root, "warehouses")) {
        const int id = upsertId(QStringLiteral("Depot"), QStringLiteral("UserCode"), need(o, "code", "warehouses"));
        exec(QStringLiteral("UPDATE Depot SET UserName=?,Mode=? WHERE ID=?"), {str(o, "name"), Lookup::Warehouse, id});
        if (JsonBool(o, "default")) {
            // Sets the flag on this warehouse and clears it on every other one in a single
            // statement. Because the loop follows array order, the last warehouse marked "default"
            // wins.
            exec(QStringLiteral("UPDATE Depot SET DefDepot=CASE WHEN ID=? THEN 1 ELSE 0 END"), {id});
            WriteSysIni(QStringLiteral("DefDepot"), QString::number(id));
        }
    }
}

void subjects(const QJsonObject& root)
{
    for (const QJsonObject& o : rows(root, "subjects")) {
        const QString kind = str(o, "kind");
        // The kind is checked before the upsert, so a bad kind inserts nothing.
        if (kind != QLatin1String("income") && kind != QLatin1String("expense"))
            throw LoadError{QStringLiteral("收支项目类别必须是 income 或 expense：") + kind};
        const int id = upsertId(QStringLiteral("Subject"), QStringLiteral("UserCode"), need(o, "code", "subjects"));
        const Lookup::Kind mode = kind == QLatin1String("income") ? Lookup::IncomeSubject : Lookup::ExpenseSubject;
        exec(QStringLiteral("UPDATE Subject SET UserName=?,Mode=? WHERE ID=?"), {str(o, "name"), mode, id});
    }
}

void employees(const QJsonObject& root)
{
    for (const QJsonObject& o : rows(root, "employees")) {
        const int id = upsertId(QStringLiteral("Person"), QStringLiteral("UserCode"), need(o, "code", "employees"));
        exec(QStringLiteral("UPDATE Person SET UserName=?,IfSale=? WHERE ID=?"),
             {str(o, "name"), JsonBool(o, "salesman") ? 1 : 0, id});
    }
}

// Partners go through the routines the bill editors use for a partner typed into a bill.
void partners(const QJsonObject& root, const char* key, Lookup::Kind side)
{
    for (const QJsonObject& o : rows(root, key)) {
        const QString code = need(o, "code", key);
        // 0 means no partner of this side has the code, so it is added through AddPartner; an
        // existing partner only gets its name updated here.
        int id = PartnerIdByCode(code, side);
        if (id == 0) {
            const ResultOf<int> added = AddPartner(side, str(o, "name"), code);
            if (!added)
                throw LoadError{added.message()};
            id = added.value();
        } else {
            exec(QStringLiteral("UPDATE Customer SET UserName=? WHERE ID=?"), {str(o, "name"), id});
        }
        // The settlement must already exist in BaseInfo as a Settlement, either from earlier in
        // this load or from before; otherwise basicIdByName throws.
        if (has(o, "settlement"))
            exec(QStringLiteral("UPDATE Customer SET MoneyMode=? WHERE ID=?"),
                 {basicIdByName(str(o, "settlement"), Lookup::Settlement, "结算方式"), id});
        if (has(o, "initMoney"))
            require(SetPartnerOpening(id, JsonNumber(o, "initMoney")));
    }
}

void goods(const QJsonObject& root)
{
    for (const QJsonObject& o : rows(root, "goods")) {
        const int id = upsertId(QStringLiteral("Goods"), QStringLiteral("UserCode"), need(o, "code", "goods"));
        // At most four prices are read from the array; extra entries are ignored and missing ones
        // stay 0.
        double prices[4] = {0, 0, 0, 0};
        const QJsonArray list = JsonArray(o, "prices");
        for (int i = 0; i < 4 && i < list.size(); ++i)
            prices[i] = JsonNumber(QJsonObject{{QStringLiteral("prices"), list.at(i)}}, "prices");
        const int method = JsonInteger(o, "costMethod");
        // negative prices are refused by the goods editor's rule below, naming the goods
        const double inPrice = JsonNumber(o, "inPrice"), outPrice = JsonNumber(o, "outPrice");
        // Only cost methods 0 to 3 are accepted; method 3 also stores ConstPrice below.
        if (method < 0 || method > 3)
            throw LoadError{QStringLiteral("商品出库顺序不正确：") + str(o, "code")};
        // the goods editor's rules, the file's field names in the message
        const QString figures = GoodsFigureProblem(str(o, "unit"), str(o, "unit2"), JsonNumber(o, "unitScale", 1),
                                                   {{QStringLiteral("inPrice"), inPrice}, {QStringLiteral("outPrice"), outPrice},
                                                    {QStringLiteral("prices"), std::min({prices[0], prices[1], prices[2], prices[3]})}});
        if (!figures.isEmpty()) {
            // The JSON field name is added only when the problem text equals one of the two rule
            // constants; any other problem is reported without a field.
            const QString field = figures == kUnitScaleRule ? QStringLiteral(" 的 unitScale")
                                  : figures == kSameUnitRule ? QStringLiteral(" 的 unit2") : QString();
            throw LoadError{QStringLiteral("商品 %1%2：%3").arg(str(o, "code"), field, figures)};
        }
        exec(QStringLiteral("UPDATE Goods SET UserName=?,Unit=?,Unit2=?,UnitScale=?,ConstMode=?,InPrice=?,OutPrice=?,Price1=?,"
                            "Price2=?,Price3=?,Price4=?,Sort=?,BarCode=?,Spec=?,Model=? WHERE ID=?"),
             {str(o, "name"), str(o, "unit"), str(o, "unit2"), JsonNonNegative(o, "unitScale", 1), method, inPrice, outPrice,
              prices[0], prices[1], prices[2], prices[3], str(o, "category"), str(o, "barcode"),
              str(o, "spec"), str(o, "model"), id});
        // ConstPrice is written only for method 3 when inPrice is given, and left unchanged
        // otherwise.
        if (method == 3 && has(o, "inPrice"))
            exec(QStringLiteral("UPDATE Goods SET ConstPrice=? WHERE ID=?"), {inPrice, id});
    }
}

void openingStock(const QJsonObject& root)
{
    const QList<QJsonObject> opening = rows(root, "openingStock");
    // Without opening rows the editability check is skipped, so a file with no openingStock still
    // loads into a started account set.
    if (opening.isEmpty())
        return;
    // Checked once, before any opening row is written.
    require(CheckOpeningEditable(Opening::Stock));
    for (const QJsonObject& o : opening) {
        const QVariant g = scalar(QStringLiteral("SELECT ID FROM Goods WHERE UserCode=?"), {str(o, "goods")});
        const QVariant d = scalar(QStringLiteral("SELECT ID FROM Depot WHERE UserCode=?"), {str(o, "warehouse")});
        if (!g.isValid() || !d.isValid())
            throw LoadError{QStringLiteral("期初库存的商品或仓库不存在：") + str(o, "goods") + QLatin1Char('/') + str(o, "warehouse")};
        require(SetOpeningStock({g.toInt(), d.toInt(), str(o, "batch"), JsonNumber(o, "qty"), JsonNumber(o, "price")}));
    }
    // Goods totals are recalculated once, after all opening rows are written.
    if (!RecalcGoodsTotals())
        throw LoadError{SysMsgText(12)};
}
}

Result LoadMasterData(const QJsonObject& root)
{
    Transaction tx(AccountDb());
    // When no transaction could be started, its refusal is returned and nothing is written.
    if (!tx.isActive())
        return tx.refusal();
    try {
        company(root);
        names(root, "units", Lookup::Unit);
        names(root, "categories", Lookup::GoodsCategory);
        names(root, "areas", Lookup::Area);
        settlements(root);
        banks(root);
        warehouses(root);
        subjects(root);
        employees(root);
        partners(root, "customers", Lookup::Customer);
        partners(root, "suppliers", Lookup::Supplier);
        goods(root);
        openingStock(root);
    } catch (const LoadError& e) {
        return Result::failure(e.message);
    } catch (const JsonFieldError& e) {
        return Result::failure(e.message);
    }
    // Every earlier return leaves tx uncommitted, and a failed commit returns its refusal.
    if (!tx.commit())
        return tx.refusal();
    return Result::success();
}
