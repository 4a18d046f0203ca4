// The drawing's check, from the geometry alone.
#include "workbench/drawing_check.h"

#include <functional>
#include <map>
#include <numeric>
#include <set>

namespace workbench {

namespace {

std::string At(Spot s) { return std::to_string(s.x) + " " + std::to_string(s.y); }

}  // namespace

// Flattens the sheet into plain geometry, so DrawingFaults needs no sheet. A point is named after
// its part and index, so the second point of R1 becomes "R1:1". Nodes() must hold an entry for the
// part with a node for each of its points, in the same order as p.points.
Drawing DrawingOf(const CircuitSheet& sheet) {
  Drawing d;
  const auto nodes = sheet.Nodes();
  for (const Part& p : sheet.Parts()) {
    d.bodies.push_back({p.name, p.Body()});
    d.labels.push_back({p.name, LabelBox(p, sheet.Parts())});
    for (size_t k = 0; k < p.points.size(); ++k)
      d.points.push_back({p.name + ":" + std::to_string(k), p.Point(k), nodes.at(p.name)[k]});
  }
  for (const Wire& w : sheet.Wires()) d.paths.push_back({"w" + std::to_string(w.number), w.path});
  d.dots = sheet.Dots();
  return d;
}

// Four passes share one fault list: segments, wires along each other, dots, then nodes. A path
// needs at least one spot, because the later passes take its front() and back(); a path of one
// spot is reported here and still takes part in them.
std::vector<std::string> DrawingFaults(const Drawing& d) {
  std::vector<std::string> faults;
  // Each segment: across or down, clear of bodies (their outline and the leads' pixel at the
  // edge aside), labels, and the points it does not end on.
  for (const auto& [name, path] : d.paths) {
    if (path.size() < 2) faults.push_back(name + " has no segment");
    for (const Segment& s : SegmentsOf(path)) {
      if (s.a.x != s.b.x && s.a.y != s.b.y) faults.push_back(name + " runs slanting from " + At(s.a));
      for (const Drawing::Named& body : d.bodies)
        if (Enters(s, body.box.Inset(2))) faults.push_back(name + " crosses " + body.name + " at " + At(s.a));
      for (const Drawing::Named& label : d.labels)
        if (Enters(s, label.box)) faults.push_back(name + " crosses the label of " + label.name);
      for (const Drawing::Point& p : d.points)
        if (OnSegment(p.at, s) && p.at != path.front() && p.at != path.back())
          faults.push_back(name + " runs over the lead " + p.name);
    }
  }
  // Starting j above i compares a pair of wires once and never a wire with itself.
  for (size_t i = 0; i < d.paths.size(); ++i)
    for (size_t j = i + 1; j < d.paths.size(); ++j)
      for (const Segment& s : SegmentsOf(d.paths[i].second))
        for (const Segment& t : SegmentsOf(d.paths[j].second))
          if (Overlap(s, t) > 0) faults.push_back(d.paths[i].first + " runs along " + d.paths[j].first + " at " + At(s.a));

  // Junctions: where three conductors meet (wire ends, a lead) or a wire ends on another.
  const auto onPath = [&](Spot e, size_t k) {
    for (const Segment& s : SegmentsOf(d.paths[k].second))
      if (OnSegment(e, s)) return true;
    return false;
  };
  std::set<Spot> junctions;
  for (size_t i = 0; i < d.paths.size(); ++i)
    for (Spot e : {d.paths[i].second.front(), d.paths[i].second.back()}) {
      // The wire's own end counts as one. An end on a lead gives 1 + 1 = 2 and needs no dot; two
      // wire ends on one lead give 3, and so does an end on the middle of another wire, 1 + 2.
      int conductors = 0;
      for (const auto& [name, path] : d.paths) conductors += (path.front() == e) + (path.back() == e);
      for (const Drawing::Point& p : d.points) conductors += p.at == e;
      // A wire passing through the spot leads away in two directions, hence 2. Wires that end
      // there are left out, since their ends were counted above.
      for (size_t k = 0; k < d.paths.size(); ++k)
        if (k != i && onPath(e, k) && d.paths[k].second.front() != e && d.paths[k].second.back() != e) conductors += 2;
      if (conductors >= 3) junctions.insert(e);
    }
  const std::set<Spot> dots(d.dots.begin(), d.dots.end());
  for (Spot s : dots)
    if (!junctions.count(s)) faults.push_back("a dot at " + At(s) + " where no wires join");
  for (Spot s : junctions)
    if (!dots.count(s)) faults.push_back("wires join at " + At(s) + " without a dot");

  // The nodes as drawn: wires joined where one ends on another, points where a wire ends.
  const size_t paths = d.paths.size();
  // A union-find over wires and points together: indices below `paths` are wires, and point p sits
  // at paths + p.
  std::vector<size_t> parent(paths + d.points.size());
  std::iota(parent.begin(), parent.end(), 0);
  const std::function<size_t(size_t)> find = [&](size_t k) { return parent[k] == k ? k : parent[k] = find(parent[k]); };
  for (size_t i = 0; i < paths; ++i)
    for (Spot e : {d.paths[i].second.front(), d.paths[i].second.back()}) {
      // Two wires that merely cross stay apart, because neither has an end on the other.
      for (size_t k = 0; k < paths; ++k)
        if (k != i && onPath(e, k)) parent[find(i)] = find(k);
      for (size_t p = 0; p < d.points.size(); ++p)
        if (d.points[p].at == e) parent[find(i)] = find(paths + p);
    }
  // The first point seen of a group and of a node stands for it, and later points are compared
  // with that one. The two maps catch opposite faults: one group holding two nodes, and one node
  // spread over two groups.
  std::map<size_t, size_t> pointOfGroup;
  std::map<std::string, size_t> pointOfNode;
  for (size_t p = 0; p < d.points.size(); ++p) {
    const Drawing::Point& point = d.points[p];
    const size_t group = find(paths + p);
    if (const auto it = pointOfGroup.find(group); it != pointOfGroup.end() && d.points[it->second].node != point.node)
      faults.push_back(point.name + " is drawn joined to " + d.points[it->second].name + " but is node " + point.node +
                       ", not " + d.points[it->second].node);
    else pointOfGroup.emplace(group, p);
    if (const auto it = pointOfNode.find(point.node); it != pointOfNode.end() && find(paths + it->second) != group)
      faults.push_back("node " + point.node + " is drawn apart at " + d.points[it->second].name + " and " + point.name);
    else pointOfNode.emplace(point.node, p);
  }
  return faults;
}

}  // namespace workbench
