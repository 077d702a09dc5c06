/*
 * Builds the goods-line columns of a bill editor's grid from the bill kind's line layout. listsOf
 * picks five parallel comma-separated lists; SetupBillLineColumns fills the purchase and return
 * tails into the shared stock lists, then appends the second-unit and batch columns and hands
 * everything to the grid. It then adjusts the check-box, warehouse and second-unit columns from
 * the current data. Finally it stores that set as the grid's defaults and loads the user's layout
 * kept under the bill type's number.
 */
#include "bills/ui/billlinecolumns.h"
#include "app/billcatalogue.h"
#include "bills/billlines.h"
#include "grid/gridcolumn.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/gridservices.h"

namespace {
// Five parallel lists with one entry per column in the same order, so an index in fields matches
// the same index in every other list. For Purchase and Return, fields and captions hold only the
// tail that goes into %1 of the stock lists, while widths, formats and readOnly already cover
// every column.
struct ColumnLists {
    const char* fields;
    const char* captions;
    const char* widths;
    const char* formats;
    const char* readOnly;
};

// Order and Quote share these lists and differ only in their widths, where the unit column is 30
// or 50.
const char* const kTradeFields = "RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,RpPrice,RpTotal,Rebate,RebatePrice,"
                                 "RebateTotal,TaxRate,TaxPrice,TaxTotal,Total,Memo,BarCode";
const char* const kTradeCaptions = "序号,商品编号,商品名称,规格,型号,单位,数量,单价,金额,折扣,折后单价,折后金额,税率,含税单价,"
                                   "含税金额,开票金额,备注,条形码";
const char* const kTradeFormats = "0,0,0,0,H,0,N,P,P,0,P,P,0,P,P,P,0,0";
const char* const kTradeReadOnly = "1,0,0,0,0,0,0,0,1,0,1,1,0,1,1,1,0,0";
// Purchases and returns put a warehouse column after the amount; their own tail is %1.
const char* const kStockFields = "RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,RpPrice,RpTotal,DepotName,Rebate,"
                                 "RebatePrice,RebateTotal,TaxRate,TaxPrice,TaxTotal,Total,%1";
const char* const kStockCaptions = "序号,商品编号,商品名称,规格,型号,单位,数量,单价,金额,仓库,折扣,折后单价,折后金额,税率,含税单价,"
                                   "含税金额,开票金额,%1";
// 19 entries, matching the 17 stock field names plus the two-name tail put into %1.
const char* const kStockReadOnly = "1,0,0,0,0,0,0,0,1,0,0,1,1,0,1,1,1,0,0";

// Returns all-null lists for LineLayout::None, which the caller takes to mean the kind has no
// goods lines.
ColumnLists listsOf(LineLayout layout)
{
    switch (layout) {
    case LineLayout::Order:
        return {kTradeFields, kTradeCaptions, "30,80,120,100,80,30,50,50,80,40,60,80,30,60,80,80,150,80", kTradeFormats, kTradeReadOnly};
    case LineLayout::Quote:
        return {kTradeFields, kTradeCaptions, "30,80,120,100,80,50,50,50,80,40,60,80,30,60,80,80,150,80", kTradeFormats, kTradeReadOnly};
    case LineLayout::Purchase:
        // The tail is BarCode,Memo, so a purchase line ends with bar code then memo; the return
        // below swaps the two.
        return {"BarCode,Memo", "条形码,备注", "30,80,120,100,80,30,40,50,80,80,40,60,80,30,60,80,80,80,150",
                "0,1,2,3,H,5,N,P,P,H,10,P,P,13,P,P,P,H,0", kStockReadOnly};
    case LineLayout::Return:
        return {"Memo,BarCode", "备注,条形码", "30,80,120,100,50,50,50,50,80,80,40,60,80,30,60,80,80,150,80",
                "0,0,0,0,H,0,N,P,P,H,10,P,P,13,P,P,P,0,H", kStockReadOnly};
    case LineLayout::Sale:
        return {"RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,RpPrice,RpTotal,DepotName,OutPrice,Rebate,RebatePrice,"
                "RebateTotal,TaxRate,TaxPrice,TaxTotal,Total,BarCode,OtherGoods,Memo",
                "序号,商品编号,商品名称,规格,型号,单位,数量,单价,金额,仓库,参考售价,折扣,折后单价,折后金额,税率,含税单价,含税金额,"
                "开票金额,条形码,外购,备注",
                "30,80,120,100,80,30,40,50,80,80,60,40,60,80,30,60,80,80,80,30,150",
                // 参考售价 is a price; the discount is a plain factor, never a two-decimal price
                "0,1,2,3,H,5,N,P,P,H,P,10,P,P,13,P,P,P,H,0,0", "1,0,0,0,0,0,0,0,1,0,1,0,1,1,0,1,1,1,0,0,0"};
    case LineLayout::Retail:
        return {"RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,RpPrice,Total,Memo",
                "序号,商品编号,商品名称,规格,型号,单位,数量,单价,金额,备注", "30,80,200,80,80,80,80,50,50,150",
                "0,0,0,0,H,0,N,P,P,0", "1,0,0,0,0,0,1,0,1,0"};
    case LineLayout::Warehouse:
        return {"RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,Total,Memo", "序号,商品编号,商品名称,规格,型号,单位,数量,金额,备注",
                "30,80,200,80,80,50,60,80,150", "0,0,0,0,H,0,N,P,0", "1,0,0,0,0,0,0,0,0"};
    case LineLayout::StockCount:
        return {"RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,Total,CheckNum,ChangeNum,Memo",
                "序号,商品编号,商品名称,规格,型号,单位,库存数量,金额,盘点数量,盘盈盘亏,备注", "30,80,200,80,80,50,60,80,80,80,150",
                "0,0,0,0,H,0,N,P,N,N,0", "1,0,0,0,0,0,1,1,0,1,0"};
    case LineLayout::Production:
        return {"RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,Price,Total,Memo", "序号,商品编号,商品名称,规格,型号,单位,数量,单价,金额,备注",
                "30,80,200,80,80,50,60,60,80,150", "0,0,0,0,H,0,N,P,P,0", "1,0,0,1,1,0,0,0,1,0"};
    case LineLayout::None: break;
    }
    return {nullptr, nullptr, nullptr, nullptr, nullptr};
}
}

