// The sheet's parts, wires and nodes.
#include "workbench/circuit_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>

namespace workbench {

namespace {

// Keeps the drawn circuit as parts, wires, probes and node names, and derives from it the routes,
// the electrical nodes and the saved placement lines. Text keys tie these together: "R1:0" is a
// part's point and "w3" a wire, and the same keys serve the union-find, the kept node names and
// the wire probes. A wire may end on a point or on an older wire, so wires_ stays in drawing
// order. Moving, turning or probing a part runs Reroute, which lays every wire again in that
// order.
std::string PointKey(const std::string& part, int point) { return part + ":" + std::to_string(point); }
std::string WireKey(int number) { return "w" + std::to_string(number); }

// The nearest spot on a wire's path, and how far it is.
Spot Nearest(const Wire& w, Spot p, int* distance = nullptr) {
  // Starting from the wire's first end gives a usable spot even when the wire has no path.
  Spot best = w.a.at;
  int bestDistance = std::abs(p.x - best.x) + std::abs(p.y - best.y);
  for (const Segment& s : SegmentsOf(w.path)) {
    // Clamping to the segment's extent is exact because segments run straight across or down. For
    // a segment from 10,20 to 50,20 and p at 60,25 it gives 50,20, at a distance of 10 + 5 = 15.
    const Spot on{std::clamp(p.x, std::min(s.a.x, s.b.x), std::max(s.a.x, s.b.x)),
                  std::clamp(p.y, std::min(s.a.y, s.b.y), std::max(s.a.y, s.b.y))};
    const int d = std::abs(on.x - p.x) + std::abs(on.y - p.y);
    if (d < bestDistance) best = on, bestDistance = d;
  }
  if (distance) *distance = bestDistance;
  return best;
}

// The spot half way along a wire's path.
Spot Middle(const Wire& w) {
  int length = 0;
  for (const Segment& s : SegmentsOf(w.path)) length += std::abs(s.a.x - s.b.x) + std::abs(s.a.y - s.b.y);
  int left = length / 2;
  for (const Segment& s : SegmentsOf(w.path)) {
    const int here = std::abs(s.a.x - s.b.x) + std::abs(s.a.y - s.b.y);
    // Segments of 10 and 30 give a half length of 20: the first is too short and leaves 10, so the
    // spot lies 10 along the second.
    if (left <= here) {
      const int dx = s.b.x > s.a.x ? 1 : s.b.x < s.a.x ? -1 : 0, dy = s.b.y > s.a.y ? 1 : s.b.y < s.a.y ? -1 : 0;
      return {s.a.x + dx * left, s.a.y + dy * left};
    }
    left -= here;
  }
  return w.a.at;
}

// Union-find over the keys of points and wires.
struct Joins {
  std::map<std::string, std::string> parent;
  // An unknown key becomes a group of its own, so a point without wires can be asked for too. Each
  // lookup shortens the chain to the root; the iterator stays valid because inserting into a map
  // moves no entries.
  std::string Find(const std::string& k) {
    auto it = parent.find(k);
    if (it == parent.end() || it->second == k) return parent[k] = k;
    return it->second = Find(it->second);
  }
  void Join(const std::string& a, const std::string& b) { parent[Find(a)] = Find(b); }
};

}  // namespace

std::string LowerCase(std::string text) {
  // The cast matters for bytes above 127: a plain char may be negative there, which tolower does
  // not accept.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

const char* HostPartLetter(Part::Type type) {
  switch (type) {
    case Part::Type::VoltageSource: return "V";
    case Part::Type::CurrentSource: return "I";
    case Part::Type::Resistor: return "R";
    case Part::Type::Capacitor: return "C";
    case Part::Type::Inductor: return "L";
    case Part::Type::Ground: return "GND";
    case Part::Type::Plugin: break;
  }
  return "X";
}

// A quarter turn clockwise about the box, whose upper left corner stays in place. A 24 x 48 part
// with points 12,0 and 12,48 becomes 48 x 24 with points 48,12 and 0,12. The points need the old
// height, so they are turned before the swap.
void TurnPart(Part& part) {
  for (Spot& p : part.points) p = {part.height - p.y, p.x};
  std::swap(part.width, part.height);
  part.turns = (part.turns + 1) % 4;
}

// The way out is through the nearest edge. The array is indexed by the Direction values, so its
// order must match theirs. On a tie left wins, then right, then up: a ground's point 12,0 in its
// 24 x 20 box has distances 12, 20, 12, 0 and leaves upward.
Direction Outward(const Part& part, size_t point) {
  const Spot p = part.points[point];
  const int distances[] = {part.width - p.x, part.height - p.y, p.x, p.y};  // right, down, left, up
  int best = kLeft;  // a point in a corner leaves sideways
  for (int d : {kRight, kUp, kDown})
    if (distances[d] < distances[best]) best = d;
  return static_cast<Direction>(best);
}

// Packs words into lines of at most 12 characters; a longer word gets a line to itself. "i(x1)
// p(x1) t(x1)" breaks after the second word, since 11 + 1 + 5 is over 12.
std::vector<std::string> WordLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= 12) lines.back() += " " + word;
    else lines.push_back(word);
  }
  return lines;
}

