#pragma once
// One line of a benchmark's report: the figure measured beside its target.
#include <cstdio>

inline void benchFigure(const char *what, double value, const char *unit, const char *target, bool met) {
  std::printf("%-50s %10.2f %-6s target %-10s %s\n", what, value, unit, target, met ? "met" : "MISSED");
  std::fflush(stdout);
}
