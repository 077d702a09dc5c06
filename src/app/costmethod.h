#pragma once

// How a goods is costed (Goods.ConstMode): the goods editor offers it, the stock ledger applies it.
enum CostMethod { CostAverage = 0, CostFifo = 1, CostLifo = 2, CostFixed = 3 };
