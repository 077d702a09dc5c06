/*
 * Keeps the installed WindowHost in a file-level pointer and forwards each free function to it,
 * with a fixed fallback when none is installed.
 */
#include "app/ui/windowhost.h"
#include "app/prompter.h"
#include "app/rights.h"

namespace {
WindowHost* g_host = nullptr;
}

void SetWindowHost(WindowHost* host)
{
    g_host = host;
}

WindowHost* CurrentWindowHost()
{
    return g_host;
}

bool OpenCommand(int tag, const QVariant& param)
{
    // Without a host only the rights check runs, so a refusal still shows its message box.
    return g_host ? g_host->openCommand(tag, param) : AllowCommand(tag);
}

bool AllowCommand(int tag)
{
    const Result r = CheckCommandRight(tag);
    if (!r)
        ShowMsgBox(r.message(), kRightsRefusedCaption, MB_OK | MB_ICONERROR);
    return r.ok();
}

bool ShowNavigator()
{
    return g_host && g_host->showNavigator();
}

bool CloseChildWindows()
{
    // With no host there are no child windows to close, so closing counts as success.
    return !g_host || g_host->closeChildWindows();
}

void ApplyMenuRights()
{
    if (g_host)
        g_host->applyMenuRights();
}
