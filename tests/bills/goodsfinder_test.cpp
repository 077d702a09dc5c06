/*
 * Checks OpenGoodsFinder, which lists goods for a bill type: either all goods in use, narrowed by
 * a search word, or only the goods on the partner's own lines in that type's tables.
 */
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"
#include "bills/goodsfinder.h"
#include "support/booksfixture.h"
#include <gtest/gtest.h>

namespace {
class GoodsFinderTest : public BooksTest {
protected:
    // Collects each row's UserCode in listed order for comparison.
    QStringList codes(int type, int partner, bool bought, const QString& word)
    {
        RowSet rs;
        EXPECT_TRUE(OpenGoodsFinder(rs, ToBillType(type), partner, bought, word));
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, QStringLiteral("UserCode")).toString();
        return out;
    }
};

TEST_F(GoodsFinderTest, AllGoodsInUseNarrowedByAWordTakenLiterally)
{
    // goodsFifo, G1, gets a pinyin code and a bar code with a literal percent sign, and goodsFixed
    // is taken out of use, so it drops out of every list.
    ExecSQL(QStringLiteral("UPDATE Goods SET PinYin='xj', BarCode='690%1' WHERE ID=?"), {goodsFifo});
    ExecSQL(QStringLiteral("UPDATE Goods SET IfUse=0 WHERE ID=?"), {goodsFixed});
    // A lower-case g finds the upper-case codes and XJ finds the pinyin xj, so matching ignores
    // case; % is found only in G1's bar code and _ nowhere, so both are plain characters, not LIKE
    // wildcards.
    const struct { const char* word; QStringList expected; } cases[] = {
        {"", {"G0", "G1", "G2"}}, {"g", {"G0", "G1", "G2"}}, {"香", {"G1"}}, {"XJ", {"G1"}},
        {"%", {"G1"}}, {"_", {}}, {"果篮", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(codes(112, customer, false, QString::fromUtf8(c.word)), c.expected) << c.word;
}

TEST_F(GoodsFinderTest, BoughtGoodsAreTheCounterpartsOwnLinesOfTheKindsTables)
{
    start();
    // Before any bill, the customer has bought nothing.
    EXPECT_TRUE(codes(112, customer, true, QString()).isEmpty());
    save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 11}}));
    save(trade(Bill::Purchase, supplier, {{goodsFifo, depotA, 2, 4, QStringLiteral("P3")}}));
    const int other = books::AddPartner(61, QStringLiteral("K2"), QStringLiteral("另一家"));
    save(trade(Bill::Sale, other, {{goodsLifo, depotA, 1, 9}}));
    // Only the customer's own sale counts: the purchase from the supplier and the sale to the
    // other partner are left out.
    EXPECT_EQ(codes(112, customer, true, QString()), QStringList{QStringLiteral("G0")});
    EXPECT_EQ(codes(115, customer, true, QString()), QStringList{QStringLiteral("G0")}); // returns share the sales tables
    EXPECT_EQ(codes(102, supplier, true, QString()), QStringList{QStringLiteral("G1")});
    // The word still narrows the bought goods, and here it matches none of them.
    EXPECT_TRUE(codes(112, customer, true, QStringLiteral("香")).isEmpty());
    RowSet rs;
    ASSERT_TRUE(OpenGoodsFinder(rs, Bill::Sale, customer, true, QString()));
    // Price and Number come from the customer's sale line, 2 at 11.
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("Price")).toDouble(), 11.0);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("Number")).toDouble(), 2.0);
}
}
