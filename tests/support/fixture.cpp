/*
 * Sets up and tears down a throwaway program folder for each test: a scripted prompter scope, a
 * temporary directory, the initialised folder and data module, and on a server run a scratch
 * database opened as the account set.
 */
#include "support/fixture.h"
#include "app/appstate.h"
#include "app/apppath.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/serverconnection.h"

void ProgramFolderTest::SetUp()
{
    scope_ = std::make_unique<PrompterScope>();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    const QString folder = dir_->path() + QStringLiteral("/home");
    SetAppPath(folder);
    QString error;
    ASSERT_TRUE(InitProgramFolder(folder, &error)) << error.toStdString();
    ASSERT_EQ(CreateDataModule(), StartupStatus::Ok);
    if (TestsRunOnServer()) {
        ASSERT_TRUE(PgServerAvailable()) << "SHANGTONG_TEST_ENGINE=postgres needs a server (SHANGTONG_PG_URL or PGHOST)";
        server_ = std::make_unique<ScratchDatabase>();
        ASSERT_TRUE(server_->createAccountSet(&error)) << error.toStdString();
        ASSERT_TRUE(OpenAccountAt(server_->location(), &error)) << error.toStdString();
    }
    // The application state is replaced only after the connections are open, then the
    // administrator is logged in, so each test starts from the same user and settings.
    App() = ApplicationState();
    App().CurrentUserIsAdmin = true;
    App().CurrentUserName = QStringLiteral("系统管理员");
}

void ProgramFolderTest::TearDown()
{
    // Connections close before the temporary directory is removed, and the prompter scope goes
    // last.
    CloseConnection(QLatin1String(kAccountConnection));
    CloseConnection(QLatin1String(kRegistryConnection));
    server_.reset();
    dir_.reset();
    scope_.reset();
}

QString ProgramFolderTest::home() const
{
    return AppPath();
}
