#pragma once
#include "app/ui/baseform.h"

class QPushButton;
class QToolButton;
class QVBoxLayout;
class RowSet;

// The base of the master data editors ("基本资料编辑窗口基类"): edits the current row of a
// record set that the list has appended or positioned. "保存新增(&A)" (F11) saves and starts
// the next row, "保存退出(&S)" (F10) saves and closes, "取消退出(&Q)" and Esc drop the row's
// changes and close; the arrow buttons save and move. A save that the database refuses shows
// message 12 and keeps the editor open.
class BaseEdit : public BaseForm {
    Q_OBJECT
public:
    explicit BaseEdit(QWidget* parent = nullptr);

    void setDataSet(RowSet* rs);
    RowSet* dataSet() const { return rows_; }

    QPushButton* saveAddButton() const { return saveAddButton_; }
    QPushButton* saveExitButton() const { return saveExitButton_; }

    bool saveAndAdd();
    bool saveAndClose();
    void cancel();
    void reject() override;

protected:
    enum class PostResult { Saved, Failed, Refused };
    // The editors' own fields sit in this layout, above the buttons.
    QVBoxLayout* editArea() const { return editArea_; }
    // Copies the current row into the fields, and the fields into the row.
    virtual void loadFields() {}
    virtual void storeFields() {}
    // Writes the row; Refused means the editor has already told the user why.
    virtual PostResult postRow();
    // After "保存新增(&A)" started the next row.
    virtual void rowStarted() {}
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool save();
    void move(int how);
    void dropPending();

    RowSet* rows_ = nullptr;
    QVBoxLayout* editArea_;
    QPushButton* saveAddButton_;
    QPushButton* saveExitButton_;
    QPushButton* cancelButton_;
    QToolButton* firstButton_;
    QToolButton* priorButton_;
    QToolButton* nextButton_;
    QToolButton* lastButton_;
};