std::vector<std::string> ValueLines(const Part& part) { return WordLines(part.value); }

// The place depends on the parts alone and never on the wires, so labels hold still while the
// wires are routed round them. A part R1 of value 1k without a probe needs max(11 * 2 + 4, 7 * 2 +
// 6) = 26 by 20 + 18 = 38.
Box LabelBox(const Part& part, const std::vector<Part>& parts) {
  // The name in the 15 pixel face, the value in the 12 pixel one: widths are generous guesses
  // (the bench notes any text that does not fit).
  const std::vector<std::string> values = ValueLines(part);
  int width = 11 * static_cast<int>(part.name.size()) + 4;
  for (const std::string& line : values) width = std::max(width, 7 * static_cast<int>(line.size()) + 6);
  const std::vector<std::string> probes = ProbeLines(part);  // under the value, in its curves' colour
  for (const std::string& line : probes) width = std::max(width, 7 * static_cast<int>(line.size()) + 6);
  const int height = 20 + 18 * static_cast<int>(values.size() + probes.size());
  // Beside it on the right, else above, under, on the left: the first that stays on the
  // canvas, clear of the wires' way out of its points, and clear of the other parts and their
  // leads; where none is all that, the first that is most of it.
  const Box places[] = {{part.at.x + part.width + 6, part.at.y, width, height},
                        {part.at.x, part.at.y - height - 4, width, height},
                        {part.at.x, part.at.y + part.height + 4, width, height},
                        {part.at.x - 6 - width, part.at.y, width, height}};
  const auto apart = [](const Box& a, const Box& b) {
    return a.x >= b.x + b.w || a.x + a.w <= b.x || a.y >= b.y + b.h || a.y + a.h <= b.y;
  };
  Box best = places[0];
  // The faults are weights: 4 for leaving the canvas, 2 for covering a way out, 1 for crowding
  // another part. A place with both lesser faults (3) still beats one off the canvas (4), and 8 is
  // above the worst sum of 7.
  int bestFaults = 8;
  for (const Box& box : places) {
    int faults = box.x >= 0 && box.y >= 0 && box.x + box.w <= kSheetWidth && box.y + box.h <= kSheetHeight ? 0 : 4;
    for (size_t k = 0; k < part.points.size(); ++k)
      if (Enters({part.Point(k), Step(part.Point(k), Outward(part, k), 14)}, box.Inset(-4))) faults |= 2;
    for (const Part& other : parts)
      if (other.name != part.name && !apart(box, other.Body().Inset(-12))) faults |= 1;
    // Strictly fewer, so that equal places go to the earlier one in the list.
    if (faults < bestFaults) best = box, bestFaults = faults;
  }
  return best;
}

// A slot beyond the values given reads as empty text. For kind 1, values of 10k in slot 0 and 40
// in slot 3 give "10k at 40%".
std::string PluginValueText(int kind, const std::vector<std::string>& values) {
  const auto slot = [&](size_t k) { return k < values.size() ? values[k] : std::string(); };
  if (kind == 4) return "K " + slot(0) + " n " + slot(2);
  if (kind == 1 || kind == 2) return slot(0) + " at " + slot(3) + "%";
  return slot(0);
}

// Sets the unturned shape and leaves `turns` alone, so it belongs before any TurnPart.
void ShapeHostPart(Part& part) {
  if (part.type == Part::Type::Ground) {
    part.width = 24, part.height = 20;
    part.points = {{12, 0}};
  } else {
    part.width = 24, part.height = 48;
    part.points = {{12, 0}, {12, 48}};
  }
}

// Finds a part by its canvas name in any case or by its netlist name, which must be stored in
// lower case to match. Grounds have an empty netlist name; without the test for it an empty `name`
// would find one.
const Part* CircuitSheet::FindPart(const std::string& name) const {
  const std::string wanted = LowerCase(name);
  for (const Part& p : parts_)
    if (LowerCase(p.name) == wanted || (!p.netName.empty() && p.netName == wanted)) return &p;
  return nullptr;
}

Part* CircuitSheet::FindPart(const std::string& name) {
  // Dropping const is allowed here because this overload runs on a sheet that is not const.
  return const_cast<Part*>(static_cast<const CircuitSheet*>(this)->FindPart(name));
}

const Wire* CircuitSheet::FindWire(int number) const {
  for (const Wire& w : wires_)
    if (w.number == number) return &w;
  return nullptr;
}

