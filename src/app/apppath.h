#pragma once
#include <QString>
#include <QStringList>

// The program folder: the writable folder holding the registry, the template, Data/, Backup/ ...
// Chosen by --home DIR, else $SHANGTONG_HOME, else ~/.local/share/shangtong.
QString AppPath();                      // absolute, ends in '/'
// Sets the program folder; one that exists and is open to other users is closed to them.
void SetAppPath(const QString& folder);
// The books, backups, exports and password hashes are the owner's alone: files this process
// makes from now on are 600 and folders 700 (a stricter umask stays). Both programs call it
// first thing.
void KeepFilesPrivate();
QString ResolveAppPath(const QStringList& args); // reads --home from args, then the environment
QString AppFile(const QString& relative);        // AppPath() + relative

// A name typed by a user that becomes a file name: no separators, NUL, "..", leading dot or
// control characters.
bool IsSafeFileName(const QString& name);
