#pragma once
#include <QPair>

// The bill kinds, as stored in every header's BillType column and used as command tags of the
// editors. The four group codes stand for every kind of one side in the query center. What a
// kind does is its row in the bill catalogue (app/billcatalogue.h).
enum class BillType : int {
    None = 0,
    PurchaseOrder = 101,   // 采购订单
    Purchase = 102,        // 采购单
    Payment = 103,         // 采购付款单
    PurchaseReturn = 104,  // 采购退货单
    PurchaseQuote = 105,   // 供应商报价单
    AllPurchase = 108,     // 全部采购单
    SalesOrder = 111,      // 销售订单
    Sale = 112,            // 销售单
    Receipt = 113,         // 销售收款单
    SalesReturn = 115,     // 销售退货单
    Retail = 116,          // 零售单
    SalesQuote = 117,      // 客户报价单
    AllSales = 119,        // 全部销售单
    MaterialIssue = 122,   // 领料单
    MaterialReturn = 123,  // 退料单
    Loss = 124,            // 报损单
    Surplus = 125,         // 报溢单
    GoodsIn = 128,         // 入仓单
    GoodsOut = 129,        // 出仓单
    StockCount = 130,      // 盘点单
    Transfer = 131,        // 调拔单
    MaterialList = 132,    // 生产配料单
    Assembly = 134,        // 生产组装单
    AllWarehouse = 149,    // 全部仓库单据
    Expense = 152,         // 其它费用单
    Income = 153,          // 其它收入单
    BankDeposit = 154,     // 银行存取款
    AllMoney = 155,        // 全部钱流单据
};

// The kinds are spelled Bill::Sale as well.
namespace Bill {
using enum BillType;
using Type = BillType;
}

// The kind of a stored code; a code outside the catalogue stays as it is (FindBillKind gives
// nullptr for it).
constexpr BillType ToBillType(int code) { return static_cast<BillType>(code); }

// A bill by its kind and its ID.
using BillRef = QPair<BillType, int>;
