#pragma once
#include "app/result.h"
#include "dataimport/importfields.h"
#include "dataimport/sourcetable.h"

// Appends goods, customers or suppliers from a source table, through the editors' own checks
// (code and name required, codes unique, units …), in one transaction.

// What becomes of a row whose code is already in the books.
enum class ExistingCode {
    Skip,   // the books keep their row; the source row is counted as skipped
    Update, // the matched fields of the books' row take the source's values
};

struct ImportOptions {
    ExistingCode existing = ExistingCode::Skip;
    bool createLookups = false; // units, categories and areas not yet in the books are added
};

// A source row that cannot be imported, with its number in the source and the reason.
struct RefusedRow {
    int row = 0;
    QString reason;
    QVariantList values; // the source row as read
    QString missingLookup; // refused only for naming basic data the books lack: its kind (计量单位 …)
    QString lookupValue;   // … and the name it gave
};

// A name of basic data (unit, category, area) the books lack, and how many rows give it.
struct MissingLookup {
    QString kind; // 计量单位, 商品分类, 地区
    QString value;
    int rows = 0;
};

struct ImportOutcome {
    int added = 0;
    int updated = 0;
    int skipped = 0;
    QVector<RefusedRow> refused; // when not empty, nothing was written
};

// Checks every row, and only when none is refused writes them all in one transaction
// (ShowProgress runs meanwhile). mapping gives for each destination field (ImportFields order)
// the source column feeding it, -1 for none. A refusal of the whole run (no name column, a
// failed write) comes back as the failure; refused rows come back in the outcome.
ResultOf<ImportOutcome> ImportRows(ImportTarget target, const SourceTable& table, const QVector<int>& mapping,
                                   const ImportOptions& options);

// Writes the refused rows with their row numbers and reasons to an .xlsx or .csv file (by the
// path's extension; anything else gets .xlsx).
Result ExportRefusedRows(const SourceTable& table, const QVector<RefusedRow>& refused, const QString& path);

// The one-line report of a run: "新增 3 条，更新 1 条，跳过 2 条。"
QString ImportSummary(const ImportOutcome& outcome);

// The refused rows' missing basic data, one entry per name in the order first met (creating
// them, ImportOptions::createLookups, lets those rows in).
QVector<MissingLookup> MissingLookups(const ImportOutcome& outcome);
