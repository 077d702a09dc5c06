/*
 * Checks required text boxes in order and stops at the first empty one, telling the user and
 * focusing it. The name-based overload finds the widgets and feeds the list version.
 */
#include "app/ui/checkrequired.h"
#include "app/prompter.h"
#include <QLabel>
#include <QLineEdit>

bool CheckRequired(QWidget* form, const QList<RequiredField>& fields)
{
    for (const RequiredField& f : fields) {
        // A box holding only spaces is not empty here, so it passes.
        if (!f.label || !f.edit || !f.edit->isVisibleTo(form) || !f.edit->text().isEmpty())
            continue;
        QString caption = f.label->text();
        // The last character is dropped, for example "名称：" becomes "名称".
        if (caption.contains(QStringLiteral("：")))
            caption.chop(1);
        ShowMsgBox(caption + QStringLiteral("不能为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        f.edit->setFocus();
        return false;
    }
    return true;
}

bool CheckRequired(QWidget* form, const QStringList& labelNames, const QStringList& editNames)
{
    QList<RequiredField> fields;
    // Extra names in the longer list are ignored, and a name that is not found gives a null
    // widget, which the check skips.
    const int n = std::min(labelNames.size(), editNames.size());
    for (int i = 0; i < n; ++i)
        if (!labelNames[i].isEmpty() && !editNames[i].isEmpty())
            fields.append({form->findChild<QLabel*>(labelNames[i]), form->findChild<QLineEdit*>(editNames[i])});
    return CheckRequired(form, fields);
}
