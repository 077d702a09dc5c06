#pragma once
#include "app/result.h"
#include <QString>
#include <QVector>

// Writing the rights of users: per command tag a UserLimit row with the five flags (and the two
// the dialog keeps but never shows), and the menu rights Person.Limit (the view flag of each
// command of the list, by tag). HasRight reads UserLimit, so a
// saved change counts at once; the menus follow at the user's next login.

struct RightsUser {
    int id = 0;
    QString name;
    bool admin = false;
};
// The users of the rights dialog: employees who have not left; administrators (who hold every
// right) first, then the others.
QVector<RightsUser> RightsUsers();

enum RightFlag { FlagView, FlagEdit, FlagConfig, FlagExport, FlagPrint, FlagRedBack, FlagSavePost, FlagCount };
struct RightsRow {
    int operationId = 0; // Operation.ID: the order of the command list
    int tag = 0;         // 0 for operation-log rows, which hold no right
    QString caption;
    int flags[FlagCount] = {0, 0, 0, 0, 0, 0, 0};
    bool stored = false; // the user had a UserLimit row for the tag
};

// Fills Operation with the command list (one row per tagged menu item, in menu order) when the
// table is empty; one transaction.
Result EnsureCommandList();
// Every row of the command list with the user's flags (0 where the user has no row).
ResultOf<QVector<RightsRow>> LoadUserRights(int userId);
// The menu-rights text of the rows: the view flag of each, by tag.
QString MenuRightsString(const QVector<RightsRow>& rows);
// Stores the rows for the user in one transaction: Person.Limit, and exactly one UserLimit row
// per tag that holds a right or held one before. Administrators and unknown users are refused.
Result SaveUserRights(int userId, const QVector<RightsRow>& rows);

// Gives or takes the administrator flag; the last administrator who has not left keeps it.
Result SetUserAdministrator(int userId, bool admin);

// The tools only an administrator may open (the rights dialog, the SQL console): refused for
// everybody else with the reason.
Result RequireAdministrator();
