/*
 * Tests the history generator on account sets made from the template file. Each test seeds an
 * account set, generates a history from a seed and a set of sizes, and then inspects the books
 * through SQL and the ledger routines. The tests check that a seed fixes the result, that
 * posting's invariants hold over hundreds of bills, that a started account set is refused
 * untouched, and that the demo account set is written and registered once and then opens.
 */
#include "app/accountinit.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/datamodule.h"
#include "app/billcatalogue.h"
#include "routines/demoaccountset.h"
#include "routines/historygenerator.h"
#include "bills/receivables.h"
#include "bills/stockledger.h"
#include "support/booksfixture.h"
#include "support/fixture.h"
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <cmath>

// Generated histories: the same seed gives the same books, and the books keep the invariants
// that posting promises (the data check corrects nothing, partners and banks add up).
namespace {
// Any query result as a double, run on the account connection.
double scalar(const QString& sql, const SqlParams& p = {})
{
    return QueryScalar(AccountDb(), sql, p).toDouble();
}

// A small history whose seed and bill count vary while goods, partners and the first day stay
// fixed, so two calls with one seed differ in nothing else.
HistoryOptions small(quint64 seed, int bills = 200)
{
    HistoryOptions o;
    o.goods = 16;
    o.partners = 9;
    o.bills = bills;
    o.seed = seed;
    o.firstDay = QDate(2023, 1, 1);
    return o;
}

class HistoryGeneratorTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(SeedAccountSet());
    }

    // A fresh account set made from the template, open on the account connection.
    void openFreshAccountSet(const QString& name)
    {
        // The new file is a copy of SYSTEM.DAT and is opened and seeded just as the fixture's own
        // account set was, so histories generated on the two can be compared table for table.
        const QString file = path(QStringLiteral("Data/") + name + QStringLiteral(".DAT"));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("SYSTEM.DAT")), file));
        ASSERT_TRUE(OpenAccountFile(file));
        ASSERT_TRUE(SeedAccountSet());
    }

    QString generateAndDump(const HistoryOptions& o)
    {
        const HistoryResult r = GenerateHistory(o);
        EXPECT_TRUE(r.ok()) << r.message().toStdString();
        // The generator must post exactly the number of bills asked for.
        EXPECT_EQ(r.bills, o.bills);
        return books::DumpAllTables();
    }
};

TEST_F(HistoryGeneratorTest, SameSeedGivesTheSameBooksAndAnotherSeedOthers)
{
    const QString first = generateAndDump(small(11));
    openFreshAccountSet(QStringLiteral("again"));
    // A fresh account set with the same seed must dump to exactly the same text; a different seed
    // on a third set must not.
    EXPECT_EQ(generateAndDump(small(11)), first);
    openFreshAccountSet(QStringLiteral("other"));
    EXPECT_NE(generateAndDump(small(12)), first);
}

