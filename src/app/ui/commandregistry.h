#pragma once
#include <QVariant>
#include <functional>

class BaseMdiForm;

// What opens each command: a child window made by a factory (the main window places it and
// finds it again by tag), or a dialog run modally. The parts that bring the windows register
// them by tag; a command without a registration opens nothing.
using ChildFactory = std::function<BaseMdiForm*(int tag, const QVariant& param)>;
using DialogRunner = std::function<bool(int tag, const QVariant& param)>;

void RegisterChildWindow(int tag, ChildFactory factory);
void RegisterDialog(int tag, DialogRunner runner);
void UnregisterCommand(int tag);
const ChildFactory* FindChildFactory(int tag);
const DialogRunner* FindDialogRunner(int tag);
