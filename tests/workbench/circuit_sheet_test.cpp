// The bench's circuit sheet without windows: the nodes its wires make, what a removal takes
// with it, the ends a script names, and the placement lines read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/circuit_sheet.h"

using namespace workbench;

namespace {

// Two resistors and a ground: R1 at (0, 0) with points (12, 0) and (12, 48), R2 at (100, 0).
CircuitSheet TwoResistors() {
  CircuitSheet sheet;
  sheet.AddHostPart(Part::Type::Resistor, {0, 0});
  sheet.AddHostPart(Part::Type::Resistor, {100, 0});
  sheet.AddHostPart(Part::Type::Ground, {0, 200});
  return sheet;
}

int Join(CircuitSheet& sheet, const std::string& a, const std::string& b) {
  std::string why;
  const auto from = sheet.EndOf(a), to = sheet.EndOf(b);
  EXPECT_TRUE(from && to) << a << " " << b;
  return from && to ? sheet.AddWire(*from, *to, why) : 0;
}

TEST(CircuitSheet, WiresMakeNodesAndAGroundMakesNodeZero) {
  CircuitSheet sheet = TwoResistors();
  EXPECT_EQ(sheet.Parts()[0].name, "R1");
  EXPECT_EQ(sheet.Parts()[2].name, "GND1");
  Join(sheet, "R1:0", "r2:0");  // names in any case, and by the netlist's name
  const int down = Join(sheet, "R1:1", "GND1");
  Join(sheet, "R2:1", "w" + std::to_string(down));  // onto a wire: its node
  auto nodes = sheet.Nodes();
  EXPECT_EQ(nodes["R1"], (std::vector<std::string>{"n1", "0"}));
  EXPECT_EQ(nodes["R2"], (std::vector<std::string>{"n1", "0"}));
  EXPECT_EQ(sheet.NodeOfWire(1), "n1");
  // A point joined to nothing has a node of its own; a kept name wins over a made one.
  sheet.AddHostPart(Part::Type::Capacitor, {200, 0});
  sheet.NameNode("R1", 0, "out");
  nodes = sheet.Nodes();
  EXPECT_EQ(nodes["R1"][0], "out");
  EXPECT_EQ(nodes["C1"], (std::vector<std::string>{"n1", "n2"}));
  // A removed part's points keep no name: the node is free for another.
  sheet.RemovePart("R1");
  sheet.AddHostPart(Part::Type::VoltageSource, {300, 0});
  sheet.NameNode("V1", 0, "out");
  EXPECT_EQ(sheet.Nodes()["V1"][0], "out");
}

TEST(CircuitSheet, ARemovalTakesTheWiresThatHangOnIt) {
  CircuitSheet sheet = TwoResistors();
  const int top = Join(sheet, "R1:0", "R2:0");
  const int down = Join(sheet, "R1:1", "GND1");
  const int onto = Join(sheet, "R2:1", "w" + std::to_string(down));
  std::string why;
  ASSERT_TRUE(sheet.ToggleProbe("w" + std::to_string(onto), why));
  ASSERT_TRUE(sheet.ToggleProbe("R2", why));
  EXPECT_EQ(sheet.ProbeHeadings(), (std::vector<std::string>{"v(0)", "i(r2)"}));
  EXPECT_EQ(ProbeLines(*sheet.FindPart("R2")), std::vector<std::string>{"i(r2)"});  // on its label, until probed again
  ASSERT_TRUE(sheet.ToggleProbe("R2", why));
  EXPECT_TRUE(ProbeLines(*sheet.FindPart("R2")).empty());
  ASSERT_TRUE(sheet.ToggleProbe("R2", why));
  sheet.RemoveWire(down);  // and the wire that ends on it, with its probe
  ASSERT_EQ(sheet.Wires().size(), 1u);
  EXPECT_EQ(sheet.Wires()[0].number, top);
  EXPECT_EQ(sheet.ProbeHeadings(), (std::vector<std::string>{"i(r2)"}));
  sheet.RemovePart("R2");  // its wires and its probe go with it
  EXPECT_TRUE(sheet.Wires().empty());
  EXPECT_TRUE(sheet.Probes().empty());
  // Wire numbers are not reused while the sheet lives.
  EXPECT_EQ(Join(sheet, "R1:0", "GND1"), onto + 1);
}

TEST(CircuitSheet, EndsAScriptNamesAndTheOnesItCannot) {
  CircuitSheet sheet = TwoResistors();
  const int top = Join(sheet, "R1:0", "R2:0");
  struct Case {
    const char* text;
    bool found;
  };
  for (const Case& c : {Case{"R1:1", true}, Case{"GND1", true}, Case{"R1:2", false}, Case{"R1:x", false},
                        Case{"R9:0", false}, Case{"w1", true}, Case{"w1@50,0", true}, Case{"w7", false},
                        Case{"w1@50", false}})
    EXPECT_EQ(sheet.EndOf(c.text).has_value(), c.found) << c.text;
  // A spot on a wire lies on it: the middle, or the nearest spot to the one given.
  EXPECT_EQ(sheet.EndOf("w1@60,30")->at.x, 60);
  EXPECT_EQ(sheet.EndOf("w1@60,30")->at.y, 0);
  std::string why;
  EXPECT_EQ(sheet.AddWire(*sheet.EndOf("R1:0"), *sheet.EndOf("R1:0"), why), 0);
  EXPECT_EQ(sheet.AddWire(*sheet.EndOf("w1"), *sheet.EndOf("w1@30,0"), why), 0);
  EXPECT_FALSE(sheet.ToggleProbe("GND1", why));
  // By the canvas: a point within 5 pixels, else a wire within 4.
  EXPECT_EQ(sheet.EndAt({14, 3})->part, "R1");
  EXPECT_EQ(sheet.EndAt({50, 3})->wire, top);
  EXPECT_FALSE(sheet.EndAt({50, 30}).has_value());
}

TEST(CircuitSheet, PlacementLinesReadBack) {
  CircuitSheet sheet = TwoResistors();
  const int down = Join(sheet, "R1:1", "GND1");
  Join(sheet, "R2:1", "w" + std::to_string(down) + "@12,100");
  std::string why;
  sheet.ToggleProbe("R1", why);
  const std::vector<std::string> lines = sheet.PlacementLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"*@ kovbench 1", "*@ place r1 0 0", "*@ place r2 100 0",
                                             "*@ ground gnd1 0 200", "*@ wire w1 r1:1 gnd1:0",
                                             "*@ wire w2 r2:1 w1@12,100", "*@ probe r1"}));
  CircuitSheet::Placement placement;
  for (const std::string& line : lines) EXPECT_TRUE(CircuitSheet::ReadPlacementLine(line, placement)) << line;
  EXPECT_EQ(placement.places["r2"].x, 100);
  EXPECT_EQ(placement.grounds, (std::vector<std::string>{"gnd1"}));
  EXPECT_EQ(placement.wireNumbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(placement.wires[1].second, "w1@12,100");
  EXPECT_EQ(placement.probes, (std::vector<std::string>{"r1"}));
  for (const char* other : {"* a comment", "*@ place r1 0", "*@ wire 3 a b", "*@"})
    EXPECT_FALSE(CircuitSheet::ReadPlacementLine(other, placement)) << other;
}

}  // namespace
