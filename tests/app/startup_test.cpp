// The program folder, the two connections and the file copy routine.
#include "app/apppath.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/datamodule.h"
#include "support/fixture.h"
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {
// ASSERT_TRUE in a void helper only returns from the helper on failure; the calling test carries
// on unless it checks for a fatal failure.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A missing or unopenable file reads as an empty array, so a source that may not exist can still
// be read and compared.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Startup : public ProgramFolderTest {};

TEST_F(Startup, NewFolderHoldsEveryFileAndTable)
{
    // Folders are checked here too, as QFile::exists is also true for directories.
    for (const char* p : {"Logindb.DAT", "SYSTEM.DAT", "Data/SYSTEM.DAT", "Backup", "Save", "Report", "Documents", "Html"})
        EXPECT_TRUE(QFile::exists(path(QLatin1String(p)))) << p;
    const QStringList tables = AccountDb().tables();
    for (const char* t : {"SysIni", "Company", "Person", "UserLimit", "Operation", "ColAttribute", "TmpTable", "BaseInfo",
                          "Subject", "Depot", "Customer", "CustomerPrice", "Goods", "GoodsStock", "GoodsStock0",
                          "BillStock", "BillSale", "BillMoney", "BillDepot", "BillWork", "BillStockList",
                          "BillSaleList", "BillMoneyList", "BillDepotList", "BillWorkList", "CheckGoods",
                          "CustomerMoney", "MonthOfMaster", "MonthOfGoods", "MonthOfCustomer"})
        EXPECT_TRUE(tables.contains(QLatin1String(t))) << t;
    EXPECT_TRUE(RegistryDb().tables().contains(QStringLiteral("AccountInfo")));
    EXPECT_TRUE(RegistryDb().tables().contains(QStringLiteral("AccountBackup")));
}

// A filler that cannot do its work (the demo on a full disk) fails the whole folder: no
// half-made folder is left that a later start would take for a complete one.
TEST_F(Startup, AFailingFillerLeavesNoFolder)
{
    // The same refuse value is removed at the end, so later tests do not inherit a filler that
    // always fails.
    const FolderFiller refuse = [](const QString&) { return false; };
    AddProgramFolderFiller(refuse);
    const QString fresh = path(QStringLiteral("another"));
    QString error;
    EXPECT_FALSE(InitProgramFolder(fresh, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("无法创建程序目录"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fresh));
    // Matching every entry that starts with another also catches a partly made folder left under a
    // different suffix.
    const QStringList left = QDir(path(QString())).entryList({QStringLiteral("another*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    RemoveProgramFolderFiller(refuse);
}

TEST_F(Startup, InitOnAnExistingFolderChangesNothing)
{
    // The row is the evidence: had init or CreateDataModule remade the set, GetMaxId on the empty
    // Depot would give 0.
    ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode) VALUES (1,'A')"));
    EXPECT_TRUE(InitProgramFolder(home()));
    EXPECT_EQ(CreateDataModule(), StartupStatus::Ok);
    EXPECT_EQ(GetMaxId(QStringLiteral("Depot")), 1);
}

TEST_F(Startup, MissingDefaultAccountSetIsMadeFromTheTemplate)
{
    // The account connection is closed first so the file can be removed and CreateDataModule must
    // open the set again.
    CloseConnection(QLatin1String(kAccountConnection));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Data/SYSTEM.DAT"))));
    EXPECT_EQ(CreateDataModule(), StartupStatus::Ok);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Data/SYSTEM.DAT"))));
}

// A copy left beside a missing default set means a replacement was cut short: the start says
// so and keeps both as they are, never making empty books in their place.
TEST_F(Startup, AMissingSetWithItsCopyLeftIsReportedNotMadeEmpty)
{
    CloseConnection(QLatin1String(kAccountConnection));
    // The set is renamed, not deleted, to a name shaped like a temporary copy, so its data
    // survives only in that copy.
    const QString left = path(QStringLiteral("Data/SYSTEM.DAT.0123456789abcdef0123456789abcdef.tmp"));
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("Data/SYSTEM.DAT")), left));
    // Backdating the copy by a day makes it look left by an earlier run rather than one still
    // being written.
    QFile(left).setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    EXPECT_EQ(CreateDataModule(), StartupStatus::AccountUnavailable);
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("账套文件丢失"))) << prompter().lastText().toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Data/SYSTEM.DAT"))));
    EXPECT_TRUE(QFile::exists(left));
}

