// The per-step paths run millions of times a second in a host: no heap allocation on any
// CalCompo call that appends no destruction message, nor on any CalOpera call, nor on a
// refusal.
#include "refhost/alloc_counter.h"
#include "refhost/host_window.h"
#include "refhost/seh.h"
#include "simulation_harness.h"

using namespace simtest;

namespace {

// The first PrintCompo after a load widens the identity line into the one block the module
// keeps: an allocation of the module's own.
void PrintIdentityLine(const Plugin& plugin) {
  wchar_t line[128];
  TExtended a, b;
  uint8_t end = 0;
  plugin.Api().PrintCompo(0, line, 127, 7, 9, 0, &a, &b, &end, 0);
}

const Element kElements[] = {
    {0, {100, 1000, 3900, 2, 0.5, 0.01}},
    {3, {1000, 1000, 3000, 50}},
    {4, {0.002, 1000, 5}},
    {5, {100, 1000, 3900, 2, 0.5, 0.01, 1, 0}},
};

TEST(SimulationAllocations, CounterSeesTheModulesAllocations) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  AllocCounter counter(plugin.Module());
  EXPECT_GE(counter.Patched(), 4);  // at least msvcrt's malloc, calloc, realloc and free
  counter.Reset();
  PrintIdentityLine(plugin);
  EXPECT_GT(counter.Counts().Total(), 0u);
}

TEST(SimulationAllocations, StepsWithoutAMessageAndOperatingPointsAllocateNothing) {
  Plugin plugin;
  StepHost h(plugin);
  OperaHost o(plugin);
  AllocCounter counter(plugin.Module());
  counter.Reset();
  for (const Element& e : kElements) {
    for (uint32_t mode : {1u, 2u, 3u, 4u, 5u, 6u, 0u, 7u}) {
      h.Set(e, 5, 25);
      for (int i = 0; i < 200; ++i) ASSERT_EQ(h.Cal(mode, {0.5L, 25, 1e-3L}), 0);
    }
    o.Set(e, 5, 25);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(o.Cal({0.5L, 25}), 0);
  }
  o.Set({23, {}}, 5, 25);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(o.Cal(), 0);
  // A refusal travels back to the export as a value: nothing is allocated for it either.
  h.Set(kElements[0], 5, 25);
  EXPECT_EQ(Refused([&] { h.Cal(6, {}, 9, 7); }), KOVRIM_E_RANGE);
  const AllocCounts c = counter.Counts();
  EXPECT_EQ(c.Total(), 0u) << "malloc " << c.malloc << " calloc " << c.calloc << " realloc "
                           << c.realloc << " free " << c.free << " HeapAlloc " << c.heapAlloc
                           << " HeapReAlloc " << c.heapReAlloc << " LocalAlloc " << c.localAlloc
                           << " GlobalAlloc " << c.globalAlloc;
  EXPECT_TRUE(h.Text().empty());  // no destruction message was on these paths
}

TEST(SimulationAllocations, ImportTableIsRestoredForTheNextCounter) {
  // Were the wrappers left in place, the next counter would take them for the originals and
  // an allocation would call itself until the stack ran out.
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  { AllocCounter first(plugin.Module()); }
  AllocCounter second(plugin.Module());
  EXPECT_GE(second.Patched(), 4);
  PrintIdentityLine(plugin);
  EXPECT_GT(second.Counts().Total(), 0u);
}

}  // namespace
