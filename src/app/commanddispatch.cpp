/*
 * Keeps the menu command handler and the screen-lock routine in function-local statics, so either
 * can be installed or replaced at any time; each call falls back when nothing is installed.
 */
#include "app/commanddispatch.h"

namespace {
MenuCommandHandler& handlerSlot()
{
    static MenuCommandHandler h;
    return h;
}

ScreenLock& lockSlot()
{
    static ScreenLock l;
    return l;
}
}

void SetMenuCommandHandler(MenuCommandHandler handler)
{
    handlerSlot() = std::move(handler);
}

bool RunMenuCommand(int tag)
{
    if (handlerSlot())
        return handlerSlot()(tag);
    if (tag == kTagLock)
        return LockScreen();
    return false;
}

void SetScreenLock(ScreenLock lock)
{
    lockSlot() = std::move(lock);
}

bool LockScreen()
{
    return lockSlot() ? lockSlot()() : false;
}