// Takes the lowest free number: with R1 and R3 on the sheet the next resistor is R2. The caller
// checks the bounds first, and wires already drawn are not routed again. The reference holds only
// until parts_ next changes.
Part& CircuitSheet::AddHostPart(Part::Type type, Spot at) {
  const std::string letter = HostPartLetter(type);
  int number = 1;
  while (FindPart(letter + std::to_string(number))) ++number;
  Part part;
  part.type = type;
  part.name = letter + std::to_string(number);
  part.netName = type == Part::Type::Ground ? "" : LowerCase(part.name);
  part.at = at;
  part.value = type == Part::Type::VoltageSource ? "DC 10" : type == Part::Type::CurrentSource ? "DC 1m"
               : type == Part::Type::Resistor    ? "1k"
               : type == Part::Type::Capacitor   ? "1u"
               : type == Part::Type::Inductor    ? "1m"
                                                 : "";
  ShapeHostPart(part);
  parts_.push_back(part);
  return parts_.back();
}

void CircuitSheet::RemovePart(const std::string& name) {
  const Part* part = FindPart(name);
  if (!part) return;
  // A copy, because `name` may be the netlist name while wires and probes hold the canvas name,
  // and because the part itself is erased below.
  const std::string canvasName = part->name;
  std::vector<int> doomed;
  for (const Wire& w : wires_)
    if (w.a.part == canvasName || w.b.part == canvasName) doomed.push_back(w.number);
  // The numbers were collected first since RemoveWire changes wires_. It may already have taken a
  // later one along; removing that again does nothing.
  for (int n : doomed) RemoveWire(n);
  probes_.erase(std::remove_if(probes_.begin(), probes_.end(), [&](const ProbeRef& p) { return p.target == canvasName; }),
                probes_.end());
  parts_.erase(std::remove_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == canvasName; }),
               parts_.end());
  // The colon in the prefix keeps R10's entries when R1 is removed.
  for (auto it = nodeNames_.begin(); it != nodeNames_.end();)  // its points keep no node's name
    it = it->first.rfind(canvasName + ":", 0) == 0 ? nodeNames_.erase(it) : std::next(it);
}

// Reads "R1:1", "GND1", "w3" or "w3@120,80". A spot in the text overrides `near`; a wire with
// neither gets its middle for now and is marked `anywhere`, which lets RouteWire choose the spot.
// Unknown parts, wires and points give nullopt.
std::optional<WireEnd> CircuitSheet::EndOf(const std::string& text, std::optional<Spot> near) const {
  if (text.size() > 1 && (text[0] == 'w' || text[0] == 'W') && std::isdigit(static_cast<unsigned char>(text[1]))) {
    const size_t at = text.find('@');
    const int number = std::atoi(text.c_str() + 1);
    const Wire* w = FindWire(number);
    if (!w) return std::nullopt;
    if (at != std::string::npos) {
      int x = 0, y = 0;
      if (std::sscanf(text.c_str() + at + 1, "%d,%d", &x, &y) != 2) return std::nullopt;
      near = Spot{x, y};
    }
    WireEnd end;
    end.wire = number;
    end.at = near ? Nearest(*w, *near) : Middle(*w);
    end.anywhere = !near;
    return end;
  }
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  // A name without a colon means point 0, which is all a ground has.
  const int point = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
  const Part* part = FindPart(name);
  if (!part || point < 0 || static_cast<size_t>(point) >= part->points.size()) return std::nullopt;
  // atoi stops at the first character that is no digit, so "R1:1x" would otherwise pass as point
  // 1.
  if (colon != std::string::npos && text.find_first_not_of("0123456789", colon + 1) != std::string::npos)
    return std::nullopt;
  WireEnd end;
  end.part = part->name;
  end.point = point;
  end.at = part->Point(static_cast<size_t>(point));
  return end;
}

// Points come before wires because a wire's end lies on its point and would hide it. The reach is
// 5 pixels each way round a point; on a wire the clicked spot is passed on, so the end is fixed
// there.
std::optional<WireEnd> CircuitSheet::EndAt(Spot at) const {
  for (const Part& p : parts_)
    for (size_t k = 0; k < p.points.size(); ++k) {
      const Spot s = p.Point(k);
      if (std::abs(s.x - at.x) <= 5 && std::abs(s.y - at.y) <= 5) return EndOf(p.name + ":" + std::to_string(k));
    }
  if (const std::optional<int> w = WireAt(at)) return EndOf(WireKey(*w), at);
  return std::nullopt;
}

// Where several wires are within 4 pixels, the oldest is taken, as wires_ is in drawing order.
std::optional<int> CircuitSheet::WireAt(Spot at) const {
  for (const Wire& w : wires_) {
    int distance = 0;
    Nearest(w, at, &distance);
    if (distance <= 4) return w.number;
  }
  return std::nullopt;
}

