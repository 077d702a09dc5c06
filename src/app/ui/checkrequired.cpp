#include "app/ui/checkrequired.h"
#include "app/prompter.h"
#include <QLabel>
#include <QLineEdit>

bool CheckRequired(QWidget* form, const QStringList& labelNames, const QStringList& editNames)
{
    const int n = std::min(labelNames.size(), editNames.size());
    for (int i = 0; i < n; ++i) {
        if (labelNames[i].isEmpty() || editNames[i].isEmpty())
            continue;
        auto* label = form->findChild<QLabel*>(labelNames[i]);
        auto* edit = form->findChild<QLineEdit*>(editNames[i]);
        if (!label || !edit || !edit->isVisibleTo(form) || !edit->text().isEmpty())
            continue;
        QString caption = label->text();
        if (caption.contains(QStringLiteral("：")))
            caption.chop(1);
        ShowMsgBox(caption + QStringLiteral("不能为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edit->setFocus();
        return false;
    }
    return true;
}
