#pragma once
#include <QStringList>

// Names for generated books (the demo account set and benchmark histories): goods with their
// units, partners, employees, warehouses. Plain data; the generator combines them.
struct SampleGoods {
    const char* name;
    const char* unit;
    const char* unit2;  // "" when the goods have no second unit
    int unitScale;
    const char* category;
    double inPrice;
};

const QList<SampleGoods>& SampleGoodsList();
QStringList SampleCustomerNames();
QStringList SampleSupplierNames();
QStringList SampleEmployeeNames();
QStringList SampleWarehouseNames();
QStringList SampleAreaNames();
