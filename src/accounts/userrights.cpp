/*
 * Reads and writes user rights in the account database: the user list, the command list in
 * Operation, each user's UserLimit flag rows, the Person.Limit menu text and the administrator
 * flag. LoadUserRights joins every Operation row with at most one of the user's UserLimit rows,
 * and SaveUserRights writes edited rows back together with the text MenuRightsString builds from
 * them. EnsureCommandList, SaveUserRights and SetUserAdministrator each open one Transaction,
 * return its refusal when it is not active, and return system message 12 when a statement or the
 * commit fails.
 */
#include "accounts/userrights.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/dataservices.h"
#include "app/menurights.h"
#include "app/prompter.h"
#include "app/transaction.h"
#include <QSqlQuery>

namespace {
// UserLimit's flag columns in RightFlag order.
const char* const kFlagColumns[FlagCount] = {"AcView", "AcEdit", "AcConfig", "AcSaveAs", "AcPrint", "AcRedBack", "AcSavePost"};

Result writeFailed()
{
    return Result::failure(SysMsgText(12));
}

// Only an Admin value of exactly 1 counts; a NULL or an unknown ID reads as 0.
bool isAdministrator(int userId)
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT Admin FROM Person WHERE ID=?"), {userId}).toInt() == 1;
}
}

// A failed query gives an empty list, not an error.
QVector<RightsUser> RightsUsers()
{
    QVector<RightsUser> users;
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT ID,UserName,COALESCE(Admin,0) FROM Person WHERE COALESCE(IfQuit,0)=0 "
                                        "ORDER BY CASE WHEN Admin=1 THEN 0 ELSE 1 END,ID"),
                         {}, &ok);
    while (ok && q.next())
        users.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() == 1});
    return users;
}

Result EnsureCommandList()
{
    QSqlDatabase db = AccountDb();
    // The menu's commands the list lacks, in menu order: all of them in new books, a command
    // added to the menu since in older ones (it comes last and grants nothing until given).
    const auto missing = [&db]() {
        QSet<int> listed;
        bool ok = false;
        QSqlQuery q = RunSql(db, QStringLiteral("SELECT Tag FROM Operation"), {}, &ok);
        while (ok && q.next())
            listed.insert(q.value(0).toInt());
        QVector<const CommandInfo*> out;
        for (const CommandInfo& c : CommandTable())
            if (c.inMenu() && c.tag > 0 && !listed.contains(c.tag)) {
                // Marking the tag as listed means a tag that appears twice in CommandTable is
                // inserted once.
                listed.insert(c.tag);
                out.append(&c);
            }
        return out;
    };
    if (missing().isEmpty())
        return Result::success();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    // The lambda runs again inside the transaction, so the rows inserted are the ones missing
    // under the write lock, not the ones seen before it began.
    for (const CommandInfo* c : missing())
        if (!ExecSQLOn(db, QStringLiteral("INSERT INTO Operation (UserName,Tag) VALUES (?,?)"), {c->item, c->tag}))
            return writeFailed();
    return tx.commit() ? Result::success() : writeFailed();
}

ResultOf<QVector<RightsRow>> LoadUserRights(int userId)
{
    QVector<RightsRow> rows;
    QString columns;
    // Builds the seven L.* columns in RightFlag order, so query column 4+f holds flag f.
    for (const char* c : kFlagColumns)
        columns += QStringLiteral(",L.") + QLatin1String(c);
    bool ok = false;
    // One row per UserLimit tag is kept by SaveUserRights; MIN(ID) picks one should an older
    // program have left two.
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT O.ID,COALESCE(O.Tag,0),O.UserName,L.ID%1 FROM Operation O LEFT JOIN UserLimit L "
                                        "ON L.ID=(SELECT MIN(U.ID) FROM UserLimit U WHERE U.PersonID=? AND U.Tag=O.Tag) "
                                        "ORDER BY O.ID")
                             .arg(columns),
                         {userId}, &ok);
    if (!ok)
        return ResultOf<QVector<RightsRow>>::failure(SysMsgText(11));
    while (q.next()) {
        RightsRow r;
        r.operationId = q.value(0).toInt();
        r.tag = q.value(1).toInt();
        r.caption = q.value(2).toString();
        r.stored = !q.value(3).isNull();
        for (int f = 0; f < FlagCount; ++f)
            r.flags[f] = q.value(4 + f).toInt() == 1 ? 1 : 0;
        rows.append(r);
    }
    return rows;
}

