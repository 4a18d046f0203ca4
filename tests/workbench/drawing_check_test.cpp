// The canvas's drawing as a reader reads it: circuits drawn as the bench's scripts draw them
// come out with no wire through a part, a label or a lead, a dot at each junction and the
// sheet's nodes; the check itself names each kind of misleading drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "workbench/circuit_sheet.h"
#include "workbench/drawing_check.h"

using namespace workbench;

namespace {

// A plug-in instance as the bench shapes one: two points at the top and bottom of a 32 pixel
// square, or a potentiometer's six down its sides.
Part Plugin(const std::string& name, int kind, Spot at) {
  Part p;
  p.type = Part::Type::Plugin;
  p.name = name;
  p.netName = "x" + LowerCase(name);
  p.kind = kind;
  p.at = at;
  p.width = 32;
  p.height = kind == 2 ? 64 : 32;
  p.points = kind == 2 ? std::vector<Spot>{{1, 27}, {1, 45}, {1, 63}, {31, 27}, {31, 45}, {31, 63}}
                       : std::vector<Spot>{{17, 1}, {17, 31}};
  p.value = kind == 2 ? "10k at 50%" : "47";
  return p;
}

// Builds a sheet from lines as a bench script has them: "part R 380 200", "ground 52 300",
// "place 2 220 40" (a plug-in of kind 2 named ResN), "wire A B".
CircuitSheet Drawn(const std::vector<std::string>& script) {
  CircuitSheet sheet;
  int instances = 0;
  for (const std::string& line : script) {
    char verb[16] = "", a[32] = "", b[32] = "";
    int x = 0, y = 0, kind = 0;
    if (std::sscanf(line.c_str(), "part %31s %d %d", a, &x, &y) == 3) {
      const std::string letter = a;
      const Part::Type type = letter == "V" ? Part::Type::VoltageSource : letter == "C" ? Part::Type::Capacitor : Part::Type::Resistor;
      sheet.AddHostPart(type, {x, y});
    } else if (std::sscanf(line.c_str(), "ground %d %d", &x, &y) == 2) {
      sheet.AddHostPart(Part::Type::Ground, {x, y});
    } else if (std::sscanf(line.c_str(), "place %d %d %d", &kind, &x, &y) == 3) {
      sheet.AddPart(Plugin("Res" + std::to_string(++instances), kind, {x, y}));
    } else if (std::sscanf(line.c_str(), "%15s %31s %31s", verb, a, b) == 3 && std::string(verb) == "wire") {
      std::string why;
      const auto from = sheet.EndOf(a), to = sheet.EndOf(b);
      EXPECT_TRUE(from && to && sheet.AddWire(*from, *to, why)) << line << ": " << why;
    } else {
      ADD_FAILURE() << "no such line: " << line;
    }
  }
  return sheet;
}

std::string Lines(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& f : faults) text += f + "\n";
  return text;
}

// The circuits of the bench's tests and demo, drawn as their scripts draw them.
const std::vector<std::vector<std::string>> kScripted = {
    {"part V 40 60", "place 2 220 40", "part R 380 200", "ground 52 300", "wire V1:0 Res1:0", "wire V1:1 GND1",
     "wire Res1:2 w2", "wire Res1:1 R1:0", "wire R1:1 w2", "wire Res1:3 w2", "wire Res1:4 w2", "wire Res1:5 w2"},
    {"part V 40 60", "place 3 240 40", "part C 300 200", "part R 400 200", "ground 52 330", "wire V1:0 Res1:0",
     "wire Res1:1 C1:0", "wire C1:0 R1:0", "wire V1:1 GND1", "wire C1:1 w4", "wire R1:1 w4"},
    {"part V 40 60", "part R 160 20", "place 4 280 120", "part R 400 120", "ground 52 330", "wire V1:0 R1:0",
     "wire R1:1 Res1:0", "wire Res1:0 R2:0", "wire V1:1 GND1", "wire Res1:1 w4", "wire R2:1 w4"},
};

TEST(DrawingCheck, ScriptedCircuitsDrawAsTheirNodes) {
  for (const auto& script : kScripted) {
    const CircuitSheet sheet = Drawn(script);
    EXPECT_EQ(Lines(DrawingFaults(DrawingOf(sheet))), "") << script[1];
    for (const Wire& w : sheet.Wires())  // across and down only
      for (const Segment& s : SegmentsOf(w.path)) EXPECT_TRUE(s.a.x == s.b.x || s.a.y == s.b.y);
  }
}

