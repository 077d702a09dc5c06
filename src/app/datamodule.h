#pragma once
#include <QString>

// The program folder and the two connections: the registry (Logindb.DAT) and the open
// account set (Data/<name>.DAT).

// Creates a missing program folder and fills it: registry, template SYSTEM.DAT, the default
// account set Data/SYSTEM.DAT and the folders Backup, Save, Report, Documents, Html. An existing
// folder is left as it is. False (with a reason) when something could not be made.
bool InitProgramFolder(const QString& folder, QString* error = nullptr);

// Hooks that the subsystems register to fill a new program folder further (the
// navigator page, the demo account set). Each gets the folder with a trailing '/'.
// A filler that could not do its work (a full disk) gives false: the folder is then not made.
using FolderFiller = bool (*)(const QString& folder);
void AddProgramFolderFiller(FolderFiller filler);
void RemoveProgramFolderFiller(FolderFiller filler);

// Removes this program's temporary copies in Backup/ and Data/ left by killed runs (untouched
// for kLeftoverAgeSeconds, so a copy another run is still writing stays).
inline constexpr int kLeftoverAgeSeconds = 600;
void RemoveTemporaryLeftovers();

enum class StartupStatus { Ok, RegistryMissing, RegistryUnreadable, AccountUnavailable };

// Opens the registry and the default account set, making Data/SYSTEM.DAT from the template
// when it is missing (never when a temporary copy of it is left: that says it was being
// replaced, and the start is refused with the reason). Shows the program's message for each failure: 10 "无法找到账套文件！"
// when the registry is missing, 11 when it or the account set cannot be opened.
StartupStatus CreateDataModule();

// Points the account connection at another account set file. A missing file gives false and
// leaves the open account set as it was; a file that cannot be opened gives false and leaves
// the account connection closed.
bool OpenAccountFile(const QString& path);
QString AccountFilePath(); // the file the account connection is open on, empty when closed

// Copies source over target, replacing it; with move set the source is removed after a good
// copy. The two names are compared as files: the same file copies nothing and succeeds. A
// target that an open connection holds is never copied over; a failed copy never removes the
// source.
bool CopyDataFile(const QString& source, const QString& target, bool move);
