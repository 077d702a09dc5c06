// The account registry: listing, creating from the template, importing and deleting.
#include "accounts/accountregistry.h"
#include "accounts/backup.h"
#include "accounts/password.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/dataservices.h"
#include "support/fixture.h"
#include <QFile>
#include <QFileInfo>

namespace {
// Returns an empty array for a file that cannot be opened, so a comparison then fails instead of
// stopping the test.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opens and every byte is written.
bool writeFile(const QString& file, const QByteArray& data)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

int registryRows()
{
    return QueryScalar(RegistryDb(), QStringLiteral("SELECT COUNT(*) FROM AccountInfo")).toInt();
}
}

// A program folder whose registry starts empty and without the demo account set, whatever the
// folder creation put there.
class RegistryTest : public ProgramFolderTest {
protected:
    // Clears the registry and removes the demo file, so that counts of rows and the demo checks
    // start from nothing.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetPasswordPrompt(nullptr);
        ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM AccountInfo"), {}, true));
        QFile::remove(path(QStringLiteral("Data/演示账套.DAT")));
    }
    // Gives the account set at file an administrator with a password (account connection left closed).
    void setAdminPassword(const QString& file, const QString& password)
    {
        // Adds administrator 7 with the password to the set's own file. The connection is closed
        // afterwards because DeleteAccountSet refuses while it is open.
        ASSERT_TRUE(OpenAccountFile(file));
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin) VALUES (7,'0000','系统管理员',1)")));
        ASSERT_TRUE(SetUserPassword(7, password));
        CloseConnection(QLatin1String(kAccountConnection));
    }
};

TEST_F(RegistryTest, CreateCopiesTheTemplateAndRegistersItRelativeToTheProgramFolder)
{
    // Surrounding spaces are trimmed from the name. serName is stored relative to the program
    // folder, and file() resolves it to a full path.
    const AccountResult r = CreateAccountSet(QStringLiteral(" 华东分店 "), QStringLiteral("华东商贸"));
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(r.entry.name, QStringLiteral("华东分店"));
    EXPECT_EQ(r.entry.company, QStringLiteral("华东商贸"));
    EXPECT_EQ(r.entry.serName, QStringLiteral("Data/华东分店.DAT"));
    EXPECT_EQ(r.entry.userName, QStringLiteral("Admin"));
    EXPECT_GT(r.entry.id, 0);
    EXPECT_EQ(r.entry.file(), path(QStringLiteral("Data/华东分店.DAT")));
    EXPECT_TRUE(IsAccountSetFile(r.entry.file()));

    const QVector<AccountEntry> list = ListAccountSets();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id, r.entry.id);
    EXPECT_FALSE(list[0].demo);
    // The new set opens on the account connection.
    EXPECT_TRUE(OpenAccountFile(list[0].file()));
    EXPECT_TRUE(AccountDb().tables().contains(QStringLiteral("SysIni")));
}

TEST_F(RegistryTest, SerNameIsReadRelativeOrAsAFullPath)
{
    // A relative serName is joined to the program folder, a full path is kept as it is, and an
    // empty one stays empty.
    EXPECT_EQ(AccountSetFile(QStringLiteral("Data/甲.DAT")), path(QStringLiteral("Data/甲.DAT")));
    EXPECT_EQ(AccountSetFile(QStringLiteral("/elsewhere/乙.DAT")), QStringLiteral("/elsewhere/乙.DAT"));
    EXPECT_EQ(AccountSetFile(QString()), QString());
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO AccountInfo (DBName,CoName,SerName) VALUES ('丙','c',?)"),
                        {path(QStringLiteral("Data/SYSTEM.DAT"))}, true));
    AccountEntry e;
    ASSERT_TRUE(FindAccountSet(QStringLiteral("丙"), &e));
    EXPECT_EQ(e.file(), path(QStringLiteral("Data/SYSTEM.DAT")));
    EXPECT_FALSE(FindAccountSet(QStringLiteral("丁")));
}

