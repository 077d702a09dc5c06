/*
 * Moves bills between account books through a pair of SQLite files, a header file and a lines file
 * named like it with a trailing 'l'. Export reads each bill's header and lines and writes every
 * row as compact JSON in ExchangeRow, with a format version and content tag in ExchangeInfo and,
 * in the header file, the codes of referenced records in ExchangeRef. Import reads both files,
 * gives every bill a new id and a mode without posted effects, maps references onto this book's
 * ids through ExchangeRefMap, checks every bill and inserts them all in one transaction, so one
 * bad bill imports nothing.
 */
#include "bills/billexchange.h"
#include "app/apppath.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/transaction.h"
#include "app/billcatalogue.h"
#include "accounts/backup.h"
#include "bills/billcheck.h"
#include "bills/billnumber.h"
#include "bills/billrecord.h"
#include "bills/exchangerefs.h"
#include "app/conversions.h"
#include <QSet>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace {
// A private connection on one exchange file, closed when the scope ends.
class ExchangeFile {
public:
    // The connection name is a fresh UUID, so several exchange files can be open at once without
    // clashing with each other or with the program's connections.
    ExchangeFile(const QString& path, bool create)
        : name_(QStringLiteral("exchange-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        // Creating removes any old file first, so the tables are made in an empty database;
        // reading a file that is not there leaves open_ false without touching the disk.
        if (create)
            QFile::remove(path);
        else if (!QFile::exists(path))
            return;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (!create)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        open_ = db.open();
    }
    // The inner scope drops the local QSqlDatabase handle before removeDatabase, which Qt expects
    // to be the last user of the connection.
    ~ExchangeFile()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    bool isOpen() const { return open_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    bool open_ = false;
};

// Writes one file in a single transaction; any failed statement rolls it back and returns false.
// Seq numbers the rows from 1 in the order given, so reading by Seq gives back export order.
bool writeFile(const QString& path, const QString& content, const ExchangeRows& rows, const QList<ExchangeRef>& refs = {})
{
    ExchangeFile f(path, true);
    if (!f.isOpen())
        return false;
    QSqlDatabase db = f.db();
    if (!db.transaction())
        return false;
    bool ok = ExecSQLOn(db, QStringLiteral("CREATE TABLE ExchangeInfo (Name TEXT, Value TEXT)"))
              && ExecSQLOn(db, QStringLiteral("CREATE TABLE ExchangeRow (Seq INTEGER PRIMARY KEY, SourceTable TEXT, RowData TEXT)"))
              && ExecSQLOn(db, QStringLiteral("CREATE TABLE ExchangeRef (Kind TEXT, SourceID INTEGER, Code TEXT, Name TEXT, Mode INTEGER)"))
              && ExecSQLOn(db, QStringLiteral("INSERT INTO ExchangeInfo VALUES ('FormatVersion',?)"), {QString::number(kBillExchangeVersion)})
              && ExecSQLOn(db, QStringLiteral("INSERT INTO ExchangeInfo VALUES ('Content',?)"), {content});
    int seq = 0;
    for (const auto& [table, r] : rows) {
        if (!ok)
            break;
        QJsonObject o;
        for (const QString& field : r.fields())
            o.insert(field, QJsonValue::fromVariant(r.value(field)));
        ok = ExecSQLOn(db, QStringLiteral("INSERT INTO ExchangeRow VALUES (?,?,?)"),
                       {++seq, table, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))});
    }
    for (const ExchangeRef& r : refs) {
        if (!ok)
            break;
        ok = ExecSQLOn(db, QStringLiteral("INSERT INTO ExchangeRef VALUES (?,?,?,?,?)"), {r.kind, r.sourceId, r.code, r.name, r.mode});
    }
    // The comma expression rolls back and still yields false, so the caller sees a failure either
    // way.
    return ok ? db.commit() : (db.rollback(), false);
}

// What one file of an exchange holds: its format version, its rows and (from version 2, in
// the header file) the codes of what the rows refer to.
struct ExchangeContent {
    int version = 0;
    ExchangeRows rows;
    QList<ExchangeRef> refs;
};

