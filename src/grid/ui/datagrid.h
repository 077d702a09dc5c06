#pragma once
#include "grid/gridfooter.h"
#include <QSet>
#include <QTableView>

class RowSet;
class RowSetModel;
class GridFooterBar;
class QTimer;

// The grid every list and editor shows its rows in: a table over a RowSet with a footer row
// kept under the columns while they scroll, move and resize; titles that sort on a click;
// banded rows; multi-row marking that remembers the order in which rows were marked; and the
// user's stored column layout under the grid number.
class DataGrid : public QTableView {
    Q_OBJECT
    // The footer texts by logical column, for printing.
    Q_PROPERTY(QStringList footerValues READ footerValues)
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setRowSet(RowSet* rs);
    RowSet* rowSet() const;
    RowSetModel* gridModel() const { return model_; }

    // Columns in the model's (logical) order; setColumns also resets the visual order to it.
    void setColumns(const QVector<GridColumn>& columns);
    QVector<GridColumn> columns() const; // with the present widths and visibility
    QVector<GridColumn> columnsInVisualOrder() const;
    int columnOfField(const QString& field) const;
    // The program's own columns, to which a stored layout is applied and "初始设置" returns.
    void setDefaultColumns(const QVector<GridColumn>& columns) { defaults_ = columns; }
    const QVector<GridColumn>& defaultColumns() const { return defaults_; }

    // Footers per column (logical order); an empty list or all None hides the footer row.
    void setFooters(const QVector<FooterDef>& footers);
    const QVector<FooterDef>& footers() const { return footers_; }
    QVector<FooterDef> footersInVisualOrder() const;
    bool hasFooter() const;
    QString footerText(int column) const;
    QStringList footerValues() const;
    QRect footerCellRect(int column) const; // in the grid's coordinates
    QWidget* footerBar() const;

    void setSignRule(const SignRule& rule);
    // Columns of these fields are painted as ledger amounts, each as wide as its largest amount
    // needs when the grid is filled, unless the user made it narrower.
    void setLedgerAmountFields(const QStringList& fields);

    // Widens the shown columns to their titles and the texts of the first maxRows rows (a list's
    // first show); never narrows one.
    void fitColumnsToContents(int maxRows = 500);

    // The grid number under which column moves and resizes are stored for the user; 0 stores
    // nothing.
    void setGridNumber(int n) { gridNumber_ = n; }
    int gridNumber() const { return gridNumber_; }
    void setSortMarking(bool on) { sortMarking_ = on; }
    bool sortMarking() const { return sortMarking_; }

    // Marked rows in the order the user marked them.
    QList<int> markedRows() const { return marked_; }

    // Writes the layout now when a save is waiting (moves and resizes are stored shortly after).
    void flushLayout();

signals:
    void titleClicked(int column);

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class GridFooterBar;
    void applyPlainColours();
    void markSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void layoutChanged();
    void applyLedgerDelegates();
    // Widens the ledger columns to their largest amount, except those the user made narrower.
    void fitLedgerColumns();

    RowSetModel* model_;
    GridFooterBar* footer_;
    QTimer* saveTimer_;
    QVector<GridColumn> defaults_;
    QVector<FooterDef> footers_;
    QStringList ledgerFields_;
    QSet<QString> narrowedFields_; // ledger columns the user sized: never widened for him
    QList<int> marked_;
    int gridNumber_ = 0;
    bool sortMarking_ = true;
    bool applying_ = false;
    bool inGeometry_ = false;
};
