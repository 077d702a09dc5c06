#pragma once
#include <QDialog>

// The base of every dialog ("窗口基类"): standard background and user colours, centred,
// key preview (Enter to the next field, Esc closes, F8 locks the screen, F9 runs the screen
// lock command with its rights check) and the optional operation log.
class BaseForm : public QDialog {
    Q_OBJECT
public:
    explicit BaseForm(QWidget* parent = nullptr);
    ~BaseForm() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // Enter in a field; true when handled. The default moves to the next control and presses
    // a focused button.
    virtual bool enterPressed(QWidget* from);
    // The password windows switch the lock keys off (they are the lock).
    void setLockKeysEnabled(bool on) { lockKeys_ = on; }

private:
    bool logged_ = false;
    bool styled_ = false;
    bool lockKeys_ = true;
};
