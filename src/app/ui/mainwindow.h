#pragma once
#include <QMainWindow>

class QMdiArea;

// The main window: the menus, the child windows in a multiple-document area, the status bar.
class TfrmMainWindow : public QMainWindow {
    Q_OBJECT
public:
    TfrmMainWindow();
    QMdiArea* mdiArea() const { return mdi_; }

signals:
    void firstShown();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QMdiArea* mdi_;
    bool shown_ = false;
};