// Temporary copies of killed runs go at the next start; a fresh one (a run still writing it)
// and anything not named like ours stay.
TEST_F(Startup, LeftoverCopiesOfKilledRunsAreRemoved)
{
    // Twice kLeftoverAgeSeconds back puts the old files well past the leftover age; fresh keeps
    // the time writeFile gave it.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * kLeftoverAgeSeconds);
    const QString stale = path(QStringLiteral("Backup/a.RBAK.0123456789abcdef0123456789abcdef.tmp"));
    const QString fresh = path(QStringLiteral("Backup/b.RBAK.fedcba9876543210fedcba9876543210.tmp"));
    const QString staleData = path(QStringLiteral("Data/SYSTEM.DAT.0123456789abcdef0123456789abcdef.tmp"));
    // notes.tmp is old too but lacks a set name and the long suffix, so removal must not reach it.
    const QString users = path(QStringLiteral("Backup/notes.tmp"));
    for (const QString& f : {stale, fresh, staleData, users})
        writeFile(f, "x");
    for (const QString& f : {stale, staleData, users}) {
        QFile file(f);
        // The file is opened because setFileTime works only on an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(CreateDataModule(), StartupStatus::Ok);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(QFile::exists(staleData));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(QFile::exists(users));
}

TEST_F(Startup, ExistingDefaultAccountSetIsNeverOverwritten)
{
    ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode) VALUES (1,'A')"));
    EXPECT_EQ(CreateDataModule(), StartupStatus::Ok);
    EXPECT_EQ(GetMaxId(QStringLiteral("Depot")), 1);
}

TEST_F(Startup, FailuresShowTheirMessages)
{
    // Both connections are closed so each CreateDataModule below reopens the registry and account
    // set from the files changed in between.
    CloseConnection(QLatin1String(kAccountConnection));
    CloseConnection(QLatin1String(kRegistryConnection));

    // Template and default account set both gone: code 11, no account connection.
    QFile::remove(path(QStringLiteral("Data/SYSTEM.DAT")));
    QFile::remove(path(QStringLiteral("SYSTEM.DAT")));
    EXPECT_EQ(CreateDataModule(), StartupStatus::AccountUnavailable);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("系统试图访问数据库出错,请检查后再试一次！"));
    EXPECT_FALSE(IsConnected(QLatin1String(kAccountConnection)));

    // A registry that is not a database: code 11.
    CloseConnection(QLatin1String(kRegistryConnection));
    QFile::remove(path(QStringLiteral("Logindb.DAT")));
    // 4096 bytes of x make a file that exists but is no database, which must be told apart from a
    // missing one.
    writeFile(path(QStringLiteral("Logindb.DAT")), QByteArray(4096, 'x'));
    EXPECT_EQ(CreateDataModule(), StartupStatus::RegistryUnreadable);

    // No registry at all: code 10 with its text, titled 操作失败.
    CloseConnection(QLatin1String(kRegistryConnection));
    QFile::remove(path(QStringLiteral("Logindb.DAT")));
    EXPECT_EQ(CreateDataModule(), StartupStatus::RegistryMissing);
    EXPECT_EQ(prompter().shown.back().text, QStringLiteral("无法找到账套文件！"));
    EXPECT_EQ(prompter().shown.back().caption, QStringLiteral("操作失败"));
}

