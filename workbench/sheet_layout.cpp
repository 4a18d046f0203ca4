// The layout: a walk from the source's node along the signal, each part placed as it is met.
#include "workbench/sheet_layout.h"

#include <algorithm>
#include <set>

namespace workbench {

namespace {

constexpr int kLeft = 30;  // the source's column
constexpr int kRail = 70;  // the rail of the source's node, at the least
constexpr int kDrop = 30;  // from a node's rail down to a part's point, and between parts
constexpr int kGap = 24;   // between columns

class Layouter {
 public:
  Layouter(CircuitSheet& sheet, const std::map<std::string, std::vector<std::string>>& nodes)
      : sheet_(sheet), nodes_(nodes) {
    for (const Part& p : sheet_.Parts())
      for (size_t k = 0; k < NodesOf(p).size(); ++k) pointsOf_[NodesOf(p)[k]].push_back(&p);
  }

  void Run() {
    // The rail low enough that a part lying across it has room for its label above, probed.
    for (const Part& p : sheet_.Parts()) {
      Part probed = p;
      probed.probed = true;
      sourceRail_ = std::max(sourceRail_, LabelBox(probed, {}).h + 4 + std::max(p.width, p.height) / 2 + 2);
    }
    // The source first, standing on the left with its node other than the ground on top.
    std::vector<Part>& parts = sheet_.Parts();
    const auto source = std::find_if(parts.begin(), parts.end(), [](const Part& p) {
      return p.type == Part::Type::VoltageSource || p.type == Part::Type::CurrentSource;
    });
    if (source != parts.end() && source->points.size() == 2) {
      const int up = NodesOf(*source)[0] == "0" ? 1 : 0;
      Stand(*source, up);
      source->at = {kLeft, sourceRail_ - source->points[static_cast<size_t>(up)].y};
      cursor_ = kLeft + ColumnWidth(*source);
      placed_.insert(source->name);
      rail_[NodesOf(*source)[static_cast<size_t>(up)]] = sourceRail_;
      Visit(NodesOf(*source)[static_cast<size_t>(up)]);
      Visit(NodesOf(*source)[static_cast<size_t>(1 - up)]);
    }
    // What the walk did not reach (a circuit in pieces): from its first part on.
    for (Part& p : parts) {
      if (placed_.count(p.name) || NodesOf(p).empty()) continue;
      for (const std::string& node : NodesOf(p))
        if (!rail_.count(node)) rail_[node] = sourceRail_;
      for (const std::string& node : NodesOf(p)) Visit(node);
      if (!placed_.count(p.name)) Column({&p}, NodesOf(p)[0]);
    }
    // The ground under everything, below the source, and the nodes' wires: the ground's last.
    int bottom = sourceRail_;
    for (const Part& p : parts) bottom = std::max(bottom, p.at.y + p.height);
    std::vector<std::vector<std::string>> wiring;
    for (const std::string& node : order_) wiring.push_back(PointsOf(node));
    if (pointsOf_.count("0")) {
      const int x = source != parts.end() ? source->at.x + source->width / 2 - 12 : kLeft;
      const Part& ground = sheet_.AddHostPart(Part::Type::Ground, {x, std::min(bottom + 40, kSheetHeight - 24)});
      std::vector<std::string> points{ground.name + ":0"};
      for (const std::string& p : PointsOf("0")) points.push_back(p);
      wiring.push_back(points);
    }
    WireNodes(sheet_, wiring);
  }

 private:
  const std::vector<std::string>& NodesOf(const Part& p) const {
    static const std::vector<std::string> none;
    const auto it = nodes_.find(p.name);
    return it == nodes_.end() ? none : it->second;
  }
  int IndexOf(const Part& p, const std::string& node) const {
    const auto& n = NodesOf(p);
    return static_cast<int>(std::find(n.begin(), n.end(), node) - n.begin());
  }
  // The node's points, "NAME:K", left to right.
  std::vector<std::string> PointsOf(const std::string& node) const {
    std::vector<std::pair<Spot, std::string>> points;
    for (const Part& p : sheet_.Parts())
      for (size_t k = 0; k < NodesOf(p).size(); ++k)
        if (NodesOf(p)[k] == node) points.push_back({p.Point(k), p.name + ":" + std::to_string(k)});
    std::sort(points.begin(), points.end());
    std::vector<std::string> names;
    for (const auto& [at, name] : points) names.push_back(name);
    return names;
  }
  int ColumnWidth(const Part& p) const { return p.width + 6 + LabelBox(p, {}).w + kGap; }

  // Standing with the point `up` on top; lying across with the point `left` on the left.
  static void Stand(Part& p, int up) {
    if (p.points[static_cast<size_t>(up)].y > p.points[static_cast<size_t>(1 - up)].y) TurnPart(p), TurnPart(p);
  }
  static void Across(Part& p, int left) {
    TurnPart(p);
    if (p.points[static_cast<size_t>(left)].x > p.points[static_cast<size_t>(1 - left)].x) TurnPart(p), TurnPart(p);
  }

