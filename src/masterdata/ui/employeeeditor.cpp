/*
 * Edits the personnel fields of one employee row on two tabs of labelled boxes, a sex combo, two
 * check boxes and a memo. Every box is registered with a FieldBinder, which fills the boxes in
 * loadFields and writes changed values back in storeFields. storeFields keeps the binder's first
 * error message, and postRow then either shows that message or saves through SaveEmployee.
 * rowStarted gives a new row the next Person ID. Leaving the name box recomputes the pinyin code,
 * and the department and native place boxes open a picker on a double click.
 */
#include "masterdata/ui/employeeeditor.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "masterdata/employeerecord.h"
#include "masterdata/masterkind.h"
#include "masterdata/pinyin.h"
#include "masterdata/ui/editorboxes.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

EmployeeEditor::EmployeeEditor(RowSet* employees, QWidget* parent) : BaseEdit(parent)
{
    setObjectName(QStringLiteral("frmBasePerson"));
    setWindowTitle(QStringLiteral("基本资料-[员工]"));
    auto* pages = new QTabWidget;
    auto* basic = new QWidget;
    auto* other = new QWidget;
    pages->addTab(basic, QStringLiteral("基本信息"));
    pages->addTab(other, QStringLiteral("其它信息"));
    editArea()->addWidget(pages);

    auto* g = new QGridLayout(basic);
    // Only the boxes that later methods touch (code, name, pinyin, wage) are kept as members. The
    // others live in locals and are reached only through binder_.
    edtName_ = AddEditorBox(g, 0, 0, QStringLiteral("员工名称："), QStringLiteral("edtName")).edit;
    edtCode_ = AddEditorBox(g, 0, 1, QStringLiteral("员工编号："), QStringLiteral("edtCode")).edit;
    QLineEdit* job = AddEditorBox(g, 1, 0, QStringLiteral("职        务："), QStringLiteral("edtJob")).edit;
    edtPinYin_ = AddEditorBox(g, 1, 1, QStringLiteral("拼音编码："), QStringLiteral("edtPinYin")).edit;
    QLineEdit* dept = AddEditorBox(g, 2, 0, QStringLiteral("部        门："), QStringLiteral("edtDept")).edit;
    QLineEdit* comeDate = AddEditorBox(g, 2, 1, QStringLiteral("入职日期："), QStringLiteral("edtComeDate")).edit;
    QLineEdit* tel = AddEditorBox(g, 3, 0, QStringLiteral("电        话："), QStringLiteral("edtTel")).edit;
    QLineEdit* fax = AddEditorBox(g, 3, 1, QStringLiteral("传        真："), QStringLiteral("edtFax")).edit;
    QLineEdit* mobile = AddEditorBox(g, 4, 0, QStringLiteral("手        机："), QStringLiteral("edtMobile")).edit;
    QLineEdit* mail = AddEditorBox(g, 4, 1, QStringLiteral("电子邮件："), QStringLiteral("edtEMail")).edit;
    QLineEdit* area = AddEditorBox(g, 5, 0, QStringLiteral("籍        贯："), QStringLiteral("edtComeArea")).edit;
    QLineEdit* learning = AddEditorBox(g, 5, 1, QStringLiteral("学        历："), QStringLiteral("edtLearning")).edit;
    QLineEdit* idCard = AddEditorBox(g, 6, 0, QStringLiteral("身份证号："), QStringLiteral("edtIDCard")).edit;
    QLineEdit* birth = AddEditorBox(g, 6, 1, QStringLiteral("生        日："), QStringLiteral("edtBirthDate")).edit;
    // The address spans two pairs, so it takes the whole width of the page.
    QLineEdit* address = AddEditorBox(g, 7, 0, QStringLiteral("现居地址："), QStringLiteral("edtAddress"), {}, 2).edit;
    // wage_ is kept so the event filter can recognise the wage box.
    QLineEdit* wage = wage_ = AddEditorBox(g, 8, 0, QStringLiteral("基本工资："), QStringLiteral("edtWage")).edit;
    auto* sex = new QComboBox;
    sex->setObjectName(QStringLiteral("cbxSex"));
    // The combo is editable, and is bound with comboText, so any typed text is stored, not only
    // the three items.
    sex->setEditable(true);
    sex->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    g->addWidget(new QLabel(QStringLiteral("性        别：")), 8, 2);
    g->addWidget(sex, 8, 3);
    auto* quit = new QCheckBox(QStringLiteral("是否离职"));
    quit->setObjectName(QStringLiteral("chkIfQuit"));
    auto* sale = new QCheckBox(QStringLiteral("是否业务员"));
    sale->setObjectName(QStringLiteral("chkIfSale"));
    g->addWidget(quit, 9, 1);
    g->addWidget(sale, 9, 3);
    g->setRowStretch(10, 1);
    learning->setCompleter(new QCompleter({QStringLiteral("博士"), QStringLiteral("硕士"), QStringLiteral("本科"),
                                           QStringLiteral("大专"), QStringLiteral("中专"), QStringLiteral("高中"),
                                           QStringLiteral("初中")}, learning));
    // The department and native place are picked from their lists or typed freely.
    for (auto [box, kind] : {std::pair{dept, int(Lookup::Department)}, std::pair{area, int(Lookup::Area)}}) {
        // Structured bindings cannot be captured by a lambda in C++17, so they are copied into
        // plain locals first.
        QLineEdit* b = box;
        const int k = kind;
        // The department and native place store the picked name as text; no id is kept.
        OnDoubleClick(b, [this, b, k] { pickInto(b, k); });
        b->setToolTip(QStringLiteral("双击从列表中选择，也可直接输入"));
    }
    // Entering the wage selects it whole, so typing replaces it.
    wage->installEventFilter(this);

    auto* o = new QGridLayout(other);
    QLineEdit* wageAccount = AddEditorBox(o, 0, 0, QStringLiteral("工资账号："), QStringLiteral("edtWageAccount")).edit;
    QLineEdit* address2 = AddEditorBox(o, 1, 0, QStringLiteral("家庭住址："), QStringLiteral("edtAddress2")).edit;
    QLineEdit* tel2 = AddEditorBox(o, 2, 0, QStringLiteral("家庭电话："), QStringLiteral("edtTel2")).edit;
    QLineEdit* post = AddEditorBox(o, 3, 0, QStringLiteral("邮        编："), QStringLiteral("edtPost")).edit;
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("memMemo"));
    memo->setTabChangesFocus(true);
    o->addWidget(new QLabel(QStringLiteral("备        注：")), 4, 0, Qt::AlignTop);
    o->addWidget(memo, 4, 1);

    // The order of registration is the order store checks the boxes, so with bad input the first
    // message concerns the entry date, then the birthday, then the wage.
    binder_.text(edtCode_, QStringLiteral("UserCode"));
    binder_.text(edtName_, QStringLiteral("UserName"));
    binder_.text(job, QStringLiteral("Job"));
    binder_.text(edtPinYin_, QStringLiteral("PinYin"));
    binder_.text(dept, QStringLiteral("Dept"));
    binder_.date(comeDate, QStringLiteral("ComeDate"), QStringLiteral("入职日期："));
    binder_.text(tel, QStringLiteral("Tel"));
    binder_.text(fax, QStringLiteral("Fax"));
    binder_.text(mobile, QStringLiteral("Mobile"));
    binder_.text(mail, QStringLiteral("EMail"));
    binder_.text(area, QStringLiteral("ComeArea"));
    binder_.text(learning, QStringLiteral("Learning"));
    binder_.text(idCard, QStringLiteral("IDCard"));
    binder_.date(birth, QStringLiteral("BirthDate"), QStringLiteral("生        日："));
    binder_.text(address, QStringLiteral("Address"));
    binder_.number(wage, QStringLiteral("Wage"), QStringLiteral("基本工资："));
    binder_.comboText(sex, QStringLiteral("Sex"));
    binder_.check(quit, QStringLiteral("IfQuit"));
    binder_.check(sale, QStringLiteral("IfSale"));
    binder_.text(wageAccount, QStringLiteral("WageAccount"));
    binder_.text(address2, QStringLiteral("Address2"));
    binder_.text(tel2, QStringLiteral("Tel2"));
    binder_.text(post, QStringLiteral("Post"));
    binder_.memo(memo, QStringLiteral("Memo"));

    // editingFinished fires on Enter or when the box loses focus, so the pinyin follows every
    // change of name.
    connect(edtName_, &QLineEdit::editingFinished, this, &EmployeeEditor::nameLeft);
    resize(620, 420);
    setDataSet(employees);
}

