#include "app/ui/formhabits.h"
#include <QBoxLayout>
#include <QPushButton>
#include "app/appstate.h"
#include "app/colortext.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/ui/userstyle.h"
#include <QWidget>

void PrepareForm(QWidget* form)
{
    QPalette p = form->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(kStandardFormColor));
    form->setPalette(p);
    form->setAutoFillBackground(true);
}

void StyleFormOnce(QWidget* form, bool& styled)
{
    // At the first showing, when the descendant has made its controls.
    if (styled)
        return;
    styled = true;
    if (App().UserStyleEnabled)
        ApplyUserStyle(form);
}

void LogFormOpened(QWidget* form, bool& logged)
{
    if (logged || !App().OperationLogEnabled || !IsConnected(QLatin1String(kAccountConnection)))
        return;
    WriteOperationLog(form->windowTitle(), QStringLiteral("打开"));
    logged = true;
}

void LogFormClosed(QWidget* form, bool& logged)
{
    // Only a window whose opening was logged writes its closing, and only while the account
    // set is still open (closing the account set closes its windows after the connection).
    if (!logged || !IsConnected(QLatin1String(kAccountConnection)))
        return;
    WriteOperationLog(form->windowTitle(), QStringLiteral("退出"));
    logged = false;
}

void FocusNextControl(QWidget* w)
{
    QWidget* next = w->nextInFocusChain();
    while (next && next != w) {
        if (next->window() == w->window() && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
        next = next->nextInFocusChain();
    }
}

QPushButton* AddToolButton(QBoxLayout* bar, const char* text, const char* name)
{
    auto* b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    bar->addWidget(b);
    return b;
}
