#pragma once
#include <QSqlDatabase>

// Gives every goods, partner and employee without a search code its pinyin initials (and a
// short name where it has none), as the editors do when a name is typed. For books made in
// bulk (the generator, the demo account set). Runs in the caller's transaction.
bool FillMissingPinYin(QSqlDatabase db);
