#pragma once

// The kinds of records a picker, a lookup or a basic data list serves. The basic data kinds
// (31-40) are also the Mode column of their rows in BaseInfo, Depot and Subject; the master
// data kinds (61-64) are the commands of their browsers and, for partners, Customer.Mode.
namespace Lookup {
enum Kind : int {
    Unit = 31,          // 商品单位
    GoodsCategory = 32, // 商品分类
    Area = 33,          // 地区资料
    Department = 34,    // 部门资料
    Settlement = 35,    // 结算方式
    CashBank = 36,      // 现金银行
    Warehouse = 37,     // 仓库资料
    Delivery = 38,      // 送货方式
    IncomeSubject = 39, // 收入类别
    ExpenseSubject = 40,// 费用类别
    Customer = 61,      // 客户资料
    Supplier = 62,      // 供应商资料
    Employee = 63,      // 员工资料
    Goods = 64,         // 商品资料
    Subject = 65,       // 收支科目 (income and expense together)
    StockBatch = 209,   // the stock batches of one goods
};

inline bool IsBasicDataKind(int kind) { return kind >= Unit && kind <= ExpenseSubject; }
inline bool IsMasterDataKind(int kind) { return kind >= Customer && kind <= Goods; }
inline bool IsPartnerKind(int kind) { return kind == Customer || kind == Supplier; }
}
