/*
 * Posts copies of one existing sale directly through the SQLite C API. open reads the chosen
 * sale's header, lines, stock journal rows and receivable row as rows of duplicated values and
 * prepares every statement once. post then replays them inside a single BEGIN IMMEDIATE
 * transaction under a new serial and ID, updating bank, partner, stock ledger and goods totals,
 * and rolls back at the first failing step. post relies on the statements open prepared, so open
 * must have returned an empty string first.
 */
#include "salelimit.h"
#include <sqlite3.h>
#include <cmath>
#include <string>

// Statements are finalized and duplicated values freed before the database is closed, since
// sqlite3_close refuses to close while prepared statements remain.
SaleLimit::~SaleLimit()
{
    for (sqlite3_stmt* s : statements_)
        sqlite3_finalize(s);
    for (std::vector<Row>* rows : {&lineRows_, &journalRows_})
        for (Row& r : *rows)
            for (sqlite3_value* v : r.values)
                sqlite3_value_free(v);
    for (Row* r : {&header_, &receivable_})
        for (sqlite3_value* v : r->values)
            sqlite3_value_free(v);
    if (db_)
        sqlite3_close(db_);
}

// Each statement prepared here is recorded for the destructor to finalize; a failed prepare
// returns null and is not recorded.
sqlite3_stmt* SaleLimit::prepare(const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
        return nullptr;
    statements_.push_back(s);
    return s;
}

std::vector<SaleLimit::Row> SaleLimit::readRows(const char* sql, long long id)
{
    std::vector<Row> rows;
    sqlite3_stmt* s = prepare(sql);
    if (!s)
        return rows;
    // Every query passed to readRows has exactly one parameter, the ID.
    sqlite3_bind_int64(s, 1, id);
    while (sqlite3_step(s) == SQLITE_ROW) {
        Row r;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            r.columns.push_back(sqlite3_column_name(s, i));
            // Column values become invalid on the next step or reset, so each one is duplicated;
            // the Row owns the copies until the destructor frees them.
            r.values.push_back(sqlite3_value_dup(sqlite3_column_value(s, i)));
        }
        rows.push_back(std::move(r));
    }
    // The statement is only reset; it stays in statements_ until the destructor finalizes it.
    sqlite3_reset(s);
    return rows;
}

sqlite3_stmt* SaleLimit::insertFor(const char* table, const Row& row)
{
    std::string cols, marks;
    for (const std::string& c : row.columns) {
        // For columns ID, BillID and Total this builds "INSERT INTO t (ID,BillID,Total) VALUES
        // (?,?,?)".
        cols += (cols.empty() ? "" : ",") + c;
        marks += marks.empty() ? "?" : ",?";
    }
    return prepare(("INSERT INTO " + std::string(table) + " (" + cols + ") VALUES (" + marks + ")").c_str());
}

