#pragma once
#include <QWidget>

class QTextBrowser;

// The program's help: the help page built into the program, in a window of its own beside the
// main window, with back, forward and contents. Esc closes it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    QTextBrowser* browser() const { return browser_; }

    // Shows the one help window (made at the first call), on top.
    static HelpWindow* showHelp(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTextBrowser* browser_ = nullptr;
};
