#pragma once
#include <QHash>
#include <QKeySequence>
#include <QSet>
#include "app/ui/windowhost.h"
#include <QMainWindow>
#include <QVariant>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class BaseMdiForm;

// The main window: the ten menus built from the command table, the child windows in a
// multiple-document area, the status bar with the user, the clock and the account set, the
// progress bar, the navigator page, and leaving the program with an offer to back up.
class MainWindow : public QMainWindow, public WindowHost {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;
    static MainWindow* instance();

    QMdiArea* mdiArea() const { return mdi_; }
    QLabel* statusPanel(int i) const { return panels_[i]; }
    QProgressBar* progressBar() const { return progress_; }
    QTimer* clockTimer() const { return clock_; }
    QMenu* topMenu(const QString& title) const { return tops_.value(title); }
    QAction* commandAction(int tag) const { return actions_.value(tag); }
    QAction* menuAction(const QString& menu, const QString& item) const;

    // After a login: InitAccountSet, caption, menus and rights, navigator, status bar, clock.
    bool reinitialise();
    void refreshStatus();
    void applyMenuRights() override;

    // A menu item, a key or a navigator link with this tag.
    bool menuCommand(int tag);
    // Rights check, then the open window of a titled command to the front, else its window.
    bool openCommand(int tag, const QVariant& param = QVariant()) override;
    bool showNavigator() override;
    // Closes every child window, the navigator page too; false when one refused to close.
    bool closeChildWindows() override;
    BaseMdiForm* childWindow(int tag) const; // the open child window of the command, nullptr when none
    BaseMdiForm* windowFor(int tag, const QVariant& param) const; // the one OpenCommand brings to the front
    QList<BaseMdiForm*> childForms() const;

    // The leaving dialog's answer; tests set their own.
    enum class ExitChoice { BackupAndExit, ExitOnly, ReturnToProgram };
    void setExitChooser(std::function<ExitChoice()> chooser) { exitChooser_ = std::move(chooser); }

signals:
    void firstShown();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void fillWindowMenu();
    void layoutPanels();
    QMdiSubWindow* addChild(BaseMdiForm* form, int tag);
    // False, with the message to start the account set first, for bookkeeping before the start.
    bool startedFor(int tag);
    void openAnotherAccountSet();
    void closeAccountSet();
    void startAccountSet();
    void reverseOpening();
    void compact();
    void dataCheck();
    void upgradeLauncher();
    bool leaveAllowed();

    QMdiArea* mdi_;
    QLabel* panels_[3];
    QProgressBar* progress_;
    QTimer* clock_;
    QHash<QString, QMenu*> tops_;
    QHash<QString, QMenu*> holders_;
    QHash<int, QAction*> actions_;
    QSet<QKeySequence> commandKeys_; // the keys of the command table
    QList<QPair<QString, QAction*>> itemActions_; // "menu/item" → action, menu order
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowFixed_;
    std::function<ExitChoice()> exitChooser_;
    bool shown_ = false;
    bool initialised_ = false;
};
