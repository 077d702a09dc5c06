/*
 * Goods, customers or suppliers are imported from a source table into the account database in one
 * transaction. ImportRows requires a mapped name column, or a code column when existing codes are
 * updated, then opens the transaction and runs an Importer. The Importer loads the codes, IDs and
 * basic data names already in the books, then checks and writes the table row by row. After the
 * first refused row, later rows are still checked but none is written, and any refusal rolls the
 * whole run back. Only a run without refusals adds the basic data it collected.
 */
#include "dataimport/dataimport.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/transaction.h"
#include "app/uiservices.h"
#include "dataimport/importvalues.h"
#include "masterdata/goodsrecord.h"
#include "masterdata/partnerrecord.h"
#include "masterdata/pinyin.h"
#include "masterdata/recordwrite.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {
// Hides the progress bar however the run ends.
struct ProgressGuard {
    // The bar is shown for the row count on construction and hidden in the destructor, so every
    // return from ImportRows hides it.
    ProgressGuard(int rows) { ShowProgress(QStringLiteral("数据导入"), rows); }
    ~ProgressGuard() { HideProgress(); }
};

QString lookupWhat(int kind)
{
    // Any kind other than unit and goods category is named as area.
    switch (kind) {
    case Lookup::Unit: return QStringLiteral("计量单位");
    case Lookup::GoodsCategory: return QStringLiteral("商品分类");
    default: return QStringLiteral("地区");
    }
}

class Importer {
public:
    Importer(ImportTarget target, const QVector<int>& mapping, const ImportOptions& options)
        : target_(target), fields_(ImportFields(target)), mapping_(mapping), options_(options),
          db_(AccountDb()), goods_(target == ImportTarget::Goods),
          mode_(target == ImportTarget::Customers ? int(Lookup::Customer) : int(Lookup::Supplier)),
          table_(goods_ ? QStringLiteral("Goods") : QStringLiteral("Customer"))
    {
    }

    // Runs inside the caller's transaction; false when a write failed.
    bool run(const SourceTable& t, ImportOutcome& out)
    {
        loadBooks();
        for (int i = 0; i < t.rowCount(); ++i) {
            StepProgress(i + 1);
            // missing_ is cleared for each row so that a refusal carries only the basic data its
            // own row lacked.
            missing_ = {};
            // A row without its own number in the table is numbered i + 2, so the first row is row
            // 2.
            const QString refusal = row(t.rows[i], t.rowNumbers.value(i, i + 2), out);
            // A failed read or write ends the run at once, and the caller reports failure.
            if (failed_)
                return false;
            if (!refusal.isEmpty())
                out.refused << RefusedRow{t.rowNumbers.value(i, i + 2), refusal, t.rows[i], missing_.first, missing_.second};
        }
        // New basic data is created only when no row was refused; with refusals the caller rolls
        // everything back anyway.
        return out.refused.isEmpty() ? createLookups() : true;
    }

private:
    void loadBooks()
    {
        QSqlQuery q = goods_ ? RunSql(db_, QStringLiteral("SELECT ID,UserCode FROM Goods"))
                             : RunSql(db_, QStringLiteral("SELECT ID,UserCode FROM Customer WHERE Mode=?"), {mode_});
        // Only the first ID of a code repeated in the books is kept, and partners are read for
        // this importer's mode only.
        while (q.next())
            if (const QString code = q.value(1).toString().trimmed(); !code.isEmpty() && !existing_.contains(code))
                existing_.insert(code, q.value(0).toInt());
        QSqlQuery l = RunSql(db_, QStringLiteral("SELECT Mode,Name1 FROM BaseInfo WHERE Mode IN (?,?,?)"),
                             {Lookup::Unit, Lookup::GoodsCategory, Lookup::Area});
        while (l.next())
            lookups_[l.value(0).toInt()].insert(l.value(1).toString().trimmed());
        nextId_ = GetMaxId(table_, db_) + 1;
        autoCode_ = goods_ ? ReadSysIni(QStringLiteral("GoodsAutoCode")).trimmed().toInt() : 0;
        started_ = App().AccountStarted;
    }

    int fieldIndex(const char* name) const
    {
        for (int i = 0; i < fields_.size(); ++i)
            if (qstrcmp(fields_[i].field, name) == 0)
                return i;
        return -1;
    }

