#pragma once
#include "app/result.h"
#include <QString>
#include <QVector>

// The users who may log in to the open account set: administrators, and employees with a
// menu-rights string who have not left. Passwords are never part of the list.
struct LoginUser {
    int id = 0;
    QString code;
    QString name;
    bool admin = false;
};
QVector<LoginUser> LoginUsers();
// The list, after adding the administrator "0000" 系统管理员 without a password when it is empty.
QVector<LoginUser> EnsureLoginUsers();

enum class LoginResult { Ok, NoUser, WrongPassword };
// Checks the typed password (surrounding blanks removed) of the chosen user (0 = none);
// on success CurrentUserId becomes the user.
LoginResult TryLogin(int userId, const QString& typedPassword);

// Opens a registered account set (a file or a server location) for the login. A file that is
// damaged or is no account set may open (SQLite reads lazily) and then fail at the login's
// first read as if it had no users; it is refused here with what is wrong with it.
Result OpenAccountForLogin(const QString& fileOrLocation);
QString LoginMessage(LoginResult r); // the login dialog's text for a refusal

// The change-password checks and save, in the dialog's order; on success the dialog says
// "修改密码成功！".
Result ChangeUserPassword(int userId, const QString& oldTyped, const QString& newTyped,
                                  const QString& confirmTyped);
