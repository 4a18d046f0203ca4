// Timing of a call: the median over several runs of the mean time per call in one run.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return static_cast<double>(to.QuadPart - from.QuadPart) / frequency;
}

// Nanoseconds per call of `call`, the median of `runs` runs of `calls` calls each, after one
// run that warms caches and the lazy parts of the loader up.
template <class Call>
double MedianNanosPerCall(Call&& call, int calls, int runs = 9) {
  for (int i = 0; i < calls; ++i) call();
  std::vector<double> perCall;
  for (int r = 0; r < runs; ++r) {
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    for (int i = 0; i < calls; ++i) call();
    QueryPerformanceCounter(&to);
    perCall.push_back(Seconds(from, to) * 1e9 / calls);
  }
  std::nth_element(perCall.begin(), perCall.begin() + runs / 2, perCall.end());
  return perCall[runs / 2];
}

}  // namespace bench
