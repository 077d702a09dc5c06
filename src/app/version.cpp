#include "app/version.h"

// SHANGTONG_VERSION is given to this file alone, so a new version rebuilds one file.
QString ProgramVersion()
{
    return QStringLiteral(SHANGTONG_VERSION);
}
