/*
 * Describes the four master data kinds and opens their lists. kKinds holds, for each kind, its
 * table, editor, category panel and grid column setup, and FindMasterKind searches it linearly.
 * OpenMasterQuery builds each kind's SELECT, opens it into the caller's RowSet, and then sets the
 * write-back table from the same entry. MasterDataSet keeps one RowSet per kind, created on first
 * use and kept for the rest of the run, so every caller asking for a kind gets the same set.
 */
#include "masterdata/masterkind.h"
#include "app/commandtable.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include <map>
#include <memory>

namespace {
// fields, captions, widths and formats are comma-separated lists that line up position by position
// (12 entries each for customers, 27 for goods), and footerFields pairs the same way with
// footerKinds. Customers and suppliers share the Customer table.
const MasterKindInfo kKinds[] = {
    {Lookup::Customer, "Customer", kTagCustomerEditor, Lookup::Area, "Area", "ID,RecNo,UserCode,UserName,LinkMan,Tel,Mobile,Fax,Address,InitMoney,NowMoney,Memo",
     "ID,序号,客户编号,客户名称,联系人,联系电话,手机,传真,地址,期初应收款,当前应收款,备注",
     "30,30,80,150,80,80,80,80,150,90,90,200", "0,0,0,0,0,0,0,0,0,P,P,0", "UserCode,UserName,InitMoney,NowMoney",
     "fvtStaticText,fvtCount,fvtSum,fvtSum", "InitMoney,NowMoney"},
    {Lookup::Supplier, "Customer", kTagSupplierEditor, Lookup::Area, "Area", "ID,RecNo,UserCode,UserName,LinkMan,Tel,Mobile,Fax,InitMoney,NowMoney,Address,Memo",
     "ID,序号,供应商编号,供应商名称,联系人,联系电话,手机,传真,期初应付款,当前应付款,地址,备注",
     "30,30,80,150,80,80,80,80,90,90,150,200", "0,0,0,0,0,0,0,0,P,P,0,0", "UserCode,UserName,InitMoney,NowMoney",
     "fvtStaticText,fvtCount,fvtSum,fvtSum", "InitMoney,NowMoney"},
    {Lookup::Employee, "Person", kTagEmployeeEditor, Lookup::Area, "ComeArea", "ID,RecNo,UserCode,UserName,ComeDate,Sex,Dept,Learning,ComeArea,Tel,Mobile,Address",
     "ID,序号,员工编号,员工名称,出生日期,性别,部门,学历,籍贯,电话,手机,地址", "30,30,80,100,80,50,70,60,60,60,60,150", "",
     "UserCode,UserName", "fvtStaticText,fvtCount", ""},
    {Lookup::Goods, "Goods", kTagGoodsEditor, Lookup::GoodsCategory, "Sort",
     "ID,RecNo,UserCode,UserName,Spec,Model,BarCode,Sort,Unit,SumNumber,ConstPrice,SumTotal,Number2,Unit2,InPrice,OutPrice,"
     "UpStock,DownStock,Place,PinYin,d1,d2,t1,t2,t3,t4,t5",
     "ID,序号,商品编号,商品名称,规格,型号,条码,商品分类,单位,存货数量,成本价,总金额,辅助数量,辅助单位,参考进价,参考售价,"
     "库存上限,库存下限,存放位置,拼音编码,自定义,自定义,自定义,自定义,自定义,自定义,自定义",
     "30,30,80,150,90,70,70,70,30,60,70,90,50,70,70,70,70,70,70,100,70,70,70,70,70,70,70",
     "0,0,0,0,0,H,H,0,0,N,P,P,H,H,P,P,N,N,0,0,H,H,H,H,H,H,H", "UserCode,UserName,SumNumber,Number2,SumTotal",
     "fvtStaticText,fvtCount,fvtSum,fvtSum,fvtSum", "SumTotal"},
};

// Ends before FROM so that the customer query can append C.DefPos, which the supplier query leaves
// out.
const char kPartnerColumns[] =
    "SELECT C.ID,C.ParentID,C.UserCode,C.CodeAuto,C.UserName,C.ShortName,C.PinYin,C.LinkMan,C.Tel,C.Mobile,C.Fax,"
    "C.EMail,C.HTTP,C.Area,C.Address,C.CreditLimit,C.CreditLevel,C.MoneyMode,C.MoneyDate,C.InitMoney,C.SaleManID,"
    "C.Mode,C.Memo,C.NowMoney,C.Bank,C.BankCode,C.Post,C.Tel2";

// Lists only employees with IfQuit=0.
const char kEmployeeQuery[] =
    "SELECT P.ID,P.ParentID,P.ChildNum,P.UserCode,P.UserName,P.Pwl,P.ShortName,P.PinYin,P.Wage,P.Address,P.ComeDate,"
    "P.QuitDate,P.BirthDate,P.Sort,P.Sex,P.Dept,P.Learning,P.ComeArea,P.IDCard,P.Job,P.Post,P.WageAccount,P.Tel,P.Tel2,"
    "P.Address2,P.Fax,P.Mobile,P.EMail,P.IfQuit,P.Admin,P.IfSale,P.Memo FROM Person P WHERE P.IfQuit=0 ORDER BY P.UserCode";

// Stock quantity and value come with each goods; Number2 is the quantity in the second unit.
const char kGoodsColumns[] =
    "SELECT G.ID,G.ParentID,G.ChildNum,G.UserCode,G.CodeAuto,G.UserName,G.ShortName,G.Spec,G.Place,G.BarCode,G.Model,"
    "G.PinYin,G.Serial,G.Unit,G.Unit2,G.UnitScale,G.UnitPrice,G.Unit2Price,G.ConstPrice,G.SaleGain,G.InPrice,G.OutPrice,"
    "G.Price1,G.Price2,G.Price3,G.Price4,G.UpStock,G.DownStock,G.Area,G.Sort,G.Pic,G.Ljin,G.Wjin,G.Hdu,G.Zliang,G.dZao,"
    "G.ConstMode,G.Memo,G.IfUse,G.IfSplit,G.d1,G.d2,G.t1,G.t2,G.t3,G.t4,G.t5,G.t6,G.t7,G.t8,G.t9,G.t10,"
    "G.Number AS SumNumber,G.Total AS SumTotal,"
    "G.Number / (CASE WHEN G.UnitScale IS NULL OR G.UnitScale=0 THEN 1.0 ELSE G.UnitScale END) AS Number2 FROM Goods G";
}

