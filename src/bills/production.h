#pragma once
#include "bills/billcheck.h"
#include "bills/billdocument.h"
#include <QVector>

// Production bills (生产组装单 134, assembly or disassembly) and material lists (生产配料单 132).
// Assembly takes the components out at cost and brings the product in at their sum;
// disassembly takes the product out at cost and spreads that value over the components. The
// value that leaves equals the value that comes in, to the cent.

enum WorkType { WorkAssembly = 0, WorkDisassembly = 1 };

// Values closer than this are one value (float noise, far below a cent).
inline constexpr double kValueNoise = 1e-6;

// Why an assembly of a fixed-cost product is refused: the product comes in at its set cost,
// which has to be what its components cost, or the stock value would change.
QString FixedProductCostMessage(double setValue, double componentsValue);

// Spreads value over weights: every share but the last rounded to the cent, the last the rest,
// so that the shares add up to value exactly. Weights that are all 0 (or below) count equal.
QVector<double> SpreadCost(double value, const QVector<double>& weights);

// A component received by a disassembly, as the spreading sees it.
struct Component {
    double quantity = 0;
    bool fixedCost = false; // fixed-cost goods come in at their set cost, whatever the share
    double setCost = 0;     // Goods.ConstPrice: the set cost, or the current cost of other goods
    double linePrice = 0;   // the unit cost the line proposes
};

// The value each component of a disassembly receives out of the product's value. Fixed-cost
// components take their set cost; the rest of the value is spread over the others by their
// current cost (else their line prices, else their quantities), the remainder on the last.
// Fails when no other component can take the rest, or the rest is below 0: the value would
// not come in as it went out.
ResultOf<QVector<double>> SpreadDisassembly(double value, const QVector<Component>& parts);

// The components of a disassembly as the spreading needs them, from the bill's lines (lines
// without goods give an empty component).
QVector<Component> ComponentsOf(const QVector<BillRecord>& lines);

// Before posting, from the ledger as it is now: whether the bill can keep the value (an
// assembled fixed-cost product must cost what its components cost; a disassembly's components
// must be able to take the product's value). Posting checks again under its lock.
BillProblem FindProductionCostProblem(const BillDocument& doc);

// The unit cost a production line proposes: what the ledger would give for a component taken
// out (assembly), the goods' current cost for one coming in (disassembly).
double ProposedComponentCost(int workType, int goodsId, int depotId, double quantity, const QString& batch = QString());

// A material list as a production bill takes it over: its product, warehouse, quantity and
// department, and its component lines with their goods' names and costs proposed for the
// work type. False when the list does not exist.
bool MaterialListForProduction(int listId, int workType, BillDocument& into);
