#pragma once

#include "Figure.h"

#include <vector>

// The readable table, then one machine-readable BENCH line per measured figure and one FAILED
// line per figure that could not be measured.
class BenchReport {
public:
    static void print(const std::vector<FigureResult>& results);
    static QString benchLine(const FigureResult& result);
    static QString failureLine(const FigureResult& result);
};