// Reads one file of an exchange into out; content must be the tag the file was written with, so a
// lines file given as a header file is refused.
Result readFile(const QString& path, const QString& content, ExchangeContent& out)
{
    ExchangeFile f(path, false);
    if (!f.isOpen())
        return Result::failure(QStringLiteral("找不到单据文件：") + path);
    const Result badFormat = Result::failure(QStringLiteral("单据文件格式不正确：") + path);
    QSqlDatabase db = f.db();
    // Any other file (not SQLite, or another program's database) is told by its tables, without
    // a failed statement in the log.
    if (!db.tables().contains(QStringLiteral("ExchangeInfo"), Qt::CaseInsensitive))
        return badFormat;
    const QString version = GetFieldValue(QStringLiteral("SELECT Value FROM ExchangeInfo WHERE Name='FormatVersion'"), {},
                                          QStringLiteral("Value"), db);
    const QString kind = GetFieldValue(QStringLiteral("SELECT Value FROM ExchangeInfo WHERE Name='Content'"), {},
                                       QStringLiteral("Value"), db);
    out.version = version.toInt();
    // A version of 0 (missing or not a number), a version newer than this program writes, or the
    // wrong content tag all count as a bad format.
    if (out.version < 1 || out.version > kBillExchangeVersion || kind != content)
        return badFormat;
    bool ok = false;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT SourceTable,RowData FROM ExchangeRow ORDER BY Seq"), {}, &ok);
    while (ok && q.next()) {
        const QJsonObject o = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        BillRecord r;
        for (auto it = o.begin(); it != o.end(); ++it)
            r.set(it.key(), it.value().toVariant());
        out.rows.append({q.value(0).toString(), r});
    }
    // ExchangeRef is only read from version 2; a version 1 file has none, and ImportBills then
    // resolves references by ids.
    if (ok && out.version >= 2) {
        QSqlQuery r = RunSql(db, QStringLiteral("SELECT Kind,SourceID,Code,Name,Mode FROM ExchangeRef"), {}, &ok);
        while (ok && r.next())
            out.refs.append({r.value(0).toString(), r.value(1).toInt(), r.value(2).toString(), r.value(3).toString(), r.value(4).toInt()});
    }
    return ok ? Result::success() : badFormat;
}
}

// An unsafe name gives an empty path; otherwise the file is Save/<name>.mb under the program's
// folder.
QString BillExchangeFile(const QString& name)
{
    if (!IsSafeFileName(name))
        return QString();
    return AppFile(QStringLiteral("Save/") + name + QStringLiteral(".mb"));
}

