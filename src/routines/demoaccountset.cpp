/*
 * Builds the demo account set by copying the SYSTEM.DAT template to a temporary file, filling it
 * with generated history on the account connection, then renaming it into place and registering it
 * in Logindb.DAT.
 */
#include "routines/demoaccountset.h"
#include "app/accountinit.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/datamodule.h"
#include "routines/historygenerator.h"
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char* kDemoRegistryConnection = "demo-registry";

// The registry row is added only when none with the demo name exists, so repeated calls leave one
// row. The handle lives in an inner scope, so it is released before CloseConnection removes the
// connection.
bool registerDemo(const QString& folder, const QString& relativeFile)
{
    const QString name = QLatin1String(kDemoRegistryConnection);
    if (!OpenConnection(name, AccountFileConnection(folder + QStringLiteral("Logindb.DAT"))))
        return false;
    bool ok = false;
    {
        QSqlDatabase reg = QSqlDatabase::database(name, false);
        const QString account = QString::fromUtf8(kDemoAccountName);
        ok = QueryScalar(reg, QStringLiteral("SELECT ID FROM AccountInfo WHERE DBName=?"), {account}).isValid()
             || ExecSQLOn(reg, QStringLiteral("INSERT INTO AccountInfo (DBName,CoName,SerName) VALUES (?,?,?)"),
                          {account, QStringLiteral("柏川副食品商行"), relativeFile});
    }
    CloseConnection(name);
    return ok;
}

// A year of books: a few hundred bills, the year before this one.
bool generateInto(const QString& file)
{
    if (!OpenAccountFile(file))
        return false;
    // A file nobody else has yet: no need to wait for the disk on every commit.
    ExecSQLOn(AccountDb(), QStringLiteral("PRAGMA synchronous=OFF"));
    if (!SeedAccountSet())
        return false;
    // The seed is fixed, so the draws repeat from run to run; only the year moves with today's
    // date.
    HistoryOptions o;
    o.goods = 40;
    o.partners = 24;
    o.bills = 300;
    o.seed = 20240101;
    o.firstDay = QDate(QDate::currentDate().year() - 1, 1, 1);
    o.days = 365;
    const HistoryResult r = GenerateHistory(o);
    if (!r)
        qWarning().noquote() << "demo account set:" << r.message();
    return r.ok();
}
}

bool WriteDemoAccountSet(const QString& folder)
{
    const QString relative = QStringLiteral("Data/") + QString::fromUtf8(kDemoAccountName) + QStringLiteral(".DAT");
    const QString target = folder + relative;
    // An existing file is registered again, never regenerated.
    if (QFileInfo::exists(target))
        return registerDemo(folder, relative);
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (!QFile::copy(folder + QStringLiteral("SYSTEM.DAT"), temp))
        return false;
    // QFile::copy keeps the template's permissions, and the owner needs write access to fill the
    // copy.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);

    // Posting runs on the account connection: lend it to the demo file and give it back.
    const QString previous = AccountFilePath();
    // Copied so that whatever generateInto changes in the application state is put back below.
    const ApplicationState state = App();
    const bool made = generateInto(temp);
    // The demo file's connection is closed before the rename below.
    CloseConnection(QLatin1String(kAccountConnection));
    if (!previous.isEmpty())
        OpenAccountFile(previous);
    App() = state;

    if (!made || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        // These are SQLite's write-ahead side files, which a failed run may leave beside the
        // temporary file.
        QFile::remove(temp + QStringLiteral("-wal"));
        QFile::remove(temp + QStringLiteral("-shm"));
        return false;
    }
    return registerDemo(folder, relative);
}

bool FillDemoAccountSet(const QString& folder)
{
    return WriteDemoAccountSet(folder);
}
