#include "bills/billexchange.h"
#include "app/apppath.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/transaction.h"
#include "app/billcatalogue.h"
#include "accounts/backup.h"
#include "bills/billrecord.h"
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
    ExchangeFile(const QString& path, bool create)
        : name_(QStringLiteral("exchange-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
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

bool writeFile(const QString& path, const QString& content, const QList<QPair<QString, BillRecord>>& rows)
{
    ExchangeFile f(path, true);
    if (!f.isOpen())
        return false;
    QSqlDatabase db = f.db();
    if (!db.transaction())
        return false;
    bool ok = ExecSQLOn(db, QStringLiteral("CREATE TABLE ExchangeInfo (Name TEXT, Value TEXT)"))
              && ExecSQLOn(db, QStringLiteral("CREATE TABLE ExchangeRow (Seq INTEGER PRIMARY KEY, SourceTable TEXT, RowData TEXT)"))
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
    return ok ? db.commit() : (db.rollback(), false);
}

Result readFile(const QString& path, const QString& content, QList<QPair<QString, BillRecord>>& rows)
{
    ExchangeFile f(path, false);
    if (!f.isOpen())
        return Result::failure(QStringLiteral("找不到单据文件：") + path);
    const Result badFormat = Result::failure(QStringLiteral("单据文件格式不正确：") + path);
    QSqlDatabase db = f.db();
    const QString version = GetFieldValue(QStringLiteral("SELECT Value FROM ExchangeInfo WHERE Name='FormatVersion'"), {},
                                          QStringLiteral("Value"), db);
    const QString kind = GetFieldValue(QStringLiteral("SELECT Value FROM ExchangeInfo WHERE Name='Content'"), {},
                                       QStringLiteral("Value"), db);
    if (version.toInt() < 1 || version.toInt() > kBillExchangeVersion || kind != content)
        return badFormat;
    bool ok = false;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT SourceTable,RowData FROM ExchangeRow ORDER BY Seq"), {}, &ok);
    while (ok && q.next()) {
        const QJsonObject o = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        BillRecord r;
        for (auto it = o.begin(); it != o.end(); ++it)
            r.set(it.key(), it.value().toVariant());
        rows.append({q.value(0).toString(), r});
    }
    return ok ? Result::success() : badFormat;
}
}

QString BillExchangeFile(const QString& name)
{
    if (!IsSafeFileName(name))
        return QString();
    return AppFile(QStringLiteral("Save/") + name + QStringLiteral(".mb"));
}

Result ExportBills(const QList<BillRef>& bills, const QString& headerFile, bool overwrite)
{
    const QString linesFile = headerFile + QLatin1Char('l');
    for (const QString& f : {headerFile, linesFile}) {
        if (IsProgramDatabaseFile(f))
            return Result::failure(QStringLiteral("不能导出到程序的数据库文件：") + f);
        if (!overwrite && QFileInfo::exists(f))
            return Result::failure(QStringLiteral("文件已存在：") + f);
    }
    QList<QPair<QString, BillRecord>> headers, lines;
    for (const auto& [type, id] : bills) {
        const QString h = BillTableName(type, true);
        const QVector<BillRecord> rows = h.isEmpty() ? QVector<BillRecord>() : ReadRecords(h, QStringLiteral("ID"), id);
        if (rows.isEmpty())
            return Result::failure(QStringLiteral("单据不存在或已被删除！"));
        headers.append({h, rows.first()});
        const QString l = BillTableName(ToBillType(rows.first().integer(QStringLiteral("BillType"))), false);
        for (const BillRecord& r : ReadRecords(l, QStringLiteral("BillID"), id))
            lines.append({l, r});
    }
    // Both files are written under temporary names and put in place only when complete, the
    // header file last, so a failed export leaves no half file and no header without its lines.
    const QString tag = QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    const QString headerTemp = headerFile + tag, linesTemp = linesFile + tag;
    const auto moveInPlace = [](const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    const bool ok = writeFile(headerTemp, QStringLiteral("headers"), headers)
                    && writeFile(linesTemp, QStringLiteral("lines"), lines)
                    && moveInPlace(linesTemp, linesFile) && moveInPlace(headerTemp, headerFile);
    QFile::remove(headerTemp);
    QFile::remove(linesTemp);
    if (!ok)
        return Result::failure(QStringLiteral("无法写入单据文件：") + headerFile);
    return Result::success();
}

ResultOf<int> ImportBills(const QString& headerFile)
{
    const auto fail = [](const QString& why) { return ResultOf<int>::failure(why); };
    QList<QPair<QString, BillRecord>> headers, lines;
    if (const Result read = readFile(headerFile, QStringLiteral("headers"), headers); !read)
        return read;
    if (const Result read = readFile(headerFile + QLatin1Char('l'), QStringLiteral("lines"), lines); !read)
        return read;
    Transaction tx(AccountDb());
    if (!tx.isActive())
        return tx.refusal();
    const QString bad = QStringLiteral("导入单据失败，单据文件中的数据不正确！");
    QHash<QString, QPair<int, int>> newIds; // "table|old id" -> new id, new mode
    for (auto [table, h] : headers) {
        const BillKind* kind = FindBillKind(h.integer(QStringLiteral("BillType")));
        if (!kind || kind->family == BillFamily::Group || table != QLatin1String(kind->headerTable))
            return fail(bad);
        const int oldId = h.integer(QStringLiteral("ID"));
        const int id = GetMaxId(table) + 1;
        int mode = h.integer(QStringLiteral("BillMode"));
        // Effects belong to the books that posted them: a posted bill arrives as a draft.
        if (mode != BillSaved && mode != BillDraft)
            mode = kind->postable ? BillDraft : BillSaved;
        h.set(QStringLiteral("ID"), id);
        h.set(QStringLiteral("BillMode"), mode);
        QString name = h.text(QStringLiteral("BillName"));
        name.remove(QStringLiteral("(被红冲)"));
        name.remove(QStringLiteral("(红冲)"));
        h.set(QStringLiteral("BillName"), name + QStringLiteral("(导入)"));
        h.set(QStringLiteral("PeriodID"), 0);
        h.set(QStringLiteral("Finished"), 0);
        if (InsertRecord(table, h) != id)
            return fail(SysMsgText(12));
        newIds.insert(table + QLatin1Char('|') + QString::number(oldId), {id, mode});
    }
    for (auto [table, l] : lines) {
        const BillKind* kind = FindBillKind(l.integer(QStringLiteral("BillType")));
        if (!kind || table != QLatin1String(kind->lineTable))
            return fail(bad);
        const auto it = newIds.constFind(QLatin1String(kind->headerTable) + QLatin1Char('|')
                                         + QString::number(l.integer(QStringLiteral("BillID"))));
        if (it == newIds.constEnd())
            return fail(bad);
        l.remove(QStringLiteral("ID"));
        l.set(QStringLiteral("BillID"), it->first);
        l.set(QStringLiteral("BillMode"), it->second);
        if (InsertRecord(table, l) <= 0)
            return fail(SysMsgText(12));
    }
    if (!tx.commit())
        return tx.refusal();
    return int(headers.size());
}

ResultOf<QList<int>> ExchangeBillTypes(const QString& headerFile)
{
    QList<QPair<QString, BillRecord>> headers;
    if (const Result read = readFile(headerFile, QStringLiteral("headers"), headers); !read)
        return read;
    QList<int> types;
    for (const auto& h : headers)
        types << h.second.integer(QStringLiteral("BillType"));
    return types;
}
