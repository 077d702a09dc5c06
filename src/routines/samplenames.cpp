/*
 * Holds the fixed sample data that the generator combines: a table of goods with their units, pack
 * scale, category and purchase price, and plain name lists for customers, suppliers, employees,
 * warehouses and areas. Every function returns the same content on every call; none of them reads
 * the database or settings.
 */
#include "routines/samplenames.h"

const QList<SampleGoods>& SampleGoodsList()
{
    // This is a function-local static, built once on the first call, so the returned reference
    // stays valid for the rest of the program. It holds 40 rows, with fields in SampleGoods order:
    // name, unit, second unit, unitScale, category, inPrice. In the first row, 20 of the unit make
    // one second unit and inPrice is 3.2. The three rows with an empty second unit carry unitScale
    // 1.
    static const QList<SampleGoods> list = {
        {"红富士苹果", "斤", "箱", 20, "水果", 3.2},     {"砀山酥梨", "斤", "箱", 20, "水果", 2.1},
        {"赣南脐橙", "斤", "箱", 18, "水果", 3.8},       {"海南香蕉", "斤", "箱", 25, "水果", 2.6},
        {"巨峰葡萄", "斤", "箱", 10, "水果", 5.5},       {"东北大米5kg", "袋", "件", 4, "粮油", 32.0},
        {"五常稻花香10kg", "袋", "件", 2, "粮油", 89.0}, {"金龙鱼调和油5L", "桶", "箱", 4, "粮油", 62.0},
        {"鲁花花生油5L", "桶", "箱", 4, "粮油", 118.0},  {"中筋面粉5kg", "袋", "件", 4, "粮油", 21.5},
        {"海天生抽500ml", "瓶", "箱", 12, "调味品", 6.8}, {"老陈醋500ml", "瓶", "箱", 12, "调味品", 5.2},
        {"精制食盐400g", "袋", "箱", 40, "调味品", 1.6},  {"白砂糖1kg", "袋", "箱", 20, "调味品", 7.9},
        {"郫县豆瓣酱", "瓶", "箱", 24, "调味品", 8.5},    {"纯牛奶250ml", "盒", "箱", 24, "乳品", 2.4},
        {"酸奶200g", "杯", "箱", 16, "乳品", 3.1},        {"奶粉900g", "罐", "箱", 6, "乳品", 138.0},
        {"矿泉水550ml", "瓶", "箱", 24, "饮料", 0.9},     {"绿茶饮料500ml", "瓶", "箱", 15, "饮料", 2.3},
        {"橙汁1L", "瓶", "箱", 12, "饮料", 6.4},          {"可乐330ml", "罐", "箱", 24, "饮料", 1.8},
        {"啤酒500ml", "罐", "箱", 12, "酒水", 3.2},       {"白酒52度500ml", "瓶", "箱", 6, "酒水", 86.0},
        {"黄酒2.5L", "坛", "", 1, "酒水", 35.0},          {"苏打饼干", "包", "箱", 30, "休闲食品", 4.2},
        {"原味薯片", "袋", "箱", 24, "休闲食品", 4.8},    {"坚果礼盒", "盒", "", 1, "休闲食品", 68.0},
        {"牛肉干200g", "袋", "箱", 20, "休闲食品", 22.0}, {"速冻水饺1kg", "袋", "箱", 10, "冷冻食品", 16.5},
        {"洗衣液2kg", "瓶", "箱", 6, "日化", 24.0},       {"洗洁精1.5kg", "瓶", "箱", 8, "日化", 9.8},
        {"抽纸三层", "提", "箱", 8, "日化", 12.5},        {"牙膏120g", "支", "箱", 48, "日化", 7.2},
        {"洗发水750ml", "瓶", "箱", 12, "日化", 32.0},    {"电池五号", "节", "盒", 40, "百货", 1.1},
        {"保鲜膜30m", "卷", "箱", 50, "百货", 6.5},       {"一次性手套", "包", "箱", 100, "百货", 2.2},
        {"不锈钢保温杯", "个", "箱", 24, "百货", 36.0},   {"陶瓷餐具套装", "套", "", 1, "百货", 88.0},
    };
    return list;
}

// Unlike the goods table, the name lists are built and returned by value on each call. This one
// holds 18 customer names.
QStringList SampleCustomerNames()
{
    return {QStringLiteral("华联超市"), QStringLiteral("家乐福生活超市"), QStringLiteral("万家福便利店"),
            QStringLiteral("东城食品批发部"), QStringLiteral("阳光社区便利店"), QStringLiteral("新世纪百货"),
            QStringLiteral("好邻居连锁"), QStringLiteral("金桥商贸有限公司"), QStringLiteral("翠苑小学食堂"),
            QStringLiteral("南湖宾馆"), QStringLiteral("百佳鲜生活"), QStringLiteral("城西农贸市场"),
            QStringLiteral("红星餐饮管理公司"), QStringLiteral("明珠大酒店"), QStringLiteral("惠民平价超市"),
            QStringLiteral("锦绣花园物业"), QStringLiteral("江南食品商行"), QStringLiteral("佳佳乐购物广场")};
}

// 12 supplier names, returned as a fresh list each call.
QStringList SampleSupplierNames()
{
    return {QStringLiteral("青果批发市场"), QStringLiteral("丰收粮油有限公司"), QStringLiteral("海天调味品经销部"),
            QStringLiteral("蒙牛乳业代理"), QStringLiteral("康师傅饮品分销"), QStringLiteral("立白日化总代"),
            QStringLiteral("三只松鼠供货站"), QStringLiteral("义乌小商品贸易"), QStringLiteral("北方酒业有限公司"),
            QStringLiteral("绿源农产品合作社"), QStringLiteral("正大食品配送中心"), QStringLiteral("华南百货供应链")};
}

// 10 employee names.
QStringList SampleEmployeeNames()
{
    return {QStringLiteral("张伟"), QStringLiteral("王芳"), QStringLiteral("李娜"), QStringLiteral("刘洋"),
            QStringLiteral("陈静"), QStringLiteral("杨磊"), QStringLiteral("赵敏"), QStringLiteral("黄强"),
            QStringLiteral("周婷"), QStringLiteral("吴斌")};
}

// Four warehouse names.
QStringList SampleWarehouseNames()
{
    return {QStringLiteral("总仓"), QStringLiteral("城东分仓"), QStringLiteral("门市部仓库"), QStringLiteral("冷藏库")};
}

// Four area names.
QStringList SampleAreaNames()
{
    return {QStringLiteral("华东"), QStringLiteral("华北"), QStringLiteral("华南"), QStringLiteral("西南")};
}