TEST_F(Startup, OpenAccountFileOnAMissingPathKeepsTheOpenSet)
{
    // The row is written first so an unchanged max ID shows the failed open left the current set
    // in place.
    ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode) VALUES (1,'A')"));
    EXPECT_FALSE(OpenAccountFile(path(QStringLiteral("Data/nothere.DAT"))));
    EXPECT_EQ(GetMaxId(QStringLiteral("Depot")), 1);

    // A copy of the template under a non-ASCII name opens, and its empty Depot giving 0 shows the
    // switch took effect.
    QFile::copy(path(QStringLiteral("SYSTEM.DAT")), path(QStringLiteral("Data/二号.DAT")));
    EXPECT_TRUE(OpenAccountFile(path(QStringLiteral("Data/二号.DAT"))));
    EXPECT_EQ(GetMaxId(QStringLiteral("Depot")), 0);
}

// expected is CopyDataFile's result, sourceKept whether the source still exists afterwards, and
// targetHasSource whether the target must then hold the source's original bytes.
struct CopyCase {
    const char* name;
    const char* source;
    const char* target;
    bool move;
    bool expected;
    bool sourceKept;
    bool targetHasSource;
};

// gtest uses this overload to print a failing parameter by its case name instead of its raw bytes.
void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class CopyDataFileCases : public ProgramFolderTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyDataFileCases, CopiesMovesOrRefuses)
{
    const CopyCase c = GetParam();
    writeFile(path(QStringLiteral("Backup/x.RBAK")), "backup");
    writeFile(path(QStringLiteral("Data/x.DAT")), "live");
    const QString src = path(QLatin1String(c.source));
    const QString dst = path(QLatin1String(c.target));
    // The source is read before the call because a move removes it; a missing source reads as
    // empty.
    const QByteArray before = readFile(src);
    EXPECT_EQ(CopyDataFile(src, dst, c.move), c.expected);
    EXPECT_EQ(QFile::exists(src), c.sourceKept);
    if (c.targetHasSource) {
        EXPECT_EQ(readFile(dst), before);
    }
}

// Data/../Data/x.DAT resolves to the source itself, so that case succeeds with nothing changed;
// the last argument names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyDataFileCases,
    ::testing::Values(
        CopyCase{"BackupToData", "Backup/x.RBAK", "Data/x.DAT", false, true, true, true},
        CopyCase{"DataToBackup", "Data/x.DAT", "Backup/x.RBAK", false, true, true, true},
        CopyCase{"MoveRemovesSource", "Data/x.DAT", "Backup/y.RBAK", true, true, false, true},
        CopyCase{"SameFileCopiesNothing", "Data/x.DAT", "Data/../Data/x.DAT", false, true, true, true},
        CopyCase{"MissingTargetFolderKeepsSource", "Data/x.DAT", "NoFolder/x.DAT", true, false, true, false},
        CopyCase{"MissingSourceFails", "Data/none.DAT", "Data/y.DAT", false, false, false, false},
        CopyCase{"NeverOverTheOpenAccountSet", "Data/x.DAT", "Data/SYSTEM.DAT", true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionSpecs, EmptyNamesGiveEmptyDescriptions)
{
    EXPECT_TRUE(AccountFileConnection(QString()).isEmpty());
    EXPECT_TRUE(ServerConnection(QString(), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("p")).isEmpty());
    EXPECT_TRUE(SpreadsheetConnection(QString()).isEmpty());
    // Spaces around a spreadsheet path are trimmed before the path is kept in file.
    EXPECT_EQ(SpreadsheetConnection(QStringLiteral("  /tmp/a.xls ")).file, QStringLiteral("/tmp/a.xls"));
}

TEST(FileNames, UnsafeNamesAreRefused)
{
    // Each refused name is empty, climbs with .., holds a separator of either kind, starts with a
    // dot or contains two dots.
    for (const char* bad : {"", "../x", "a/b", "a\\b", ".hidden", "a..b"})
        EXPECT_FALSE(IsSafeFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(IsSafeFileName(QStringLiteral("a") + QChar(1)));
    EXPECT_TRUE(IsSafeFileName(QStringLiteral("演示账套 2024")));
}
}