    // Checks one source row and, while nothing has been refused, writes it. Returns the reason
    // the row is refused, empty when it is not.
    QString row(const QVariantList& source, int number, ImportOutcome& out)
    {
        QVector<QVariant> given(fields_.size());
        bool any = false;
        for (int i = 0; i < fields_.size(); ++i) {
            // A field with no mapped column, a column past the row's end or a blank cell stays
            // invalid in given, which means not supplied.
            const int c = mapping_.value(i, -1);
            if (c < 0 || c >= source.size() || IsBlankCell(source[c]))
                continue;
            const ResultOf<QVariant> v = ImportValue(fields_[i], source[c]);
            if (!v)
                return v.message();
            given[i] = v.value();
            any = true;
        }
        // A row that supplies no field is passed over without a refusal or a count.
        if (!any)
            return QString(); // nothing of this row is imported
        const int codeAt = fieldIndex("UserCode"), nameAt = fieldIndex("UserName");
        QString code = given[codeAt].toString();
        if (!code.isEmpty()) {
            // seen_ gives 0 for a code not yet met, so any positive value is the earlier row: code
            // A1 on rows 3 and 7 refuses row 7 and names row 3.
            if (const int first = seen_.value(code); first > 0)
                return QStringLiteral("编号「%1」与第%2行重复").arg(code).arg(first);
            seen_.insert(code, number);
        }
        for (int i = 0; i < fields_.size(); ++i) {
            const QString v = given[i].toString();
            // A lookup value the books lack refuses the row unless lookups may be created. In that
            // case it is collected, once per kind and name, for createLookups.
            if (fields_[i].lookup && given[i].isValid() && !lookups_[fields_[i].lookup].contains(v)) {
                if (!options_.createLookups) {
                    missing_ = {lookupWhat(fields_[i].lookup), v};
                    return QStringLiteral("%1「%2」不存在").arg(missing_.first, v);
                }
                newLookups_[fields_[i].lookup].insert(v);
            }
        }

        // An empty or unknown code gives 0, so the row becomes a new record.
        const int id = existing_.value(code);
        if (id > 0 && options_.existing == ExistingCode::Skip) {
            ++out.skipped;
            return QString();
        }
        RowSet rs;
        QStringList write;
        int savedConstMode = -1;
        // An existing record is read whole and edited in place; failing to read it marks the run
        // as failed.
        if (id > 0) {
            if (!rs.open(db_, QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(table_), {id}) || !rs.first()) {
                failed_ = true;
                return QString();
            }
            // The ConstMode stored before the edit goes to CheckGoods; -1 stands for a partner or
            // a new goods.
            savedConstMode = goods_ ? rs.value(QStringLiteral("ConstMode")).toInt() : -1;
            rs.edit();
        } else {
            // A new record is built over the import fields plus ID, ShortName, Mode and PinYin.
            QStringList all{QStringLiteral("ID"), QStringLiteral("ShortName"), QStringLiteral("Mode")};
            for (const ImportField& f : fields_)
                all << QLatin1String(f.field);
            if (!all.contains(QLatin1String("PinYin")))
                all << QStringLiteral("PinYin");
            rs.setFields(all);
            rs.append();
            rs.setValue(QStringLiteral("ID"), nextId_);
            if (goods_)
                rs.setValue(QStringLiteral("UnitScale"), 1.0); // the table's default, for the second-unit check
            if (goods_ && code.isEmpty()) {
                // A goods without a code gets the one the editor would give it.
                const int sortAt = fieldIndex("Sort");
                // The generated code enters seen_ like a given one, so a later row that gives the
                // same code is refused.
                code = GoodsCodeFor(nextId_, given[sortAt].toString(), autoCode_);
                if (const int first = seen_.value(code); first > 0)
                    return QStringLiteral("生成的编号「%1」与第%2行重复").arg(code).arg(first);
                seen_.insert(code, number);
                rs.setValue(QStringLiteral("UserCode"), code);
                write << QStringLiteral("UserCode");
            }
            if (!goods_) {
                rs.setValue(QStringLiteral("Mode"), mode_);
                write << QStringLiteral("Mode");
            }
        }
        // write lists every column set from the source or derived here, and it is handed to
        // WriteCurrentRow.
        for (int i = 0; i < fields_.size(); ++i)
            if (given[i].isValid()) {
                rs.setValue(QLatin1String(fields_[i].field), given[i]);
                write << QLatin1String(fields_[i].field);
            }
        // The search code and short name follow the name, as in the editors.
        const QString name = rs.text(QStringLiteral("UserName")).trimmed();
        // PinYin (unless supplied) and ShortName are derived from the name for a new record or
        // when the row gives a name; an existing record whose name is not given keeps both.
        if (given[nameAt].isValid() || id == 0) {
            const int pinYinAt = fieldIndex("PinYin");
            if (pinYinAt < 0 || !given[pinYinAt].isValid()) {
                rs.setValue(QStringLiteral("PinYin"), PinYinInitials(name));
                write << QStringLiteral("PinYin");
            }
            rs.setValue(QStringLiteral("ShortName"), ShortNameOf(name));
            write << QStringLiteral("ShortName");
        }
        const Result check = goods_ ? CheckGoods(rs, savedConstMode) : CheckPartner(rs, mode_, started_);
        if (!check)
            return check.message();
        // Checking rows after the first refusal lets one run report every refused row while
        // writing none of them.
        if (!out.refused.isEmpty())
            return QString(); // checked only: nothing more is written once a row is refused
        if (!WriteCurrentRow(db_, table_, rs, write)) {
            failed_ = true;
            return QString();
        }
        if (id > 0) {
            ++out.updated;
        } else {
            // The new code joins existing_ with its ID, and nextId_ moves on only when a row was
            // actually added.
            ++out.added;
            existing_.insert(code, nextId_++);
        }
        return QString();
    }

