#pragma once
#include "app/result.h"
#include <QString>

// Parts the program loads or starts only when a feature needs them, and the Debian package
// that brings each. A missing part is refused with the package to install, not with the
// driver's "Driver not loaded" or a failed process start.
struct RuntimePart {
    enum Kind { SqlDriver, Program };
    Kind kind;
    QString name;    // Qt SQL driver ("QPSQL") or program on the PATH ("pg_dump")
    QString feature; // what needs it, as the user knows it ("共享账套")
    QString package; // the Debian package that brings it
};

// The catalogue's entry for a driver or program name; an entry with an empty package when
// the name is not one the program loads on demand.
RuntimePart RuntimePartNamed(const QString& name);

// Success when the part can be loaded or started; otherwise "共享账套需要安装 libqt6sql6-psql".
Result RequirePart(const RuntimePart& part);
inline Result RequirePart(const QString& name)
{
    return RequirePart(RuntimePartNamed(name));
}