// Returns the new wire's number, or 0 with the reason in `why`. A refused wire uses up no number.
int CircuitSheet::AddWire(WireEnd a, WireEnd b, std::string& why) {
  if (!a.part.empty() && a.part == b.part && a.point == b.point) {
    why = "both ends are one point";
    return 0;
  }
  if (a.part.empty() && b.part.empty() && a.wire == b.wire) {
    why = "both ends are on one wire";
    return 0;
  }
  // RouteWire lets only the second end choose its spot on a wire, so a lone wire end has to be
  // `b`.
  if (a.part.empty() && !b.part.empty()) std::swap(a, b);  // a part's point first
  Wire w;
  w.number = nextWire_++;
  w.a = a;
  w.b = b;
  RouteWire(w);
  wires_.push_back(w);
  return w.number;
}

bool CircuitSheet::OnSheet(const Part& part) {
  return part.at.x >= 0 && part.at.y >= 0 && part.at.x + part.width <= kSheetWidth && part.at.y + part.height <= kSheetHeight;
}

// The points that form one node once `a` and `b` are joined, including those already connected to
// either. Wires without a path are left out: during Reroute these are the ones still waiting, so a
// wire sees the same node as when it was first drawn.
std::vector<WireEnd> CircuitSheet::NodePoints(const WireEnd& a, const WireEnd& b) const {
  Joins joins;
  const auto key = [](const WireEnd& e) { return e.part.empty() ? WireKey(e.wire) : PointKey(e.part, e.point); };
  for (const Wire& w : wires_)
    if (!w.path.empty())
      for (const WireEnd* e : {&w.a, &w.b}) joins.Join(key(*e), WireKey(w.number));
  joins.Join(key(a), key(b));
  std::vector<WireEnd> points;
  for (const Part& p : parts_)
    for (size_t k = 0; k < p.points.size(); ++k)
      if (joins.Find(PointKey(p.name, static_cast<int>(k))) == joins.Find(key(a)))
        points.push_back(WireEnd{p.name, static_cast<int>(k), 0, p.Point(k)});
  return points;
}

// Collects what a route must respect: the bodies and labels of all parts, every point but the
// route's own `ends`, and the segments of the wires in `crossable`. The points of `node` are still
// listed as pins, but the way out of them is left open since touching that wiring joins nothing
// new.
RouteField CircuitSheet::FieldFor(const std::vector<WireEnd>& ends, const std::vector<WireEnd>& node,
                                  const std::vector<int>& crossable) const {
  RouteField field;
  field.bounds = {0, 0, kSheetWidth, kSheetHeight};
  for (const Part& p : parts_) {
    field.bodies.push_back(p.Body());
    field.bodies.push_back(LabelBox(p, parts_));
    for (size_t k = 0; k < p.points.size(); ++k) {
      const auto among = [&](const std::vector<WireEnd>& list) {
        return std::any_of(list.begin(), list.end(), [&](const WireEnd& e) { return e.part == p.name && e.point == static_cast<int>(k); });
      };
      if (among(ends)) continue;
      // Another point, and the way out of it kept clear for its own wire (unless it is the
      // same node's).
      const Spot at = p.Point(k);
      const Spot stub = Step(at, Outward(p, k), 10);
      field.pins.push_back(at);
      // The box covers the stub with 3 pixels to spare on each side: a stub from 100,80 to 110,80
      // gives 97,77 with size 16 x 6.
      if (!among(node))
        field.bodies.push_back({std::min(at.x, stub.x) - 3, std::min(at.y, stub.y) - 3, std::abs(stub.x - at.x) + 6,
                              std::abs(stub.y - at.y) + 6});
    }
  }
  for (int number : crossable)
    if (const Wire* w = FindWire(number))
      for (const Segment& s : SegmentsOf(w->path)) field.others.push_back(s);
  return field;
}

namespace {

// A spot on a wire can be left in any direction, a part's point only outward from its body.
RouteEnd RouteEndOf(const CircuitSheet& sheet, const WireEnd& end) {
  if (end.part.empty()) return {end.at, kAnyDirection};
  const Part* p = sheet.FindPart(end.part);
  return {end.at, p ? Outward(*p, static_cast<size_t>(end.point)) : kAnyDirection};
}

}  // namespace

// Gives the whole path of each routed wire that ends on this point, since a new wire may join it
// anywhere along the way. An end on a wire gives none. No wire has number 0, so `except` = 0
// leaves none out.
std::vector<Segment> CircuitSheet::WiresOnPoint(const WireEnd& end, int except) const {
  std::vector<Segment> segments;
  if (end.part.empty()) return segments;
  for (const Wire& w : wires_)
    if (w.number != except && !w.path.empty())
      for (const WireEnd* e : {&w.a, &w.b})
        if (e->part == end.part && e->point == end.point)
          for (const Segment& s : SegmentsOf(w.path)) segments.push_back(s);
  return segments;
}

