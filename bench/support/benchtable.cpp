/*
 * Collects figures during the benchmark runs and prints them as one table afterwards. RecordFigure
 * appends to a single list for the whole process, capturing peak memory at that moment.
 * RunBenchmarksWithTable runs every registered benchmark and then prints the list in the order it
 * was recorded, so each figure has to be recorded from inside a benchmark run.
 */
#include "benchtable.h"
#include "benchbooks.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
struct Figure {
    std::string what;
    int bills;
    double value;
    std::string unit;
    std::string target;
    double peakMb;
};

std::vector<Figure>& figures()
{
    static std::vector<Figure> list;
    return list;
}
}

void RecordFigure(const std::string& what, int bills, double value, const std::string& unit, const std::string& target)
{
    figures().push_back({what, bills, value, unit, target, PeakMemoryMb()});
}

double Median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

int RunBenchmarksWithTable(int argc, char** argv, const char* title)
{
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the program with 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%s\n", title);
    std::printf("%-46s %8s %12s %-8s %-12s %10s\n", "figure", "bills", "value", "unit", "target", "peak MB");
    for (const Figure& f : figures())
        std::printf("%-46s %8d %12.2f %-8s %-12s %10.1f\n", f.what.c_str(), f.bills, f.value, f.unit.c_str(), f.target.c_str(),
                    f.peakMb);
    return 0;
}
