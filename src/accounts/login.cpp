/*
 * Handles logging in to an account set: the users who may log in, making the first administrator,
 * checking a password, changing one, and opening a set file or server location.
 * OpenAccountForLogin opens the account connection (AccountDb) that every other function here
 * reads. Stored passwords are compared only through PasswordMatches and CheckUserPassword, and set
 * only through SetUserPassword.
 */
#include "accounts/login.h"
#include "accounts/backup.h"
#include "accounts/password.h"
#include "app/serverconnection.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/transaction.h"
#include <QFileInfo>

QVector<LoginUser> LoginUsers()
{
    QVector<LoginUser> users;
    // Administrators are always listed. Anyone else needs a non-empty "Limit" (quoted as a
    // keyword) and IfQuit other than 1. COALESCE treats NULL as empty and as 0.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID,UserCode,UserName,Admin FROM Person "
                                                     "WHERE Admin=1 OR (COALESCE(\"Limit\",'')<>'' AND COALESCE(IfQuit,0)<>1) "
                                                     "ORDER BY ID"));
    while (q.next())
        users.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() == 1});
    return users;
}

QVector<LoginUser> EnsureLoginUsers()
{
    QVector<LoginUser> users = LoginUsers();
    if (!users.isEmpty())
        return users;
    // The first login of a new set makes its administrator. Looked at again under the write
    // lock: of several workstations logging in at once, only the first makes one.
    Transaction t(AccountDb());
    if (t.isActive() && LoginUsers().isEmpty()) {
        const int id = GetMaxId(QStringLiteral("Person")) + 1;
        if (ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,Pwl) VALUES (?,?,?,1,'')"),
                    {id, QStringLiteral("0000"), QStringLiteral("系统管理员")}))
            t.commit();
    }
    t.rollback();
    // The list is read again whether or not the insert committed. It then shows the administrator
    // made here or by another workstation.
    return LoginUsers();
}

LoginResult TryLogin(int userId, const QString& typedPassword)
{
    // Zero or a negative ID means no user was chosen in the dialog.
    if (userId <= 0)
        return LoginResult::NoUser;
    // CheckUserPassword may also replace a clear-text stored password with its hash.
    if (!CheckUserPassword(userId, typedPassword.trimmed()))
        return LoginResult::WrongPassword;
    App().CurrentUserId = userId;
    return LoginResult::Ok;
}

QString LoginMessage(LoginResult r)
{
    switch (r) {
    case LoginResult::NoUser: return QStringLiteral("请选择用户名称！");
    case LoginResult::WrongPassword: return QStringLiteral("用户密码不正确,请重新输入！");
    default: return QString();
    }
}

Result ChangeUserPassword(int userId, const QString& oldTyped, const QString& newTyped,
                                  const QString& confirmTyped)
{
    const QString stored = GetFieldValue(QStringLiteral("SELECT Pwl FROM Person WHERE ID=?"), {userId}, QStringLiteral("Pwl"));
    if (!PasswordMatches(stored, oldTyped.trimmed()))
        return Result::failure(QStringLiteral("原密码不正确，请重新输入原密码!"));
    // Checks run in the dialog's order; the first one that fails gives the message shown.
    if (PasswordMatches(stored, newTyped))
        return Result::failure(QStringLiteral("新密码和原密码相同!"));
    // Confirmation is compared exactly as typed, blanks included.
    if (confirmTyped != newTyped)
        return Result::failure(QStringLiteral("用户密码和确认密码必须相同!"));
    if (!SetUserPassword(userId, newTyped.trimmed()))
        return Result::failure(QStringLiteral("修改密码失败！"));
    return Result::success();
}

Result OpenAccountForLogin(const QString& fileOrLocation)
{
    QString why;
    // A server location has no local file whose existence could be checked.
    const bool server = IsServerLocation(fileOrLocation);
    if (!server && !QFileInfo(fileOrLocation).isFile())
        return Result::failure(QStringLiteral("打开账套出错请检查账套文件是否存在!"));
    if (OpenAccountAt(fileOrLocation, &why)) {
        if (server)
            return Result::success();
        // For a file, counting Person makes SQLite really read it; success means the file holds
        // the Person table.
        QSqlQuery q(AccountDb());
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM Person")) && q.next())
            return Result::success();
        // The query is released first, so no query still uses the connection when it is closed.
        q = QSqlQuery();
        CloseConnection(QLatin1String(kAccountConnection));
    } else if (server) {
        return Result::failure(why);
    }
    // Only a file gets here. CheckAccountSetFile names what is wrong; when it finds nothing, a
    // general hint about the file's existence and access is given.
    const Result checked = CheckAccountSetFile(fileOrLocation);
    return Result::failure(QStringLiteral("无法打开账套文件：%1\n%2")
                               .arg(fileOrLocation, checked ? QStringLiteral("请检查账套文件是否存在、是否可以读写。")
                                                            : checked.message()));
}
