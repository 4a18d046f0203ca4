// The circuit drawn on the canvas, apart from windows and the plug-in: the parts with their
// connection points, the wires between points (or from a point onto a wire), the nodes they
// make, the probes, and the netlist of kovhost net that the sheet is saved as, with the
// placement in "*@" comment lines (docs/NETLIST.md, "The bench's placement lines").
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "workbench/wire_route.h"

namespace workbench {

// The canvas, pixels: parts stay inside it.
constexpr int kSheetWidth = 500, kSheetHeight = 520;

// What sits on the canvas. A plug-in instance's points come from MakeCompo; the host's parts
// have two points (top, bottom), the ground one.
struct Part {
  enum class Type { Plugin, VoltageSource, CurrentSource, Resistor, Capacitor, Inductor, Ground } type{};
  std::string name;     // on the canvas: "Res1", "V1", "GND1"
  std::string netName;  // in the netlist, lower case: "xres1", "v1"; grounds have none
  Spot at;              // top-left corner, canvas pixels
  int width = 0, height = 0;
  std::vector<Spot> points;  // connection points, relative to `at`
  int turns = 0;             // quarter turns clockwise from the shape's own (TurnPart)
  bool probed = false;       // its currents (and more) are probed
  // Host parts: the netlist's text after the nodes ("1k", "DC 10", "PULSE(0 5 0 1u 1u 1m 2m)").
  std::string value;
  int kind = 0;  // Plugin: the kind, 0 to 5
  std::string extra;  // Plugin: what the element line keeps after values= ("temp=40")
  Spot Point(size_t k) const { return {at.x + points[k].x, at.y + points[k].y}; }
  Box Body() const { return {at.x, at.y, width, height}; }
};

// A quarter turn clockwise: the box's width and height swap, its top-left corner stays.
void TurnPart(Part& part);
// The way a wire leaves the point: away from the body, through its nearest edge.
Direction Outward(const Part& part, size_t point);
// The label beside the part: its name, then its value and (probed) its probes, each broken
// into lines of a few words (WordLines); on the side where it keeps clear of the canvas's
// edge, the part's leads and the other parts.
std::vector<std::string> WordLines(const std::string& text);
std::vector<std::string> ValueLines(const Part& part);
std::vector<std::string> ProbeLines(const Part& part);
// The probes of a part as .probe writes them.
std::vector<std::string> PartProbeHeadings(const Part& part);
Box LabelBox(const Part& part, const std::vector<Part>& parts);
// What a plug-in instance's label shows of its values (slot by slot, as the edit form has
// them): the resistance, with a potentiometer's or variable resistor's setting; a varistor's K
// and n.
std::string PluginValueText(int kind, const std::vector<std::string>& values);

// One end of a wire: a part's connection point, or a spot on another wire.
struct WireEnd {
  std::string part;  // the part's name; empty for a spot on a wire
  int point = 0;
  int wire = 0;  // the wire's number when `part` is empty
  Spot at;       // where the end is drawn
  bool anywhere = false;  // a wire named without a spot: the route picks the spot
};

struct Wire {
  int number = 0;  // w1, w2, ...: never reused while the sheet lives
  WireEnd a, b;
  // As drawn, from a.at to b.at, across and down around the parts; where other wires already
  // end on b's point, onto the nearest of those instead (a junction, not a second lead).
  std::vector<Spot> path;
};

struct ProbeRef {
  std::string target;  // "w3" (the node voltage of its wire) or a part's name
};

class CircuitSheet {
 public:
  std::vector<Part>& Parts() { return parts_; }
  const std::vector<Part>& Parts() const { return parts_; }
  const std::vector<Wire>& Wires() const { return wires_; }
  const std::vector<ProbeRef>& Probes() const { return probes_; }

