#pragma once

// The five rights a user holds per command: open it, change data, set up grid columns,
// export, print.
enum class RightKind { View = 1, Edit = 2, Config = 3, Export = 4, Print = 5 };

// Whether the current user holds the right for a command. Administrators hold every right;
// the basic data kinds 31-40 share the row of command 71.
bool HasRight(int tag, RightKind kind);
