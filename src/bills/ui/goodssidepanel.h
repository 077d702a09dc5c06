#pragma once
#include "app/billtype.h"
#include <QWidget>

class BillRecord;
class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class RowSet;

// The goods panel beside a trade bill's lines: a find box and a list of the goods in use, or
// of those the counterpart already had, with their last price. Enter in the find box goes to
// the list, Enter or a double click there hands the goods to the editor. Its switch ("<<<" /
// ">>>") opens and closes it.
class GoodsSidePanel : public QWidget {
    Q_OBJECT
public:
    GoodsSidePanel(BillType billType, const BillRecord& header, QWidget* parent = nullptr);

    QPushButton* toggleButton() const { return toggle_; }
    QLineEdit* findBox() const { return findBox_; }
    // 全部商品 or 已购商品
    QComboBox* goodsKindBox() const { return goodsKind_; }
    DataGrid* grid() const { return grid_; }

    // Opens or closes the panel; opened, it lists afresh and takes the focus.
    void toggle();
    // Lists the goods for the find box's word (when open).
    void refresh();
    // The cursor back into the find box, its word selected for the next search.
    void focusFindBox();

signals:
    // The user chose a goods; with the keyboard, the editor goes on to its quantity.
    void goodsChosen(int goodsId, bool byKeyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupColumns();
    void showBoughtColumns(bool bought);
    void choose(bool byKeyboard);

    BillType billType_;
    const BillRecord& header_;
    QPushButton* toggle_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QComboBox* goodsKind_ = nullptr;
    DataGrid* grid_ = nullptr;
    RowSet* goods_ = nullptr;
};
