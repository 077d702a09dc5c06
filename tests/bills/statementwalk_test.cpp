// Every statement the posting engine keeps also prepares on a PostgreSQL server, so the books
// run on either engine: the statements are walked after posting each family of bills.
#include "app/connection.h"
#include "app/serverconnection.h"
#include "app/statementcache.h"
#include "bills/billcheck.h"
#include "bills/moneycheck.h"
#include "bills/posting.h"
#include "bills/stockledger.h"
#include "support/booksfixture.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {
using books::LineSpec;

class StatementWalkTest : public BooksTest {};

TEST_F(StatementWalkTest, EveryKeptStatementPreparesOnTheServer)
{
    SKIP_WITHOUT_PG();
    start();
    // These postings run sales, purchases, both returns, retail, a receipt, an expense, a
    // transfer, a loss, a bank transfer, production, a reversal, and the stock and money checks.
    // The statement cache therefore holds each path's statements before it is read.
    const int sale = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 9}, {goodsFifo, depotA, 1, 8}}, 5, bank));
    save(trade(Bill::Purchase, supplier, {{goodsLifo, depotA, 3, 4, QStringLiteral("L1")}, {goodsFixed, depotB, 1, 4}}, 2, cash));
    save(trade(Bill::SalesReturn, customer, {{goodsAvg, depotA, 1, 9}}));
    save(trade(Bill::PurchaseReturn, supplier, {{goodsLifo, depotA, 1, 4}}));
    save(trade(Bill::Retail, customer, {{goodsAvg, depotA, 1, 9}}, 9, cash));
    save(payment(Bill::Receipt, customer, {{sale, 3}}, bank));
    save(money(Bill::Expense, {{expense, 12}}, cash));
    save(warehouse(Bill::Transfer, {{goodsAvg, depotB, 1}}, depotA));
    save(warehouse(Bill::Loss, {{goodsFifo, depotA, 1}}));
    save(bankTransfer(bank, cash, 10));
    save(production(goodsAvg, depotB, 2, 0, {{goodsFixed, depotA, 4}, {goodsFifo, depotA, 3}}));
    ASSERT_TRUE(CopyBill(Bill::Sale, sale, BillReversal).ok());
    ASSERT_TRUE(RebuildStock().ok());
    ASSERT_TRUE(FindMoneyDifferences().ok());

    // The statements the account connection has kept after all the work above; fewer than 40 would
    // mean the walk missed most of them.
    const QStringList kept = KeptStatements(QLatin1String(kAccountConnection));
    ASSERT_GT(kept.size(), 40) << "the walk should meet most of the engine's statements";
    // A new account set on the server takes each kept statement. The statements are only prepared,
    // never run, and each one refused is collected with the server's error text.
    ScratchDatabase server;
    QString why;
    ASSERT_TRUE(server.createAccountSet(&why)) << why.toStdString();
    const QString conn = QStringLiteral("statement-walk");
    ASSERT_TRUE(OpenServerConnection(conn, server.location(), &why)) << why.toStdString();
    QStringList refused;
    {
        // The database handle and its queries live only inside this block, so none of them is
        // still held when the connection is closed.
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        for (const QString& sql : kept) {
            QSqlQuery q(db);
            if (!q.prepare(sql))
                refused << sql + QStringLiteral("\n    ") + q.lastError().databaseText();
        }
    }
    CloseConnection(conn);
    EXPECT_TRUE(refused.isEmpty()) << refused.size() << " of " << kept.size() << " refused:\n"
                                   << refused.join(QLatin1Char('\n')).toStdString();
}
}