void CircuitSheet::RouteWire(Wire& wire) const {
  std::vector<int> others;
  for (const Wire& w : wires_)
    if (w.number != wire.number && !w.path.empty()) others.push_back(w.number);
  // The route ends on a wire: the one named, anywhere on it, or those already on the point.
  // It starts from the end that has no wire yet where one has.
  const bool turned = !wire.b.anywhere && WiresOnPoint(wire.b, wire.number).empty() &&
                      !WiresOnPoint(wire.a, wire.number).empty();
  // If R1:1 already has a wire and C1:0 has none, a wire from R1:1 to C1:0 is laid from C1:0 and
  // may stop on R1's wire. It is turned back below so that the path's front still belongs to `a`.
  const WireEnd& from = turned ? wire.b : wire.a;
  const WireEnd& to = turned ? wire.a : wire.b;
  std::vector<Segment> onto = WiresOnPoint(to, wire.number);
  std::vector<std::pair<int, Segment>> node;  // a wire named without a spot: any wire of its node
  // Every wire of the named wire's node is electrically the same, so the route may end on
  // whichever is easiest to reach. The wire being laid is left out, or it could end on itself.
  if (to.anywhere) {
    Joins joins;
    for (const Wire& w : wires_)
      if (!w.path.empty() && w.number != wire.number)
        for (const WireEnd* e : {&w.a, &w.b}) joins.Join(e->part.empty() ? WireKey(e->wire) : PointKey(e->part, e->point), WireKey(w.number));
    for (const Wire& w : wires_)
      if (!w.path.empty() && w.number != wire.number && joins.Find(WireKey(w.number)) == joins.Find(WireKey(to.wire)))
        for (const Segment& s : SegmentsOf(w.path)) node.push_back({w.number, s}), onto.push_back(s);
  }
  const RouteField field = FieldFor({wire.a, wire.b}, NodePoints(wire.a, wire.b), others);
  std::vector<Spot> path = onto.empty() ? Route(field, RouteEndOf(*this, from), {RouteEndOf(*this, to)})
                                        : Route(field, RouteEndOf(*this, from), {}, onto);
  if (turned) std::reverse(path.begin(), path.end());
  // No way around: straight across and down, which the drawing's check names.
  if (path.empty()) path = Straightened({wire.a.at, {wire.b.at.x, wire.a.at.y}, wire.b.at});
  // Storing the path also marks the wire as routed for the wires laid after it.
  wire.path = path;
  // Such a wire is never turned, so path.back() is the end at `b`. The end may lie on another wire
  // of the node than the one named; its number is then taken over, so that later routing and
  // saving refer to the wire really touched.
  if (wire.b.anywhere) {  // the spot taken, kept
    wire.b.at = path.back();
    wire.b.anywhere = false;
    for (const auto& [number, s] : node)
      if (OnSegment(wire.b.at, s)) {
        wire.b.wire = number;
        break;
      }
  }
}

// Draws a wire from a point to whatever part of the node its route reaches: a point still without
// a wire, or any spot on the node's wires. Returns the wire's number, or 0 when the node has no
// point besides `from`.
int CircuitSheet::JoinToNode(const WireEnd& from, const std::vector<std::string>& node, std::string& why) {
  // The node's wires: those joined to any of its points.
  Joins joins;
  for (const Wire& w : wires_)
    for (const WireEnd* e : {&w.a, &w.b}) joins.Join(e->part.empty() ? WireKey(e->wire) : PointKey(e->part, e->point), WireKey(w.number));
  std::set<std::string> groups;
  std::vector<WireEnd> points;
  for (const std::string& text : node)
    if (const std::optional<WireEnd> end = EndOf(text); end && !end->part.empty()) {
      if (end->part == from.part && end->point == from.point) continue;
      groups.insert(joins.Find(PointKey(end->part, end->point)));
      points.push_back(*end);
    }
  if (points.empty()) {
    why = "the node has no other point";
    return 0;
  }
  std::vector<int> own, others;
  std::vector<Segment> onto;
  for (const Wire& w : wires_) {
    // The node's own wires are targets; the rest may only be crossed.
    if (groups.count(joins.Find(WireKey(w.number)))) {
      own.push_back(w.number);
      for (const Segment& s : SegmentsOf(w.path)) onto.push_back(s);
    } else {
      others.push_back(w.number);
    }
  }
  std::vector<RouteEnd> to;  // the points with no wire yet; the others are reached by their wires
  for (const WireEnd& p : points)
    if (WiresOnPoint(p, 0).empty()) to.push_back(RouteEndOf(*this, p));
  const std::vector<Spot> path = Route(FieldFor({from}, points, others), RouteEndOf(*this, from), to, onto);
  // The first point stands in when no route is found, and RouteWire then draws the wire to it.
  WireEnd end = points.front();
  if (!path.empty()) {
    const Spot reached = path.back();
    // A route ending on a point is tied to that point, so that it follows the part when it moves.
    const auto point = std::find_if(points.begin(), points.end(), [&](const WireEnd& p) { return p.at == reached; });
    if (point != points.end()) {
      end = *point;
    } else {  // on the first of the node's wires that holds the spot
      for (size_t k = 0; k < own.size() && !end.part.empty(); ++k)
        for (const Segment& s : SegmentsOf(FindWire(own[k])->path))
          if (!end.part.empty() && OnSegment(reached, s)) end = WireEnd{"", 0, own[k], reached};
    }
  }
  Wire w;
  w.number = nextWire_++;
  w.a = from;
  w.b = end;
  // A path that was found ends at end.at and is kept, so the wire is not routed a second time with
  // another result.
  if (!path.empty() && path.back() == end.at) w.path = path;
  else RouteWire(w);
  wires_.push_back(w);
  return w.number;
}

