#pragma once
#include "app/result.h"

// The five rights a user holds per command: open it, change data, set up grid columns,
// export, print.
enum class RightKind { View = 1, Edit = 2, Config = 3, Export = 4, Print = 5 };

// Whether the current user holds the right for a command (UserLimit row of the user and tag).
// Administrators hold every right; the screen lock (15) is always allowed. Tags without a row
// of their own read the row of the command they belong to (RightsTagOf).
bool HasRight(int tag, RightKind kind);

// The tag whose UserLimit row decides for tag: the basic data kinds 31-40 → 71 (基础数据),
// the editors 66 → 61, 67 → 62, 468 → 63, 69 → 64, the warehouse bills 122 and 124 → 129,
// 123 and 125 → 128, disassembly 135 → 134, company information 3 → 6 (系统设置).
int RightsTagOf(int tag);

// The check before a command runs: the edit right for the editors (66, 67, 69, 468), the view
// right otherwise. Refused with "您没有权限开启此模块 ! "; a window shows it in a box titled
// kRightsRefusedCaption.
Result CheckCommandRight(int tag);
inline const QString kRightsRefusedCaption = QStringLiteral("权限不够");