  // The parts from `node` down to the ground through nodes that join just two of them; empty
  // where the way leads elsewhere.
  std::vector<Part*> ChainToGround(Part& first, const std::string& node) const {
    std::vector<Part*> chain{&first};
    std::string at = NodesOf(first)[static_cast<size_t>(1 - IndexOf(first, node))];
    while (at != "0") {
      const auto it = pointsOf_.find(at);
      if (it == pointsOf_.end() || it->second.size() != 2) return {};
      const Part* next = it->second[0] == chain.back() ? it->second[1] : it->second[0];
      Part* part = sheet_.FindPart(next->name);
      if (!part || part->points.size() != 2 || placed_.count(part->name) ||
          std::find(chain.begin(), chain.end(), part) != chain.end())
        return {};
      chain.push_back(part);
      at = NodesOf(*part)[static_cast<size_t>(1 - IndexOf(*part, at))];
    }
    return chain;
  }

  // A column of standing parts under the node's rail, one above the next.
  void Column(const std::vector<Part*>& chain, std::string node) {
    int y = rail_[node] + kDrop, width = 0;
    const int x = cursor_ + 16;  // the points' line
    for (Part* p : chain) {
      const int up = p->points.size() == 2 ? IndexOf(*p, node) : 0;
      if (p->points.size() == 2) Stand(*p, std::min(up, 1));
      const Spot top = p->points[static_cast<size_t>(std::min<int>(up, static_cast<int>(p->points.size()) - 1))];
      p->at = {x - top.x, y - top.y};
      Part probed = *p;  // the next part under its label too, probed
      probed.probed = true;
      y = std::max(p->at.y + p->height + kDrop, p->at.y + LabelBox(probed, {}).h + 6);
      width = std::max(width, ColumnWidth(*p) + 16 - p->width / 2);
      placed_.insert(p->name);
      if (p->points.size() == 2) node = NodesOf(*p)[static_cast<size_t>(1 - std::min(up, 1))];
      if (node != "0" && visited_.insert(node).second) order_.push_back(node);  // between two of the column
    }
    cursor_ += width;
  }

  // The parts on a node not placed yet: down to ground as a column, else across to the next
  // node, whose parts follow on its right.
  void Visit(const std::string& node) {
    if (node == "0" || visited_.count(node)) return;
    visited_.insert(node);
    order_.push_back(node);
    for (Part& p : sheet_.Parts()) {
      if (placed_.count(p.name)) continue;
      const int k = IndexOf(p, node);
      if (k >= static_cast<int>(NodesOf(p).size())) continue;
      if (p.points.size() == 2) {
        if (const std::vector<Part*> chain = ChainToGround(p, node); !chain.empty()) {
          Column(chain, node);
          continue;
        }
        Across(p, k);
        p.at = {cursor_, rail_[node] - p.points[static_cast<size_t>(k)].y};
        cursor_ += std::max(p.width, LabelBox(p, {}).w) + kGap;
        placed_.insert(p.name);
        const std::string& next = NodesOf(p)[static_cast<size_t>(1 - k)];
        if (!rail_.count(next)) rail_[next] = rail_[node];
        Visit(next);
      } else {  // many points: standing as drawn, the point on this node at its rail
        p.at = {cursor_, std::max(10, rail_[node] - p.points[static_cast<size_t>(k)].y)};
        cursor_ += ColumnWidth(p);
        placed_.insert(p.name);
        for (size_t j = 0; j < NodesOf(p).size(); ++j)
          if (!rail_.count(NodesOf(p)[j])) rail_[NodesOf(p)[j]] = p.Point(j).y;
        for (const std::string& next : NodesOf(p)) Visit(next);
      }
    }
  }

  CircuitSheet& sheet_;
  const std::map<std::string, std::vector<std::string>>& nodes_;
  std::map<std::string, std::vector<const Part*>> pointsOf_;  // a part once per point on the node
  std::set<std::string> placed_, visited_;
  std::vector<std::string> order_;  // the nodes as the walk met them
  std::map<std::string, int> rail_;  // the y of each node's rail
  int sourceRail_ = kRail;               // the source's rail
  int cursor_ = kLeft;              // the next column's left edge
};

}  // namespace

void LayOut(CircuitSheet& sheet, const std::map<std::string, std::vector<std::string>>& nodes) {
  Layouter(sheet, nodes).Run();
}

void WireNodes(CircuitSheet& sheet, const std::vector<std::vector<std::string>>& nodes) {
  for (const std::vector<std::string>& points : nodes)
    for (size_t k = 1; k < points.size(); ++k) {
      std::string why;
      if (const std::optional<WireEnd> from = sheet.EndOf(points[k]))
        sheet.JoinToNode(*from, {points.begin(), points.begin() + static_cast<long>(k)}, why);
    }
}

}  // namespace workbench
