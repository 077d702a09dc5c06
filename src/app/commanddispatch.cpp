#include "app/commanddispatch.h"
#include "accounts/password.h"
#include "app/appstate.h"

namespace {
MenuCommandHandler& slot()
{
    static MenuCommandHandler h;
    return h;
}
}

void SetMenuCommandHandler(MenuCommandHandler handler)
{
    slot() = std::move(handler);
}

bool RunMenuCommand(int tag)
{
    if (slot())
        return slot()(tag);
    if (tag == kScreenLockTag)
        return ConfirmPassword(kLockPrompt, App().CurrentUserId, true);
    return false;
}
