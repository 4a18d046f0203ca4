// The reference host's table of an instance's elements.
#include <gtest/gtest.h>

#include "refhost/elements_table.h"
#include "refhost/host_window.h"

using namespace refhost;

// ParText[0] arrives as ParVal[0] and ParText[3] as ParVal[2], which gives 4700 and 25 in the row.
// The closing 1 is ParVal[9] of the second and fourth elements. The zeroed instance leaves the
// other texts empty, and they decode to 0.
TEST(ElementsTable, PotentiometerGivesFourRowsAndTheCounters) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  TCompoRec instance{};
  instance.Kind = 2;
  SetField(instance.ParText[0], u"4k7");
  SetField(instance.ParText[3], u"25");
  const EmittedElements emitted = EmitInstance(plugin, instance, 0, 10);
  ASSERT_EQ(emitted.result, 1);
  ASSERT_EQ(emitted.elements.size(), 4u);
  EXPECT_EQ(emitted.counterAfter, 14);
  EXPECT_EQ(emitted.slotAfter, 3);
  const std::string table = FormatElementTable(emitted);
  EXPECT_NE(table.find("4700 0 25 0 0 0 0 0 0 1"), std::string::npos) << table;
  EXPECT_NE(table.find("counter 14, slot variable 3"), std::string::npos) << table;
  size_t rows = 0;
  for (char ch : table) rows += ch == '\n';
  EXPECT_EQ(rows, 6u);  // heading, four elements, counters
}

// Kind 1 needs two slots and gets one. The first element fits, but the exact comparison shows that
// the table leaves it out after a refusal.
TEST(ElementsTable, RefusalIsShownInsteadOfRows) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  TCompoRec instance{};
  instance.Kind = 1;
  const EmittedElements emitted = EmitInstance(plugin, instance, 0, 0, 1);  // room for one
  EXPECT_EQ(emitted.refusal, KOVRIM_E_RANGE);
  EXPECT_EQ(FormatElementTable(emitted), "refused with 0xE04B5201\n");
}