// Writes the bills in the given order; a bill that cannot be read fails the export before any file
// is written.
Result ExportBills(const QList<BillRef>& bills, const QString& headerFile, bool overwrite)
{
    // For example "x.mb" has its lines in "x.mbl".
    const QString linesFile = headerFile + QLatin1Char('l');
    // Both target paths are checked before anything is read: neither may be the program's own
    // database, and neither may exist unless overwrite is set.
    for (const QString& f : {headerFile, linesFile}) {
        if (IsProgramDatabaseFile(f))
            return Result::failure(QStringLiteral("不能导出到程序的数据库文件：") + f);
        if (!overwrite && QFileInfo::exists(f))
            return Result::failure(QStringLiteral("文件已存在：") + f);
    }
    ExchangeRows headers, lines;
    for (const auto& [type, id] : bills) {
        const QString h = BillTableName(type, true);
        const QVector<BillRecord> rows = h.isEmpty() ? QVector<BillRecord>() : ReadRecords(h, QStringLiteral("ID"), id);
        if (rows.isEmpty())
            return Result::failure(QStringLiteral("单据不存在或已被删除！"));
        headers.append({h, rows.first()});
        // The line table comes from the row's own BillType, as in LoadBillDocument.
        const QString l = BillTableName(ToBillType(rows.first().integer(QStringLiteral("BillType"))), false);
        for (const BillRecord& r : ReadRecords(l, QStringLiteral("BillID"), id))
            lines.append({l, r});
    }
    // Both files are written under temporary names and put in place only when complete, the
    // header file last, so a failed export leaves no half file and no header without its lines.
    const QString tag = QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    const QString headerTemp = headerFile + tag, linesTemp = linesFile + tag;
    // Uses std::rename on the encoded paths to put each finished temporary file under its final
    // name.
    const auto moveInPlace = [](const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    const bool ok = writeFile(headerTemp, QStringLiteral("headers"), headers, CollectExchangeRefs(headers, lines))
                    && writeFile(linesTemp, QStringLiteral("lines"), lines)
                    && moveInPlace(linesTemp, linesFile) && moveInPlace(headerTemp, headerFile);
    // After a full success the temporary names no longer exist; after a failure this clears
    // whatever was left.
    QFile::remove(headerTemp);
    QFile::remove(linesTemp);
    if (!ok)
        return Result::failure(QStringLiteral("无法写入单据文件：") + headerFile);
    return Result::success();
}

namespace {
// Identifies a bill across files by its header table and id in the file, for example "T|7".
QString key(const QString& table, int id)
{
    return table + QLatin1Char('|') + QString::number(id);
}

// One bill of the file as it will be written: its table, the header with its new id and mode,
// the lines with their new bill id.
struct Incoming {
    QString table;
    BillDocument doc;
    int mode = 0;
};

// The bills of the file with new ids, without the reversal bills: a reversal only undoes its
// reversed bill's effects in the books that posted it, and the reversed bill comes in as a
// draft like every posted bill, so the pair would come in as two drafts of one bill.
ResultOf<QList<Incoming>> incomingBills(const ExchangeRows& headers, const ExchangeRows& lines, QHash<QString, int>& newIds)
{
    const Result bad = Result::failure(QStringLiteral("导入单据失败，单据文件中的数据不正确！"));
    QList<Incoming> bills;
    QHash<QString, int> lastId, index; // per table the last id given; "table|old id" -> position in bills
    QSet<QString> reversals;
    // Each header is taken by value, so giving it a new id, mode and name leaves the file's rows
    // unchanged.
    for (auto [table, h] : headers) {
        const BillKind* kind = FindBillKind(h.integer(QStringLiteral("BillType")));
        // A header whose type is not in the catalogue, is a group code, or sits under another
        // kind's table makes the whole file bad.
        if (!kind || kind->family == BillFamily::Group || table != QLatin1String(kind->headerTable))
            return bad;
        const int oldId = h.integer(QStringLiteral("ID"));
        // Saved and draft bills keep their mode; every other mode becomes draft for postable kinds
        // and saved for the rest.
        int mode = h.integer(QStringLiteral("BillMode"));
        if (mode == BillReversal) {
            reversals.insert(key(table, oldId));
            continue;
        }
        // Effects belong to the books that posted them: a posted bill arrives as a draft.
        if (mode != BillSaved && mode != BillDraft)
            mode = kind->postable ? BillDraft : BillSaved;
        // Nothing is inserted until every bill is checked, so GetMaxId would return the same value
        // for each bill; lastId counts on instead, e.g. with a largest id of 40 the file's bills
        // of that table get 41, 42 and so on.
        const int id = (lastId.contains(table) ? lastId.value(table) : GetMaxId(table)) + 1;
        lastId.insert(table, id);
        h.set(QStringLiteral("ID"), id);
        h.set(QStringLiteral("BillMode"), mode);
        // Both reversal marks are removed before the import mark is added, so an imported name
        // carries only the import mark.
        QString name = h.text(QStringLiteral("BillName"));
        name.remove(QStringLiteral("(被红冲)"));
        name.remove(QStringLiteral("(红冲)"));
        h.set(QStringLiteral("BillName"), name + QStringLiteral("(导入)"));
        h.set(QStringLiteral("PeriodID"), 0);
        h.set(QStringLiteral("Finished"), 0);
        // newIds lets ExchangeRefMap match old ids in the file to the new ones; index finds the
        // bill a line belongs to.
        newIds.insert(key(table, oldId), id);
        index.insert(key(table, oldId), bills.size());
        Incoming in{table, BillDocument{}, mode};
        in.doc.billType = kind->type;
        in.doc.header = h;
        bills.append(in);
    }
    // Lines are placed after all headers are known, so their order in the lines file does not
    // matter.
    for (auto [table, l] : lines) {
        const BillKind* kind = FindBillKind(l.integer(QStringLiteral("BillType")));
        if (!kind || table != QLatin1String(kind->lineTable))
            return bad;
        // The key uses the line's old BillID, the same form the header was stored under above.
        const QString bill = key(QLatin1String(kind->headerTable), l.integer(QStringLiteral("BillID")));
        if (reversals.contains(bill))
            continue;
        const auto it = index.constFind(bill);
        // A line whose bill is neither imported nor a skipped reversal makes the whole file bad.
        if (it == index.constEnd())
            return bad;
        Incoming& in = bills[*it];
        l.remove(QStringLiteral("ID"));
        l.set(QStringLiteral("BillID"), in.doc.header.integer(QStringLiteral("ID")));
        // Lines take the new bill id and the mode their header was given, so header and lines
        // always agree.
        l.set(QStringLiteral("BillMode"), in.mode);
        in.doc.lines.append(l);
    }
    return bills;
}

// What a bill must pass to be imported: the checks a bill given to `post` passes (in the mode
// it comes in with), a total that is the sum of its lines, and a number free in its kind,
// in the books and in the file. Bills without a number get one.
Result checkIncoming(QList<Incoming>& bills)
{
    // numbers holds "type|number" for every bill seen so far, to catch a number used twice in the
    // file; taken collects every clash so one message lists them all.
    QSet<QString> numbers;
    QStringList taken;
    for (int i = 0; i < bills.size(); ++i) {
        Incoming& in = bills[i];
        BillRecord& h = in.doc.header;
        const BillKind* kind = FindBillKind(in.doc.billType);
        QString number = h.text(QStringLiteral("BillCode")).trimmed();
        if (number.isEmpty()) {
            // A bill with no number gets one issued here, before its checks run.
            const ResultOf<QString> issued = NewBillNumber(in.doc.billType, true);
            if (!issued)
                return issued.result();
            number = issued.value();
        }
        h.set(QStringLiteral("BillCode"), number);
        const QString which = QStringLiteral("导入单据失败，第%1张单据（%2 %3）：").arg(i + 1).arg(BillKindName(in.doc.billType), number);
        const QString typed = QString::number(int(in.doc.billType)) + QLatin1Char('|') + number;
        if (BillNumberExists(in.doc.billType, number) || numbers.contains(typed))
            taken << BillKindName(in.doc.billType) + QLatin1Char(' ') + number;
        numbers.insert(typed);
        // The check runs in the mode the bill comes in with, draft or saved, never posted, so the
        // closed-month, production-cost and stock-shortage checks of FindBillProblem do not apply.
        if (const BillProblem p = FindBillProblem(in.doc, in.mode); !p.ok())
            return Result::failure(which + p.message);
        // Bank deposits have no lines and skip this; for the others the line totals must match
        // BillTotal within MoneyTolerance, e.g. lines of 10.00 and 5.50 against 15.50 pass.
        if (kind->hasLines()) {
            double sum = 0;
            for (const BillRecord& l : in.doc.lines)
                sum += l.number(QStringLiteral("Total"));
            if (std::fabs(sum - h.number(QStringLiteral("BillTotal"))) > MoneyTolerance())
                return Result::failure(which + QStringLiteral("单据金额与明细金额合计不符"));
        }
    }
    // Number clashes are reported only after every bill passed its other checks, so another
    // problem in any bill is reported first.
    if (!taken.isEmpty())
        return Result::failure(QStringLiteral("以下单据编号在本账套中已经使用（或在文件中重复），没有导入任何单据：\n")
                               + taken.join(QLatin1Char('\n')));
    return Result::success();
}
}

// Both files are read before the transaction opens; id assignment, reference resolving and all
// inserts then happen within it.
ResultOf<int> ImportBills(const QString& headerFile, bool createMissing)
{
    ExchangeContent head, body;
    if (const Result read = readFile(headerFile, QStringLiteral("headers"), head); !read)
        return read;
    if (const Result read = readFile(headerFile + QLatin1Char('l'), QStringLiteral("lines"), body); !read)
        return read;
    Transaction tx(AccountDb());
    if (!tx.isActive())
        return tx.refusal();
    QHash<QString, int> newIds; // "header table|old id" -> new id
    ResultOf<QList<Incoming>> incoming = incomingBills(head.rows, body.rows, newIds);
    if (!incoming)
        return incoming.result();
    ExchangeRefMap refs;
    // Version 2 files resolve references by their codes and may create the missing ones when
    // createMissing is set; version 1 files resolve by the ids in the rows.
    const Result resolved = head.version >= 2 ? refs.resolve(head.refs, newIds, createMissing)
                                              : refs.resolveByIds(head.rows, body.rows, newIds);
    if (!resolved)
        return resolved;
    QList<Incoming> bills = incoming.value();
    // References are mapped before checking, so the checks look up this book's goods, warehouses
    // and partners.
    for (Incoming& in : bills) {
        refs.apply(in.doc.header);
        for (BillRecord& l : in.doc.lines)
            refs.apply(l);
    }
    if (const Result checked = checkIncoming(bills); !checked)
        return checked;
    for (const Incoming& in : bills) {
        // The insert must return the id given in incomingBills, or the import stops with nothing
        // committed.
        if (InsertRecord(in.table, in.doc.header) != in.doc.header.integer(QStringLiteral("ID")))
            return ResultOf<int>::failure(SysMsgText(12));
        for (const BillRecord& l : in.doc.lines)
            if (InsertRecord(QLatin1String(FindBillKind(in.doc.billType)->lineTable), l) <= 0)
                return ResultOf<int>::failure(SysMsgText(12));
    }
    if (!tx.commit())
        return tx.refusal();
    // The count excludes the reversal bills that were skipped.
    return int(bills.size());
}

// Reads only the header file and returns each header row's BillType in file order, reversal bills
// included.
ResultOf<QList<int>> ExchangeBillTypes(const QString& headerFile)
{
    ExchangeContent head;
    if (const Result read = readFile(headerFile, QStringLiteral("headers"), head); !read)
        return read;
    QList<int> types;
    for (const auto& h : head.rows)
        types << h.second.integer(QStringLiteral("BillType"));
    return types;
}