bool CircuitSheet::MovePart(const std::string& name, Spot at, std::string& why) {
  Part* part = FindPart(name);
  if (!part) {
    why = "no part named " + name;
    return false;
  }
  // The change is tried on a copy, so a refusal leaves the part and its wires as they were.
  Part moved = *part;
  moved.at = at;
  if (!OnSheet(moved)) {
    why = "a part at " + std::to_string(at.x) + " " + std::to_string(at.y) + " would leave the canvas (" +
          std::to_string(kSheetWidth) + " x " + std::to_string(kSheetHeight) + ")";
    return false;
  }
  *part = moved;
  Reroute();
  return true;
}

bool CircuitSheet::RotatePart(const std::string& name, std::string& why) {
  Part* part = FindPart(name);
  if (!part) {
    why = "no part named " + name;
    return false;
  }
  // The corner stays and the sides swap, so a part near the right or lower edge can be refused
  // though it fitted before.
  Part turned = *part;
  workbench::TurnPart(turned);
  if (!OnSheet(turned)) {
    why = "turned, " + part->name + " would leave the canvas";
    return false;
  }
  *part = turned;
  Reroute();
  return true;
}

void CircuitSheet::Reroute() {
  // All paths go first, because a path left from before would count as an obstacle and as part of
  // a node while older wires are laid.
  for (Wire& w : wires_) w.path.clear();
  for (Wire& w : wires_) {
    for (WireEnd* e : {&w.a, &w.b}) {
      if (!e->part.empty()) {
        if (const Part* p = FindPart(e->part)) e->at = p->Point(static_cast<size_t>(e->point));
      } else if (const Wire* host = FindWire(e->wire)) {
        e->at = Nearest(*host, e->at);  // routed before: wires end only on older ones
      }
    }
    RouteWire(w);
  }
}

std::vector<Spot> CircuitSheet::Dots() const {
  std::set<Spot> dots;
  std::map<Spot, int> endsOnPoint;
  for (const Wire& w : wires_) {
    if (w.path.empty()) continue;
    const std::pair<const WireEnd*, Spot> ends[] = {{&w.a, w.path.front()}, {&w.b, w.path.back()}};
    for (const auto& [end, drawn] : ends) {
      // A path can stop short of its part's point, on a wire already there; the drawn end then
      // differs from end->at and needs a dot.
      if (end->part.empty() || drawn != end->at) dots.insert(drawn);  // on a wire
      else if (++endsOnPoint[drawn] == 2) dots.insert(drawn);         // a second wire on a point
    }
  }
  return {dots.begin(), dots.end()};
}

// Takes along the wires that end on this one, and those that end on them: with w2 on w1 and w3 on
// w2, removing w1 removes all three. The list grows while it is walked, hence the index. Probes on
// these wires go too; the remaining wires keep their paths.
void CircuitSheet::RemoveWire(int number) {
  std::vector<int> doomed{number};
  for (size_t k = 0; k < doomed.size(); ++k)
    for (const Wire& w : wires_)
      if ((w.a.part.empty() && w.a.wire == doomed[k]) || (w.b.part.empty() && w.b.wire == doomed[k]))
        if (std::find(doomed.begin(), doomed.end(), w.number) == doomed.end()) doomed.push_back(w.number);
  for (int n : doomed) {
    wires_.erase(std::remove_if(wires_.begin(), wires_.end(), [&](const Wire& w) { return w.number == n; }), wires_.end());
    probes_.erase(std::remove_if(probes_.begin(), probes_.end(), [&](const ProbeRef& p) { return p.target == WireKey(n); }),
                  probes_.end());
  }
}

void CircuitSheet::Clear() {
  parts_.clear();
  wires_.clear();
  probes_.clear();
  nodeNames_.clear();
  nextWire_ = 1;
}

// Adds the probe, or removes it if it is there. The target is first brought to its stored form, so
// "r1" and "R1" switch the same probe, as do "w1" and "W1".
bool CircuitSheet::ToggleProbe(const std::string& target, std::string& why) {
  std::string key;
  if (const std::optional<WireEnd> end = EndOf(target); end && end->part.empty()) {
    key = WireKey(end->wire);
  } else if (const Part* p = FindPart(target); p && p->type != Part::Type::Ground) {
    key = p->name;
  } else {
    why = "'" + target + "' is no wire (w1, w2, ...) and no part with a current";
    return false;
  }
  const auto it = std::find_if(probes_.begin(), probes_.end(), [&](const ProbeRef& p) { return p.target == key; });
  const bool added = it == probes_.end();
  if (added) probes_.push_back({key});
  else probes_.erase(it);
  if (Part* p = FindPart(key)) {
    // LabelBox reads this flag through ProbeLines, so it has to be set before the routing.
    p->probed = added;
    Reroute();  // round its label, a line longer or shorter
  }
  return true;
}

