#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

// Notes the title of every child window and dialog shown while it lives, in order. For a
// scripted start (`shangtong --open TAG` with SHANGTONG_QUIT_AFTER_START) it also leaves each
// dialog right after it was shown, so that nothing waits for an answer.
class OpenedWindowLog : public QObject {
    Q_OBJECT
public:
    explicit OpenedWindowLog(bool leaveDialogs, QObject* parent = nullptr);
    ~OpenedWindowLog() override;
    QStringList titles() const { return titles_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool leaveDialogs_;
    QStringList titles_;
    QVector<QPointer<QObject>> seen_;
};
