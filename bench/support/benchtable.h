#pragma once
#include <string>
#include <vector>

// The short table every benchmark program prints at the end: one row per figure, with the
// target where there is one and the program's peak memory when the figure was taken.
void RecordFigure(const std::string& what, int bills, double value, const std::string& unit,
                  const std::string& target = std::string());

// Median of the samples (0 for none).
double Median(std::vector<double> samples);

// Initialises Google Benchmark with argc/argv, runs the registered benchmarks, prints the table.
int RunBenchmarksWithTable(int argc, char** argv, const char* title);
