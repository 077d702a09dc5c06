#include "app/connection.h"
#include "app/connectionloss.h"
#include "app/dataservices.h"
#include "support/scriptedprompter.h"
#include "app/datamodule.h"
#include "app/dialect.h"
#include "app/schema.h"
#include "app/serverconnection.h"
#include "app/transaction.h"
#include "support/pgserver.h"
#include <QElapsedTimer>
#include <QSqlError>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Server account sets are named by a location that never carries a password; the schema is
// made in the server's words; the write lock keeps two workstations apart.
namespace {
struct LocationCase {
    const char* location;
    bool accepted;
    const char* host;
    int port;
    const char* database;
    const char* user;
    const char* options;
};

class ServerLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ServerLocationTest, ReadsHostPortDatabaseAndOnlyLibpqKeywords)
{
    const LocationCase& c = GetParam();
    QString why;
    const ServerLocation s = ServerLocationAt(QString::fromUtf8(c.location), &why);
    ASSERT_EQ(s.valid, c.accepted) << why.toStdString();
    if (!c.accepted) {
        EXPECT_FALSE(why.isEmpty());
        return;
    }
    EXPECT_EQ(s.host, QString::fromUtf8(c.host));
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.database, QString::fromUtf8(c.database));
    EXPECT_EQ(s.user, QString::fromUtf8(c.user));
    EXPECT_EQ(s.options, QString::fromUtf8(c.options));
}

INSTANTIATE_TEST_SUITE_P(
    Locations, ServerLocationTest,
    ::testing::Values(
        LocationCase{"postgresql://db.shop:5433/books", true, "db.shop", 5433, "books", "", ""},
        LocationCase{"postgres://clerk@127.0.0.1/books", true, "127.0.0.1", 0, "books", "clerk", ""},
        LocationCase{"postgresql:///books", true, "", 0, "books", "", ""},
        LocationCase{"postgresql:///books?host=/run/postgresql", true, "/run/postgresql", 0, "books", "", ""},
        LocationCase{"postgresql://h/books?sslmode=require", true, "h", 0, "books", "", "sslmode=require"},
        LocationCase{"postgresql://?service=shop", true, "", 0, "", "", "service=shop"},
        // A password belongs in PGPASSWORD or ~/.pgpass, never in the registry.
        LocationCase{"postgresql://clerk:secret@h/books", false, "", 0, "", "", ""},
        LocationCase{"postgresql://h/books?password=secret", false, "", 0, "", "", ""},
        // Nothing but plain libpq keywords: no way to pass other options through.
        LocationCase{"postgresql://h/books?options=-c%20x%3D1", false, "", 0, "", "", ""},
        LocationCase{"postgresql://h/books?sslmode=require%20host%3Devil", false, "", 0, "", "", ""},
        LocationCase{"postgresql://h/", false, "", 0, "", "", ""},
        LocationCase{"/home/shop/books.DAT", false, "", 0, "", "", ""},
        // The statement timeout is the program's, not a libpq keyword.
        LocationCase{"postgresql://h/books?statement_timeout=5&sslmode=require", true, "h", 0, "books", "", "sslmode=require"},
        LocationCase{"postgresql://h/books?statement_timeout=soon", false, "", 0, "", "", ""}));

// A server that takes the connection and never answers (a stopped process): connecting gives up
// after the timeout with the program's message instead of waiting for ever.
TEST(ServerConnection, AServerThatNeverAnswersIsGivenUpWithinTheTimeout)
{
    // A listening socket that is never accepted from: the kernel completes the connection, and
    // the startup message is never answered.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&at), &size), 0);
    QElapsedTimer clock;
    clock.start();
    QString why;
    EXPECT_FALSE(OpenServerConnection(QStringLiteral("silent-server"),
                                      QStringLiteral("postgresql://127.0.0.1:%1/books?connect_timeout=2").arg(ntohs(at.sin_port)), &why));
    close(silent);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(why.startsWith(QStringLiteral("无法连接数据库服务器"))) << why.toStdString();
}

TEST(ServerConnectMessage, TellsAWrongPasswordFromAMissingServer)
{
    const QString password = ServerConnectMessage(
        QStringLiteral("connection to server at \"localhost\" failed: FATAL:  password authentication failed for user \"clerk\""));
    EXPECT_TRUE(password.contains(QStringLiteral("密码"))) << password.toStdString();
    EXPECT_TRUE(password.contains(QStringLiteral("pgpass")));
    const QString down = ServerConnectMessage(QStringLiteral("could not connect to server: Connection refused"));
    EXPECT_FALSE(down.contains(QStringLiteral("密码")));
    EXPECT_TRUE(down.contains(QStringLiteral("无法连接")));
}

class ServerDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PG();
        QString why;
        ASSERT_TRUE(scratch_.createAccountSet(&why)) << why.toStdString();
        ASSERT_TRUE(OpenServerConnection(kConn, scratch_.location(), &why)) << why.toStdString();
    }
    void TearDown() override
    {
        CloseConnection(kConn);
        CloseConnection(kOther);
    }
    QSqlDatabase db(const QString& name = kConn) { return QSqlDatabase::database(name, false); }

    static inline const QString kConn = QStringLiteral("server-test");
    static inline const QString kOther = QStringLiteral("server-test-other");
    ScratchDatabase scratch_;
};

TEST_F(ServerDatabaseTest, SchemaHasEveryTableWithCountersAndEightByteNumbers)
{
    const QStringList tables = DialectFor(db()).tableNames(db());
    for (const QString& t : AccountSetTableNames())
        EXPECT_TRUE(tables.contains(t, Qt::CaseInsensitive)) << t.toStdString();
    QSqlQuery q(db());
    for (int expected : {1, 2}) {
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO GoodsStock (GoodsID,Number,Price) VALUES (7,1234567.891,0.1) RETURNING ID")))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), expected);
    }
    // A row copied with its own ID moves the counter past it, as AUTOINCREMENT does.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO GoodsStock (ID,GoodsID) VALUES (10,7)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO GoodsStock (GoodsID) VALUES (7) RETURNING ID")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 11);
    // A four-byte REAL would read 1234567.875.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Number, Price, Total FROM GoodsStock WHERE ID=1")) && q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1234567.891);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0.0); // numeric columns default to 0
    QString why;
    EXPECT_FALSE(CreateAccountSetIn(db(), &why)); // never over somebody's books
    EXPECT_TRUE(why.contains(QStringLiteral("已有账套")));
}

TEST_F(ServerDatabaseTest, AWrongPasswordGetsAClearMessage)
{
    const QByteArray saved = qgetenv("PGPASSWORD");
    const bool had = qEnvironmentVariableIsSet("PGPASSWORD");
    qputenv("PGPASSWORD", "certainly-not-the-password");
    QString why;
    const bool opened = OpenServerConnection(kOther, scratch_.location(), &why);
    had ? qputenv("PGPASSWORD", saved) : qunsetenv("PGPASSWORD");
    if (opened)
        GTEST_SKIP() << "this server trusts the connection without a password";
    EXPECT_TRUE(why.contains(QStringLiteral("密码"))) << why.toStdString();
    EXPECT_FALSE(IsConnected(kOther));
}