TEST_F(RegistryTest, NamesThatCannotBecomeANewFileAreRefused)
{
    ASSERT_TRUE(CreateAccountSet(QStringLiteral("甲"), QStringLiteral("甲公司")).ok());
    // An unregistered file under the name 乙 must be refused and must not be overwritten. The end
    // of the test checks that its bytes are unchanged.
    ASSERT_TRUE(writeFile(path(QStringLiteral("Data/乙.DAT")), "books of somebody"));
    std::string longName;
    // A 300-character name; each character is a single UTF-16 unit, as the expected message
    // counts.
    for (int i = 0; i < 300; ++i)
        longName += "账";
    struct Case {
        const char* name;
        const char* company;
        const char* message;
        bool nameFault;
    };
    const Case cases[] = {
        {"", "c", "账套名称不能为空！", true},
        {"   ", "c", "账套名称不能为空！", true},
        {"../甲", "c", "账套名称不能含有 / \\ 或控制字符，也不能以 . 开头,请重新输入账套名称", true},
        {"a/b", "c", "账套名称不能含有 / \\ 或控制字符，也不能以 . 开头,请重新输入账套名称", true},
        {".hidden", "c", "账套名称不能含有 / \\ 或控制字符，也不能以 . 开头,请重新输入账套名称", true},
        {"甲", "c", "已存在同名账套,请重新输入账套名称", true},
        {" 甲 ", "c", "已存在同名账套,请重新输入账套名称", true}, // same file as 甲
        {"乙", "c", "已存在同名账套文件,请重新输入账套名称", true},      // unregistered file
        {"SYSTEM", "c", "已存在同名账套文件,请重新输入账套名称", true},   // the default account set
        {"戊", " ", "公司名称不能为空！", false},
        {longName.c_str(), "c", "账套名称太长：最多 60 个字符（现为 300 个），请重新输入账套名称", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AccountResult r = CreateAccountSet(QString::fromUtf8(c.name), QString::fromUtf8(c.company));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(r.nameFault, c.nameFault);
        // Import runs the same name and company checks and must give the same message for each
        // case.
        const AccountResult i = ImportAccountSet(path(QStringLiteral("SYSTEM.DAT")), QString::fromUtf8(c.name),
                                                 QString::fromUtf8(c.company));
        EXPECT_EQ(i.message(), r.message());
    }
    // Only 甲's row remains, since every other case failed.
    EXPECT_EQ(registryRows(), 1);
    EXPECT_EQ(readAll(path(QStringLiteral("Data/乙.DAT"))), QByteArray("books of somebody"));
    // At the limit the name makes its file.
    EXPECT_TRUE(CreateAccountSet(QString(60, QChar(0x8D26)), QStringLiteral("c")).ok());
    // The 戊 case failed on its company name, so no file was made for it.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Data/戊.DAT"))));
}

TEST_F(RegistryTest, TheDemoSetIsOfferedOnlyWhileTheRegistryIsEmpty)
{
    // With an empty registry and no demo file there is nothing to list.
    EXPECT_TRUE(ListAccountSets().isEmpty());
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("SYSTEM.DAT")), path(QStringLiteral("Data/演示账套.DAT"))));
    QVector<AccountEntry> list = ListAccountSets();
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].demo);
    // The demo entry has id 0 and is listed without being registered.
    EXPECT_EQ(list[0].id, 0);
    EXPECT_EQ(list[0].name, QStringLiteral("演示账套"));
    EXPECT_EQ(list[0].company, QStringLiteral("柏川商通"));
    EXPECT_EQ(list[0].file(), path(QStringLiteral("Data/演示账套.DAT")));
    EXPECT_EQ(registryRows(), 0);

    // The demo file is somebody's books too: its name is not free for a new set.
    EXPECT_FALSE(CreateAccountSet(QStringLiteral("演示账套"), QStringLiteral("x")).ok());
    // Once a registered set exists, the demo entry is no longer offered.
    ASSERT_TRUE(CreateAccountSet(QStringLiteral("甲"), QStringLiteral("甲公司")).ok());
    list = ListAccountSets();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral("甲"));
}

TEST_F(RegistryTest, ImportCopiesABackupIntoDataAndRefusesOtherFiles)
{
    const QString backup = path(QStringLiteral("Backup/旧账.RBAK"));
    // A Goods row is put into the default books before the backup, so the imported set can be
    // recognised by its content.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserName) VALUES (1,'苹果')")));
    ASSERT_TRUE(BackupAccountFile(path(QStringLiteral("Data/SYSTEM.DAT")), backup));
    const QByteArray before = readAll(backup);

    const AccountResult r = ImportAccountSet(backup, QStringLiteral("旧账"), QStringLiteral("旧公司"));
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(r.entry.file(), path(QStringLiteral("Data/旧账.DAT")));
    // Importing copies the backup; the source file is left byte for byte unchanged.
    EXPECT_EQ(readAll(backup), before);
    ASSERT_TRUE(OpenAccountFile(r.entry.file()));
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT UserName FROM Goods"), {}, QStringLiteral("UserName")), QStringLiteral("苹果"));

    const QString text = path(QStringLiteral("Save/notes.txt"));
    ASSERT_TRUE(writeFile(text, "not a database"));
    // Both a text file and a backup that does not exist fail as faults of the file, not the name.
    // No Data file is made and no row is added.
    for (const QString& source : {text, path(QStringLiteral("Backup/none.RBAK"))}) {
        const AccountResult bad = ImportAccountSet(source, QStringLiteral("坏账"), QStringLiteral("c"));
        EXPECT_FALSE(bad.ok());
        EXPECT_FALSE(bad.nameFault);
        EXPECT_TRUE(bad.message().endsWith(QStringLiteral("引入账套失败！"))) << bad.message().toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Data/坏账.DAT"))));
        EXPECT_FALSE(FindAccountSet(QStringLiteral("坏账")));
    }
}

