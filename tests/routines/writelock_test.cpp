// Every write routine answers the same way while another workstation holds the writer lock:
// the lock's own message, and nothing written.
#include "accounts/systemsettings.h"
#include "app/accountstate.h"
#include "app/appstate.h"
#include "app/billcatalogue.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/rowset.h"
#include "app/transaction.h"
#include "bills/billexchange.h"
#include "bills/billlistactions.h"
#include "dataimport/dataimport.h"
#include "dataimport/importfields.h"
#include "masterdata/masterdataload.h"
#include "masterdata/masterkind.h"
#include "masterdata/partnerrecord.h"
#include "routines/accountstart.h"
#include "support/booksfixture.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <functional>
#include <memory>

namespace {
class WriterLockTest : public BooksTest {
protected:
    // Releasing in TearDown frees the lock before the next test even when a test fails while
    // holding it.
    void TearDown() override
    {
        release();
        BooksTest::TearDown();
    }
    // Another workstation on the same books takes the writer lock and keeps it; this one waits
    // only briefly for it.
    void hold()
    {
        // The clone copies the connection settings but is a separate connection, named
        // other-workstation.
        other_ = QSqlDatabase::cloneDatabase(AccountDb(), QStringLiteral("other-workstation"));
        ASSERT_TRUE(other_.open()) << other_.lastError().text().toStdString();
        // holder_ keeps this transaction open until release() resets it.
        holder_ = std::make_unique<Transaction>(other_);
        ASSERT_TRUE(holder_->isActive()) << holder_->error().toStdString();
        QSqlQuery wait(AccountDb());
        // Server runs set PostgreSQL's lock_timeout and file runs set SQLite's busy_timeout, both
        // 50 ms, so each routine gives up quickly instead of waiting.
        wait.exec(TestsRunOnServer() ? QStringLiteral("SET lock_timeout = 50") : QStringLiteral("PRAGMA busy_timeout=50"));
    }
    void release()
    {
        // The transaction is dropped before its connection is closed.
        holder_.reset();
        if (other_.isValid()) {
            other_.close();
            // The handle is emptied before removeDatabase, which Qt expects to be called once no
            // QSqlDatabase still refers to the connection.
            other_ = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other-workstation"));
        }
    }
    int count(const char* table) { return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }

    QSqlDatabase other_;
    std::unique_ptr<Transaction> holder_;
};

TEST_F(WriterLockTest, EveryWriteRoutineGivesTheLockMessage)
{
    // Before the start: the account start itself.
    hold();
    // The lock is reported even before the start, and the set stays unstarted.
    EXPECT_EQ(StartAccount().message(), kOtherWriterMessage);
    release();
    EXPECT_FALSE(IsAccountStarted());

    start();
    // A draft sale gives the delete and export routines a bill to work on.
    const int draft = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}}), BillDraft);
    const QString exchange = path(QStringLiteral("Save/lock.mb"));
    // The export runs before the lock, so the exchange import below has a file to read.
    ASSERT_TRUE(ExportBills({{Bill::Sale, draft}}, exchange).ok());
    RowSet& partners = MasterDataSet(Lookup::Customer);
    ASSERT_TRUE(OpenMasterQuery(partners, Lookup::Customer));
    // The customer row is only appended to the row set here; SavePartner under the lock would be
    // what writes it.
    partners.append();
    partners.setValue(QStringLiteral("ID"), GetMaxId(QStringLiteral("Customer")) + 1);
    partners.setValue(QStringLiteral("Mode"), int(Lookup::Customer));
    partners.setValue(QStringLiteral("UserCode"), QStringLiteral("LOCK1"));
    partners.setValue(QStringLiteral("UserName"), QStringLiteral("锁外客户"));
    SourceTable goodsSheet;
    goodsSheet.columns = {QStringLiteral("商品编号"), QStringLiteral("商品名称")};
    goodsSheet.rows = {{QStringLiteral("LOCK-G"), QStringLiteral("锁外商品")}};
    goodsSheet.rowNumbers = {2};
    // The column mapping is worked out before the lock, so only ImportRows meets it.
    const ResultOf<QVector<int>> goodsMapping =
        MatchedColumns(ImportTarget::Goods, goodsSheet.columns, AutoMatchColumns(ImportTarget::Goods, goodsSheet.columns));
    ASSERT_TRUE(goodsMapping.ok()) << goodsMapping.message().toStdString();
    // These counts are compared after release to show that nothing was written.
    const int customers = count("Customer"), goodsRows = count("Goods"), sales = count("BillSale");

    // Each entry pairs a label, printed on failure, with the routine to run; the lambdas capture
    // the prepared objects by reference.
    const struct {
        const char* what;
        std::function<Result()> run;
    } routines[] = {
        {"load", [] { return LoadMasterData(QJsonObject{{QStringLiteral("units"), QJsonArray{QStringLiteral("箱")}}}); }},
        {"bill delete", [&] { return DeleteListedBill(Bill::Sale, draft); }},
        {"data import", [&] { return ImportRows(ImportTarget::Goods, goodsSheet, goodsMapping.value(), {}).result(); }},
        {"bill exchange", [&] { return ImportBills(exchange).result(); }},
        {"walk-in customer", [&] { return SetDefaultRetailCustomer(customer); }},
        {"partner save", [&] { return SavePartner(partners, Lookup::Customer, true); }},
    };
    hold();
    for (const auto& r : routines)
        EXPECT_EQ(r.run().message(), kOtherWriterMessage) << r.what;
    release();
    EXPECT_EQ(count("Customer"), customers);
    EXPECT_EQ(count("Goods"), goodsRows);
    EXPECT_EQ(count("BillSale"), sales);
}
}
