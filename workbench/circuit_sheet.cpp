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

std::string PointKey(const std::string& part, int point) { return part + ":" + std::to_string(point); }
std::string WireKey(int number) { return "w" + std::to_string(number); }

// Wires are drawn across, then down: the corner is at (b.x, a.y).
Spot Corner(const Wire& w) { return {w.b.at.x, w.a.at.y}; }

// The nearest spot on a wire's two legs.
Spot Nearest(const Wire& w, Spot p, int* distance = nullptr) {
  const Spot c = Corner(w);
  const Spot first{std::clamp(p.x, std::min(w.a.at.x, c.x), std::max(w.a.at.x, c.x)), c.y};
  const Spot second{c.x, std::clamp(p.y, std::min(c.y, w.b.at.y), std::max(c.y, w.b.at.y))};
  const int d1 = std::abs(first.x - p.x) + std::abs(first.y - p.y);
  const int d2 = std::abs(second.x - p.x) + std::abs(second.y - p.y);
  if (distance) *distance = std::min(d1, d2);
  return d1 <= d2 ? first : second;
}

// Union-find over the keys of points and wires.
struct Joins {
  std::map<std::string, std::string> parent;
  std::string Find(const std::string& k) {
    auto it = parent.find(k);
    if (it == parent.end() || it->second == k) return parent[k] = k;
    return it->second = Find(it->second);
  }
  void Join(const std::string& a, const std::string& b) { parent[Find(a)] = Find(b); }
};

}  // namespace

std::string LowerCase(std::string text) {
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

void ShapeHostPart(Part& part) {
  if (part.type == Part::Type::Ground) {
    part.width = 24, part.height = 20;
    part.points = {{12, 0}};
  } else {
    part.width = 24, part.height = 48;
    part.points = {{12, 0}, {12, 48}};
  }
}

const Part* CircuitSheet::FindPart(const std::string& name) const {
  const std::string wanted = LowerCase(name);
  for (const Part& p : parts_)
    if (LowerCase(p.name) == wanted || (!p.netName.empty() && p.netName == wanted)) return &p;
  return nullptr;
}

Part* CircuitSheet::FindPart(const std::string& name) {
  return const_cast<Part*>(static_cast<const CircuitSheet*>(this)->FindPart(name));
}

const Wire* CircuitSheet::FindWire(int number) const {
  for (const Wire& w : wires_)
    if (w.number == number) return &w;
  return nullptr;
}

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
  const std::string canvasName = part->name;
  std::vector<int> doomed;
  for (const Wire& w : wires_)
    if (w.a.part == canvasName || w.b.part == canvasName) doomed.push_back(w.number);
  for (int n : doomed) RemoveWire(n);
  probes_.erase(std::remove_if(probes_.begin(), probes_.end(), [&](const ProbeRef& p) { return p.target == canvasName; }),
                probes_.end());
  parts_.erase(std::remove_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == canvasName; }),
               parts_.end());
  for (auto it = nodeNames_.begin(); it != nodeNames_.end();)  // its points keep no node's name
    it = it->first.rfind(canvasName + ":", 0) == 0 ? nodeNames_.erase(it) : std::next(it);
}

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
    const Spot middle{(w->a.at.x + w->b.at.x) / 2, (w->a.at.y + w->b.at.y) / 2};
    WireEnd end;
    end.wire = number;
    end.at = Nearest(*w, near.value_or(middle));
    return end;
  }
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const int point = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
  const Part* part = FindPart(name);
  if (!part || point < 0 || static_cast<size_t>(point) >= part->points.size()) return std::nullopt;
  if (colon != std::string::npos && text.find_first_not_of("0123456789", colon + 1) != std::string::npos)
    return std::nullopt;
  WireEnd end;
  end.part = part->name;
  end.point = point;
  end.at = part->Point(static_cast<size_t>(point));
  return end;
}

std::optional<WireEnd> CircuitSheet::EndAt(Spot at) const {
  for (const Part& p : parts_)
    for (size_t k = 0; k < p.points.size(); ++k) {
      const Spot s = p.Point(k);
      if (std::abs(s.x - at.x) <= 5 && std::abs(s.y - at.y) <= 5) return EndOf(p.name + ":" + std::to_string(k));
    }
  if (const std::optional<int> w = WireAt(at)) return EndOf(WireKey(*w), at);
  return std::nullopt;
}

std::optional<int> CircuitSheet::WireAt(Spot at) const {
  for (const Wire& w : wires_) {
    int distance = 0;
    Nearest(w, at, &distance);
    if (distance <= 4) return w.number;
  }
  return std::nullopt;
}

int CircuitSheet::AddWire(WireEnd a, WireEnd b, std::string& why) {
  if (!a.part.empty() && a.part == b.part && a.point == b.point) {
    why = "both ends are one point";
    return 0;
  }
  if (a.part.empty() && b.part.empty() && a.wire == b.wire) {
    why = "both ends are on one wire";
    return 0;
  }
  if (a.part.empty() && !b.part.empty()) std::swap(a, b);  // a part's point first
  Wire w;
  w.number = nextWire_++;
  w.a = a;
  w.b = b;
  wires_.push_back(w);
  return w.number;
}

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
  if (it != probes_.end()) probes_.erase(it);
  else probes_.push_back({key});
  return true;
}

void CircuitSheet::NameNode(const std::string& part, int point, const std::string& node) {
  nodeNames_[PointKey(part, point)] = node;
}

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

std::vector<std::string> CircuitSheet::HeadingsOf(const ProbeRef& probe) const {
  const auto nodes = Nodes();
  if (const auto it = nodes.find("#" + probe.target); it != nodes.end()) return {"v(" + it->second[0] + ")"};
  const Part* p = FindPart(probe.target);
  if (!p) return {};
  if (p->type != Part::Type::Plugin) return {"i(" + p->netName + ")"};
  const bool chain = p->kind == 1 || p->kind == 2;
  return {"i(" + p->netName + (chain ? ".1" : "") + ")", "p(" + p->netName + ")", "t(" + p->netName + ")"};
}

std::vector<std::string> CircuitSheet::PlacementLines() const {
  std::vector<std::string> lines{"*@ kovbench 1"};
  const auto name = [&](const Part& p) { return p.type == Part::Type::Ground ? LowerCase(p.name) : p.netName; };
  for (const Part& p : parts_)
    lines.push_back(std::string("*@ ") + (p.type == Part::Type::Ground ? "ground " : "place ") + name(p) + " " +
                    std::to_string(p.at.x) + " " + std::to_string(p.at.y));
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

bool CircuitSheet::ReadPlacementLine(const std::string& line, Placement& placement) {
  std::istringstream in(line);
  std::string mark, verb;
  if (!(in >> mark >> verb) || mark != "*@") return false;
  if (verb == "place" || verb == "ground") {
    std::string name;
    Spot at;
    if (!(in >> name >> at.x >> at.y)) return false;
    placement.places[LowerCase(name)] = at;
    if (verb == "ground") placement.grounds.push_back(LowerCase(name));
    return true;
  }
  if (verb == "wire") {
    std::string number, a, b;
    if (!(in >> number >> a >> b) || number.size() < 2 || number[0] != 'w') return false;
    placement.wires.push_back({a, b});
    placement.wireNumbers.push_back(std::atoi(number.c_str() + 1));
    return true;
  }
  if (verb == "probe") {
    std::string target;
    if (!(in >> target)) return false;
    placement.probes.push_back(LowerCase(target));
    return true;
  }
  return verb == "kovbench";
}

}  // namespace workbench
