/*
 * Checks and saves one customer or supplier row from the editor's row set. SavePartner opens a
 * transaction on the account connection and reruns CheckPartner with the started state read inside
 * it. It then writes the owned fields through WriteCurrentRow and moves NowMoney by the change in
 * InitMoney. After the commit it copies the stored NowMoney back into the row set and marks the
 * row written. savedPartner supplies the stored code, name, opening balance and default-retail
 * flag that the checks and the balance change compare against.
 */
#include "masterdata/partnerrecord.h"
#include "app/accountstate.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/transaction.h"
#include "masterdata/recordwrite.h"
#include <QSqlQuery>
#include <cmath>

namespace {
// These are the fields the editor owns. WriteCurrentRow writes ID itself, and NowMoney is moved
// only by the delta update, so neither is listed.
const QStringList& partnerFields()
{
    static const QStringList f = QStringLiteral(
        "UserCode,UserName,ShortName,PinYin,LinkMan,Tel,Tel2,Mobile,Fax,Address,MoneyMode,MoneyDate,CreditLimit,"
        "CreditLevel,InitMoney,SaleManID,Bank,BankCode,Post,Area,HTTP,EMail,Memo,Mode,ParentID").split(QLatin1Char(','));
    return f;
}

struct Saved {
    bool exists = false;
    QString code, name;
    double initMoney = 0;
    bool defaultRetail = false;
};

// When no row has this ID, as for a row not yet inserted, exists stays false, the code and name
// stay empty and initMoney stays 0.
Saved savedPartner(const QVariant& id)
{
    Saved s;
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT UserCode,UserName,InitMoney,DefPos FROM Customer WHERE ID=?"), {id});
    if (q.next()) {
        s.exists = true;
        s.code = q.value(0).toString();
        s.name = q.value(1).toString();
        s.initMoney = q.value(2).toDouble();
        // DefPos equal to 1 marks the default retail customer.
        s.defaultRetail = q.value(3).toInt() == 1;
    }
    return s;
}
}

Result CheckPartner(const RowSet& rs, int mode, bool started)
{
    const QString side = mode == Lookup::Supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
    for (const auto& [label, field] : {std::pair{"编号", "UserCode"}, std::pair{"名称", "UserName"}})
        if (const QString m = RequiredMessage(side + QString::fromUtf8(label), rs.text(QLatin1String(field))); !m.isEmpty())
            return Result::failure(m);
    // A new row may have no ID yet; CodeTaken then compares against every row of the side.
    const QVariant id = rs.value(QStringLiteral("ID"));
    if (CodeTaken(QStringLiteral("Customer"), rs.text(QStringLiteral("UserCode")), id, mode))
        return Result::failure(SysMsgText(15));
    const QVariant day = rs.value(QStringLiteral("MoneyDate"));
    // A null or empty day passes. Otherwise the integer must lie in 0..31, so 15 passes and 32 is
    // refused.
    if (!day.isNull() && !day.toString().isEmpty() && (day.toInt() < 0 || day.toInt() > 31))
        return Result::failure(QStringLiteral("结算日期必须是1到31之间的日子。"));
    const Saved saved = savedPartner(id);
    // For a new row defaultRetail is false, so the check does not apply.
    if (saved.defaultRetail &&
        (saved.code != rs.text(QStringLiteral("UserCode")) || saved.name != rs.text(QStringLiteral("UserName"))))
        return Result::failure(QStringLiteral("默认零售客户的编号和名称不能修改！"));
    const double init = rs.number(QStringLiteral("InitMoney"));
    // The half-cent tolerance ignores rounding noise. 100 stored and 100.001 typed passes, while
    // 100.01 is refused once the set is started.
    if (started && std::abs(init - saved.initMoney) >= 0.005)
        return Result::failure(QStringLiteral("账套已经开账，不能再修改期初%1。")
                                   .arg(mode == Lookup::Supplier ? QStringLiteral("应付") : QStringLiteral("应收")));
    return Result::success();
}

Result SavePartner(RowSet& rs, int mode, bool started)
{
    // Forcing Mode to the side keeps the written row in the side that was checked.
    if (rs.value(QStringLiteral("Mode")).toInt() != mode)
        rs.setValue(QStringLiteral("Mode"), mode);
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    // Checked under the write lock against the books as they are now: another workstation may
    // have started the account set, taken the code or changed the balance since the editor
    // opened.
    if (Result r = CheckPartner(rs, mode, started || IsAccountStarted(db)); !r)
        return r;
    const QVariant id = rs.value(QStringLiteral("ID"));
    // The delta is taken before the write, because afterwards the stored InitMoney already equals
    // the typed one. With 100 stored, 150 typed and NowMoney at 80, NowMoney becomes 130. A new
    // row has 0 stored, so its NowMoney starts from COALESCE's 0 plus the whole opening.
    const double delta = rs.number(QStringLiteral("InitMoney")) - savedPartner(id).initMoney;
    if (!WriteCurrentRow(db, QStringLiteral("Customer"), rs, partnerFields()))
        return Result::failure(SysMsgText(12));
    if (delta != 0 &&
        !ExecSQLOn(db, QStringLiteral("UPDATE Customer SET NowMoney=COALESCE(NowMoney,0)+? WHERE ID=?"), {delta, id}))
        return Result::failure(SysMsgText(12));
    // NowMoney is read inside the transaction, so the row set receives the value the commit
    // stores.
    const QVariant now = QueryScalar(db, QStringLiteral("SELECT NowMoney FROM Customer WHERE ID=?"), {id});
    if (!tx.commit())
        return Result::failure(SysMsgText(12));
    if (rs.hasField(QStringLiteral("NowMoney")))
        rs.setValue(QStringLiteral("NowMoney"), now.toDouble());
    // The row is marked written only after the commit; any earlier return leaves the row set as
    // typed.
    MarkRowWritten(rs);
    return Result::success();
}
