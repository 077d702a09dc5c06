/*
 * Tests the shared behaviour of BaseForm dialogs and BaseMdiForm child windows. Enter moves focus
 * to the next edit and wraps, Esc closes, F9 goes through the menu command handler, and F8 locks
 * and asks for a password. With OperationLogEnabled, open and close rows are written to Operation
 * under the window title. With UserStyleEnabled, SysIni colours and BorderStyle restyle the
 * window, its edits and its grid headers. SetFormLocked toggles editing, and the ColorBitBtn and
 * BorderLabel widgets are checked by the pixels they paint.
 */
#include "app/appstate.h"
#include "app/colortext.h"
#include "app/commanddispatch.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/ui/basemdiform.h"
#include "app/ui/baseform.h"
#include "app/ui/borderlabel.h"
#include "app/ui/colorbitbtn.h"
#include "app/ui/userstyle.h"
#include "support/fixture.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Three edits then a grid; the grid takes no focus, so Enter cycles through the edits alone. Its
// title is the text the operation log is written under.
class Dialog : public BaseForm {
public:
    Dialog()
    {
        setWindowTitle(QStringLiteral("测试窗口"));
        auto* lay = new QVBoxLayout(this);
        for (QLineEdit** e : {&a, &b, &c}) {
            *e = new QLineEdit(this);
            lay->addWidget(*e);
        }
        grid = new QTableView(this);
        grid->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(grid);
    }
    QLineEdit* a;
    QLineEdit* b;
    QLineEdit* c;
    QTableView* grid;
};

// Only edit a is attached to Enter handling; b is left out to show that a child window moves focus
// only from attached edits.
class Child : public BaseMdiForm {
public:
    Child()
    {
        auto* lay = new QVBoxLayout(this);
        a = new QLineEdit(this);
        b = new QLineEdit(this);
        lay->addWidget(a);
        lay->addWidget(b);
        attachEnterKey(a);
    }
    QLineEdit* a;
    QLineEdit* b;
};

// Counts log rows for the test dialog's title with a given action text; the Opration column name
// is used as it stands.
int logRows(const QString& action)
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Operation WHERE Opration=? AND Mode=?"),
                       {QStringLiteral("测试窗口"), action}).toInt();
}
}

using BaseFormTest = ProgramFolderTest;

TEST_F(BaseFormTest, EnterMovesOnAndWrapsEscCloses)
{
    Dialog dlg;
    dlg.show();
    dlg.a->setFocus();
    QTest::keyClick(dlg.a, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.b);
    QTest::keyClick(dlg.b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dlg.focusWidget(), dlg.c);
    // From the last edit, Enter wraps round to the first.
    QTest::keyClick(dlg.c, Qt::Key_Return); // the last field goes round to the first
    EXPECT_EQ(dlg.focusWidget(), dlg.a);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(dlg.a, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    // Esc closes the dialog with a Rejected result.
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
}

TEST_F(BaseFormTest, F9RunsTheScreenLockCommandAndF8LocksDirectly)
{
    std::vector<int> ran;
    // The handler records tags instead of running them. It is cleared afterwards so later tests
    // see no handler.
    SetMenuCommandHandler([&](int tag) { ran.push_back(tag); return true; });
    Dialog dlg;
    dlg.show();
    QTest::keyClick(dlg.a, Qt::Key_F9);
    EXPECT_EQ(ran, std::vector<int>{kTagLock});
    SetMenuCommandHandler(nullptr);

    ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin) VALUES (1,'0000','系统管理员',1)"));
    App().CurrentUserId = 1;
    // The scripted prompter answers the password request with an empty string; an empty list after
    // F8 shows that the lock asked for it.
    prompter().inputs = {QString()}; // no password: the empty entry unlocks
    QTest::keyClick(dlg.a, Qt::Key_F8);
    EXPECT_TRUE(prompter().inputs.empty());
}

TEST_F(BaseFormTest, OperationLogWritesOpenAndCloseRows)
{
    // Each pass clears Operation first, so the counts cover one dialog's life: none with logging
    // off, one open and one close row with it on.
    for (bool logging : {false, true}) {
        ExecSQL(QStringLiteral("DELETE FROM Operation"));
        App().OperationLogEnabled = logging;
        {
            Dialog dlg;
            dlg.show();
            // The open row is written when the dialog is shown, before it closes.
            EXPECT_EQ(logRows(QStringLiteral("打开")), logging ? 1 : 0);
            dlg.close();
        }
        EXPECT_EQ(logRows(QStringLiteral("打开")), logging ? 1 : 0);
        EXPECT_EQ(logRows(QStringLiteral("退出")), logging ? 1 : 0);
        EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Operation")).toInt(), logging ? 2 : 0);
    }
}

