/*
 * Keeps two tag-keyed tables as function-local statics, one of child-window factories and one of
 * dialog runners.
 */
#include "app/ui/commandregistry.h"
#include <QHash>

namespace {
QHash<int, ChildFactory>& children()
{
    static QHash<int, ChildFactory> h;
    return h;
}

QHash<int, DialogRunner>& dialogs()
{
    static QHash<int, DialogRunner> h;
    return h;
}
}

void RegisterChildWindow(int tag, ChildFactory factory)
{
    // Registering a tag in one table removes it from the other, so a tag opens a child window or a
    // dialog, never both, and the latest registration wins.
    dialogs().remove(tag);
    children().insert(tag, std::move(factory));
}

void RegisterDialog(int tag, DialogRunner runner)
{
    children().remove(tag);
    dialogs().insert(tag, std::move(runner));
}

void UnregisterCommand(int tag)
{
    children().remove(tag);
    dialogs().remove(tag);
}

const ChildFactory* FindChildFactory(int tag)
{
    const auto it = children().constFind(tag);
    // The pointer points into the hash and may be invalidated by a later registration or removal,
    // so callers should use it at once.
    return it == children().constEnd() ? nullptr : &*it;
}

const DialogRunner* FindDialogRunner(int tag)
{
    const auto it = dialogs().constFind(tag);
    return it == dialogs().constEnd() ? nullptr : &*it;
}