bool SaleLimit::bindRow(sqlite3_stmt* s, const Row& row, const std::vector<std::pair<std::string, double>>& set)
{
    // Resetting first lets the statement be reused; every column is bound again on every call, so
    // no old binding carries over.
    sqlite3_reset(s);
    for (size_t i = 0; i < row.columns.size(); ++i) {
        const int at = int(i) + 1;
        int rc = SQLITE_OK;
        bool done = false;
        // Override names match columns without regard to case, and the first match wins.
        for (const auto& [name, v] : set) {
            if (sqlite3_stricmp(name.c_str(), row.columns[i].c_str()) != 0)
                continue;
            // A NaN override binds NULL. Whole values below 1e15 in magnitude bind as integers, so
            // 42.0 binds as 42, while 2.5 binds as a double.
            rc = std::isnan(v) ? sqlite3_bind_null(s, at)
                 : std::floor(v) == v && std::fabs(v) < 1e15 ? sqlite3_bind_int64(s, at, (long long)v)
                                                             : sqlite3_bind_double(s, at, v);
            done = true;
            break;
        }
        if (!done)
            rc = sqlite3_bind_value(s, at, row.values[i]);
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

QString SaleLimit::open(const QString& file, int templateSaleId)
{
    if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return QStringLiteral("cannot open ") + file;
    // Waits up to 5000 ms for a lock before a statement gives up.
    sqlite3_busy_timeout(db_, 5000);
    // The PRAGMAs of the program's connections.
    for (const char* p : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=OFF", "PRAGMA synchronous=NORMAL", "PRAGMA cache_size=-32000"})
        if (sqlite3_exec(db_, p, nullptr, nullptr, nullptr) != SQLITE_OK)
            return QStringLiteral("PRAGMA failed");
    // Lines and journal rows are both ordered by ID, so journal row i is posted alongside line i.
    const std::vector<Row> header = readRows("SELECT * FROM BillSale WHERE ID=?", templateSaleId);
    lineRows_ = readRows("SELECT * FROM BillSaleList WHERE BillID=? ORDER BY ID", templateSaleId);
    journalRows_ = readRows("SELECT * FROM StockMove WHERE BillType=112 AND BillID=? ORDER BY ID", templateSaleId);
    const std::vector<Row> receivable = readRows("SELECT * FROM CustomerMoney WHERE BillType=112 AND BillID=?", templateSaleId);
    // The template needs exactly one header and one receivable row, at least one line, and one
    // journal row per line.
    if (header.size() != 1 || receivable.size() != 1 || lineRows_.empty() || journalRows_.size() != lineRows_.size())
        return QStringLiteral("the template sale is not a posted sale of average-cost goods");
    header_ = header[0];
    receivable_ = receivable[0];
    // Reads the named column as a double, or 0 when the row has no such column.
    auto field = [](const Row& r, const char* name) {
        for (size_t i = 0; i < r.columns.size(); ++i)
            if (sqlite3_stricmp(r.columns[i].c_str(), name) == 0)
                return sqlite3_value_double(r.values[i]);
        return 0.0;
    };
    customer_ = int(field(header_, "CustomerID"));
    bank_ = int(field(header_, "BankID"));
    total_ = field(header_, "BillTotal");
    paid_ = field(header_, "OverTotal");
    for (const Row& l : lineRows_)
        lines_.push_back({int(field(l, "GoodsID")), int(field(l, "DepotID")), field(l, "GoodsNum"), field(l, "Price")});

    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    rollback_ = prepare("ROLLBACK");
    readSerial_ = prepare("SELECT sValue FROM SysIni WHERE sName='BillSerial' AND Mode=112");
    writeSerial_ = prepare("UPDATE SysIni SET sValue=? WHERE sName='BillSerial' AND Mode=112");
    maxId_ = prepare("SELECT MAX(ID) FROM BillSale");
    insertHeader_ = insertFor("BillSale", header_);
    bankUpdate_ = prepare("UPDATE BaseInfo SET sValues=COALESCE(sValues,0)+? WHERE ID=? AND Mode=36");
    partnerMode_ = prepare("SELECT Mode FROM Customer WHERE ID=?");
    insertReceivable_ = insertFor("CustomerMoney", receivable_);
    partner_ = prepare("UPDATE Customer SET NowMoney=COALESCE(NowMoney,0)+? WHERE ID=?");
    lastPrice_ = prepare("UPDATE CustomerPrice SET LastPrice=?,LastDate=? WHERE CustomerID=? AND GoodsID=?");
    goods_ = prepare("SELECT ConstMode,ConstPrice FROM Goods WHERE ID=?");
    ledgerRow_ = prepare("SELECT ID,Number,Price,Total FROM GoodsStock WHERE GoodsID=? AND DepotID=? ORDER BY ID LIMIT 1");
    // ?1, the quantity change, is used three times and ?2 is the row ID. The total becomes 0 when
    // stock reaches 0, otherwise the new quantity times the row's price: Number 10 and Price 5
    // with a change of -1 give Number 9 and Total 45.
    ledgerUpdate_ = prepare("UPDATE GoodsStock SET Number=Number+?1,Total=CASE WHEN Number+?1=0 THEN 0 ELSE (Number+?1)*Price END WHERE ID=?2");
    // Expressions on the right of SET read the row's old values, so the average cost is new total
    // over new quantity. Number 10 and Total 50 with changes -1 and -5 give ConstPrice 45/9 = 5;
    // when the quantity reaches 0 the old ConstPrice is kept.
    goodsUpdate_ = prepare("UPDATE Goods SET Number=Number+?1,Total=Total+?2,ConstPrice=CASE WHEN Number+?1=0 THEN ConstPrice "
                           "ELSE (Total+?2)/(Number+?1) END WHERE ID=?3");
    // All rows from one query share their columns, so the first line and the first journal row
    // shape the inserts for every row.
    insertLine_ = insertFor("BillSaleList", lineRows_[0]);
    insertJournal_ = insertFor("StockMove", journalRows_[0]);
    // Any statement that failed to prepare is null here, and SQLite's last error message is
    // returned.
    for (sqlite3_stmt* s : {begin_, commit_, rollback_, readSerial_, writeSerial_, maxId_, insertHeader_, bankUpdate_, partnerMode_,
                            insertReceivable_, partner_, lastPrice_, goods_, ledgerRow_, ledgerUpdate_, goodsUpdate_, insertLine_,
                            insertJournal_})
        if (!s)
            return QString::fromUtf8(sqlite3_errmsg(db_));
    return QString();
}

namespace {
// Steps once and resets, so the statement can be run again; a returned row also counts as success.
bool run(sqlite3_stmt* s)
{
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}
}

bool SaleLimit::post()
{
    // Rolls the transaction back and always returns false, so every failed step can end with
    // return fail().
    auto fail = [this] {
        sqlite3_reset(rollback_);
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
        return false;
    };
    if (!run(begin_))
        return false;
    // The bill's serial.
    if (sqlite3_step(readSerial_) != SQLITE_ROW)
        return fail();
    // The serial is stored in SysIni as text; it is read as an integer, incremented, and written
    // back as text, which SQLITE_TRANSIENT makes SQLite copy before the temporary string goes
    // away.
    serial_ = sqlite3_column_int64(readSerial_, 0) + 1;
    sqlite3_reset(readSerial_);
    sqlite3_bind_text(writeSerial_, 1, std::to_string(serial_).c_str(), -1, SQLITE_TRANSIENT);
    if (!run(writeSerial_))
        return fail();
    // The header under the next ID.
    if (sqlite3_step(maxId_) != SQLITE_ROW)
        return fail();
    // The new ID is one above the highest existing ID; a NULL maximum reads as 0 and gives 1.
    const long long id = sqlite3_column_int64(maxId_, 0) + 1;
    sqlite3_reset(maxId_);
    // The header is copied unchanged except for its ID.
    if (!bindRow(insertHeader_, header_, {{"ID", double(id)}}) || !run(insertHeader_))
        return fail();
    // Bank, receivable, partner.
    sqlite3_bind_double(bankUpdate_, 1, paid_);
    sqlite3_bind_int(bankUpdate_, 2, bank_);
    // Exactly one bank row must change, otherwise the whole bill is rolled back.
    if (!run(bankUpdate_) || sqlite3_changes(db_) != 1)
        return fail();
    sqlite3_bind_int(partnerMode_, 1, customer_);
    if (sqlite3_step(partnerMode_) != SQLITE_ROW)
        return fail();
    sqlite3_reset(partnerMode_);
    // A NULL ID and the new bill's ID make the receivable a new row tied to this sale.
    if (!bindRow(insertReceivable_, receivable_, {{"ID", NAN}, {"BillID", double(id)}}) || !run(insertReceivable_))
        return fail();
    // The partner's balance grows by the unpaid part: a total of 100 with 30 paid adds 70.
    sqlite3_bind_double(partner_, 1, total_ - paid_);
    sqlite3_bind_int(partner_, 2, customer_);
    if (!run(partner_) || sqlite3_changes(db_) != 1)
        return fail();
    // The lines: last price, goods, ledger row, goods totals, the line and its journal row.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        sqlite3_bind_double(lastPrice_, 1, l.price);
        sqlite3_bind_text(lastPrice_, 2, "2026-12-13", -1, SQLITE_STATIC);
        sqlite3_bind_int(lastPrice_, 3, customer_);
        sqlite3_bind_int(lastPrice_, 4, l.goods);
        if (!run(lastPrice_))
            return fail();
        sqlite3_bind_int(goods_, 1, l.goods);
        if (sqlite3_step(goods_) != SQLITE_ROW)
            return fail();
        sqlite3_reset(goods_);
        sqlite3_bind_int(ledgerRow_, 1, l.goods);
        sqlite3_bind_int(ledgerRow_, 2, l.depot);
        if (sqlite3_step(ledgerRow_) != SQLITE_ROW)
            return fail();
        // The first ledger row by ID for this goods and depot is the one that takes the movement.
        const long long row = sqlite3_column_int64(ledgerRow_, 0);
        const double n0 = sqlite3_column_double(ledgerRow_, 1), p0 = sqlite3_column_double(ledgerRow_, 2),
                     t0 = sqlite3_column_double(ledgerRow_, 3);
        sqlite3_reset(ledgerRow_);
        // These values mirror the ledger update's SQL, so t1 - t0 is exactly the change the ledger
        // gets and is passed on to the goods totals. n0 10, p0 5, t0 50 and a quantity of 1 give
        // n1 9 and t1 45, a change of -5.
        const double n1 = n0 - l.qty, t1 = n1 == 0 ? 0 : n1 * p0;
        sqlite3_bind_double(ledgerUpdate_, 1, -l.qty);
        sqlite3_bind_int64(ledgerUpdate_, 2, row);
        if (!run(ledgerUpdate_))
            return fail();
        sqlite3_bind_double(goodsUpdate_, 1, -l.qty);
        sqlite3_bind_double(goodsUpdate_, 2, t1 - t0);
        sqlite3_bind_int(goodsUpdate_, 3, l.goods);
        if (!run(goodsUpdate_))
            return fail();
        // Each line is copied with a NULL ID, the new bill ID, and the ledger price as its cost
        // price.
        if (!bindRow(insertLine_, lineRows_[i], {{"ID", NAN}, {"BillID", double(id)}, {"ConstPrice", p0}}) || !run(insertLine_))
            return fail();
        // The rowid of the line just inserted becomes the journal row's LineID.
        const double lineId = double(sqlite3_last_insert_rowid(db_));
        if (!bindRow(insertJournal_, journalRows_[i],
                     {{"ID", NAN}, {"BillID", double(id)}, {"LineID", lineId}, {"RowID", double(row)}, {"Number", -l.qty},
                      {"Total", t1 - t0}, {"Price", p0}, {"PriceBefore", p0}})
            || !run(insertJournal_))
            return fail();
    }
    // A failed commit also rolls back, and post then returns false.
    return run(commit_) || fail();
}
