#pragma once
#include <QString>

// The pages the program keeps in its folder: the navigator page Html/JHIndex.htm and the help
// page help.htm. Written from the compiled-in copies when missing (a folder filler, and at
// every start for folders made by older versions).
bool WriteProgramPages(const QString& folder); // false when a page is missing afterwards
QString NavigatorPagePath(); // AppPath + Html/JHIndex.htm
QString HelpPagePath();      // AppPath + help.htm

// The upgrade launcher's settings file Update/LocalUpdate.ini, section Version: SoftName (the
// program file), SoftVer, DBVer, SoftType. False with the message text when the folder could
// not be made.
bool WriteLocalUpdateIni(const QString& programFile, QString* error = nullptr);
QString UpgradeProgramPath(); // AppPath + AutoUpgrade
