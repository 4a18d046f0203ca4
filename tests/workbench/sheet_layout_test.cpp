// Netlists without placement laid out by their topology: every example circuit comes out on
// the canvas with its source on the left, its ground at the bottom, a drawing the check finds
// right, and the netlist's nodes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "workbench/circuit_sheet.h"
#include "workbench/drawing_check.h"
#include "workbench/sheet_layout.h"

using namespace workbench;

namespace {

// The element lines of examples/circuits/*.cir (values as the bench's labels show them).
const std::vector<std::vector<std::string>> kExamples = {
    {"V1 in 0 DC 10", "X1 in out kind=standard 1k", "X2 out 0 kind=standard 3k"},
    {"V1 in 0 PULSE(0 325 1m 10u 10u 1 2)", "X1 in out kind=thermistor 47", "C1 out 0 470u", "R1 out 0 1k"},
    {"V1 top 0 DC 10", "XP1 top wiper 0 a b c kind=potentiometer 10k at 50%", "RL wiper 0 100k", "R2 a 0 1k",
     "R3 c 0 1k"},
    {"V1 in 0 PWL(0 0 10 60)", "XA in a kind=standard 100", "XB a b kind=standard 100", "XC b 0 kind=standard 100"},
    {"V1 in 0 PULSE(0 1k 10u 5u 5u 50u 200u)", "R1 in out 50", "X1 out 0 kind=varistor K 1e-60 n 20", "RL out 0 1k"},
    {"V1 in 0 DC 0", "R1 in a 10", "X1 a 0 kind=varistor K 1e-4 n 30"},
    {"V1 top 0 DC 12", "R1 top left 1k", "R2 top right 1k", "R3 left 0 1k", "XTH1 right 0 kind=thermistor 1k"},
};

// The sheet of an example's lines, each part at the top-left corner as an opening leaves it,
// and the nodes of each part's points.
CircuitSheet Opened(const std::vector<std::string>& lines, std::map<std::string, std::vector<std::string>>& nodes) {
  CircuitSheet sheet;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string name, word;
    in >> name;
    Part part;
    part.name = name;
    part.netName = LowerCase(name);
    std::vector<std::string> partNodes;
    if (name[0] == 'X') {
      while (in >> word && word.rfind("kind=", 0) != 0) partNodes.push_back(word);
      part.type = Part::Type::Plugin;
      part.kind = word == "kind=potentiometer" ? 2 : 0;
      part.width = 32;
      part.height = part.kind == 2 ? 64 : 32;
      part.points = part.kind == 2 ? std::vector<Spot>{{1, 27}, {1, 45}, {1, 63}, {31, 27}, {31, 45}, {31, 63}}
                                   : std::vector<Spot>{{17, 1}, {17, 31}};
    } else {
      for (int k = 0; k < 2 && in >> word; ++k) partNodes.push_back(word);
      part.type = name[0] == 'V' ? Part::Type::VoltageSource : name[0] == 'C' ? Part::Type::Capacitor : Part::Type::Resistor;
      ShapeHostPart(part);
    }
    std::getline(in >> std::ws, part.value);
    sheet.AddPart(part);
    for (size_t k = 0; k < partNodes.size(); ++k)
      if (partNodes[k] != "0") sheet.NameNode(name, static_cast<int>(k), partNodes[k]);
    nodes[name] = partNodes;
  }
  return sheet;
}

TEST(SheetLayout, EveryExampleReadsAsItsNetlist) {
  for (const auto& lines : kExamples) {
    std::map<std::string, std::vector<std::string>> nodes;
    CircuitSheet sheet = Opened(lines, nodes);
    LayOut(sheet, nodes);
    for (int pass = 0; pass < 3; ++pass) {  // as laid out, routed again, with its labels' probes
      std::string faults;
      for (const std::string& f : DrawingFaults(DrawingOf(sheet))) faults += f + "\n";
      EXPECT_EQ(faults, "") << lines[1] << " pass " << pass;
      sheet.Reroute();
      std::string why;
      if (pass == 1)
        for (const auto& [name, partNodes] : nodes)
          if (name[0] == 'X') sheet.ToggleProbe(name, why);
    }
    // The canvas's nodes are the netlist's, each joined by its wires.
    const auto drawn = sheet.Nodes();
    for (const auto& [name, want] : nodes) EXPECT_EQ(drawn.at(name), want) << name;
    // Source on the left, ground at the bottom, everything on the canvas.
    const Part& source = sheet.Parts().front();
    const Part& ground = sheet.Parts().back();
    ASSERT_EQ(ground.type, Part::Type::Ground) << lines[0];
    for (const Part& p : sheet.Parts()) {
      EXPECT_TRUE(CircuitSheet::OnSheet(p)) << p.name;
      EXPECT_LE(source.at.x, p.at.x) << p.name;
      if (&p != &ground) {
        EXPECT_LT(p.at.y + p.height, ground.at.y) << p.name;
      }
    }
  }
}

}  // namespace
