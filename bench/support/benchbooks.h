#pragma once
#include <QString>
#include <functional>
#include <vector>

// Generated account sets for the benchmarks, made once through the history generator and kept
// in a cache folder ($SHANGTONG_BENCH_CACHE, else bench-cache beside the programs):
// <cache>/books-<bills>/ is a program folder whose default account set holds the history.

// The sizes to measure: $SHANGTONG_BENCH_SIZES (comma-separated bill counts), else 10000,100000.
std::vector<int> BenchSizes();

// The cached program folder of that size, generated when missing (minutes for 100k bills).
// Empty on failure (the reason printed). generateSeconds: how long the generation took, as
// recorded when it was made.
QString CachedBooks(int bills, double* generateSeconds = nullptr);

// A working copy of the cached folder in a fresh temporary folder, opened and logged in as
// the administrator, the account set initialised as after a login. Benchmarks that write
// work on the copy so the cache stays as generated. Empty on failure.
QString OpenBooksCopy(int bills);

// Goods of the main warehouse with at least minStock on hand, at most count of them.
std::vector<int> GoodsInStock(double minStock, int count);

// Peak resident memory of this process so far, in MB (getrusage ru_maxrss).
double PeakMemoryMb();

struct BillDocument;
namespace benchmark {
class State;
}
// Saves and posts one bill from makeBill per iteration, timing SaveBill alone (manual time);
// the milliseconds of each. A failed save stops the loop with the state skipped with its reason
// (state.error_occurred()).
std::vector<double> TimeBillPostings(benchmark::State& state, const std::function<BillDocument()>& makeBill);
