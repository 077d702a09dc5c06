/*
 * Walks the Goods, Customer and Person rows that have no PinYin. It sets PinYin to the initials of
 * UserName and fills ShortName from the name when it is blank. The first failed update returns
 * false, leaving earlier updates to the caller's transaction.
 */
#include "masterdata/pinyinfill.h"
#include "app/dataservices.h"
#include "masterdata/pinyin.h"
#include <QSqlQuery>

bool FillMissingPinYin(QSqlDatabase db)
{
    for (const char* table : {"Goods", "Customer", "Person"}) {
        QSqlQuery q = RunSql(db, QStringLiteral("SELECT ID,UserName,ShortName FROM %1 WHERE PinYin IS NULL OR PinYin=''")
                                     .arg(QLatin1String(table)));
        while (q.next()) {
            const QString name = q.value(1).toString();
            const QString shortName = q.value(2).toString().isEmpty() ? ShortNameOf(name) : q.value(2).toString();
            if (!ExecSQLOn(db, QStringLiteral("UPDATE %1 SET PinYin=?,ShortName=? WHERE ID=?").arg(QLatin1String(table)),
                           {PinYinInitials(name), shortName, q.value(0)}))
                return false;
        }
    }
    return true;
}
