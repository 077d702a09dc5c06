// bills, export-bills and import-bills: the bill query center's list and exchange files.
#include "cli/cli.h"
#include "app/commandtable.h"
#include "app/rowset.h"
#include "bills/billlistactions.h"
#include "bills/billquery.h"
#include "bills/billexchange.h"
#include "grid/exportwriters.h"
#include "accounts/readonlyquery.h"

namespace {
struct ListOptions {
    BillListFilter filter;
    bool typed = false;
    bool csv = false;
    bool remove = false;
    bool overwrite = false;
};

// Reads the options the three list commands share; what is left in args are the positional
// arguments. False on a wrong or unknown option.
bool readOptions(CliContext& ctx, ListOptions& o, const QStringList& allowed)
{
    QStringList rest;
    while (!ctx.args.isEmpty()) {
        const QString a = ctx.args.takeFirst();
        if (!a.startsWith(QLatin1String("--"))) {
            rest << a;
            continue;
        }
        if (!allowed.contains(a))
            return false;
        if (a == QLatin1String("--drafts")) {
            o.filter.draftsOnly = true;
            continue;
        }
        if (a == QLatin1String("--csv")) {
            o.csv = true;
            continue;
        }
        if (a == QLatin1String("--remove")) {
            o.remove = true;
            continue;
        }
        if (a == QLatin1String("--overwrite")) {
            o.overwrite = true;
            continue;
        }
        if (ctx.args.isEmpty())
            return false;
        const QString v = ctx.args.takeFirst();
        if (a == QLatin1String("--type")) {
            bool ok = false;
            o.filter.code = ToBillType(v.toInt(&ok));
            if (!ok)
                return false;
            o.typed = true;
        } else if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            const QDate d = QDate::fromString(v, Qt::ISODate);
            if (!d.isValid())
                return false;
            (a == QLatin1String("--from") ? o.filter.from : o.filter.to) = d;
        } else if (a == QLatin1String("--partner")) {
            o.filter.partnerCode = v;
        }
    }
    ctx.args = rest;
    return true;
}

// Every group, or the one type asked for, as the windows list them.
bool listBills(CliContext& ctx, const ListOptions& o, QList<RowSet*>& lists, QObject* owner)
{
    const QList<BillType> codes = o.typed ? QList<BillType>{o.filter.code} : BillQueryGroups();
    for (BillType code : codes) {
        BillListFilter f = o.filter;
        f.code = code;
        Result r = CheckBillListRight(code);
        auto* rs = new RowSet(owner);
        if (r)
            r = OpenBillList(*rs, f);
        if (!r) {
            ctx.err << r.message() << Qt::endl;
            return false;
        }
        lists << rs;
    }
    return true;
}

QString field(const QVariant& v, bool csv, bool number)
{
    const QString text = number ? QString::number(v.toDouble(), 'f', 2) : v.toString();
    return csv ? CsvField(text, number) : EscapeQueryField(text);
}

// bills: TYPE ID NUMBER DATE PARTNER TOTAL MODE, one bill a line.
int runBills(CliContext& ctx)
{
    ListOptions o;
    if (!readOptions(ctx, o, {"--type", "--from", "--to", "--partner", "--drafts", "--csv"}) || !ctx.args.isEmpty())
        return CliUsage;
    QObject owner;
    QList<RowSet*> lists;
    if (!listBills(ctx, o, lists, &owner))
        return CliFailed;
    if (o.csv)
        ctx.out << QChar(0xFEFF);
    const QChar sep = o.csv ? QLatin1Char(',') : QLatin1Char('\t');
    for (RowSet* rs : lists)
        for (int r = 0; r < rs->rowCount(); ++r) {
            QStringList line;
            for (const char* f : {"BillType", "ID", "BillCode", "BillDate", "CName"})
                line << field(rs->value(r, QLatin1String(f)), o.csv, false);
            line << field(rs->value(r, QStringLiteral("BillTotal")), o.csv, true)
                 << field(rs->value(r, QStringLiteral("BillMode")), o.csv, false);
            ctx.out << line.join(sep) << (o.csv ? "\r\n" : "\n");
        }
    return CliOk;
}

// A bare name is an exchange in the Save folder (Save/<name>.mb), as the window proposes; a
// path is taken as given.
QString exchangePath(const QString& file)
{
    if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
        return file;
    QString name = file;
    if (name.endsWith(QLatin1String(".mb"), Qt::CaseInsensitive))
        name.chop(3);
    const QString inSave = BillExchangeFile(name);
    return inSave.isEmpty() ? file : inSave;
}

// export-bills FILE: the listed bills into FILE and FILE + "l" (existing files only with
// --overwrite); --remove then deletes those that may be deleted.
int runExport(CliContext& ctx)
{
    ListOptions o;
    if (!readOptions(ctx, o, {"--type", "--from", "--to", "--remove", "--overwrite"}) || ctx.args.size() != 1)
        return CliUsage;
    const QString file = exchangePath(ctx.args.first());
    QObject owner;
    QList<RowSet*> lists;
    if (!listBills(ctx, o, lists, &owner))
        return CliFailed;
    QList<BillRef> bills;
    for (RowSet* rs : lists)
        for (int r = 0; r < rs->rowCount(); ++r)
            bills.append({ToBillType(rs->value(r, QStringLiteral("BillType")).toInt()), rs->value(r, QStringLiteral("ID")).toInt()});
    const int rightsTag = o.typed ? int(BillQueryGroupOf(o.filter.code)) : int(kTagBillQuery);
    if (const Result r = ExportListedBills(rightsTag, bills, file, o.overwrite); !r) {
        ctx.err << r.message() << Qt::endl;
        return CliFailed;
    }
    ctx.out << "单据导出成功：" << bills.size() << " 张" << Qt::endl;
    if (!o.remove)
        return CliOk;
    const ResultOf<BillRemoval> removed = RemoveExportedBills(bills);
    if (!removed) {
        ctx.err << removed.message() << Qt::endl;
        return CliFailed;
    }
    ctx.out << "已删除：" << removed.value().removed << " 张" << Qt::endl;
    if (const QString note = BillRemovalNote(removed.value()); !note.isEmpty())
        ctx.err << note << Qt::endl;
    return CliOk;
}

// import-bills FILE [--create-missing]: with --create-missing, partners, goods, warehouses,
// accounts and subjects the books lack are made from the codes and names in the file.
int runImport(CliContext& ctx)
{
    const bool createMissing = ctx.args.removeAll(QStringLiteral("--create-missing")) > 0;
    if (ctx.args.size() != 1 || ctx.args.first().startsWith(QLatin1String("--")))
        return CliUsage;
    const ResultOf<int> n = ImportBillFile(exchangePath(ctx.args.first()), createMissing);
    if (!n) {
        ctx.err << n.message() << Qt::endl;
        return CliFailed;
    }
    ctx.out << "单据导入成功：" << n.value() << " 张" << Qt::endl;
    return CliOk;
}

CliRegistration bills{{"bills", "[--type T] [--from DATE] [--to DATE] [--partner CODE] [--drafts] [--csv]", true, runBills}};
CliRegistration exportBills{{"export-bills", "FILE [--type T] [--from DATE] [--to DATE] [--remove] [--overwrite]", true, runExport}};
CliRegistration importBills{{"import-bills", "FILE [--create-missing]", true, runImport}};
}
