/*
 * Builds a small, fixed set of books by inserting rows straight into the account database, and
 * gives BooksTest helpers that assemble bill documents the way an editor would, save them through
 * SaveBill, and read back stock, bank balances and partner balances. Each Add routine takes the
 * table's highest ID plus one and inserts through insert(), so a failed statement marks the test
 * failed but lets it carry on. SetUp must run after the base fixture has opened the account
 * database and reset the application state. The IDs it creates are kept in the fixture's fields
 * for tests to use.
 */
#include "support/booksfixture.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/dialect.h"
#include "app/settings.h"
#include "bills/billlines.h"
#include "bills/posting.h"
#include "routines/accountstart.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Uses EXPECT rather than ASSERT so one bad insert does not end the test early, and puts the
// statement text in the failure message.
void insert(const QString& sql, const SqlParams& params)
{
    bool ok = false;
    RunSql(AccountDb(), sql, params, &ok);
    EXPECT_TRUE(ok) << sql.toStdString();
}

// New IDs are the current maximum of the table plus one, so rows added here follow any IDs already
// present; banks and settlements both draw from the BaseInfo sequence.
int nextId(const QString& table)
{
    return GetMaxId(table) + 1;
}
}

namespace books {
int AddDepot(const QString& code, const QString& name, bool isDefault)
{
    const int id = nextId(QStringLiteral("Depot"));
    insert(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName,DefDepot,Mode) VALUES (?,?,?,?,37)"),
           {id, code, name, isDefault ? 1 : 0});
    // The default flag is kept both on the row and in the system settings under DefDepot, so a
    // reader of either finds the same depot.
    if (isDefault)
        WriteSysIni(QStringLiteral("DefDepot"), QString::number(id));
    return id;
}

int AddGoods(const QString& code, const QString& name, int costMethod, double constPrice)
{
    const int id = nextId(QStringLiteral("Goods"));
    // InPrice takes the fixed price and OutPrice twice it: constPrice 5 gives ConstPrice 5,
    // InPrice 5 and OutPrice 10. The costMethod lands in ConstMode.
    insert(QStringLiteral("INSERT INTO Goods (ID,UserCode,UserName,Unit,ConstMode,ConstPrice,InPrice,OutPrice) "
                          "VALUES (?,?,?,'个',?,?,?,?)"),
           {id, code, name, costMethod, constPrice, constPrice, constPrice * 2});
    return id;
}

int AddPartner(int mode, const QString& code, const QString& name, double initMoney, int moneyMode)
{
    const int id = nextId(QStringLiteral("Customer"));
    // NowMoney starts equal to InitMoney, so nowMoney() returns the opening amount until a posted
    // bill moves it; SetUp passes a settlement ID as moneyMode.
    insert(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode,InitMoney,NowMoney,MoneyMode) VALUES (?,?,?,?,?,?,?)"),
           {id, code, name, mode, initMoney, initMoney, moneyMode});
    return id;
}

int AddBank(const QString& name, double balance)
{
    const int id = nextId(QStringLiteral("BaseInfo"));
    // Banks and settlements share BaseInfo and are told apart only by the Mode value; a bank's
    // balance sits in sValues, which bankBalance() reads.
    insert(QStringLiteral("INSERT INTO BaseInfo (ID,Mode,Name1,sValues) VALUES (?,36,?,?)"), {id, name, balance});
    return id;
}

int AddSettlement(const QString& name, int days)
{
    const int id = nextId(QStringLiteral("BaseInfo"));
    // The day count is stored as text in Name2.
    insert(QStringLiteral("INSERT INTO BaseInfo (ID,Mode,Name1,Name2) VALUES (?,35,?,?)"), {id, name, QString::number(days)});
    return id;
}

int AddSubject(int mode, const QString& code, const QString& name)
{
    const int id = nextId(QStringLiteral("Subject"));
    insert(QStringLiteral("INSERT INTO Subject (ID,UserCode,UserName,Mode) VALUES (?,?,?,?)"), {id, code, name, mode});
    return id;
}

void AddOpeningStock(int goods, int depot, double qty, double price, const QString& batch)
{
    // Opening rows go to GoodsStock0 with Initial set and Total = qty × price, e.g. 5 at 6 gives
    // 30; stockOf() reads GoodsStock, which these inserts leave untouched.
    insert(QStringLiteral("INSERT INTO GoodsStock0 (GoodsID,DepotID,Number,Price,Total,Initial,Batch) VALUES (?,?,?,?,?,1,?)"),
           {goods, depot, qty, price, qty * price, batch});
}