    bool createLookups()
    {
        // Each new name is inserted with ParentID -1 and an ID one above the BaseInfo maximum,
        // read again before each insert. The first failed insert returns false.
        for (auto it = newLookups_.cbegin(); it != newLookups_.cend(); ++it)
            for (const QString& name : it.value())
                if (!ExecSQLOn(db_, QStringLiteral("INSERT INTO BaseInfo (ID,Name1,Mode,ParentID) VALUES (?,?,?,-1)"),
                               {GetMaxId(QStringLiteral("BaseInfo"), db_) + 1, name, it.key()}))
                    return false;
        return true;
    }

    ImportTarget target_;
    const QVector<ImportField>& fields_;
    QVector<int> mapping_;
    ImportOptions options_;
    QSqlDatabase db_;
    bool goods_;
    int mode_;
    QString table_;
    QHash<QString, int> existing_;      // code in the books → ID
    QHash<QString, int> seen_;          // code in the source → its first row number
    QHash<int, QSet<QString>> lookups_; // basic data kind → names in the books
    // Basic data kind → names to create once every row has passed.
    QMap<int, QSet<QString>> newLookups_;
    QPair<QString, QString> missing_; // the basic data the current row names and the books lack
    int nextId_ = 1;
    int autoCode_ = 0;
    bool started_ = false;
    bool failed_ = false;
};
}

ResultOf<ImportOutcome> ImportRows(ImportTarget target, const SourceTable& table, const QVector<int>& mapping,
                                   const ImportOptions& options)
{
    const QVector<ImportField>& fields = ImportFields(target);
    // A new row needs its name, an existing one its code: without either column nothing fits.
    bool code = false, name = false;
    for (int i = 0; i < fields.size() && i < mapping.size(); ++i) {
        code = code || (mapping[i] >= 0 && qstrcmp(fields[i].field, "UserCode") == 0);
        name = name || (mapping[i] >= 0 && qstrcmp(fields[i].field, "UserName") == 0);
    }
    // Without a name column, the import can only update existing records, which needs a code
    // column and the update option.
    if (!name && !(code && options.existing == ExistingCode::Update))
        return ResultOf<ImportOutcome>::failure(
            QStringLiteral("请为「%1」选择源字段。").arg(QString::fromUtf8(fields[1].caption).mid(1)));
    ProgressGuard progress(table.rowCount());
    Transaction tx(AccountDb());
    if (!tx.isActive())
        return tx.refusal();
    ImportOutcome out;
    Importer importer(target, mapping, options);
    if (!importer.run(table, out))
        return ResultOf<ImportOutcome>::failure(QStringLiteral("数据导入失败!\n") + SysMsgText(12));
    // Any refusal rolls back what earlier rows wrote and zeroes the counts. The outcome is still
    // returned as a success carrying the refused rows.
    if (!out.refused.isEmpty()) {
        tx.rollback();
        out.added = out.updated = out.skipped = 0;
        return out;
    }
    if (!tx.commit())
        return ResultOf<ImportOutcome>::failure(QStringLiteral("数据导入失败!\n") + SysMsgText(12));
    return out;
}

QString ImportSummary(const ImportOutcome& o)
{
    // With refused rows, the summary reports nothing imported, since ImportRows rolled the run
    // back.
    if (!o.refused.isEmpty())
        return QStringLiteral("有 %1 行数据不能导入，未导入任何数据。").arg(o.refused.size());
    return QStringLiteral("新增 %1 条，更新 %2 条，跳过 %3 条。").arg(o.added).arg(o.updated).arg(o.skipped);
}

QVector<MissingLookup> MissingLookups(const ImportOutcome& o)
{
    QVector<MissingLookup> out;
    for (const RefusedRow& r : o.refused) {
        if (r.missingLookup.isEmpty())
            continue;
        // Refused rows that lack the same kind and value merge into one entry counting them: two
        // rows lacking the same unit give one entry with a count of 2.
        auto it = std::find_if(out.begin(), out.end(), [&](const MissingLookup& m) {
            return m.kind == r.missingLookup && m.value == r.lookupValue;
        });
        if (it == out.end())
            out << MissingLookup{r.missingLookup, r.lookupValue, 1};
        else
            ++it->rows;
    }
    return out;
}