bool SetupBillLineColumns(DataGrid* grid, BillType billType)
{
    // An unknown bill type has no kind and falls to LineLayout::None, so the function returns
    // false before touching the grid.
    const BillKind* kind = FindBillKind(billType);
    const LineLayout layout = kind ? kind->lineLayout : LineLayout::None;
    const ColumnLists l = listsOf(layout);
    if (!l.fields)
        return false;
    QString fields = QString::fromUtf8(l.fields), captions = QString::fromUtf8(l.captions);
    // Example: Purchase gives RecNo,…,Total,BarCode,Memo, 19 names. The steps below add 3
    // second-unit and 5 batch columns, making 27 in all.
    if (layout == LineLayout::Purchase || layout == LineLayout::Return) {
        fields = QString::fromUtf8(kStockFields).arg(fields);
        captions = QString::fromUtf8(kStockCaptions).arg(captions);
    }
    // the second unit: quantity and unit, and the price where the line has one to type
    const bool priced = layout != LineLayout::Warehouse;
    fields += priced ? QStringLiteral(",Number2,Unit2,Price2") : QStringLiteral(",Number2,Unit2");
    captions += priced ? QStringLiteral(",辅助数量,辅助单位,辅助单价") : QStringLiteral(",辅助数量,辅助单位");
    // widths, formats and readOnly must grow by the same count as fields so each column keeps its
    // own entry; Warehouse, for example, ends with 9+2+5 = 16 of each.
    QString widths = QString::fromUtf8(l.widths) + (priced ? QStringLiteral(",60,50,60") : QStringLiteral(",60,50"));
    QString formats = QString::fromUtf8(l.formats) + (priced ? QStringLiteral(",N,0,P") : QStringLiteral(",N,0"));
    QString readOnly = QString::fromUtf8(l.readOnly) + (priced ? QStringLiteral(",0,1,0") : QStringLiteral(",0,1"));
    // every goods kind also shows batch, dates and the two free fields
    fields += QStringLiteral(",Batch,MakeDate,ValidDate,t1,t2");
    captions += QStringLiteral(",产品批号,生产日期,有效期限,自定义,自定义");
    SetupGridColumns(grid, fields, captions, widths + QStringLiteral(",70,70,70,70,70"), formats + QStringLiteral(",0,0,0,H,H"),
                     readOnly + QStringLiteral(",0,0,0,0,0"));
    // Both facts are read once per setup, so the visibility set below reflects the data at the
    // moment the columns are built.
    const bool severalWarehouses = WarehouseCount() > 1;
    const bool secondUnits = AnyGoodsHasSecondUnit();
    {
        // The columns are changed on a copy and written back as a whole.
        QVector<GridColumn> cols = grid->columns();
        for (GridColumn& c : cols) {
            if (layout == LineLayout::Sale && c.field == QLatin1String("OtherGoods"))
                c.checkBox = true;
            // with one warehouse every line goes there; with more the user must see which
            if (severalWarehouses && c.field == QLatin1String("DepotName"))
                c.visible = true;
            // shops that count in one unit only never see the second-unit columns
            if (!secondUnits && (c.field == QLatin1String("Number2") || c.field == QLatin1String("Unit2") || c.field == QLatin1String("Price2")))
                c.visible = false;
        }
        grid->setColumns(cols);
        // The adjusted set becomes the defaults before the user's stored layout is loaded over the
        // grid.
        grid->setDefaultColumns(cols);
    }
    // The bill type's number keys the grid, so each bill type keeps its own stored layout.
    grid->setGridNumber(int(billType));
    LoadGridLayout(grid, int(billType));
    return true;
}
