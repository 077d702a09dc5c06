/*
 * Describes, for each import destination, the fields a source column can be lined up against, and
 * turns source column names into a matched list and then into column indexes. A matched list holds
 * one entry per destination field in ImportFields order: a source column name, or
 * EmptyFieldMarker. AutoMatchColumns proposes such a list from the column titles, and
 * MatchedFromPairs builds one from "source=field" pairs. MatchedColumns turns either list into the
 * index vector ImportRows takes. Names are compared through normalized, so letter case, spaces and
 * a leading "*" make no difference.
 */
#include "dataimport/importfields.h"
#include "app/lookupkind.h"

namespace {
// Customers and suppliers share these eleven fields; only the captions of the code and the name
// differ, and the name's caption carries the "*".
QVector<ImportField> partnerFields(const char* code, const char* name)
{
    return {{"UserCode", code},         {"UserName", name},   {"LinkMan", "联系人"}, {"Tel", "联系电话"},
            {"Mobile", "手机"},         {"Fax", "传真"},      {"Address", "地址"},
            {"Area", "地区", ImportField::Text, Lookup::Area},
            {"Bank", "开户银行"},       {"BankCode", "银行帐号"}, {"Memo", "备注"}};
}

// The comparison key is trimmed, lower-cased, stripped of every space and of one leading "*", so "
// *商品名称" and "商品名称" compare equal. A text equal to the marker keeps its "*" and still compares
// equal to the marker, not to "空字段".
QString normalized(const QString& s)
{
    QString n = s.trimmed().toLower();
    n.remove(QLatin1Char(' '));
    if (n.startsWith(QLatin1Char('*')) && n != EmptyFieldMarker())
        n.remove(0, 1);
    return n;
}

// The names a source column may carry for field f: its own name, its caption, the title the
// program's lists export it under, and the caption without the side's word (编号 and 名称 for
// 客户编号 and 客户名称).
bool columnFits(const ImportField& f, ImportTarget target, const QString& column)
{
    const QString c = normalized(column);
    if (c == normalized(QLatin1String(f.field)) || c == normalized(QString::fromUtf8(f.caption)) ||
        (f.alias && c == normalized(QString::fromUtf8(f.alias))))
        return true;
    // With the side's word dropped from the caption, for customers 客户编号 gives 编号, so a column
    // titled just 编号 fits UserCode.
    const QString side = target == ImportTarget::Goods       ? QStringLiteral("商品")
                         : target == ImportTarget::Customers ? QStringLiteral("客户")
                                                             : QStringLiteral("供应商");
    // The caption is normalized first, which strips the "*", so "*客户名称" also yields 名称 after the
    // side's word.
    const QString caption = normalized(QString::fromUtf8(f.caption));
    return caption.startsWith(side) && c == caption.mid(side.size());
}
}

const QVector<ImportField>& ImportFields(ImportTarget target)
{
    // The position in this list is the index that every matched-list entry and mapping refers to,
    // so inserting or moving an entry changes which field each index means.
    static const QVector<ImportField> goods{
        {"UserCode", "商品编号"},
        {"UserName", "*商品名称"},
        {"Spec", "规格"},
        {"Model", "型号"},
        {"PinYin", "拼音编码"},
        {"Sort", "商品分类", ImportField::Text, Lookup::GoodsCategory},
        {"Unit", "计量单位", ImportField::Text, Lookup::Unit, "单位"},
        {"Unit2", "单位2", ImportField::Text, Lookup::Unit, "辅助单位"},
        {"Area", "产地"},
        {"BarCode", "条形码", ImportField::Text, 0, "条码"},
        {"InPrice", "参考进价", ImportField::Number},
        {"OutPrice", "参考售价", ImportField::Number},
        {"UpStock", "库存上限", ImportField::Number},
        {"DownStock", "库存下限", ImportField::Number},
        {"UnitScale", "单位比例", ImportField::Number},
        {"Price1", "预设售价1", ImportField::Number},
        {"Price2", "预设售价2", ImportField::Number},
        {"Price3", "预设售价3", ImportField::Number},
        {"Price4", "预设售价4", ImportField::Number},
        {"d1", "自设日期1", ImportField::Date},
        {"d2", "自设日期2", ImportField::Date},
        {"Memo", "备注"},
    };
    static const QVector<ImportField> customers = partnerFields("客户编号", "*客户名称");
    static const QVector<ImportField> suppliers = partnerFields("供应商编号", "*供应商名称");
    // Suppliers leaves the switch and takes the return after it, so every path returns a list.
    switch (target) {
    case ImportTarget::Goods: return goods;
    case ImportTarget::Customers: return customers;
    case ImportTarget::Suppliers: break;
    }
    return suppliers;
}

