// Emission of one instance's elements and their table.
#include "refhost/elements_table.h"

#include <cstdio>

#include "refhost/host_arrays.h"
#include "refhost/seh.h"

namespace refhost {

// Runs one instance through InitParCompo and turns the outcome into text. EmitInstance copies the
// instance into a one-entry host array, makes the call inside Refused and gathers the slots it
// filled. FormatElementTable then reads only the returned EmittedElements, testing the refusal
// first and the result second, so the two can be used apart.
EmittedElements EmitInstance(const Plugin& plugin, const TCompoRec& instance, uint16_t firstSlot,
                             uint16_t counter, int32_t slotCount) {
  HostArrayOf<TCompoRec> compos(1);
  compos[0] = instance;
  HostArrayOf<TElemRec> elems(slotCount);
  EmittedElements out;
  out.firstSlot = firstSlot;
  uint16_t slot = firstSlot;
  uint8_t result = 0;
  auto init = plugin.Api().InitParCompo;
  // result and slot are set before the call, so a call stopped by an exception still leaves
  // defined values to copy out.
  out.refusal = Refused([&] {
    result = init(0, 0, &slot, compos.Variable(), elems.Variable(), 0, &counter, 0, 9, nullptr, 0);
  });
  out.result = result;
  out.slotAfter = slot;
  out.counterAfter = counter;
  // slot names the last element, not the one after it: with firstSlot 0 and slot 1, elements 0 and
  // 1 are copied. The test against slotCount keeps the loop inside elems whatever slot holds.
  if (out.refusal == 0 && result == 1)
    for (int32_t s = firstSlot; s <= slot && s < slotCount; ++s) out.elements.push_back(elems[s]);
  return out;
}

std::string FormatElementTable(const EmittedElements& emitted) {
  std::string table;
  char line[512];
  if (emitted.refusal != 0) {
    std::snprintf(line, sizeof line, "refused with 0x%08X\n", static_cast<unsigned>(emitted.refusal));
    return line;
  }
  if (emitted.result != 1) return "no elements (an error was reported)\n";
  table += "slot number code       kind instance pointA pointB linkA   linkB   ParVal[0..9]\n";
  int32_t slot = emitted.firstSlot;
  for (const TElemRec& e : emitted.elements) {
    int n = std::snprintf(line, sizeof line, "%4d %6u %10u %4u %8d %6d %6d %5u/%u %5u/%u  ",
                          static_cast<int>(slot++), static_cast<unsigned>(e.ElemNumber),
                          static_cast<unsigned>(e.ElemCode), static_cast<unsigned>(e.ElemKind),
                          static_cast<int>(e.CompoIndex), static_cast<int>(e.PointA),
                          static_cast<int>(e.PointB), static_cast<unsigned>(e.LinkANumber),
                          static_cast<unsigned>(e.LinkAPin), static_cast<unsigned>(e.LinkBNumber),
                          static_cast<unsigned>(e.LinkBPin));
    // snprintf returns the length the full text would have had, so n can pass the buffer size. The
    // test on n stops the loop before sizeof line - n could wrap round.
    for (int j = 0; j < 10 && n > 0 && n < static_cast<int>(sizeof line); ++j) {
      const double value = e.ParVal[j];
      n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), j ? " %g" : "%g", value);
    }
    table += line;
    table += '\n';
  }
  std::snprintf(line, sizeof line, "counter %u, slot variable %u\n",
                static_cast<unsigned>(emitted.counterAfter), static_cast<unsigned>(emitted.slotAfter));
  table += line;
  return table;
}

}  // namespace refhost
