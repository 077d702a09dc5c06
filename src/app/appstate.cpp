/*
 * Holds one process-wide ApplicationState behind App(), and derives its clock from a base time
 * plus the milliseconds one shared monotonic timer has counted since setClock.
 */
#include "app/appstate.h"
#include <QElapsedTimer>

namespace {
QElapsedTimer& monotonic()
{
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t;
}
}

ApplicationState& App()
{
    static ApplicationState state;
    return state;
}

void ApplicationState::setClock(const QDateTime& at)
{
    clockBase_ = at;
    clockStartMs_ = monotonic().elapsed();
}

QDateTime ApplicationState::clock() const
{
    // This uses the wall clock before setClock runs, or when it was given an invalid time.
    if (clockStartMs_ < 0 || !clockBase_.isValid())
        return QDateTime::currentDateTime();
    return clockBase_.addMSecs(monotonic().elapsed() - clockStartMs_);
}

QString ApplicationState::SystemClock() const
{
    return clock().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}