TEST_F(HistoryGeneratorTest, GeneratedBooksKeepTheInvariants)
{
    const HistoryResult r = GenerateHistory(small(3, 400));
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_TRUE(IsAccountStarted());

    // A varied history: every everyday kind posted, reversals, drafts and orders among them.
    for (int type : {102, 112, 113, 116, 103, 131, 152}) {
        // Each kind names the header table its bills are stored in, so one query serves kinds
        // stored in different tables.
        const BillKind* k = FindBillKind(type);
        EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillType=? AND BillMode=2").arg(QLatin1String(k->headerTable)), {type}), 0)
            << "kind " << type;
    }
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillMode=5")), 0);
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillMode=3")) +
                  scalar(QStringLiteral("SELECT COUNT(*) FROM BillStock WHERE BillMode=3")), 0);
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillType=111")) +
                  scalar(QStringLiteral("SELECT COUNT(*) FROM BillStock WHERE BillType=101")), 0);
    // Goods of four distinct cost modes.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT ConstMode) FROM Goods")), 4);
    // More than two distinct non-empty batches in stock.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(DISTINCT Batch) FROM GoodsStock WHERE Batch<>''")), 2);
    // Average lines per bill, which must stay between 3 and 10.
    const double lines = double(r.lines) / r.bills;
    EXPECT_GE(lines, 3.0);
    EXPECT_LE(lines, 10.0);

    // The data check finds the ledger exactly as posting left it; totals recompute to the same.
    QSqlQuery goodsBefore = RunSql(AccountDb(), QStringLiteral("SELECT ID,Number,Total,ConstPrice FROM Goods ORDER BY ID"));
    // A snapshot of number, total and cost price per goods item, in ID order, taken before the
    // data check.
    QStringList before;
    while (goodsBefore.next())
        before << goodsBefore.value(1).toString() + QLatin1Char('/') + goodsBefore.value(2).toString() + QLatin1Char('/') +
                      goodsBefore.value(3).toString();
    const StockCheckResult check = RebuildStock();
    ASSERT_TRUE(check.ok()) << check.message().toStdString();
    EXPECT_EQ(check.corrected, 0);
    EXPECT_GT(check.rows, 16);
    QSqlQuery goodsAfter = RunSql(AccountDb(), QStringLiteral("SELECT ID,Number,Total,ConstPrice FROM Goods ORDER BY ID"));
    // Rows are compared by position, which holds because both queries order by ID.
    for (int i = 0; goodsAfter.next(); ++i) {
        const QString now = goodsAfter.value(1).toString() + QLatin1Char('/') + goodsAfter.value(2).toString() + QLatin1Char('/') +
                            goodsAfter.value(3).toString();
        EXPECT_EQ(now, before.value(i)) << "goods " << goodsAfter.value(0).toInt();
    }
    // No stock row goes below zero beyond rounding.
    EXPECT_GE(scalar(QStringLiteral("SELECT MIN(Number) FROM GoodsStock")), -1e-9);

    // What each partner owes is what its receivables rows say.
    QSqlQuery c = RunSql(AccountDb(), QStringLiteral("SELECT ID,NowMoney FROM Customer"));
    int partners = 0;
    while (c.next()) {
        // Each partner's stored balance must equal the balance worked out from its receivables
        // rows, within 1e-6.
        EXPECT_NEAR(c.value(1).toDouble(), ReceivableBalance(c.value(0).toInt()), 1e-6) << "partner " << c.value(0).toInt();
        ++partners;
    }
    EXPECT_GE(partners, 9);

    // Each bank balance is its opening plus the signed paid amounts of the posted bills naming
    // it, and no account ever held less than nothing: a shop pays only what it has.
    QSqlQuery b = RunSql(AccountDb(), QStringLiteral("SELECT B.ID,B.sValues,O.Balance FROM BaseInfo B JOIN BankOpening O ON O.BankID=B.ID"));
    // One row per bank that has an opening balance; sValues holds the bank's current balance.
    int banks = 0;
    while (b.next()) {
        ++banks;
        const int bank = b.value(0).toInt();
        // QMap keeps keys sorted, and ISO date strings sort in date order, so iterating replays
        // the days in sequence.
        QMap<QString, double> byDay; // the day's net movement, days in order
        for (const char* t : {"BillStock", "BillSale", "BillMoney"}) {
            const bool money = QLatin1String(t) == QLatin1String("BillMoney");
            // Only BillMoney has a second bank column; the other two tables select the constant 0
            // in its place.
            QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT BillType,BillMode,OverTotal,BankID,%1,BillDate FROM %2 WHERE BillMode IN (2,4,5)")
                                                  .arg(money ? QStringLiteral("OutBankID") : QStringLiteral("0"), QLatin1String(t)));
            while (q.next()) {
                const BillKind* k = FindBillKind(q.value(0).toInt());
                // A reversal bill negates its paid amount, so it undoes the bill it reverses.
                const double s = (q.value(1).toInt() == BillReversal ? -1 : 1) * q.value(2).toDouble();
                double& day = byDay[q.value(5).toDate().toString(Qt::ISODate)];
                if (q.value(3).toInt() == bank)
                    day += k->bankSign * s;
                // Transfer kinds move money from OutBankID to BankID, so the outgoing bank loses
                // the same amount.
                if (k->twoBanks() && q.value(4).toInt() == bank)
                    day -= s;
            }
        }
        double balance = b.value(2).toDouble();
        for (auto d = byDay.cbegin(); d != byDay.cend(); ++d) {
            balance += d.value();
            // Checked after each day's net movement, not after each bill, so a payment made on the
            // same day as takings may use them.
            EXPECT_GE(balance, -1e-6) << "bank " << bank << " on " << d.key().toStdString();
        }
        // The replayed balance must end at the stored balance.
        EXPECT_NEAR(b.value(1).toDouble(), balance, 1e-6) << "bank " << bank;
    }
    EXPECT_EQ(banks, 3);
}