QString DumpAllTables()
{
    QString out;
    const Dialect& dialect = DialectFor(AccountDb());
    QStringList tables = dialect.tableNames(AccountDb());
    tables.sort(Qt::CaseInsensitive);
    // Tables are visited in case-insensitive name order under a lowercased heading, so two dumps
    // line up table by table whatever case the dialect reports names in.
    for (const QString& table : tables) {
        out += QStringLiteral("## ") + table.toLower() + QLatin1Char('\n');
        // A server has no row order of its own: its rows are compared as a sorted list.
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT * FROM %1%2").arg(table, dialect.isServer() ? QString() : QStringLiteral(" ORDER BY rowid")));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            // Every cell goes through toString and cells are joined with '|', so a NULL and an
            // empty string print alike.
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        if (dialect.isServer())
            rows.sort();
        for (const QString& row : rows)
            out += row + QLatin1Char('\n');
    }
    return out;
}

void MarkStarted()
{
    // Sets both the stored flag and the in-memory state, so code that checks either sees a started
    // account.
    WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("1"));
    App().AccountStarted = true;
}
}

void BooksTest::SetUp()
{
    // The base SetUp creates the folder, opens the account database and replaces App() with a
    // fresh ApplicationState, so the clock must be set after it or it would be wiped.
    ProgramFolderTest::SetUp();
    // A fixed clock keeps the dates stamped on bills the same on every run.
    App().setClock(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
    using namespace books;
    depotA = AddDepot(QStringLiteral("A"), QStringLiteral("一号仓"), true);
    depotB = AddDepot(QStringLiteral("B"), QStringLiteral("二号仓"));
    goodsAvg = AddGoods(QStringLiteral("G0"), QStringLiteral("苹果"), 0, 5);
    goodsFifo = AddGoods(QStringLiteral("G1"), QStringLiteral("香蕉"), 1, 4);
    goodsLifo = AddGoods(QStringLiteral("G2"), QStringLiteral("橙子"), 2, 4);
    goodsFixed = AddGoods(QStringLiteral("G3"), QStringLiteral("果篮"), 3, 4);
    // goods[i] holds the goods whose ConstMode is i, so a test can loop over all four cost
    // methods.
    goods[0] = goodsAvg;
    goods[1] = goodsFifo;
    goods[2] = goodsLifo;
    goods[3] = goodsFixed;
    AddOpeningStock(goodsAvg, depotA, 10, 5);
    // goodsFifo and goodsLifo each get two batches in depot A, P1 of 5 at 4 and P2 of 5 at 6, so
    // the two batches can be told apart by price.
    AddOpeningStock(goodsFifo, depotA, 5, 4, QStringLiteral("P1"));
    AddOpeningStock(goodsFifo, depotA, 5, 6, QStringLiteral("P2"));
    AddOpeningStock(goodsLifo, depotA, 5, 4, QStringLiteral("P1"));
    AddOpeningStock(goodsLifo, depotA, 5, 6, QStringLiteral("P2"));
    AddOpeningStock(goodsFixed, depotA, 10, 4);
    // The settlement is created before the customer because its ID becomes the customer's
    // MoneyMode.
    monthly = AddSettlement(QStringLiteral("月结"), 30);
    customer = AddPartner(61, QStringLiteral("K1"), QStringLiteral("华联超市"), 500, monthly);
    supplier = AddPartner(62, QStringLiteral("S1"), QStringLiteral("青果批发"), 300);
    cash = AddBank(QStringLiteral("现金"), 1000);
    bank = AddBank(QStringLiteral("工行基本户"), 2000);
    // DefBank names the cash account, not the bank account.
    WriteSysIni(QStringLiteral("DefBank"), QString::number(cash));
    expense = AddSubject(40, QStringLiteral("F01"), QStringLiteral("房租"));
    income = AddSubject(39, QStringLiteral("R01"), QStringLiteral("利息"));
}

void BooksTest::start()
{
    // Runs the real StartAccount on the rows SetUp inserted; a failure carries the routine's own
    // message.
    const Result r = StartAccount();
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
}

BillDocument BooksTest::trade(BillType type, int partner, const std::vector<books::LineSpec>& lines, double paid, int bankId)
{
    BillDocument doc = NewBillDocument(type);
    doc.header.set(QStringLiteral("CustomerID"), partner);
    // OverTotal carries the amount paid on the bill; BankID is set only for a nonzero bankId, so 0
    // leaves the header without one.
    doc.header.set(QStringLiteral("OverTotal"), paid);
    if (bankId)
        doc.header.set(QStringLiteral("BankID"), bankId);
    for (const books::LineSpec& s : lines) {
        BillRecord l;
        l.set(QStringLiteral("GoodsID"), s.goods);
        l.set(QStringLiteral("DepotID"), s.depot);
        l.set(QStringLiteral("GoodsNum"), s.qty);
        l.set(QStringLiteral("RpPrice"), s.price);
        l.set(QStringLiteral("Price"), s.price); // the price of the kinds without discount and tax
        // RpPrice and Price both hold the given price and Rebate is 1.0, so RecalcLineAmounts
        // works from an undiscounted price.
        l.set(QStringLiteral("Rebate"), 1.0);
        RecalcLineAmounts(l, type);
        // Batch is set after the recalculation; a spec without a batch stores an empty QString.
        l.set(QStringLiteral("Batch"), s.batch);
        doc.lines.append(l);
    }
    return doc;
}

BillDocument BooksTest::warehouse(BillType type, const std::vector<books::LineSpec>& lines, int fromDepot)
{
    // Built as a trade with partner 0, then CustomerID is removed so the header carries no partner
    // at all; OverTotal 0 stays.
    BillDocument doc = trade(type, 0, lines);
    doc.header.remove(QStringLiteral("CustomerID"));
    if (fromDepot)
        doc.header.set(QStringLiteral("Depot2"), fromDepot);
    // The header DepotID comes from the first line; with no lines it stays unset, and Depot2 is
    // set only for a nonzero fromDepot.
    if (!lines.empty())
        doc.header.set(QStringLiteral("DepotID"), lines.front().depot);
    return doc;
}

BillDocument BooksTest::payment(BillType type, int partner, const std::vector<std::pair<int, double>>& settle, int bankId)
{
    BillDocument doc = NewBillDocument(type);
    doc.header.set(QStringLiteral("CustomerID"), partner);
    if (bankId)
        doc.header.set(QStringLiteral("BankID"), bankId);
    for (const auto& [bill, amount] : settle) {
        BillRecord l;
        // Each line names an earlier bill by its ID and the amount settled against it.
        l.set(QStringLiteral("OtherBillID"), bill);
        l.set(QStringLiteral("Total"), amount);
        doc.lines.append(l);
    }
    return doc;
}

BillDocument BooksTest::money(BillType type, const std::vector<std::pair<int, double>>& subjects, int bankId)
{
    BillDocument doc = NewBillDocument(type);
    if (bankId)
        doc.header.set(QStringLiteral("BankID"), bankId);
    for (const auto& [subject, amount] : subjects) {
        BillRecord l;
        // Each line books an amount against one subject, e.g. {expense, 300}.
        l.set(QStringLiteral("SubjectID"), subject);
        l.set(QStringLiteral("Total"), amount);
        doc.lines.append(l);
    }
    return doc;
}

BillDocument BooksTest::bankTransfer(int toBank, int fromBank, double amount)
{
    // A transfer has no lines: the receiving account, the paying account and the amount all sit in
    // the header.
    BillDocument doc = NewBillDocument(Bill::BankDeposit);
    doc.header.set(QStringLiteral("BankID"), toBank);
    doc.header.set(QStringLiteral("OutBankID"), fromBank);
    doc.header.set(QStringLiteral("BillTotal"), amount);
    return doc;
}

BillDocument BooksTest::production(int product, int depot, double qty, int workType, const std::vector<books::LineSpec>& parts)
{
    BillDocument doc = warehouse(Bill::Assembly, parts);
    doc.header.set(QStringLiteral("GoodsID"), product);
    // Overrides the DepotID that warehouse() took from the first part, so the header names the
    // product's depot while the parts keep their own depots on their lines.
    doc.header.set(QStringLiteral("DepotID"), depot);
    doc.header.set(QStringLiteral("Number"), qty);
    doc.header.set(QStringLiteral("WorkType"), workType);
    return doc;
}

int BooksTest::save(BillDocument doc, int mode)
{
    const BillResult r = SaveBill(doc, mode);
    // The failure is recorded without stopping the test, and billId is returned whatever r holds.
    EXPECT_TRUE(r.ok()) << r.message().toStdString();
    return r.billId;
}

double BooksTest::stockOf(int goodsId, int depot) const
{
    // Sums Number over every row for the pair, so separate batches add up; COALESCE gives 0 when
    // the goods has no row in that depot.
    return QueryScalar(AccountDb(), QStringLiteral("SELECT COALESCE(SUM(Number),0) FROM GoodsStock WHERE GoodsID=? AND DepotID=?"),
                       {goodsId, depot}).toDouble();
}

double BooksTest::bankBalance(int id) const
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT sValues FROM BaseInfo WHERE ID=?"), {id}).toDouble();
}

double BooksTest::nowMoney(int id) const
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT NowMoney FROM Customer WHERE ID=?"), {id}).toDouble();
}
