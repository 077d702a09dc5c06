#pragma once
#include <QString>
#include <QStringList>

// The program folder: the writable folder holding the registry, the template, Data/, Backup/ ...
// Chosen by --home DIR, else $SHANGTONG_HOME, else ~/.local/share/shangtong.
QString AppPath();                      // absolute, ends in '/'
void SetAppPath(const QString& folder);
QString ResolveAppPath(const QStringList& args); // reads --home from args, then the environment
QString AppFile(const QString& relative);        // AppPath() + relative

// A name typed by a user that becomes a file name: no separators, NUL, "..", leading dot or
// control characters.
bool IsSafeFileName(const QString& name);
