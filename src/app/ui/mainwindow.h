#pragma once
#include <QMainWindow>

class QLabel;
class QMdiArea;
class QProgressBar;
class QTimer;

// The main window: the menus, the child windows in a multiple-document area, the status bar
// with the user, the clock and the account set, and the progress bar.
class TfrmMainWindow : public QMainWindow {
    Q_OBJECT
public:
    TfrmMainWindow();
    QMdiArea* mdiArea() const { return mdi_; }
    QLabel* statusPanel(int i) const { return panels_[i]; }
    QProgressBar* progressBar() const { return progress_; }
    QTimer* clockTimer() const { return clock_; }

    // After a login: InitAccountSet for the current user, then caption, status bar and clock.
    bool reinitialise();
    void refreshStatus();

signals:
    void firstShown();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutPanels();
    QMdiArea* mdi_;
    QLabel* panels_[3];
    QProgressBar* progress_;
    QTimer* clock_;
    bool shown_ = false;
};
