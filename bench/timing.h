// Timing of calls: nanoseconds per call over one run of many calls, and the rounds in which
// every timed case's export and floor take turns.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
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

// Nanoseconds per call of `call` over one run of `calls` calls.
template <class Call>
double NanosPerCall(Call&& call, int calls) {
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  for (int i = 0; i < calls; ++i) call();
  QueryPerformanceCounter(&to);
  return Seconds(from, to) * 1e9 / calls;
}

// Nanoseconds per call of `call`, the median of `runs` runs of `calls` calls each, after one
// run that warms caches and the lazy parts of the loader up.
template <class Call>
double MedianNanosPerCall(Call&& call, int calls, int runs = 9) {
  for (int i = 0; i < calls; ++i) call();
  std::vector<double> perCall;
  for (int r = 0; r < runs; ++r) perCall.push_back(NanosPerCall(call, calls));
  std::nth_element(perCall.begin(), perCall.begin() + runs / 2, perCall.end());
  return perCall[runs / 2];
}

// The fastest run of an export and of its floor.
struct Fastest {
  double exportNs = 1e300;
  double floorNs = 1e300;
};

struct TimedPair {
  const std::function<void()>* call;
  const std::function<void()>* floor;
  int calls;  // per run
};

// A shared machine slows a process down for a second or longer at a time (another guest on
// the same core, a lower clock), and not every call by the same factor. So the runs are short
// and every case's export and floor take turns in each round, rounds spread over the whole
// benchmark: each figure is the fastest run of its side, taken when the machine was quiet.
// The order within a pair alternates from round to round.
inline std::vector<Fastest> FastestOfRounds(const std::vector<TimedPair>& pairs, int rounds) {
  std::vector<Fastest> fastest(pairs.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < pairs.size(); ++i) {
      const TimedPair& p = pairs[i];
      for (int side = 0; side < 2; ++side) {
        const bool floorSide = (side == 1) != (round % 2 == 1);
        const double ns = NanosPerCall(floorSide ? *p.floor : *p.call, p.calls);
        double& best = floorSide ? fastest[i].floorNs : fastest[i].exportNs;
        best = std::min(best, ns);
      }
    }
  }
  return fastest;
}

}  // namespace bench
