#pragma once
#include "app/ui/basemdiform.h"
#include "bills/billdocument.h"

class BillLineDelegate;
class DataGrid;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class RowSet;

// The common window of the bill editors ("单据编辑窗口基类"): toolbar, header panel, line
// grid with footers and memo panel; the bill being edited (header) and its lines (a RowSet
// with the goods' display fields); navigation, line filling and arithmetic through the core,
// the checks before posting, the save question and the close question. The concrete editor
// adds its header boxes to headerLayout(), loads and shows its bill and runs the save.
class BillEditBase : public BaseMdiForm {
    Q_OBJECT
public:
    explicit BillEditBase(QWidget* parent = nullptr);
    ~BillEditBase() override;

    // Editor state
    int BillType = 0;
    int BillId = 0;
    int SaveMode = 0;
    bool Saved = false;
    QString HeaderTable, LineTable;
    QString DefDepotId, DefDepotName;
    bool PriceCan0 = false, NumberCan0 = false, BillSavePrint = false, GoodsNames = false;
    int CustomerKind = 0;

    const BillDocument& bill() const { return doc_; }
    RowSet* lines() const { return lines_; }
    DataGrid* gridMain() const { return GridMain; }
    QPushButton* button(const QString& objectName) const;
    QLineEdit* personBox() const { return edtPerson; }
    QLineEdit* memoBox() const { return edtMemo; }
    // The bill as it would be saved now: header with the boxes' values, the lines that name
    // goods, the saved lines deleted in the window.
    BillDocument currentDocument();

signals:
    // The window is closing; whether a save succeeded in it.
    void formClosed(bool saved);

protected:
    QGridLayout* headerLayout() const { return headerLayout_; }
    QLabel* titleLabel() const { return lblTitle; }
    // The line grid's row; an editor may add a panel beside the grid.
    QSplitter* lineSplitter() const { return lineSplitter_; }
    BillDocument& doc() { return doc_; }

    void SetEditorTitle();
    bool SetupLineColumns(int billType);
    // The line query of a kind (the bill id bound), with the goods' and warehouses' names;
    // sets LineTable. The header is read whole through LoadBillDocument.
    QString BillQuery(int billType);
    // Fills the current line from a goods (blank id clears the goods fields).
    void FillLineFromGoods(const QString& goodsId);
    // Proposes the price of a goods for the bill's counterpart; sets the line's rebate (and,
    // with several goods names, the counterpart's code and name).
    double DefaultPrice(int goodsId, int customerId);
    // The price list dialog; empty text when nothing was chosen.
    QString ChooseGoodsPrice(int billType, int customerId, int goodsId);
    void RecalcLine();
    // The checks before posting; 0 when the lines pass, else 1 after showing the problem.
    int ValidateLines(int mode);
    bool ImportFromBill(int sourceType, int sourceId);
    bool PrintAllowed();
    // Puts goods into the current line (or new lines for several ids): fill, price, amounts.
    void EnterGoods(const QString& ids);

    // Steps 1-3 of loading: the header (saved or new) and the lines. False after telling the
    // user when the bill cannot be read.
    bool LoadBillBuffers();
    // The lock routine of the editors: editable when new or not posted/reversed (and allowed).
    void LockBill(bool editable);
    bool isEditable() const { return editable_; }
    // Header total from the lines.
    void UpdateBillTotal();
    // The concrete editor's header values into the bill before saving or checking.
    virtual void collectHeader(BillRecord& header) { (void)header; }
    // After the lines' sum changed.
    virtual void billTotalChanged() {}
    // The concrete editor's load (buffers, display, lock).
    virtual void loadBill() = 0;
    // Saves through the posting engine with SaveMode; on success Saved, BillId and the
    // after-save setting. True when saved.
    bool SaveDocument();

    // Handlers of the base
    virtual void bbNewClick();
    virtual void bbPriorClick();
    virtual void bbNextClick();
    virtual void bbAddClick();
    virtual void bbDelClick();
    virtual void bbSetColClick();
    virtual void bbExcelClick();
    virtual void bbImputBillClick();
    virtual void bbSaveClick(); // the save question
    virtual void bbExitClick();
    virtual void edtPersonDblClick();
    virtual void GridMainEditButtonClick() {}
    virtual void GridMainKeyDown(QKeyEvent* e, bool& handled);
    virtual void GridMainCellCommitted(int row, const QString& field) { (void)row; (void)field; }
    virtual void GridMainEnterKey() {}
    void printReport(int tag) override;

    void closeEvent(QCloseEvent* e) override; // FormCloseQuery
    void keyPressEvent(QKeyEvent* e) override; // FormKeyDown
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Current line helpers
    int currentLine() const;
    QString currentField() const;
    void focusCell(int row, const QString& field);
    void appendLine();

    DataGrid* GridMain = nullptr;
    BillLineDelegate* delegate_ = nullptr;
    QLineEdit* edtPerson = nullptr;
    QLineEdit* edtMemo = nullptr;

private:
    void buildWindow();
    QPushButton* addToolButton(const QString& name, const QString& caption);
    void openEmptyLines();

    BillDocument doc_;
    RowSet* lines_ = nullptr;
    QGridLayout* headerLayout_ = nullptr;
    QSplitter* lineSplitter_ = nullptr;
    QLabel* lblTitle = nullptr;
    bool editable_ = true;
};
