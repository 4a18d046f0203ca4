// Whether the canvas draws the circuit a reader reads: no wire through a part's body, its
// label or another part's lead, no two wires along each other, a dot at every junction and
// nowhere else, and the nodes the wires show the sheet's nodes. It reads the drawing as
// drawn (the paths, the dots), not as the sheet meant it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "workbench/circuit_sheet.h"

namespace workbench {

struct Drawing {
  struct Named {
    std::string name;  // "R1", "w3", "R1:0"
    Box box;           // bodies and labels
  };
  struct Point {
    std::string name;  // "R1:0"
    Spot at;
    std::string node;  // the sheet's node
  };
  std::vector<Named> bodies, labels;
  std::vector<Point> points;
  std::vector<std::pair<std::string, std::vector<Spot>>> paths;  // "w3" and its spots
  std::vector<Spot> dots;
};

Drawing DrawingOf(const CircuitSheet& sheet);
// One line per fault, empty when the drawing is right.
std::vector<std::string> DrawingFaults(const Drawing& drawing);

}  // namespace workbench