QString MenuRightsString(const QVector<RightsRow>& rows)
{
    QHash<int, bool> flags;
    for (const RightsRow& r : rows)
        if (r.tag > 0)
            flags.insert(r.tag, r.flags[FlagView] == 1);
    return MenuRightsText(flags);
}

Result SaveUserRights(int userId, const QVector<RightsRow>& rows)
{
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    // Checked inside the transaction; an ID of 0 or below is refused without a query.
    if (userId <= 0 || !QueryScalar(db, QStringLiteral("SELECT ID FROM Person WHERE ID=?"), {userId}).isValid())
        return Result::failure(QStringLiteral("用户名为空,请选择一个用户!"));
    if (isAdministrator(userId))
        return Result::failure(QStringLiteral("系统管理员拥有全部权限，不需要设置。"));
    if (!ExecSQLOn(db, QStringLiteral("UPDATE Person SET \"Limit\"=? WHERE ID=?"), {MenuRightsString(rows), userId}))
        return writeFailed();
    // Rewriting the user's rows keeps exactly one row per user and tag, whatever was there.
    QString insert = QStringLiteral("INSERT INTO UserLimit (PersonID,Tag");
    for (const char* c : kFlagColumns)
        insert += QLatin1Char(',') + QLatin1String(c);
    // Nine placeholders: PersonID, Tag, then the seven flags.
    insert += QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?)");
    QSet<int> written;
    for (const RightsRow& r : rows) {
        // Only the first row of a repeated tag is written.
        if (r.tag <= 0 || written.contains(r.tag))
            continue;
        bool any = false;
        for (int f = 0; f < FlagCount; ++f)
            any = any || r.flags[f] == 1;
        // For example, a row with no flags that was never stored is skipped; a stored row with no
        // flags is only deleted; a row with flags {1,0,0,0,0,0,0} is deleted and then inserted
        // with AcView=1.
        if (!any && !r.stored)
            continue;
        if (!ExecSQLOn(db, QStringLiteral("DELETE FROM UserLimit WHERE PersonID=? AND Tag=?"), {userId, r.tag}))
            return writeFailed();
        written.insert(r.tag);
        if (!any)
            continue; // nothing granted: no row denies as well as a row of zeros
        SqlParams values{userId, r.tag};
        for (int f = 0; f < FlagCount; ++f)
            values << r.flags[f];
        if (!ExecSQLOn(db, insert, values))
            return writeFailed();
    }
    return tx.commit() ? Result::success() : writeFailed();
}

Result SetUserAdministrator(int userId, bool admin)
{
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    if (!QueryScalar(db, QStringLiteral("SELECT ID FROM Person WHERE ID=?"), {userId}).isValid())
        return Result::failure(QStringLiteral("用户名为空,请选择一个用户!"));
    if (!admin) {
        // Counted under the write lock, so two sessions cannot each remove "the other" one.
        const int others = QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM Person WHERE Admin=1 AND COALESCE(IfQuit,0)=0 AND ID<>?"),
                                       {userId}).toInt();
        // Users who have left are not counted. With two administrators A and B, removing A counts
        // B and goes ahead; removing B afterwards counts 0 and is refused.
        if (others == 0)
            return Result::failure(QStringLiteral("这是最后一个系统管理员，不能取消其管理员身份！"));
    }
    if (!ExecSQLOn(db, QStringLiteral("UPDATE Person SET Admin=? WHERE ID=?"), {admin ? 1 : 0, userId}))
        return writeFailed();
    return tx.commit() ? Result::success() : writeFailed();
}

Result RequireAdministrator()
{
    // Reads the flag cached by LoadApplicationState at login, so a change made with
    // SetUserAdministrator counts here only after the user logs in again.
    if (App().CurrentUserIsAdmin)
        return Result::success();
    return Result::failure(QStringLiteral("只有系统管理员才能使用此功能！"));
}