  Part* FindPart(const std::string& name);  // by canvas or netlist name, in any case
  const Part* FindPart(const std::string& name) const;
  const Wire* FindWire(int number) const;
  // A host part or a ground named after its type's letter and the next free number.
  Part& AddHostPart(Part::Type type, Spot at);
  void AddPart(const Part& part) { parts_.push_back(part); }
  // Removes the part with its wires (and the wires ending on those) and its probes.
  void RemovePart(const std::string& name);
  // Joins two ends, routed around the parts; 0 (with `why`) when an end names no point or
  // wire, or both are one point.
  int AddWire(WireEnd a, WireEnd b, std::string& why);
  // Joins a point to its node's nearest wire or point (one of `node`, "NAME:POINT"), routed.
  int JoinToNode(const WireEnd& from, const std::vector<std::string>& node, std::string& why);
  // Moves a part (or turns it a quarter clockwise), its wires routed again; false (with `why`)
  // when it would leave the canvas.
  bool MovePart(const std::string& name, Spot at, std::string& why);
  bool RotatePart(const std::string& name, std::string& why);
  // Every wire routed again, in the order drawn, around the parts as they are now.
  void Reroute();
  // Where the junction dots are drawn: where a wire ends on another, and on a point that two
  // or more wires end on (three conductors with its lead).
  std::vector<Spot> Dots() const;
  // Removes the wire, the wires that end on it, and their probes.
  void RemoveWire(int number);
  void Clear();
  // Whether a part's box lies inside the canvas.
  static bool OnSheet(const Part& part);

  // "Res1:0", "V1:1" or "GND1" (a ground's one point); "w3" for a spot on wire 3 (its middle,
  // or `near` projected onto it when given).
  std::optional<WireEnd> EndOf(const std::string& text, std::optional<Spot> near = std::nullopt) const;
  // The end at a canvas spot: a point within 5 pixels, else a wire within 4.
  std::optional<WireEnd> EndAt(Spot at) const;
  std::optional<int> WireAt(Spot at) const;

  // Toggles a probe; false (with `why`) for a target that is no wire and no probed part.
  bool ToggleProbe(const std::string& target, std::string& why);

  // The nodes: per part, one node name per connection point. Joined points share a node;
  // a node with a ground is "0"; the others keep a name given by `Name` (from an opened
  // netlist) or get "n1", "n2", ... in the order of the parts. A point joined to nothing has
  // a node of its own.
  std::map<std::string, std::vector<std::string>> Nodes() const;
  std::string NodeOfWire(int number) const;
  // The name a node is to keep (from an opened netlist): set on a part's point.
  void NameNode(const std::string& part, int point, const std::string& node);

  // The probes as written in .probe: v(NODE) for a wire; for a plug-in instance i, p and t
  // (a chain's current as that of its first element); i for a host part.
  std::vector<std::string> ProbeHeadings() const;
  // Where a wire's probe is named, `width` pixels wide: beside its longest segment where that is
  // clear of parts, labels and wires.
  Box ProbeLabelBox(const Wire& wire, int width) const;
  std::vector<std::string> HeadingsOf(const ProbeRef& probe) const;  // one probe's

  // The placement lines of the sheet ("*@ ...").
  std::vector<std::string> PlacementLines() const;
  // Reads one placement line into `placement`; false for a line that is no placement line.
  struct Placement {
    std::map<std::string, Spot> places;  // by netlist name, and grounds by their name
    std::map<std::string, int> turns;    // the quarter turns of those written with "rN"
    std::vector<std::string> grounds;
    std::vector<std::pair<std::string, std::string>> wires;  // the two ends as written
    std::vector<int> wireNumbers;                            // as written: w1 is 1
    std::vector<std::string> probes;                         // wires as written, parts by netlist name
  };
  static bool ReadPlacementLine(const std::string& line, Placement& placement);

 private:
  // The canvas as a router sees it for a wire between `ends` on a node of the points `node`
  // (whose leads it may come near), the wires `crossable` to cross.
  RouteField FieldFor(const std::vector<WireEnd>& ends, const std::vector<WireEnd>& node,
                      const std::vector<int>& crossable) const;
  // The points a wire between the two ends joins, with those already joined to them.
  std::vector<WireEnd> NodePoints(const WireEnd& a, const WireEnd& b) const;
  void RouteWire(Wire& wire) const;
  // The segments of the routed wires (but `except`) that end on the part's point.
  std::vector<Segment> WiresOnPoint(const WireEnd& end, int except) const;
  std::vector<Part> parts_;
  std::vector<Wire> wires_;
  std::vector<ProbeRef> probes_;
  std::map<std::string, std::string> nodeNames_;  // "part:point" -> node
  int nextWire_ = 1;
};

std::string LowerCase(std::string text);  // ASCII letters, as netlist names are kept
std::string UpperCase(std::string text);

// The host parts' geometry, canvas pixels.
void ShapeHostPart(Part& part);
const char* HostPartLetter(Part::Type type);  // "V", "I", "R", "C", "L", "GND"

}  // namespace workbench
