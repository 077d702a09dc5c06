#pragma once
#include <QString>

// The program's version, set once in the top CMakeLists.txt (project VERSION): the about box,
// --version of both programs and the package all show the same text.
QString ProgramVersion();
