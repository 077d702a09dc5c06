#pragma once
#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// The floor under posting: the SQLite work a posted sale of average-cost goods cannot do
// without, on the SQLite C API with every statement prepared once, on its own connection to
// the same file with the program's PRAGMAs. One post reads and writes the same rows SaveBill
// does for such a sale: the serial, the header, the bank, the receivable, the partner, and per
// line the last price, the goods, its ledger row, the journal row, the goods totals and the
// line. The rows are copies of a sale SaveBill posted (its header, lines, receivable and
// journal), so they have the same columns and about the same size.
class SaleLimit {
public:
    SaleLimit() = default;
    ~SaleLimit();
    SaleLimit(const SaleLimit&) = delete;
    SaleLimit& operator=(const SaleLimit&) = delete;

    // Opens the file and takes the sale (type 112, header id) as the template. Empty on success,
    // else the reason.
    QString open(const QString& file, int templateSaleId);
    // Posts one more copy of the template sale in one transaction; false on any failure.
    bool post();
    int lines() const { return int(lines_.size()); }

private:
    struct Row {
        std::vector<std::string> columns;
        std::vector<sqlite3_value*> values; // copies, bound as they are
    };
    struct Line {
        int goods = 0;
        int depot = 0;
        double qty = 0;
        double price = 0;
    };
    sqlite3_stmt* prepare(const char* sql);
    // The rows of a SELECT with one bound id, column values copied.
    std::vector<Row> readRows(const char* sql, long long id);
    // INSERT of every column of the row but ID.
    sqlite3_stmt* insertFor(const char* table, const Row& row);
    // Binds the row's values but ID; columns named in set get the given value instead.
    static bool bindRow(sqlite3_stmt* s, const Row& row, const std::vector<std::pair<std::string, double>>& set);

    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    Row header_, receivable_;
    std::vector<Row> lineRows_, journalRows_;
    std::vector<Line> lines_;
    int customer_ = 0, bank_ = 0;
    double total_ = 0, paid_ = 0;
    long long serial_ = 0;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *rollback_ = nullptr, *readSerial_ = nullptr, *writeSerial_ = nullptr,
                 *maxId_ = nullptr, *insertHeader_ = nullptr, *bankUpdate_ = nullptr, *partnerMode_ = nullptr,
                 *insertReceivable_ = nullptr, *partner_ = nullptr, *lastPrice_ = nullptr, *goods_ = nullptr,
                 *ledgerRow_ = nullptr, *ledgerUpdate_ = nullptr, *insertJournal_ = nullptr, *goodsUpdate_ = nullptr,
                 *insertLine_ = nullptr;
};