QString ImportTargetCaption(ImportTarget target)
{
    switch (target) {
    case ImportTarget::Goods: return QStringLiteral("商品资料");
    case ImportTarget::Customers: return QStringLiteral("客户资料");
    case ImportTarget::Suppliers: break;
    }
    return QStringLiteral("供应商资料");
}

ResultOf<ImportTarget> ImportTargetNamed(const QString& name)
{
    if (name == QLatin1String("goods"))
        return ImportTarget::Goods;
    if (name == QLatin1String("customers"))
        return ImportTarget::Customers;
    if (name == QLatin1String("suppliers"))
        return ImportTarget::Suppliers;
    return ResultOf<ImportTarget>::failure(QStringLiteral("导入表必须是 goods、customers 或 suppliers：") + name);
}

QString EmptyFieldMarker()
{
    return QStringLiteral("*空字段");
}

// Matching is greedy in field order: each field takes the first still-unused column that fits, and
// a taken column leaves the pool, so two fields never share a column. Example for customers with
// columns [名称, 编号]: UserCode skips 名称 and takes 编号, then UserName takes 名称. Every later field gets
// the marker, and trimming those leaves [编号, 名称].
QStringList AutoMatchColumns(ImportTarget target, const QStringList& columns)
{
    QStringList matched;
    QStringList unused = columns;
    for (const ImportField& f : ImportFields(target)) {
        QString hit = EmptyFieldMarker();
        for (const QString& c : unused)
            if (columnFits(f, target, c)) {
                hit = c;
                unused.removeOne(c);
                break;
            }
        matched << hit;
    }
    // Dropping the trailing markers loses nothing: MatchedColumns leaves fields beyond the list's
    // end at -1.
    while (!matched.isEmpty() && matched.last() == EmptyFieldMarker())
        matched.removeLast();
    return matched;
}

// Every field starts at -1. A short list leaves the remaining fields at -1, and indexOf picks the
// first column of that name when titles repeat.
ResultOf<QVector<int>> MatchedColumns(ImportTarget target, const QStringList& columns, const QStringList& matched)
{
    const int fields = ImportFields(target).size();
    QVector<int> out(fields, -1);
    for (int n = 0; n < matched.size() && n < fields; ++n) {
        if (matched[n] == EmptyFieldMarker())
            continue;
        const int c = int(columns.indexOf(matched[n]));
        if (c < 0)
            return ResultOf<QVector<int>>::failure(QStringLiteral("源数据中没有字段：") + matched[n]);
        out[n] = c;
    }
    return out;
}

// Each pair is split at its last "=", so "a=b=编号" gives the source "a=b" and the field 编号. A field
// is found only by its name or its caption, not by its alias or its caption without the side's
// word. A later pair for the same field replaces an earlier one.
ResultOf<QStringList> MatchedFromPairs(ImportTarget target, const QStringList& columns, const QStringList& pairs)
{
    const QVector<ImportField>& fields = ImportFields(target);
    QStringList matched(fields.size(), EmptyFieldMarker());
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.lastIndexOf(QLatin1Char('='));
        const QString source = pair.left(eq).trimmed(), field = normalized(pair.mid(eq + 1));
        // eq <= 0 refuses both a pair with no "=" and a pair that starts with one.
        if (eq <= 0 || !columns.contains(source))
            return ResultOf<QStringList>::failure(QStringLiteral("源数据中没有字段：") + source);
        int n = 0;
        while (n < fields.size() && field != normalized(QLatin1String(fields[n].field)) &&
               field != normalized(QString::fromUtf8(fields[n].caption)))
            ++n;
        if (n == fields.size())
            return ResultOf<QStringList>::failure(QStringLiteral("%1没有字段：%2").arg(ImportTargetCaption(target), pair.mid(eq + 1)));
        matched[n] = source;
    }
    while (!matched.isEmpty() && matched.last() == EmptyFieldMarker())
        matched.removeLast();
    return matched;
}
