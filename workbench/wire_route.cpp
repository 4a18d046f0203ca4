// The router: Dijkstra's search over the grid's crossings, a state per crossing and heading.
#include "workbench/wire_route.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <tuple>

namespace workbench {

namespace {

constexpr int kStub = 10;       // a wire leaves a part's point straight for this long
constexpr int kClearance = 10;  // and keeps this far from bodies where it can
constexpr int kGrid = 10;
constexpr int kApart = 8;  // parallel wires closer than this read as one
// kBend and kCrossing are added once per bend or crossing, so a route accepts up to 40 pixels of
// detour to save a bend. kNearBody multiplies the length instead: 10 pixels near a body cost 30.
constexpr long kBend = 40, kCrossing = 30, kNearBody = 3;  // costs beside a pixel of length
// Indexed by Direction in the enum's order, with y growing downwards. The search relies on this
// order: even headings run across, odd ones run up or down, and (h + 2) % 4 is the opposite.
constexpr int kDx[] = {1, 0, -1, 0}, kDy[] = {0, 1, 0, -1};

bool Across(const Segment& s) { return s.a.y == s.b.y; }

// Whether two segments run side by side closer than kApart (but not on one line).
bool Beside(const Segment& s, const Segment& t) {
  if (s.a == s.b || t.a == t.b || Across(s) != Across(t)) return false;
  // Moves `s` sideways onto the line of `t`, so that Overlap can measure the shared stretch. With
  // `s` at y 100 and `t` at y 106 the gap is 6, and any shared length counts as beside; a gap of 8
  // does not.
  const auto shifted = [&](int d) {
    return Across(s) ? Segment{{s.a.x, s.a.y + d}, {s.b.x, s.b.y + d}} : Segment{{s.a.x + d, s.a.y}, {s.b.x + d, s.b.y}};
  };
  const int gap = Across(s) ? t.a.y - s.a.y : t.a.x - s.a.x;
  return gap != 0 && std::abs(gap) < kApart && Overlap(shifted(gap), t) > 0;
}

// The stub's end: `out` from the spot, as far as the bounds allow.
Spot StubEnd(const RouteEnd& end, const Box& bounds) {
  // This must come before Step, since kAnyDirection is no index into kDx and kDy.
  if (end.out == kAnyDirection) return end.at;
  Spot s = end.at;
  // Going pixel by pixel keeps the last spot within the bounds: 4 pixels from the edge, the stub
  // is 4 long instead of 10.
  for (int k = 0; k < kStub; ++k) {
    const Spot next = Step(s, end.out, 1);
    if (!bounds.Holds(next)) break;
    s = next;
  }
  return s;
}

}  // namespace

// `d` must be one of the four real directions; kAnyDirection would read past the tables.
Spot Step(Spot s, Direction d, int length) { return {s.x + kDx[d] * length, s.y + kDy[d] * length}; }

std::vector<Segment> SegmentsOf(const std::vector<Spot>& path) {
  std::vector<Segment> segments;
  for (size_t k = 1; k < path.size(); ++k) segments.push_back({path[k - 1], path[k]});
  return segments;
}

bool Enters(const Segment& s, const Box& box) {
  const int x0 = std::min(s.a.x, s.b.x), x1 = std::max(s.a.x, s.b.x);
  const int y0 = std::min(s.a.y, s.b.y), y1 = std::max(s.a.y, s.b.y);
  // Route asks about single crossings with a segment of no length, which counts only when strictly
  // inside on both axes.
  if (x0 == x1 && y0 == y1) return x0 > box.x && x0 < box.x + box.w && y0 > box.y && y0 < box.y + box.h;
  // A line of no width: inside across the box's open span on both axes.
  const bool xs = x0 == x1 ? (x0 > box.x && x0 < box.x + box.w) : (x0 < box.x + box.w && x1 > box.x);
  const bool ys = y0 == y1 ? (y0 > box.y && y0 < box.y + box.h) : (y0 < box.y + box.h && y1 > box.y);
  return xs && ys;
}

bool OnSegment(Spot p, const Segment& s) {
  return p.x >= std::min(s.a.x, s.b.x) && p.x <= std::max(s.a.x, s.b.x) && p.y >= std::min(s.a.y, s.b.y) &&
         p.y <= std::max(s.a.y, s.b.y) && (s.a.x == s.b.x ? p.x == s.a.x : p.y == s.a.y);
}

int Overlap(const Segment& s, const Segment& t) {
  const bool sAcross = Across(s), tAcross = Across(t);
  const bool sPoint = s.a == s.b, tPoint = t.a == t.b;
  if (sPoint || tPoint) return 0;
  if (sAcross != tAcross) return 0;
  if (sAcross) {
    if (s.a.y != t.a.y) return 0;
    // The shared stretch runs from the larger start to the smaller end: 0..50 and 30..80 share
    // 30..50, so 20. Segments apart give a negative difference, which becomes 0.
    const int lo = std::max(std::min(s.a.x, s.b.x), std::min(t.a.x, t.b.x));
    const int hi = std::min(std::max(s.a.x, s.b.x), std::max(t.a.x, t.b.x));
    return std::max(0, hi - lo);
  }
  if (s.a.x != t.a.x) return 0;
  const int lo = std::max(std::min(s.a.y, s.b.y), std::min(t.a.y, t.b.y));
  const int hi = std::min(std::max(s.a.y, s.b.y), std::max(t.a.y, t.b.y));
  return std::max(0, hi - lo);
}

std::vector<Spot> Straightened(const std::vector<Spot>& path) {
  std::vector<Spot> out;
  for (const Spot& s : path) {
    if (!out.empty() && out.back() == s) continue;
    if (out.size() >= 2) {
      const Spot& a = out[out.size() - 2];
      const Spot& b = out.back();
      if ((a.x == b.x && b.x == s.x) || (a.y == b.y && b.y == s.y)) {
        // Straight on (or straight back): the middle spot goes.
        out.back() = s;
        // A path that doubles back, as (0,0), (10,0), (0,0), now ends in two equal spots, and one
        // has to go.
        if (out.size() >= 2 && out[out.size() - 2] == out.back()) out.pop_back();
        continue;
      }
    }
    out.push_back(s);
  }
  return out;
}

std::vector<Spot> Route(const RouteField& field, const RouteEnd& from, const std::vector<RouteEnd>& to,
                        const std::vector<Segment>& onto) {
  const Box& bounds = field.bounds;
  const Spot start = StubEnd(from, bounds);
  std::vector<Spot> stubs;
  // One stub per entry of `to`, in the same order, so an index into one serves for the other.
  for (const RouteEnd& end : to) stubs.push_back(StubEnd(end, bounds));

  // The grid's lines: the grid, every spot that matters, and each body's edges and clearance.
  std::vector<int> xs, ys;
  for (int x = bounds.x; x <= bounds.x + bounds.w; x += kGrid) xs.push_back(x);
  for (int y = bounds.y; y <= bounds.y + bounds.h; y += kGrid) ys.push_back(y);
  const auto add = [&](Spot s) { xs.push_back(s.x), ys.push_back(s.y); };
  add(start);
  for (const Spot& s : stubs) add(s);
  for (const Spot& s : field.pins) add(s);
  // A wire's ends also give the line it runs on, so a route meets it at a crossing of the grid,
  // where the rules for wires are applied, and cannot step over it unnoticed.
  for (const Segment& s : field.others) add(s.a), add(s.b);
  for (const Segment& s : onto) add(s.a), add(s.b);
  for (const Box& b : field.bodies)
    for (int d : {-kClearance, 0}) {
      // For a body at x 100 and 40 wide this adds 90 and 150, then 100 and 140.
      xs.push_back(b.x + d), xs.push_back(b.x + b.w - d);
      ys.push_back(b.y + d), ys.push_back(b.y + b.h - d);
    }
  // nodeOf's binary search needs the sorted order, and without duplicates neighbouring indices are
  // truly neighbouring lines.
  const auto tidy = [&](std::vector<int>& v, int lo, int hi) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](int c) { return c < lo || c > hi; }), v.end());
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  };
  tidy(xs, bounds.x, bounds.x + bounds.w);
  tidy(ys, bounds.y, bounds.y + bounds.h);
  const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
  // Nodes are numbered column by column: with ny = 5, node 13 is column 2, row 3.
  const auto spotOf = [&](int node) { return Spot{xs[static_cast<size_t>(node / ny)], ys[static_cast<size_t>(node % ny)]}; };
  const auto nodeOf = [&](Spot s) {
    const auto i = std::lower_bound(xs.begin(), xs.end(), s.x) - xs.begin();
    const auto j = std::lower_bound(ys.begin(), ys.end(), s.y) - ys.begin();
    if (i >= nx || j >= ny || xs[static_cast<size_t>(i)] != s.x || ys[static_cast<size_t>(j)] != s.y) return -1;
    return static_cast<int>(i * ny + j);
  };

  // What each crossing is: closed to routes, on another wire (passed straight across only), a
  // target, near a body.
  const int nodes = nx * ny;
  // In `crossing`, 1 marks a wire running across and 2 one running down, so the search can tell
  // which headings pass it at a right angle.
  std::vector<char> closed(static_cast<size_t>(nodes), 0), crossing(static_cast<size_t>(nodes), 0);
  std::vector<int> target(static_cast<size_t>(nodes), -1);  // the index into `to`, or to.size() for onto
  for (int n = 0; n < nodes; ++n) {
    const Spot s = spotOf(n);
    for (const Box& b : field.bodies)
      if (Enters({s, s}, b)) closed[static_cast<size_t>(n)] = 1;
    for (const Spot& p : field.pins)
      if (p == s) closed[static_cast<size_t>(n)] = 1;
    for (const Segment& o : field.others)
      if (OnSegment(s, o)) {
        if (s == o.a || s == o.b) closed[static_cast<size_t>(n)] = 1;  // a wire's end or bend
        else crossing[static_cast<size_t>(n)] = Across(o) ? 1 : 2;
      }
    for (const Segment& t : onto)
      if (OnSegment(s, t)) target[static_cast<size_t>(n)] = static_cast<int>(to.size());
  }
  // Runs after the marking above so that a stub's end wins: it is reopened even on a pin or a
  // wire's end, and its index replaces an `onto` mark.
  for (size_t k = 0; k < stubs.size(); ++k)
    if (const int n = nodeOf(stubs[k]); n >= 0) target[static_cast<size_t>(n)] = static_cast<int>(k), closed[static_cast<size_t>(n)] = 0;
  const int first = nodeOf(start);
  // The start has no crossing when it lies outside the bounds.
  if (first < 0) return {};
  closed[static_cast<size_t>(first)] = 0;

  // A step between neighbouring crossings: open unless it enters a body or runs along a wire.
  const auto stepCost = [&](Spot a, Spot b) -> long {
    const Segment s{a, b};
    for (const Box& body : field.bodies)
      if (Enters(s, body)) return -1;
    for (const Segment& o : field.others)
      if (Overlap(s, o) > 0 || Beside(s, o)) return -1;
    for (const Segment& o : onto)
      if (Beside(s, o)) return -1;
    const long length = std::abs(a.x - b.x) + std::abs(a.y - b.y);
    // The body grows by 9 on each side and Enters ignores the edge, so a line at the full
    // clearance of 10 pays the plain length. Being near several bodies is charged once.
    for (const Box& body : field.bodies)
      if (Enters(s, {body.x - kClearance + 1, body.y - kClearance + 1, body.w + 2 * kClearance - 2, body.h + 2 * kClearance - 2}))
        return length * kNearBody;
    return length;
  };

  const long kFar = std::numeric_limits<long>::max();
  // Four states per crossing, because the cost of going on depends on the heading of arrival:
  // straight on is free, a turn is not.
  std::vector<long> cost(static_cast<size_t>(nodes) * 4, kFar);
  std::vector<int> previous(static_cast<size_t>(nodes) * 4, -1);
  using Entry = std::tuple<long, int>;  // cost, state (node * 4 + heading)
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  // A cheaper way to a state queues it again; the older entry stays in the queue and is skipped
  // when it comes up.
  const auto push = [&](int state, long c, int from) {
    if (c >= cost[static_cast<size_t>(state)]) return;
    cost[static_cast<size_t>(state)] = c;
    previous[static_cast<size_t>(state)] = from;
    queue.push({c, state});
  };
  // With a fixed direction only that heading starts, so turning right after the stub costs a bend
  // and going back into it is ruled out. With any direction the first step is free of bends.
  for (int h = 0; h < 4; ++h)
    if (from.out == kAnyDirection || h == from.out) push(first * 4 + h, 0, -1);
  int reached = -1;
  while (!queue.empty()) {
    const auto [c, state] = queue.top();
    queue.pop();
    if (c != cost[static_cast<size_t>(state)]) continue;
    const int node = state / 4, heading = state % 4;
    // No step has a negative cost, so the first target taken from the queue is the cheapest. The
    // start itself does not count, even when it lies on a target.
    if (target[static_cast<size_t>(node)] >= 0 && node != first) {
      reached = state;
      break;
    }
    const int i = node / ny, j = node % ny;
    for (int h = 0; h < 4; ++h) {
      if (h == (heading + 2) % 4) continue;  // no turning back
      // On another wire: straight across it only.
      if (crossing[static_cast<size_t>(node)] && node != first &&
          (h != heading || (crossing[static_cast<size_t>(node)] == 1) == (h % 2 == 0)))
        continue;
      const int ni = i + kDx[h], nj = j + kDy[h];
      if (ni < 0 || nj < 0 || ni >= nx || nj >= ny) continue;
      const int next = ni * ny + nj;
      if (closed[static_cast<size_t>(next)]) continue;
      const long step = stepCost(spotOf(node), spotOf(next));
      if (step < 0) continue;
      // A step of 10 pixels that turns and lands on another wire costs 10 + 40 + 30 = 80; landing
      // on a target is spared the 30.
      long extra = (h != heading) ? kBend : 0;
      if (crossing[static_cast<size_t>(next)] && target[static_cast<size_t>(next)] < 0) extra += kCrossing;
      push(next * 4 + h, c + step + extra, state);
    }
  }
  if (reached < 0) return {};
  std::vector<Spot> path;
  // Follows the states back to the start, whose predecessor is -1, so the spots come out last
  // first until the reverse below.
  for (int s = reached; s >= 0; s = previous[static_cast<size_t>(s)]) path.push_back(spotOf(s / 4));
  path.push_back(from.at);
  std::reverse(path.begin(), path.end());
  const int hit = target[static_cast<size_t>(reached / 4)];
  // An index equal to to.size() means a wire of `onto` was hit, and the path ends at that
  // crossing; otherwise the target's own stub is still to be added.
  if (hit < static_cast<int>(to.size())) path.push_back(to[static_cast<size_t>(hit)].at);
  // Drops the crossings passed straight on, and the repeated spot where an end has no stub.
  return Straightened(path);
}

}  // namespace workbench
