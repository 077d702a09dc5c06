#pragma once
#include "app/ui/basemdiform.h"
#include <QUrl>

class QTextBrowser;

// The navigator page ("导航图"): the program folder's Html/JHIndex.htm in a text browser that
// follows no link by itself. A link naming a command runs it as from the menu, after the click.
// Esc leaves it open; the 窗口 menu shows it again when it was closed.
class Navigator : public BaseMdiForm {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    QTextBrowser* browser() const { return browser_; }
    void linkClicked(const QUrl& url);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTextBrowser* browser_;
};
inline const QString kNavigatorTitle = QStringLiteral("导航图");