TEST_F(HistoryGeneratorTest, AStartedAccountSetIsRefusedAndLeftAsItWas)
{
    // The first run starts the account set, and the second, with another seed, must be refused
    // with a message and leave every table as it was.
    ASSERT_TRUE(GenerateHistory(small(5, 30)).ok());
    const QString before = books::DumpAllTables();
    const HistoryResult again = GenerateHistory(small(6, 30));
    EXPECT_FALSE(again.ok());
    EXPECT_FALSE(again.message().isEmpty());
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(HistoryGeneratorTest, DemoAccountSetIsMadeRegisteredAndOpens)
{
    const QString open = AccountFilePath();
    // A clock far from the generated dates, so the demo writer changing it or leaving it changed
    // would show.
    App().setClock(QDateTime(QDate(2030, 5, 1), QTime(10, 0)));
    ASSERT_TRUE(WriteDemoAccountSet(home()));
    // The account set that was open stays open, the program's clock as it was.
    EXPECT_EQ(AccountFilePath(), open);
    EXPECT_EQ(App().clock().date(), QDate(2030, 5, 1));

    const QString file = GetFieldValue(QStringLiteral("SELECT SerName FROM AccountInfo WHERE DBName=?"),
                                       {QString::fromUtf8(kDemoAccountName)}, QStringLiteral("SerName"), RegistryDb());
    EXPECT_EQ(file, QStringLiteral("Data/演示账套.DAT"));
    ASSERT_TRUE(QFileInfo::exists(home() + file));
    // No leftover temporary file beside the finished one.
    EXPECT_FALSE(QFileInfo::exists(home() + file + QStringLiteral(".tmp")));
    // Made once: a second call registers nothing twice.
    ASSERT_TRUE(WriteDemoAccountSet(home()));
    EXPECT_EQ(QueryScalar(RegistryDb(), QStringLiteral("SELECT COUNT(*) FROM AccountInfo WHERE DBName=?"),
                          {QString::fromUtf8(kDemoAccountName)}).toInt(), 1);

    ASSERT_TRUE(OpenAccountFile(home() + file));
    EXPECT_TRUE(IsAccountStarted());
    // The demo holds at least 200 bills across the sales and stock tables.
    EXPECT_GE(scalar(QStringLiteral("SELECT COUNT(*) FROM BillSale")) + scalar(QStringLiteral("SELECT COUNT(*) FROM BillStock")), 200);
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT UserName FROM Goods WHERE UserCode='G00001'"), {}, QStringLiteral("UserName")),
              QStringLiteral("红富士苹果"));
    const QString first = GetFieldValue(QStringLiteral("SELECT MIN(BillDate) AS D FROM BillSale"), {}, QStringLiteral("D"));
    const QString last = GetFieldValue(QStringLiteral("SELECT MAX(BillDate) AS D FROM BillSale"), {}, QStringLiteral("D"));
    // The sales span 300 to 366 days, so the demo covers about a year.
    EXPECT_LE(QDate::fromString(first, Qt::ISODate).daysTo(QDate::fromString(last, Qt::ISODate)), 366);
    EXPECT_GE(QDate::fromString(first, Qt::ISODate).daysTo(QDate::fromString(last, Qt::ISODate)), 300);
    const StockCheckResult check = RebuildStock();
    EXPECT_TRUE(check.ok());
    EXPECT_EQ(check.corrected, 0);
}
}
