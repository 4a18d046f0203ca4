// Heap allocations per call of an export, counted by the reference host's allocation counter
// (an import-address-table patch of Kovrim.dll's allocation functions). Negative when this
// build has no counter.
#pragma once

#include <windows.h>

#if __has_include("refhost/alloc_counter.h")
#include "refhost/alloc_counter.h"
#define KOVRIM_BENCH_HAS_ALLOC_COUNTER 1
#endif

namespace bench {

template <class Call>
double AllocationsPerCall(HMODULE kovrim, Call&& call, int calls) {
#if defined(KOVRIM_BENCH_HAS_ALLOC_COUNTER)
  return refhost::CountAllocations(kovrim, [&] { for (int i = 0; i < calls; ++i) call(); }) /
         static_cast<double>(calls);
#else
  (void)kovrim;
  (void)call;
  (void)calls;
  return -1.0;
#endif
}

}  // namespace bench
