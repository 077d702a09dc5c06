/*
 * Tests CheckRequired, which walks label and edit pairs in order and stops at the first visible,
 * empty edit. It prompts "<label text> 不能为空！" under the caption 提示, dropping the label's trailing
 * full-width colon, and returns false. Pairs can be given as widgets or as object names looked up
 * under the dialog; hidden edits and pairs lacking a label or an edit are skipped without a
 * prompt.
 */
#include "app/ui/checkrequired.h"
#include "support/scriptedprompter.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
// Object names let the name-based overload find the same widgets.
struct Form {
    QDialog dialog;
    QLabel* name;
    QLineEdit* nameEdit;
    QLabel* user;
    QLineEdit* userEdit;
    Form()
    {
        name = new QLabel(QStringLiteral("账套名称"), &dialog);
        name->setObjectName(QStringLiteral("lblName"));
        nameEdit = new QLineEdit(&dialog);
        nameEdit->setObjectName(QStringLiteral("edtName"));
        user = new QLabel(QStringLiteral("用户名称："), &dialog);
        user->setObjectName(QStringLiteral("lblUser"));
        userEdit = new QLineEdit(&dialog);
        userEdit->setObjectName(QStringLiteral("edtUser"));
    }
};

QList<RequiredField> required(const Form& f)
{
    return {{f.name, f.nameEdit}, {f.user, f.userEdit}};
}

TEST(CheckRequired, ReportsTheFirstEmptyVisibleField)
{
    PrompterScope scope;
    Form f;
    EXPECT_FALSE(CheckRequired(&f.dialog, required(f)));
    EXPECT_EQ(scope.prompter().lastText(), QStringLiteral("账套名称不能为空！"));
    f.nameEdit->setText(QStringLiteral("A"));
    // the same check reached by the boxes' names
    EXPECT_FALSE(CheckRequired(&f.dialog, {QStringLiteral("lblName"), QStringLiteral("lblUser")},
                               {QStringLiteral("edtName"), QStringLiteral("edtUser")}));
    // The user label's trailing colon is dropped from the message.
    EXPECT_EQ(scope.prompter().lastText(), QStringLiteral("用户名称不能为空！"));
    EXPECT_EQ(scope.prompter().shown.back().caption, QStringLiteral("提示"));
}

TEST(CheckRequired, HiddenOrUnknownFieldsAreSkipped)
{
    PrompterScope scope;
    Form f;
    f.nameEdit->setText(QStringLiteral("A"));
    f.userEdit->hide();
    EXPECT_TRUE(CheckRequired(&f.dialog, required(f)));
    auto* unnamed = new QLineEdit(&f.dialog); // empty, but without a label to name it
    // A pair with no label or no edit is passed over, even though the unnamed edit is empty.
    EXPECT_TRUE(CheckRequired(&f.dialog, {{nullptr, unnamed}, {f.name, nullptr}}));
    // An unknown or empty name finds nothing and is skipped like a missing widget; the named user
    // edit is hidden and the name edit is filled.
    EXPECT_TRUE(CheckRequired(&f.dialog, {QStringLiteral("nope"), QString()}, {QStringLiteral("edtUser"), QStringLiteral("edtName")}));
    EXPECT_TRUE(scope.prompter().shown.empty());
}
}