// `part` must be the canvas name in its exact case, because Nodes and RemovePart compare it with
// the keys as they stand.
void CircuitSheet::NameNode(const std::string& part, int point, const std::string& node) {
  nodeNames_[PointKey(part, point)] = node;
}

// Maps each part's canvas name to the nodes of its points, in point order, and "#w1" and the like
// to the single node of a wire. The "#" keeps wires apart from parts. Nothing is cached, so the
// names follow the current wiring.
std::map<std::string, std::vector<std::string>> CircuitSheet::Nodes() const {
  Joins joins;
  for (const Wire& w : wires_) {
    const std::string self = WireKey(w.number);
    for (const WireEnd* e : {&w.a, &w.b}) joins.Join(e->part.empty() ? WireKey(e->wire) : PointKey(e->part, e->point), self);
  }
  // Each group's name: ground, a kept name, or the next "nK".
  std::map<std::string, std::string> groupName;
  for (const Part& p : parts_)
    if (p.type == Part::Type::Ground) groupName[joins.Find(PointKey(p.name, 0))] = "0";
  std::set<std::string> used{"0"};
  for (const auto& [key, node] : nodeNames_) {
    const std::string group = joins.Find(key);
    // A kept name serves one group only. If removing a wire splits a node, the first key in the
    // map's order keeps the name and the other half gets a new one.
    if (!groupName.count(group) && !used.count(node)) {
      groupName[group] = node;
      used.insert(node);
    }
  }
  int next = 1;
  std::map<std::string, std::vector<std::string>> nodes;
  for (const Part& p : parts_) {
    std::vector<std::string>& names = nodes[p.name];
    for (size_t k = 0; k < p.points.size(); ++k) {
      const std::string group = joins.Find(PointKey(p.name, static_cast<int>(k)));
      if (!groupName.count(group)) {
        std::string name;
        // Skips names already kept: with n1 taken, the first unnamed node becomes n2.
        do name = "n" + std::to_string(next++);
        while (used.count(name));
        used.insert(name);
        groupName[group] = name;
      }
      names.push_back(groupName[group]);
    }
  }
  // Wires joined to no part at all still name a node, for their probes.
  for (const Wire& w : wires_) {
    const std::string group = joins.Find(WireKey(w.number));
    if (!groupName.count(group)) groupName[group] = "n" + std::to_string(next++);
    nodes["#" + WireKey(w.number)] = {groupName[group]};
  }
  return nodes;
}

std::string CircuitSheet::NodeOfWire(int number) const {
  const auto nodes = Nodes();
  const auto it = nodes.find("#" + WireKey(number));
  return it == nodes.end() ? "" : it->second[0];
}

std::vector<std::string> CircuitSheet::ProbeHeadings() const {
  std::vector<std::string> headings;
  for (const ProbeRef& probe : probes_)
    for (const std::string& h : HeadingsOf(probe)) headings.push_back(h);
  return headings;
}

// A wire gives the voltage of its node, looked up at each call since the node's name can change
// with the wiring. A target that is neither wire nor part gives no headings.
std::vector<std::string> CircuitSheet::HeadingsOf(const ProbeRef& probe) const {
  const auto nodes = Nodes();
  if (const auto it = nodes.find("#" + probe.target); it != nodes.end()) return {"v(" + it->second[0] + ")"};
  const Part* p = FindPart(probe.target);
  return p ? PartProbeHeadings(*p) : std::vector<std::string>{};
}

// A plug-in has three curves, a host part only its current. For kinds 1 and 2 the current is that
// of ".1": x1 gives i(x1.1), p(x1) and t(x1).
std::vector<std::string> PartProbeHeadings(const Part& p) {
  if (p.type != Part::Type::Plugin) return {"i(" + p.netName + ")"};
  const bool chain = p.kind == 1 || p.kind == 2;
  return {"i(" + p.netName + (chain ? ".1" : "") + ")", "p(" + p.netName + ")", "t(" + p.netName + ")"};
}

std::vector<std::string> ProbeLines(const Part& part) {
  std::string line;
  if (part.probed)
    for (const std::string& h : PartProbeHeadings(part)) line += (line.empty() ? "" : " ") + h;
  return WordLines(line);
}

