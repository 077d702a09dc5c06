#pragma once
#include "app/billtype.h"
#include "bills/billrecord.h"
#include <QWidget>
#include <array>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The header panel of the warehouse and production bill editors: date and number, and the
// boxes the kind has — the warehouse (a transfer's receiving one), a transfer's sending
// warehouse, a material bill's employee and department, a count's goods category with the
// button that lists the warehouse's goods, a production bill's product, quantity, kind of
// work and department. Each box with a picker picks into the editor's header record.
class StockBillHeader : public QWidget {
    Q_OBJECT
public:
    enum Box { BillDate, BillCode, Depot, Depot2, DrawPerson, Dept, Category, Product, Number, BoxCount };

    StockBillHeader(BillType billType, BillRecord& header, QWidget* parent = nullptr);

    QLineEdit* box(Box b) const { return boxes_[b]; }
    QLabel* label(Box b) const { return labels_[b]; }
    bool hasBox(Box b) const { return boxes_[b] != nullptr; }
    QToolButton* pickButton(Box b) const { return buttons_[b]; }
    QComboBox* workTypeBox() const { return workType_; }
    // 盘点表: the count's sheet of the warehouse's goods
    QPushButton* sheetButton() const { return sheet_; }
    // The goods category a count's sheet is limited to; empty for all.
    QString category() const;

    void setEditable(bool on);
    // Shows the header record (names of the warehouses, persons, product).
    void showHeader();
    // The boxes' values into the record about to be saved.
    void collect(BillRecord& h) const;
    // A shown box left empty: "<label>不能为空" and the cursor there; false then.
    bool checkFilled(Box b);
    void pick(Box b);

signals:
    void depotChosen(int depotId);
    void productChosen(int goodsId);
    void workTypeChosen(int workType);
    void sheetWanted();
    // Enter in the last box: on to the lines.
    void linesWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addBox(Box b, const QString& caption, int row, int column, bool picker);
    Box boxOf(QObject* o) const;

    BillType billType_;
    BillRecord& header_;
    bool editable_ = true;
    QGridLayout* layout_ = nullptr;
    std::array<QLineEdit*, BoxCount> boxes_{};
    std::array<QLabel*, BoxCount> labels_{};
    std::array<QToolButton*, BoxCount> buttons_{};
    QComboBox* workType_ = nullptr;
    QPushButton* sheet_ = nullptr;
};