// The server ends the workstation's connection (a restart, an administrator): the next write
// says the connection is gone, in the program's words, and writes nothing; a statement that
// runs past the timeout is cancelled with its own message.
TEST_F(ServerDatabaseTest, ALostConnectionAndATimeoutSaySo)
{
    QString why;
    ASSERT_TRUE(OpenServerConnection(kOther, scratch_.location(), &why)) << why.toStdString();
    QSqlQuery pid(db());
    ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    ASSERT_TRUE(QSqlQuery(db(kOther)).exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
    {
        Transaction cut(db());
        EXPECT_FALSE(cut.isActive());
        EXPECT_EQ(cut.refusal().message(), kConnectionLostMessage) << cut.error().toStdString();
    }
    Transaction slow(db(kOther));
    ASSERT_TRUE(slow.isActive());
    QSqlQuery sleep(db(kOther));
    ASSERT_TRUE(sleep.exec(QStringLiteral("SET LOCAL statement_timeout = 100")));
    EXPECT_FALSE(sleep.exec(QStringLiteral("SELECT pg_sleep(5)")));
    EXPECT_EQ(WriteRefusal(sleep.lastError(), db(kOther)).message(), kServerTimeoutMessage);
}

// The desktop program's account connection cut by the server: the first failed read marks the
// loss once (the listener hears of it once), a yes to the question connects again and reading
// works; a no clears the mark so that the next loss asks again.
TEST_F(ServerDatabaseTest, ALostAccountConnectionIsMarkedOnceAndConnectsAgain)
{
    QString why;
    const QString account = QLatin1String(kAccountConnection);
    ASSERT_TRUE(OpenServerConnection(account, scratch_.location(), &why)) << why.toStdString();
    ASSERT_TRUE(OpenServerConnection(kOther, scratch_.location(), &why)) << why.toStdString();
    ASSERT_FALSE(IsConnectionLost());
    PrompterScope prompts;
    int heard = 0;
    SetConnectionLostListener([&] { ++heard; });
    const QVariant pid = QueryScalar(AccountDb(), QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(QSqlQuery(db(kOther)).exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.toInt())));

    EXPECT_FALSE(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Depot")).isValid());
    EXPECT_FALSE(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Goods")).isValid());
    EXPECT_EQ(ConnectionLostMessage().toStdString(), kConnectionLostReadMessage.toStdString());
    EXPECT_EQ(heard, 1);
    prompts.prompter().answers.push_back(IDNO);
    OfferReconnect();
    EXPECT_FALSE(IsConnectionLost());

    // Declined: the connection is still gone, and the next failure asks again.
    EXPECT_FALSE(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Depot")).isValid());
    EXPECT_TRUE(IsConnectionLost());
    EXPECT_EQ(heard, 2);
    prompts.prompter().answers.push_back(IDYES);
    OfferReconnect();
    EXPECT_FALSE(IsConnectionLost());
    const QVariant depots = QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Depot"));
    EXPECT_TRUE(depots.isValid());
    EXPECT_EQ(depots.toInt(), 0);
    EXPECT_TRUE(prompts.prompter().lastText().contains(QStringLiteral("已重新连接"))) << prompts.prompter().lastText().toStdString();
    SetConnectionLostListener({});
    CloseConnection(account);
}

// A second workstation cannot write while the first holds the write lock: it waits, gives up
// with the message, and nothing of its work is left.
TEST_F(ServerDatabaseTest, OneWriterAtATime)
{
    QString why;
    ASSERT_TRUE(OpenServerConnection(kOther, scratch_.location(), &why)) << why.toStdString();
    QSqlQuery(db(kOther)).exec(QStringLiteral("SET lock_timeout = 100"));
    {
        Transaction first(db());
        ASSERT_TRUE(first.isActive()) << first.error().toStdString();
        ASSERT_TRUE(QSqlQuery(db()).exec(QStringLiteral("INSERT INTO Depot (ID,UserCode) VALUES (1,'A')")));
        Transaction second(db(kOther));
        EXPECT_FALSE(second.isActive());
        EXPECT_EQ(second.error(), kOtherWriterMessage);
        EXPECT_EQ(second.failureMessage(QStringLiteral("月结存失败")), kOtherWriterMessage);
        ASSERT_TRUE(first.commit());
    }
    Transaction again(db(kOther));
    ASSERT_TRUE(again.isActive()) << again.error().toStdString();
    QSqlQuery q(db(kOther));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Depot")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}
}

static void writeOnBoth(QSqlDatabase first, QSqlDatabase second);

// The same rule for two program instances on one SQLite file.
TEST(FileWriterLock, OneWriterAtATime)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("books.DAT"));
    ASSERT_TRUE(CreateAccountSetFile(file));
    const QString a = QStringLiteral("file-writer-a"), b = QStringLiteral("file-writer-b");
    ASSERT_TRUE(OpenConnection(a, AccountFileConnection(file)));
    ASSERT_TRUE(OpenConnection(b, AccountFileConnection(file)));
    writeOnBoth(QSqlDatabase::database(a, false), QSqlDatabase::database(b, false));
    CloseConnection(a);
    CloseConnection(b);
}

static void writeOnBoth(QSqlDatabase first, QSqlDatabase second)
{
    QSqlQuery(second).exec(QStringLiteral("PRAGMA busy_timeout=100"));
    {
        Transaction t1(first);
        ASSERT_TRUE(t1.isActive()) << t1.error().toStdString();
        ASSERT_TRUE(QSqlQuery(first).exec(QStringLiteral("INSERT INTO Depot (ID,UserCode) VALUES (1,'A')")));
        Transaction t2(second);
        EXPECT_FALSE(t2.isActive());
        EXPECT_EQ(t2.error(), kOtherWriterMessage);
        // Readers are never held up by the writer (WAL) and see only committed rows.
        QSqlQuery q(second);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Depot")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        ASSERT_TRUE(t1.commit());
    }
    Transaction t2(second);
    EXPECT_TRUE(t2.isActive()) << t2.error().toStdString();
}