void EmployeeEditor::loadFields()
{
    // With no row there is nothing to show, and the boxes keep their last content.
    if (!dataSet() || dataSet()->isEmpty())
        return;
    binder_.load(*dataSet());
    // Code 0000 is the program's own first employee, which the users table also knows by it.
    edtCode_->setEnabled(dataSet()->text(QStringLiteral("UserCode")) != QStringLiteral("0000"));
    // A fresh load starts with no pending input error.
    inputError_.clear();
}

void EmployeeEditor::storeFields()
{
    // postRow reads this. An empty string means every date and number parsed, and that the changed
    // fields were written to the row.
    inputError_ = binder_.store(*dataSet());
}

BaseEdit::PostResult EmployeeEditor::postRow()
{
    if (!inputError_.isEmpty()) {
        ShowMsgBox(inputError_, QStringLiteral("提示"));
        return PostResult::Refused;
    }
    // A row that is being browsed and has no changes is reported as saved without calling
    // SaveEmployee.
    if (dataSet()->state() == RowSet::Browse && dataSet()->rowState(dataSet()->currentRow()) == RowSet::Unchanged)
        return PostResult::Saved;
    // When the save is refused, the focus goes to the name box if the message mentions 名称, and
    // otherwise to the code box.
    if (const Result r = SaveEmployee(*dataSet()); !r) {
        // The caption depends only on whether the message equals SysMsgText(15).
        ShowMsgBox(r.message(), r.message() == SysMsgText(15) ? QStringLiteral("操作失败") : QStringLiteral("提示"));
        (r.message().contains(QStringLiteral("名称")) ? edtName_ : edtCode_)->setFocus();
        return PostResult::Refused;
    }
    return PostResult::Saved;
}

