#pragma once
#include "app/commandtable.h"
#include <functional>

// Runs a command by its tag as the main menu does. The main window installs the handler; code
// that only knows a tag (the F9 key of every dialog) calls RunMenuCommand. Without a handler,
// the screen lock (kTagLock) still locks; other tags do nothing and give false.
using MenuCommandHandler = std::function<bool(int tag)>;
void SetMenuCommandHandler(MenuCommandHandler handler);
bool RunMenuCommand(int tag);

// Locking the screen asks for the current user's password until it matches. The accounts
// part installs the routine (InstallScreenLock); the ground floor only calls it. Without one
// installed, LockScreen does nothing and gives false.
using ScreenLock = std::function<bool()>;
void SetScreenLock(ScreenLock lock);
bool LockScreen();
