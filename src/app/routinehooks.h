#pragma once
#include <functional>

// Routines of later parts that the main window calls by name: account start, reverse opening
// and the data check. Until a part installs its routine the menu items stay and report that
// nothing was done.
enum class Routine { StartAccount, ReverseOpening, DataCheck };
void SetRoutine(Routine which, std::function<bool()> routine);
bool HasRoutine(Routine which);
bool RunRoutine(Routine which); // false when none is installed
