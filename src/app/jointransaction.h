#pragma once
#include "app/connection.h"
#include "app/prompter.h"
#include "app/result.h"
#include "app/transaction.h"

// Runs write (which returns a ResultOf<T>) in the caller's transaction when one is open on the
// account connection (a loader's), else in a transaction of its own that commits only on success.
template <class T, class Write>
ResultOf<T> InCallersOrOwnTransaction(Write write)
{
    if (InTransaction(AccountDb()))
        return write();
    Transaction tx(AccountDb());
    if (!tx.isActive())
        return tx.refusal();
    ResultOf<T> r = write();
    if (r && !tx.commit())
        return ResultOf<T>::failure(tx.failureMessage(SysMsgText(12)));
    return r;
}
