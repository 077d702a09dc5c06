/*
 * Records goods that a sale names but the books lack as a new Goods row with IfUse 0, refusing a
 * blank name. The ID is read inside the insert, so it is taken in the same transaction that writes
 * it.
 */
#include "masterdata/goods.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/jointransaction.h"
#include "app/transaction.h"

ResultOf<int> AddBoughtInGoods(const BoughtInGoods& g)
{
    if (g.name.trimmed().isEmpty())
        return ResultOf<int>::failure(QStringLiteral("外购商品名称不能为空！"));
    const auto insert = [&]() -> ResultOf<int> {
        const int id = GetMaxId(QStringLiteral("Goods")) + 1;
        if (!ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode,UserName,Spec,Model,Unit,InPrice,IfUse) VALUES (?,?,?,?,?,?,?,0)"),
                     {id, g.code, g.name.trimmed(), g.spec, g.model, g.unit, g.purchasePrice}))
            return ResultOf<int>::failure(SysMsgText(12));
        return id;
    };
    return InCallersOrOwnTransaction<int>(insert);
}
