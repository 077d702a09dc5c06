#pragma once
#include <QString>

// The demo account set of a new program folder: Data/演示账套.DAT with a year of generated
// books under the sample names, registered in the registry as 演示账套 (file name relative to
// the program folder, as account sets are registered).
inline constexpr const char* kDemoAccountName = "演示账套";

// A program folder filler (AddProgramFolderFiller): makes and registers the demo account set
// in folder (ending in '/') unless it is there. The open account set and the application
// state are as before afterwards. False when it could not be made; nothing is left behind then.
bool WriteDemoAccountSet(const QString& folder);
bool FillDemoAccountSet(const QString& folder); // the filler form of it
