#pragma once
#include "app/billtype.h"
#include "app/result.h"
#include "app/ui/basemdiform.h"
#include "bills/billcheck.h"
#include "bills/billdocument.h"
#include <array>

struct BillKind;
class BillLineGrid;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class RowSet;

// The buttons of the editors' toolbar.
enum class BillAction { New, Prior, Next, Add, Delete, SetColumns, Import, Export, Save, Print, Exit, Count };

// The common window of the bill editors ("单据编辑窗口基类"): toolbar, header panel, line grid
// with footers, person and memo row; the bill being edited and its lines.
//
// What an editor offers the rest of the program is small:
//   loadBill(type, id)  shows a saved bill, or a new one for id 0;
//   saveBill(mode)      checks and saves the bill as the window shows it (BillSaved, BillPosted
//                       or BillDraft), returning the refusal instead of showing it;
//   saved(type, id)     is emitted after every successful save.
// A concrete editor puts its header boxes into headerLayout(), implements showBill() (read
// the bill, show it, lock it) and collectHeader(), and may refine save() (the toolbar's save
// with its question) and the line handlers. Everything else is for the editors themselves.
class BillEditBase : public BaseMdiForm {
    Q_OBJECT
public:
    explicit BillEditBase(QWidget* parent = nullptr);
    ~BillEditBase() override;

    void loadBill(BillType billType, int billId);
    Result saveBill(int mode);

    BillType billType() const { return billType_; }
    int billId() const { return billId_; }
    // Whether a save succeeded in this window.
    bool isSaved() const { return saved_; }

    // What the window shows, for its tests and its printing.
    const BillDocument& bill() const { return doc_; }
    RowSet* lines() const { return lines_; }
    BillLineGrid* lineGrid() const { return grid_; }
    QPushButton* button(BillAction action) const { return buttons_[size_t(action)]; }
    QLineEdit* personBox() const { return edtPerson_; }
    QLineEdit* memoBox() const { return edtMemo_; }

signals:
    void saved(int billType, int billId);
    // The window is closing; whether a save succeeded in it.
    void formClosed(bool saved);

protected:
    // Reads the bill (billType(), billId()), shows it and locks it.
    virtual void showBill() = 0;
    // The concrete editor's header values into the bill before saving or checking.
    virtual void collectHeader(BillRecord& header) { (void)header; }
    // After the lines' sum changed.
    virtual void billTotalChanged() {}
    // Puts the cursor where a check found the bill wrong; the base knows the lines.
    virtual void focusProblem(const BillProblem& problem);
    // A row the user opened but gave nothing the bill keeps (goods lines: no goods).
    virtual bool isBlankLine(int row) const;
    // The editor's own rules for the bill about to be saved, after the catalogue's checks.
    virtual Result checkBeforeSave(const BillDocument& d, int mode)
    {
        (void)d;
        (void)mode;
        return Result::success();
    }
    // The field a new line starts in.
    virtual QString firstLineField() const { return QStringLiteral("GoodsCode"); }

    // The toolbar
    virtual void save(); // the question, then saveBill; the refusal shown
    virtual void importBill();
    // The line grid
    virtual void pickForCell() {}
    virtual void cellCommitted(int row, const QString& field) { (void)row; (void)field; }
    virtual void enterInLines() {}

    QGridLayout* headerLayout() const { return headerLayout_; }
    // The line grid's row; an editor may add a panel beside the grid.
    QSplitter* lineSplitter() const { return lineSplitter_; }
    BillDocument& doc() { return doc_; }
    const BillKind* kind() const;
    // The type the window is built for, before the first loadBill.
    void setBillType(BillType type) { billType_ = type; }
    bool isEditable() const { return editable_; }
    const QString& defaultDepotId() const { return defDepotId_; }
    const QString& defaultDepotName() const { return defDepotName_; }
    // The warehouse new lines go to (a warehouse editor's chosen header warehouse).
    void setDefaultDepot(const QString& id, const QString& name)
    {
        defDepotId_ = id;
        defDepotName_ = name;
    }

    void setEditorTitle();
    bool setupLineColumns();
    // The header (saved or new) and the lines. False after telling the user when the bill
    // cannot be read.
    bool loadBillBuffers();
    // Editable when new or not posted/reversed (and allowed): buttons, boxes, grid.
    void lockBill(bool editable);
    // The bill as it would be saved now: header with the boxes' values, the lines that name
    // goods, the saved lines deleted in the window.
    BillDocument currentDocument();
    void updateBillTotal();
    // Asks how to save (post, draft, cancel); kinds that are never posted are saved without
    // the question. 0 for cancel.
    int askSaveMode();
    // The checks before posting; false after showing the problem with the cursor on it.
    bool checkForPosting();

    // The lines
    int currentLine() const;
    QString currentField() const;
    void focusCell(int row, const QString& field);
    void appendLine();
    // Fills the current line from a goods (blank id clears the goods fields).
    void fillLineFromGoods(const QString& goodsId);
    // Proposes the price of a goods for the bill's counterpart; sets the line's rebate (and,
    // with several goods names, the counterpart's code and name).
    double defaultPrice(int goodsId, int customerId);
    // The price list dialog; empty text when nothing was chosen.
    QString chooseGoodsPrice(int goodsId);
    // Recomputes the current line's amounts; editedField is what the user typed (a quantity or
    // price typed in the second unit moves the base figures first).
    void recalcLine(const QString& editedField = QString());
    // The line's unit changed: the base unit takes the proposed price, the second unit its own
    // second-unit price (or the base price times the scale).
    void lineUnitChanged();
    // The units a line may be entered in: the base unit and, when the goods has one, the second.
    QStringList lineUnits(int row) const;
    // Puts goods into the current line (or new lines for several ids): fill, price, amounts.
    void enterGoods(const QString& ids);
    // Copies the lines (and counterpart, order number) of another bill into this new one.
    bool importFromBill(BillType sourceType, int sourceId);
    bool printAllowed();

    void printReport(int tag) override;
    void closeEvent(QCloseEvent* e) override; // the close question
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void addLine();
    void deleteLine();
    void pickPerson();
    // The line of a problem (1-based among the lines that name goods) as a row of the grid.
    int rowOfLine(int line) const;

    BillType billType_ = BillType::None;
    int billId_ = 0;
    bool saved_ = false;
    bool editable_ = true;
    bool savePrintsOnly_ = false; // a new bill is printed only once saved
    bool goodsNames_ = false;     // goods carry the counterpart's own names and codes
    QString defDepotId_, defDepotName_;
    BillDocument doc_;
    RowSet* lines_ = nullptr;
    BillLineGrid* grid_ = nullptr;
    std::array<QPushButton*, size_t(BillAction::Count)> buttons_{};
    QGridLayout* headerLayout_ = nullptr;
    QSplitter* lineSplitter_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QLineEdit* edtPerson_ = nullptr;
    QLineEdit* edtMemo_ = nullptr;
};