Box CircuitSheet::ProbeLabelBox(const Wire& wire, int width) const {
  // Beside the middle of a segment, longest first, on the first side clear of the parts, their
  // labels and every wire.
  std::vector<Segment> segments = SegmentsOf(wire.path);
  const auto length = [](const Segment& s) { return std::abs(s.a.x - s.b.x) + std::abs(s.a.y - s.b.y); };
  // The stable sort keeps segments of equal length in path order, so the label does not jump
  // between them.
  std::stable_sort(segments.begin(), segments.end(), [&](const Segment& s, const Segment& t) { return length(s) > length(t); });
  std::vector<Box> candidates;
  for (const Segment& s : segments) {
    const Spot m{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2};
    // Above and then under a segment that runs across, right and then left of one that runs down.
    // For 100,60 to 160,60 and a width of 40 the two boxes start at 110,40 and 110,63.
    if (s.a.y == s.b.y) candidates.insert(candidates.end(), {{m.x - width / 2, m.y - 20, width, 18}, {m.x - width / 2, m.y + 3, width, 18}});
    else candidates.insert(candidates.end(), {{m.x + 5, m.y - 9, width, 18}, {m.x - 5 - width, m.y - 9, width, 18}});
  }
  for (const Box& box : candidates) {
    bool clear = box.x >= 0 && box.y >= 0 && box.x + box.w <= kSheetWidth && box.y + box.h <= kSheetHeight;
    for (const Part& p : parts_)
      clear = clear && !Enters({{box.x, box.y}, {box.x + box.w, box.y}}, p.Body().Inset(-2)) &&
              !Enters({{box.x, box.y + box.h}, {box.x + box.w, box.y + box.h}}, p.Body().Inset(-2)) &&
              !Enters({{box.x, box.y + box.h / 2}, {box.x + box.w, box.y + box.h / 2}}, LabelBox(p, parts_));
    for (const Wire& w : wires_)
      for (const Segment& s : SegmentsOf(w.path)) clear = clear && !Enters(s, box);
    if (clear) return box;
  }
  // With no clear place the label goes beside the longest segment even if it covers something.
  return candidates.empty() ? Box{wire.a.at.x, wire.a.at.y, width, 18} : candidates.front();
}

// Writes parts, then wires, then probes, with netlist names for parts and lower-case canvas names
// for grounds. A resistor turned once reads "*@ place r1 100 80 r1", and an end on a wire reads
// "w2@120,80".
std::vector<std::string> CircuitSheet::PlacementLines() const {
  std::vector<std::string> lines{"*@ kovbench 1"};
  const auto name = [&](const Part& p) { return p.type == Part::Type::Ground ? LowerCase(p.name) : p.netName; };
  for (const Part& p : parts_)
    lines.push_back(std::string("*@ ") + (p.type == Part::Type::Ground ? "ground " : "place ") + name(p) + " " +
                    std::to_string(p.at.x) + " " + std::to_string(p.at.y) + (p.turns ? " r" + std::to_string(p.turns) : ""));
  const auto end = [&](const WireEnd& e) {
    if (e.part.empty()) return WireKey(e.wire) + "@" + std::to_string(e.at.x) + "," + std::to_string(e.at.y);
    const Part* p = FindPart(e.part);
    return (p ? name(*p) : e.part) + ":" + std::to_string(e.point);
  };
  for (const Wire& w : wires_) lines.push_back("*@ wire " + WireKey(w.number) + " " + end(w.a) + " " + end(w.b));
  for (const ProbeRef& probe : probes_) {
    const Part* p = FindPart(probe.target);
    lines.push_back("*@ probe " + (p ? name(*p) : probe.target));
  }
  return lines;
}

// Takes one line into `placement`. Each check comes before the first change, so a refused line
// leaves nothing behind. Names are stored in lower case as keys.
bool CircuitSheet::ReadPlacementLine(const std::string& line, Placement& placement) {
  std::istringstream in(line);
  std::string mark, verb;
  if (!(in >> mark >> verb) || mark != "*@") return false;
  if (verb == "place" || verb == "ground") {
    std::string name;
    Spot at;
    std::string turns;
    if (!(in >> name >> at.x >> at.y)) return false;
    if (in >> turns) {  // a turned part: "r1" to "r3" quarter turns clockwise
      if (turns.size() != 2 || turns[0] != 'r' || turns[1] < '0' || turns[1] > '3') return false;
      placement.turns[LowerCase(name)] = turns[1] - '0';
    }
    placement.places[LowerCase(name)] = at;
    if (verb == "ground") placement.grounds.push_back(LowerCase(name));
    return true;
  }
  if (verb == "wire") {
    std::string number, a, b;
    if (!(in >> number >> a >> b) || number.size() < 2 || number[0] != 'w') return false;
    placement.wires.push_back({a, b});
    // Kept at the same index as the wire's ends, because other lines name this wire by its number
    // in the file while AddWire gives out its own.
    placement.wireNumbers.push_back(std::atoi(number.c_str() + 1));
    return true;
  }
  if (verb == "probe") {
    std::string target;
    if (!(in >> target)) return false;
    placement.probes.push_back(LowerCase(target));
    return true;
  }
  // The heading line is accepted and adds nothing; an unknown verb is refused.
  return verb == "kovbench";
}

}  // namespace workbench
