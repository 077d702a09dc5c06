#pragma once
#include <QVariant>

// What the windows of the subsystems ask of the main window without knowing it: the shell
// installs itself as the host; tests may install their own. Without a host, OpenCommand only
// checks the rights and the others do nothing.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Rights check, then the open window of a titled command to the front, else its window.
    virtual bool openCommand(int tag, const QVariant& param) = 0;
    virtual bool showNavigator() = 0;
    // Closes every child window; false when one refused to close.
    virtual bool closeChildWindows() = 0;
    virtual void applyMenuRights() = 0;
};

void SetWindowHost(WindowHost* host); // not owned; the host clears itself when it goes
WindowHost* CurrentWindowHost();

bool OpenCommand(int tag, const QVariant& param = QVariant());
// Whether the current user may run the command; a refusal is shown in a "权限不够" box.
bool AllowCommand(int tag);
bool ShowNavigator();
bool CloseChildWindows();
// Re-applies the current user's menu rights (account start calls it).
void ApplyMenuRights();