TEST(DrawingCheck, MovedAndTurnedPartsTakeTheirWiresAlong) {
  CircuitSheet sheet = Drawn(kScripted[1]);  // the inrush limiter
  std::string why;
  struct Step {
    const char* part;
    bool turn;  // a quarter turn, else a move to x, y
    int x, y;
    bool done;
  };
  for (const Step& s : {Step{"R1", false, 420, 260, true}, Step{"Res1", true, 0, 0, true}, Step{"C1", true, 0, 0, true},
                        Step{"C1", false, 480, 200, false}, Step{"R1", false, -5, 10, false},
                        Step{"R1", false, 476, 472, true}, Step{"R1", false, 477, 472, false},
                        Step{"R1", true, 0, 0, false}, Step{"nothing", false, 1, 1, false}}) {
    const bool done = s.turn ? sheet.RotatePart(s.part, why) : sheet.MovePart(s.part, {s.x, s.y}, why);
    EXPECT_EQ(done, s.done) << s.part << " " << s.x << " " << why;
    EXPECT_EQ(Lines(DrawingFaults(DrawingOf(sheet))), "") << s.part << " " << s.x;
    for (const Wire& w : sheet.Wires())
      for (const WireEnd* e : {&w.a, &w.b})
        if (!e->part.empty()) {
          EXPECT_EQ(e->at, sheet.FindPart(e->part)->Point(static_cast<size_t>(e->point)));
        }
  }
  // Turned a quarter: C1 lies across, its first point on the right; the placement line says so.
  const Part& c1 = *sheet.FindPart("C1");
  EXPECT_EQ((std::vector<int>{c1.width, c1.height, c1.points[0].x, c1.points[0].y}), (std::vector<int>{48, 24, 48, 12}));
  const auto lines = sheet.PlacementLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "*@ place c1 300 200 r1"), lines.end());
  CircuitSheet::Placement placement;
  EXPECT_TRUE(CircuitSheet::ReadPlacementLine("*@ place c1 300 200 r1", placement));
  EXPECT_EQ(placement.turns["c1"], 1);
  EXPECT_FALSE(CircuitSheet::ReadPlacementLine("*@ place c1 300 200 r4", placement));
}

TEST(DrawingCheck, NamesEachMisleadingDrawing) {
  // The inrush limiter: w1 runs from V1:0 (52 60) to Res1:0, w4 from V1:1 (52 108) to GND1.
  const CircuitSheet sheet = Drawn(kScripted[1]);
  struct Case {
    const char* fault;
    std::function<void(Drawing&)> spoil;
  };
  const auto path = [](Drawing& d, const char* name) -> std::vector<Spot>& {
    for (auto& [n, p] : d.paths)
      if (n == name) return p;
    throw std::runtime_error(name);
  };
  const Case cases[] = {
      {"w1 crosses V1", [&](Drawing& d) { path(d, "w1") = {{52, 60}, {52, 84}, {257, 84}, {257, 41}}; }},
      {"w1 crosses the label of V1", [&](Drawing& d) { d.labels[0].box = {40, 30, 100, 40}; }},
      {"w9 runs over the lead C1:0", [&](Drawing& d) { d.paths.push_back({"w9", {{300, 200}, {330, 200}}}); }},
      {"w1 runs along w9", [&](Drawing& d) { d.paths.push_back({"w9", path(d, "w1")}); }},
      {"where no wires join", [&](Drawing& d) { d.dots.push_back({52, 60}); }},
      {"without a dot", [&](Drawing& d) { d.dots.clear(); }},
      {"is drawn joined to", [&](Drawing& d) { d.points[0].node = "elsewhere"; }},
      {"is drawn apart", [&](Drawing& d) { d.paths.erase(d.paths.begin()); }},
  };
  for (const Case& c : cases) {
    Drawing d = DrawingOf(sheet);
    c.spoil(d);
    EXPECT_NE(Lines(DrawingFaults(d)).find(c.fault), std::string::npos) << c.fault << ":\n" << Lines(DrawingFaults(d));
  }
}

}  // namespace
