#pragma once
#include <QWidget>
#include <functional>

class QLineEdit;
class QMenu;

// The base of every child window of the main window ("MDI窗口基类"): standard background and
// user colours, Esc closes, Enter moves on only from the edits a window attaches, the print
// pop-up menu, the optional operation log. Frees itself when closed. commandTag() is the tag
// the window was opened for; the main window finds open windows by it.
class BaseMdiForm : public QWidget {
    Q_OBJECT
public:
    explicit BaseMdiForm(QWidget* parent = nullptr);
    ~BaseMdiForm() override;

    int commandTag() const { return tag_; }
    void setCommandTag(int tag) { tag_ = tag; }
    QMenu* printMenu() const { return printMenu_; }
    // Closes the window (and its frame in the main window).
    void closeForm();

protected:
    // Enter in this edit moves the focus to the next control.
    void attachEnterKey(QWidget* edit);
    // The print pop-up menu: 1 打印报表, 2 打印预览, 3 预设格式(一), 4 预设格式(二), 5 自定义打印.
    // Prints this window under its command's rights and its caption as the report name.
    virtual void printReport(int tag);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    int tag_ = 0;
    bool logged_ = false;
    bool styled_ = false;
    QMenu* printMenu_;
};

// Printing a child window is the report part's job: it installs the handler that the print
// pop-up menu calls with the window and the menu item's tag. Without one, printing does nothing.
using ChildPrintHandler = std::function<void(BaseMdiForm* form, int menuTag)>;
void SetChildPrintHandler(ChildPrintHandler handler);
