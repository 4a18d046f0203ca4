// Orthogonal routes between spots of the canvas around what a wire may not cross: the search
// runs over the lines through every spot and box edge that matters (and a 10 pixel grid),
// short and with few bends, crossing other wires only at right angles.
#pragma once

#include <vector>

namespace workbench {

struct Spot {
  int x = 0, y = 0;
  bool operator==(const Spot& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Spot& o) const { return !(*this == o); }
  bool operator<(const Spot& o) const { return x != o.x ? x < o.x : y < o.y; }
};

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool Holds(Spot s) const { return s.x >= x && s.x <= x + w && s.y >= y && s.y <= y + h; }
  Box Inset(int by) const { return {x + by, y + by, w - 2 * by, h - 2 * by}; }
};

struct Segment {
  Spot a, b;  // across or down
};

// The segments of a path of spots.
std::vector<Segment> SegmentsOf(const std::vector<Spot>& path);
// Whether the segment enters the inside of the box (its edge may be touched).
bool Enters(const Segment& s, const Box& box);
// Whether the spot lies on the segment, its ends included.
bool OnSegment(Spot p, const Segment& s);
// The length two segments share on one line (0 when they only touch or cross).
int Overlap(const Segment& s, const Segment& t);
// The path without the spots in the middle of a straight run (and without repeats).
std::vector<Spot> Straightened(const std::vector<Spot>& path);

enum Direction { kRight, kDown, kLeft, kUp, kAnyDirection };

// The spot `length` pixels from `s` towards `d`.
Spot Step(Spot s, Direction d, int length);

// One end of a route: a spot and the way a wire leaves it (away from a part's body), or any.
struct RouteEnd {
  Spot at;
  Direction out = kAnyDirection;
};

struct RouteField {
  Box bounds;                  // routes stay inside
  std::vector<Box> bodies;     // routes never enter one
  std::vector<Spot> pins;      // routes never pass over one (the points of parts)
  std::vector<Segment> others;  // other wires: crossed at right angles only, never run along
};

// The shortest path with few bends and crossings from `from` to one of `to` or onto one of
// `onto` (a wire of the same node, reached at right angles); empty when none exists. The first
// spot is from.at, the last the end reached.
std::vector<Spot> Route(const RouteField& field, const RouteEnd& from, const std::vector<RouteEnd>& to,
                        const std::vector<Segment>& onto = {});

}  // namespace workbench