// UserStyleEnabled × BorderStyle: background, edit frames and grid titles.
TEST_F(BaseFormTest, UserStyleTable)
{
    // One colour by name, one as a $ BGR number and one by name. $0000FFFF reads as yellow, which
    // the header check finds as #ffff00.
    WriteSysIni(QStringLiteral("FormColor"), QStringLiteral("clMoneyGreen"));
    WriteSysIni(QStringLiteral("GridColor"), QStringLiteral("$0000FFFF"));
    WriteSysIni(QStringLiteral("BorderColor"), QStringLiteral("clRed"));
    // Style 1 gives edits a flat one-pixel border and the grid flat titles, style 0 only the white
    // edit background, and style 7 leaves edits alone. The header colour follows UserStyleEnabled
    // whatever the style.
    const struct { bool enabled; const char* style; quint32 background; bool flat; bool styled; } cases[] = {
        {false, "0", kStandardFormColor, false, false},
        {false, "1", kStandardFormColor, false, false},
        {true, "0", 0xFFC0DCC0, false, true},
        {true, "1", 0xFFC0DCC0, true, true},
        {true, "7", 0xFFC0DCC0, false, false}, // other styles leave edits alone
    };
    for (const auto& c : cases) {
        WriteSysIni(QStringLiteral("BorderStyle"), QLatin1String(c.style));
        App().UserStyleEnabled = c.enabled;
        Dialog dlg;
        dlg.show();
        SCOPED_TRACE(std::string(c.style) + (c.enabled ? " on" : " off"));
        EXPECT_EQ(dlg.palette().color(QPalette::Window).rgba(), c.background);
        const QString sheet = dlg.a->styleSheet();
        EXPECT_EQ(sheet.contains(QStringLiteral("border: 1px solid #ff0000")), c.flat);
        EXPECT_EQ(sheet.contains(QStringLiteral("background-color: white")), c.styled);
        EXPECT_EQ(dlg.grid->property("flatTitles").toBool(), c.flat);
        EXPECT_EQ(dlg.grid->horizontalHeader()->styleSheet().contains(QStringLiteral("#ffff00")), c.enabled);
    }
}

TEST_F(BaseFormTest, ChildWindowEnterOnlyFromAttachedEditsEscCloses)
{
    // QPointer turns null when the window is deleted, which is how the test sees it free itself.
    QPointer<Child> w = new Child;
    w->show();
    w->a->setFocus();
    QTest::keyClick(w->a, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->b);
    QTest::keyClick(w->b, Qt::Key_Return); // not attached: stays
    EXPECT_EQ(w->focusWidget(), w->b);
    QTest::keyClick(w->b, Qt::Key_Escape);
    // The closed child deletes itself later; posted deferred deletes must be run before the
    // pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()); // freed itself
}

TEST_F(BaseFormTest, LockedFormsDisableEditsAndSelectRows)
{
    Dialog dlg;
    dlg.show();
    // Locking disables the edits and turns the grid into read-only row selection; unlocking
    // restores item selection and editing.
    SetFormLocked(&dlg, true);
    EXPECT_FALSE(dlg.a->isEnabled());
    EXPECT_EQ(dlg.grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(dlg.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    SetFormLocked(&dlg, false);
    EXPECT_TRUE(dlg.c->isEnabled());
    EXPECT_EQ(dlg.grid->selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_NE(dlg.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(BaseFormTest, ColourButtonAndBorderLabelPaint)
{
    Dialog dlg;
    auto* btn = new ColorBitBtn(QStringLiteral("确定(&Y)"), &dlg);
    auto* lbl = new BorderLabel(QStringLiteral("欢迎"), &dlg);
    dlg.show();
    // Without its own colour, the button face takes the window background.
    EXPECT_EQ(btn->faceColor(), dlg.palette().color(QPalette::Window)); // the window's colour by default
    btn->setFaceColor(Qt::green);
    btn->setShape(ColorBitBtn::Ellipse);
    btn->resize(80, 30);
    const QImage face = btn->grab().toImage();
    // The ellipse is painted with the face colour in the middle but not in the corners.
    EXPECT_EQ(face.pixelColor(40, 15).green(), 255); // the middle is the face colour
    EXPECT_NE(face.pixelColor(1, 1), QColor(Qt::green)); // an ellipse leaves the corners
    lbl->resize(60, 20);
    lbl->setBorder(true);
    lbl->setBorderColor(Qt::red);
    lbl->setBorderWidth(2);
    const QImage framed = lbl->grab().toImage();
    // A 2-pixel red border covers the label's top row.
    EXPECT_EQ(framed.pixelColor(30, 0), QColor(Qt::red));
}
