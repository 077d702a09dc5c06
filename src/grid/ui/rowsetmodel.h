#pragma once
#include "grid/gridcolumn.h"
#include <QAbstractTableModel>
#include <QPointer>
#include <functional>

class RowSet;

// Shows a RowSet through a list of grid columns: display formats by token (N quantity, P price),
// read-only columns, check-box columns storing 1/0, the row number for RecNo, returns negative
// where the sign rule says, and row banding.
class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowSetModel(QObject* parent = nullptr);

    void setRowSet(RowSet* rs);
    RowSet* rowSet() const { return rs_; }
    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int i) { return columns_[i]; }
    int columnOfField(const QString& field) const;
    void setSignRule(const SignRule& rule);
    const SignRule& signRule() const { return sign_; }
    void setBanding(bool on);
    void setReadOnly(bool on); // the whole grid
    // Per-cell read-only test and row colour, for windows with their own rules.
    void setCellReadOnly(std::function<bool(int row, int column)> test) { cellReadOnly_ = std::move(test); }
    void setRowBackground(std::function<QVariant(int row)> colour) { rowBackground_ = std::move(colour); }
    void setRowForeground(std::function<QVariant(int row)> colour) { rowForeground_ = std::move(colour); }
    // A check of a typed value before it enters the row set: empty accepts, else the reason.
    // A refused value (and text typed into a number column) leaves the cell as it was and is
    // reported through editRefused.
    void setCellCheck(std::function<QString(int row, const QString& field, const QVariant& value)> check)
    {
        cellCheck_ = std::move(check);
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

signals:
    void editRefused(const QModelIndex& index, const QString& reason);

private:
    void rowSetReset();
    QPointer<RowSet> rs_;
    QVector<GridColumn> columns_;
    SignRule sign_;
    bool banding_ = true;
    bool readOnly_ = false;
    std::function<bool(int, int)> cellReadOnly_;
    std::function<QVariant(int)> rowBackground_;
    std::function<QVariant(int)> rowForeground_;
    std::function<QString(int, const QString&, const QVariant&)> cellCheck_;
};
