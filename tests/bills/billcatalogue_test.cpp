// The bill catalogue: each row's fields agree with each other and with the report kind sets, and
// a kind that is only a catalogue row posts and counts like the program's own.
#include "app/billcatalogue.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "bills/billdocument.h"
#include "reports/reportdefinition.h"
#include "reports/reportquery.h"
#include "support/booksfixture.h"
#include <QFile>
#include <QRegularExpression>
#include <QDirIterator>
#include <QSet>

namespace {
TEST(BillCatalogue, EveryRowAgreesWithWhatPostingAndTheReportsAssume)
{
    QSet<int> numbered;
    for (const BillKind& k : BillKinds()) {
        const QString what = QString::fromUtf8(k.name);
        SCOPED_TRACE(what.toStdString());
        EXPECT_EQ(FindBillKind(k.type), &k);
        EXPECT_EQ(FindBillKindByKey(QLatin1String(k.key)), &k);
        EXPECT_FALSE(QString::fromLatin1(k.headerTable).isEmpty());
        // The counterpart follows the side.
        const int mode = k.side == BillSide::Purchase ? 62 : k.side == BillSide::Sales ? 61 : 0;
        EXPECT_EQ(k.partnerMode, mode);
        if (k.family == BillFamily::Group) {
            EXPECT_FALSE(k.postable);
            EXPECT_EQ(k.numbering, 0);
            EXPECT_EQ(k.choice, nullptr);
            continue;
        }
        EXPECT_FALSE(QString::fromLatin1(k.prefix).isEmpty());
        if (k.numbering > 0) {
            EXPECT_FALSE(numbered.contains(k.numbering)) << "two kinds in one place of the numbering list";
        }
        numbered.insert(k.numbering);
        EXPECT_NE(k.choice, nullptr);
        // What is never posted moves nothing.
        if (!k.postable) {
            EXPECT_EQ(k.stock, StockEffect::None);
            EXPECT_EQ(k.partner, PartnerEffect::None);
            EXPECT_EQ(k.bankSign, 0);
        }
        // Goods bills have a line layout; money bills have none and move no stock.
        const bool goods = k.family == BillFamily::Trade || k.family == BillFamily::PointOfSale
            || k.family == BillFamily::Warehouse || k.family == BillFamily::Production;
        EXPECT_EQ(k.lineLayout != LineLayout::None, goods);
        if (!goods) {
            EXPECT_EQ(k.stock, StockEffect::None);
        }
        EXPECT_EQ(k.hasTradeLines(), k.family == BillFamily::Trade || k.family == BillFamily::PointOfSale);
        // Only a trade bill has a role in a deal; returns are the kinds that lower what is owed.
        EXPECT_EQ(k.tradeRole != TradeRole::None, k.family == BillFamily::Trade);
        EXPECT_EQ(k.tradeRole == TradeRole::Return, k.isReturn());
        // Payments and receipts settle the bills of their side.
        EXPECT_EQ(k.settles != nullptr, k.partner == PartnerEffect::LowersByAmount);
        if (k.partner != PartnerEffect::None) {
            EXPECT_NE(k.partnerMode, 0);
        }
        if (k.postable && k.family == BillFamily::Money) {
            EXPECT_NE(k.bankSign, 0);
        }

        // Each report set means what the statements that use it assume.
        const struct { const char* set; bool holds; } sets[] = {
            {"purchases", k.side == BillSide::Purchase && k.postable && k.stock != StockEffect::None},
            {"sales", k.side == BillSide::Sales && k.postable && k.stock != StockEffect::None},
            {"salesOut", k.side == BillSide::Sales && k.stock == StockEffect::OutAtCost},
            {"returns", k.isReturn()},
            {"warehouseMoves", k.family == BillFamily::Warehouse && k.stock != StockEffect::Count},
            {"warehouseIn", k.family == BillFamily::Warehouse
                                && (k.stock == StockEffect::InAtCost || k.stock == StockEffect::Transfer)},
            {"moneyIn", k.bankSign > 0 && (k.partner == PartnerEffect::LowersByAmount || k.family == BillFamily::BankDeposit)},
            {"cashJournal", k.partner == PartnerEffect::LowersByAmount || k.family == BillFamily::BankDeposit},
            {"otherMoney", k.family == BillFamily::Money && k.side == BillSide::Money},
        };
        for (const auto& s : sets)
            EXPECT_EQ(k.inReportSet(QLatin1String(s.set)), s.holds) << s.set;
    }
}

// Every kind mark in the report definitions names a set or a kind of the catalogue, and no
// statement names a kind by its number.
TEST(BillCatalogue, ReportStatementsNameKindsThroughTheCatalogue)
{
    static const QRegularExpression mark(QStringLiteral("\\{\\{(kinds?):(\\w+)\\}\\}"));
    static const QRegularExpression raw(QStringLiteral("BillType\\s*(IN|=)\\s*\\(?\\s*[0-9]"));
    int marks = 0;
    for (QDirIterator it(QStringLiteral(":/reports"), {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(raw.match(text).hasMatch()) << f.fileName().toStdString();
        for (auto m = mark.globalMatch(text); m.hasNext(); ++marks) {
            const QRegularExpressionMatch one = m.next();
            EXPECT_TRUE(ExpandKindMarks(one.captured(0)).ok()) << one.captured(0).toStdString();
        }
    }
    EXPECT_GT(marks, 40);
    EXPECT_EQ(ReportKindSet(QStringLiteral("returns")), QStringLiteral("104, 115"));
    EXPECT_EQ(ExpandKindMarks(QStringLiteral("IN ({{kinds:sales}}) = {{kind:Transfer}}")).value(),
              QStringLiteral("IN (112, 115, 116) = 131"));
    EXPECT_FALSE(ExpandKindMarks(QStringLiteral("{{kinds:nothing}}")).ok());
    EXPECT_FALSE(ExpandKindMarks(QStringLiteral("{{kind:Nothing}}")).ok());
}

// A made-up kind that is only a catalogue row: numbered, offered among its side's kinds, posted
// into stock, and counted by the warehouse reports that count its set.
class MadeUpKindTest : public BooksTest {
protected:
    static constexpr BillType kTrial = ToBillType(160);
    void SetUp() override
    {
        BooksTest::SetUp();
        BillKind k;
        k.type = kTrial;
        k.key = "TrialIn";
        k.name = "试制入库单";
        k.prefix = "SZ";
        k.headerTable = "BillDepot";
        k.lineTable = "BillDepotList";
        k.family = BillFamily::Warehouse;
        k.side = BillSide::Warehouse;
        k.postable = true;
        k.stock = StockEffect::InAtCost;
        k.lineLayout = LineLayout::Warehouse;
        k.lineQuery = LineQuery::Warehouse;
        k.numbering = 99;
        k.choice = "  试制入库单";
        k.choiceOrder = 11;
        k.reportSets = "warehouseMoves warehouseIn";
        ASSERT_TRUE(AddBillKind(k).ok());
        EXPECT_FALSE(AddBillKind(k).ok()); // a code is one kind
    }
    void TearDown() override
    {
        RemoveAddedBillKind(kTrial);
        BooksTest::TearDown();
    }
};

TEST_F(MadeUpKindTest, PostsAndCountsLikeTheProgramsOwn)
{
    start();
    const double before = stockOf(goodsAvg, depotA);
    const int id = save(warehouse(kTrial, {{goodsAvg, depotA, 4, 7.5}}));
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), before + 4);
    BillDocument doc;
    ASSERT_TRUE(LoadBillDocument(kTrial, id, doc));
    EXPECT_TRUE(doc.header.text(QStringLiteral("BillCode")).startsWith(QStringLiteral("SZ")));
    EXPECT_TRUE(BillKindCodes().endsWith(QStringLiteral("\n160")));
    EXPECT_EQ(BillKindChoices(Bill::GoodsIn).last().second, kTrial);

    // The warehouse receipts report counts it through its set.
    QFile f(QStringLiteral(":/reports/stock.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ResultOf<QList<ReportDefinition>> reports = ParseReportCatalogue(f.readAll());
    ASSERT_TRUE(reports.ok()) << reports.message().toStdString();
    const ReportDefinition* receipts = nullptr;
    for (const ReportDefinition& d : reports.value())
        if (d.code == 342)
            receipts = &d;
    ASSERT_NE(receipts, nullptr);
    RowSet rs;
    ReportFilter filter = DefaultReportFilter();
    filter.start = QDate(2000, 1, 1);
    ASSERT_TRUE(RunReport(rs, *receipts, filter).ok()) << rs.lastError().toStdString();
    double counted = 0;
    for (int r = 0; r < rs.rowCount(); ++r)
        if (rs.value(r, QStringLiteral("BillType")).toInt() == 160)
            counted += rs.value(r, QStringLiteral("SumNumber")).toDouble();
    EXPECT_DOUBLE_EQ(counted, 4);
}
}