void EmployeeEditor::rowStarted()
{
    // The new ID is one above the current maximum in Person: with a maximum of 57 the row gets 58.
    // The boxes are then reloaded from the row.
    dataSet()->setValue(QStringLiteral("ID"), GetMaxId(QStringLiteral("Person")) + 1);
    loadFields();
    edtName_->setFocus();
}

void EmployeeEditor::nameLeft()
{
    // The pinyin is replaced each time, so a hand edit of the pinyin is lost when the name is left
    // again.
    edtPinYin_->setText(PinYinInitials(edtName_->text()));
}

void EmployeeEditor::pickInto(QLineEdit* box, int kind)
{
    QString id, name;
    // A cancelled pick leaves the box as it was.
    if (PickRecordOf(kind, QStringLiteral("Name1"), &id, &name))
        box->setText(name);
}

bool EmployeeEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The selectAll is queued, so it runs after the focus change has been handled instead of
    // inside it.
    if (event->type() == QEvent::FocusIn) {
        if (watched == wage_)
            QMetaObject::invokeMethod(wage_, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    // The event is always passed on, so the wage box still receives its focus.
    return BaseEdit::eventFilter(watched, event);
}

bool ShowEmployeeEditor()
{
    // With no employee rows, no editor is opened and false is returned.
    RowSet& employees = MasterDataSet(Lookup::Employee);
    if (employees.isEmpty())
        return false;
    EmployeeEditor editor(&employees, QApplication::activeWindow());
    return editor.exec() == QDialog::Accepted;
}