bool IsMasterKind(int kind)
{
    return FindMasterKind(kind) != nullptr;
}

const MasterKindInfo* FindMasterKind(int kind)
{
    for (const MasterKindInfo& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

bool OpenMasterQuery(RowSet& rs, int kind, bool allGoods)
{
    QString sql;
    QVariantList params;
    switch (kind) {
    case Lookup::Customer:
        // Customers and suppliers are told apart by Customer.Mode, which holds the kind value
        // itself.
        sql = QLatin1String(kPartnerColumns) + QStringLiteral(",C.DefPos FROM Customer C WHERE C.Mode=? ORDER BY C.UserCode");
        params << kind;
        break;
    case Lookup::Supplier:
        sql = QLatin1String(kPartnerColumns) + QStringLiteral(" FROM Customer C WHERE C.Mode=? ORDER BY C.UserCode");
        params << kind;
        break;
    case Lookup::Employee: sql = QLatin1String(kEmployeeQuery); break;
    case Lookup::Goods:
        // In the goods query, Number2 divides the quantity by UnitScale, so Number 12 with
        // UnitScale 6 gives 2; a null or zero scale divides by 1.0. allGoods drops the IfUse=1
        // condition.
        sql = QLatin1String(kGoodsColumns) + (allGoods ? QString() : QStringLiteral(" WHERE G.IfUse=1")) +
              QStringLiteral(" ORDER BY G.UserCode");
        break;
    default: return false;
    }
    // On failure the update table is left unset.
    if (!OpenQuery(rs, sql, params))
        return false;
    // Every case that reaches this line is a kind listed in kKinds, so the lookup is non-null.
    rs.setUpdateTable(QLatin1String(FindMasterKind(kind)->table));
    return true;
}

RowSet& MasterDataSet(int kind)
{
    // Any int gets a set, including kinds that are not master kinds. The RowSet is owned by its
    // unique_ptr, so returned references stay valid as the map grows.
    static std::map<int, std::unique_ptr<RowSet>> sets;
    auto& slot = sets[kind];
    if (!slot)
        slot = std::make_unique<RowSet>();
    return *slot;
}

QString FindIndexKey(int kind)
{
    // For example, kind 5 gives "FindIndex5".
    return QStringLiteral("FindIndex%1").arg(kind);
}
