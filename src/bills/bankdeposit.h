#pragma once
#include "app/result.h"
#include "bills/billdocument.h"

// The rules of a bank deposit bill (154) beyond posting: money moves from OutBankID to
// BankID, two different cash or bank accounts, and not more than the paying account holds
// unless the settings allow accounts to go below zero (MoneyCan0).

// The running balance of a cash or bank account (BaseInfo.sValues, kind 36).
double CashBankBalance(int bankId);

// Refuses the same account on both sides (two empty ones count as the same), a missing
// account, an amount that is not above zero, and an amount above the paying account's
// balance (unless allowed).
Result CheckDeposit(const BillDocument& doc);

// The company record a deposit bill names as its counterpart (the first Company row), 0 when
// there is none.
int CompanyId();

// Checks and posts a deposit bill at once (a deposit has no drafts): the paying account, the
// receiving one and the company as counterpart. On success doc holds the saved bill.
Result SaveDeposit(BillDocument& doc);
