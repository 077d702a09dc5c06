#pragma once
#include <QString>
#include <QStringList>

// The program folder: the writable folder holding the registry, the template, Data/, Backup/ ...
// Chosen by --home DIR, else $SHANGTONG_HOME, else $XDG_DATA_HOME/shangtong
// (~/.local/share/shangtong when that is not set).
QString AppPath();                      // absolute, ends in '/'
// Sets the program folder; one that exists and is open to other users is closed to them.
void SetAppPath(const QString& folder);
// The books, backups, exports and password hashes are the owner's alone: files this process
// makes from now on are 600 and folders 700 (a stricter umask stays). Both programs call it
// first thing.
void KeepFilesPrivate();
QString ResolveAppPath(const QStringList& args); // reads --home from args, then the environment
QString AppFile(const QString& relative);        // AppPath() + relative
// Where the desktop program proposes to save what the user exports (tables, PDFs): the user's
// documents folder, the home folder where there is none; ends in '/'. The program folder is
// private and not where a user looks for a file.
QString UserSaveFolder();

// A name typed by a user that becomes a file name: no separators, NUL, "..", leading dot or
// control characters.
bool IsSafeFileName(const QString& name);
