#pragma once
#include "bills/billdocument.h"
#include "support/fixture.h"
#include <QString>
#include <vector>

// Rows of a small set of books made by plain inserts, so bill tests do not depend on account
// initialisation. Every routine returns the new row's ID.
namespace books {
int AddDepot(const QString& code, const QString& name, bool isDefault = false);
int AddGoods(const QString& code, const QString& name, int costMethod, double constPrice = 0);
int AddPartner(int mode, const QString& code, const QString& name, double initMoney = 0, int moneyMode = 0);
int AddBank(const QString& name, double balance);
int AddSettlement(const QString& name, int days);
int AddSubject(int mode, const QString& code, const QString& name);
void AddOpeningStock(int goods, int depot, double qty, double price, const QString& batch = QString());
void MarkStarted(); // writes bStartAccount without copying the opening stock

// Every row of every table of the account set as text: two dumps are equal exactly when no
// table changed.
QString DumpAllTables();

struct LineSpec {
    int goods;
    int depot;
    double qty;
    double price = 0;
    QString batch = QString();
};
}

// The standard books: warehouses A (default) and B; goods under each cost method with opening
// stock in A; a customer (opening 500) and a supplier (opening 300); the cash account 现金
// (1000, DefBank) and a bank account (2000); a settlement method of 30 days; an expense and
// an income subject. start() starts the account set through StartAccount.
class BooksTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void start();

    // Bills as an editor hands them over; amounts are quantity x price.
    BillDocument trade(BillType type, int partner, const std::vector<books::LineSpec>& lines, double paid = 0, int bankId = 0);
    BillDocument warehouse(BillType type, const std::vector<books::LineSpec>& lines, int fromDepot = 0);
    BillDocument payment(BillType type, int partner, const std::vector<std::pair<int, double>>& settle, int bankId = 0);
    BillDocument money(BillType type, const std::vector<std::pair<int, double>>& subjects, int bankId = 0);
    BillDocument bankTransfer(int toBank, int fromBank, double amount);
    BillDocument production(int product, int depot, double qty, int workType, const std::vector<books::LineSpec>& parts);
    // Saves through the posting engine and expects success; returns the bill id.
    int save(BillDocument doc, int mode = 2);

    double stockOf(int goodsId, int depot) const;
    double bankBalance(int id) const;
    double nowMoney(int id) const;

    int depotA = 0, depotB = 0;
    int goodsAvg = 0, goodsFifo = 0, goodsLifo = 0, goodsFixed = 0;
    int goods[4] = {0, 0, 0, 0}; // by cost method
    int customer = 0, supplier = 0;
    int cash = 0, bank = 0;
    int monthly = 0;
    int expense = 0, income = 0;
};