TEST_F(RegistryTest, DeleteRefusesWhileAnAccountSetIsOpenAndAsksTheAdministrator)
{
    const AccountResult r = CreateAccountSet(QStringLiteral("甲"), QStringLiteral("甲公司"));
    ASSERT_TRUE(r.ok());
    // The account connection is still open from the create, so the delete is refused outright.
    EXPECT_EQ(DeleteAccountSet(r.entry), DeleteOutcome::AccountOpen);
    CloseConnection(QLatin1String(kAccountConnection));
    setAdminPassword(r.entry.file(), QStringLiteral("秘密"));

    prompter().inputs = {QStringLiteral("错误")};
    // A wrong password keeps the file and the row, and leaves the connection closed.
    EXPECT_EQ(DeleteAccountSet(r.entry), DeleteOutcome::WrongPassword);
    EXPECT_FALSE(IsConnected(QLatin1String(kAccountConnection)));
    EXPECT_TRUE(QFileInfo::exists(r.entry.file()));
    EXPECT_TRUE(FindAccountSet(QStringLiteral("甲")));

    prompter().inputs = {QStringLiteral("秘密")};
    QString kept;
    // On success kept receives the backup path. The backup is a valid account file, and the set's
    // file and row are gone.
    EXPECT_EQ(DeleteAccountSet(r.entry, &kept), DeleteOutcome::Deleted);
    EXPECT_EQ(kept, path(QStringLiteral("Backup/甲.RBAK")));
    EXPECT_TRUE(IsAccountSetFile(kept));
    EXPECT_FALSE(QFileInfo::exists(r.entry.file()));
    EXPECT_FALSE(FindAccountSet(QStringLiteral("甲")));
    EXPECT_FALSE(IsConnected(QLatin1String(kAccountConnection)));
}

TEST_F(RegistryTest, DeletingAgainKeepsTheEarlierCopy)
{
    CloseConnection(QLatin1String(kAccountConnection));
    QStringList kept;
    // The same name is created and deleted twice. The second backup gets a -2 suffix, so the first
    // copy is not overwritten.
    for (const char* company : {"第一", "第二"}) {
        const AccountResult r = CreateAccountSet(QStringLiteral("甲"), QString::fromUtf8(company));
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        setAdminPassword(r.entry.file(), QString::fromUtf8(company));
        prompter().inputs = {QString::fromUtf8(company)};
        QString backup;
        ASSERT_EQ(DeleteAccountSet(r.entry, &backup), DeleteOutcome::Deleted);
        kept << backup;
    }
    EXPECT_EQ(kept, QStringList({path(QStringLiteral("Backup/甲.RBAK")), path(QStringLiteral("Backup/甲-2.RBAK"))}));
    for (const QString& k : kept)
        EXPECT_TRUE(QFileInfo::exists(k));
}

TEST_F(RegistryTest, DeletingAnEntryWithoutItsFileRemovesOnlyTheRow)
{
    const AccountResult r = CreateAccountSet(QStringLiteral("甲"), QStringLiteral("甲公司"));
    ASSERT_TRUE(r.ok());
    CloseConnection(QLatin1String(kAccountConnection));
    ASSERT_TRUE(QFile::remove(r.entry.file()));
    // When the file is already gone, only the registry row is removed: no prompt and no backup.
    EXPECT_EQ(DeleteAccountSet(r.entry), DeleteOutcome::RowOnly);
    EXPECT_TRUE(prompter().shown.empty());
    EXPECT_FALSE(FindAccountSet(QStringLiteral("甲")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Backup/甲.RBAK"))));
}

TEST_F(RegistryTest, AFileThatCannotBeOpenedIsNotDeleted)
{
    CloseConnection(QLatin1String(kAccountConnection));
    // SerName 'Data' resolves to a folder, which cannot be opened as a database. The row and the
    // folder both stay.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO AccountInfo (DBName,CoName,SerName) VALUES ('坏','c','Data')"), {}, true));
    AccountEntry e;
    ASSERT_TRUE(FindAccountSet(QStringLiteral("坏"), &e));
    EXPECT_EQ(DeleteAccountSet(e), DeleteOutcome::OpenFailed); // a folder, not a database
    EXPECT_TRUE(FindAccountSet(QStringLiteral("坏")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Data"))).isDir());
}
