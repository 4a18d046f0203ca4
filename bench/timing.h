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

// The fastest run of an export and of each placement of its floor.
struct Fastest {
  double exportNs = 1e300;
  std::vector<double> floorNs;
};

struct TimedPair {
  const std::function<void()>* call;
  std::vector<const std::function<void()>*> floors;  // the floor at each of its placements
  int calls;  // per run
};

// A shared machine slows a process down for a second or longer at a time (another guest on
// the same core, a lower clock), and not every call by the same factor. So the runs are short
// and every case's export and floor take turns in each round, rounds spread over the whole
// benchmark: each figure is the fastest run of its side, taken when the machine was quiet.
// Which side goes first alternates from round to round.
inline std::vector<Fastest> FastestOfRounds(const std::vector<TimedPair>& pairs, int rounds) {
  std::vector<Fastest> fastest(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) fastest[i].floorNs.assign(pairs[i].floors.size(), 1e300);
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < pairs.size(); ++i) {
      const TimedPair& p = pairs[i];
      auto timeExport = [&] {
        fastest[i].exportNs = std::min(fastest[i].exportNs, NanosPerCall(*p.call, p.calls));
      };
      if (round % 2 == 0) timeExport();
      for (size_t k = 0; k < p.floors.size(); ++k)
        fastest[i].floorNs[k] = std::min(fastest[i].floorNs[k], NanosPerCall(*p.floors[k], p.calls));
      if (round % 2 == 1) timeExport();
    }
  }
  return fastest;
}

}  // namespace bench
