// Following the element records to nodes: a chain's inner junction through link A, a
// junction at no point of its own, links on through other terminals, and records that name a
// point or an element the instance lacks.
#include <gtest/gtest.h>

#include "circuit/element_terminals.h"

namespace circuit {
namespace {

TElemRec Record(uint16_t number, int16_t a, int16_t b, uint16_t linkA, uint8_t pinA) {
  TElemRec r{};
  r.ElemNumber = number, r.PointA = a, r.PointB = b, r.LinkANumber = linkA, r.LinkAPin = pinA;
  return r;
}

TEST(ElementTerminals, ChainJunctionFollowsLinkA) {
  Circuit c;
  const std::vector<int> points = {c.Node({"w", {}}), c.Node({"s", {}}), c.Node({"e", {}})};
  // A variable resistor's chain as InitParCompo writes it: point 1 to the junction at point
  // 0, then from the junction (-1: terminal 1 of element 7) to point 2.
  const std::vector<TElemRec> records = {Record(7, 1, 0, 7, 1), Record(8, -1, 2, 7, 1)};
  std::vector<Terminals> t;
  std::string fault;
  ASSERT_TRUE(MapTerminals(records, points, "xv", c, t, fault)) << fault;
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(c.nodes[t[0].from], "s");
  EXPECT_EQ(c.nodes[t[0].to], "w");
  EXPECT_EQ(c.nodes[t[1].from], "w");
  EXPECT_EQ(c.nodes[t[1].to], "e");
}

TEST(ElementTerminals, JunctionAtNoPointGetsANodeOfItsOwn) {
  Circuit c;
  const std::vector<int> points = {c.Node({"a", {}}), c.Node({"b", {}})};
  // Both ends of the junction at -1: the link names the first element's terminal 1, itself
  // at no point.
  const std::vector<TElemRec> records = {Record(1, 0, -1, 1, 1), Record(2, -1, 1, 1, 1)};
  std::vector<Terminals> t;
  std::string fault;
  ASSERT_TRUE(MapTerminals(records, points, "xq", c, t, fault)) << fault;
  EXPECT_EQ(t[0].to, t[1].from);
  EXPECT_EQ(c.nodes[t[0].to], "xq.j1");
}

// Terminals at -1 whose links lead through others: each meets the same node whichever is
// asked first, however long the way, and a ring of links to each other's pins is one junction.
TEST(ElementTerminals, LinksThroughOtherTerminalsMeetInOneNode) {
  const struct {
    const char* what;
    std::vector<TElemRec> records;
    std::vector<std::pair<const char*, const char*>> nodes;  // per record: terminal 0's, terminal 1's
  } cases[] = {
      {"terminal 1 of one and 0 of the other name each other",
       {Record(1, 0, -1, 2, 0), Record(2, -1, 1, 1, 1)},
       {{"a", "xq.j1"}, {"xq.j1", "b"}}},
      {"the same pin of another element, at a point",
       {Record(4, 0, 1, 4, 1), Record(5, -1, 1, 4, 0)},
       {{"a", "b"}, {"a", "b"}}},
      {"six links down to a junction",
       {Record(1, 0, -1, 1, 1), Record(2, -1, 1, 1, 1), Record(3, -1, 1, 2, 0), Record(4, -1, 1, 3, 0),
        Record(5, -1, 1, 4, 0), Record(6, -1, 1, 5, 0)},
       {{"a", "xq.j1"}, {"xq.j1", "b"}, {"xq.j1", "b"}, {"xq.j1", "b"}, {"xq.j1", "b"}, {"xq.j1", "b"}}},
      {"a ring of three, entered from a fourth",
       {Record(9, -1, 0, 7, 0), Record(7, -1, 1, 8, 0), Record(8, -1, 1, 9, 0), Record(6, -1, 1, 9, 0)},
       {{"xq.j7", "a"}, {"xq.j7", "b"}, {"xq.j7", "b"}, {"xq.j7", "b"}}},
  };
  for (const auto& c : cases) {
    Circuit circuit;
    const std::vector<int> points = {circuit.Node({"a", {}}), circuit.Node({"b", {}})};
    std::vector<Terminals> t;
    std::string fault;
    ASSERT_TRUE(MapTerminals(c.records, points, "xq", circuit, t, fault)) << c.what << ": " << fault;
    ASSERT_EQ(t.size(), c.nodes.size()) << c.what;
    for (size_t e = 0; e < t.size(); ++e) {
      EXPECT_EQ(circuit.nodes[t[e].from], c.nodes[e].first) << c.what << ", record " << e;
      EXPECT_EQ(circuit.nodes[t[e].to], c.nodes[e].second) << c.what << ", record " << e;
    }
  }
}

TEST(ElementTerminals, LinkToAnElementTheInstanceLacksIsAFault) {
  Circuit c;
  const std::vector<int> points = {c.Node({"a", {}}), c.Node({"b", {}})};
  std::vector<Terminals> t;
  std::string fault;
  EXPECT_FALSE(MapTerminals({Record(1, 0, 1, 1, 1), Record(2, -1, 1, 3, 1)}, points, "x1", c, t, fault));
  EXPECT_EQ(fault, "an element record of 'x1' links to element 3, which the instance does not have");
}

TEST(ElementTerminals, PointOutsideTheInstanceIsAFault) {
  Circuit c;
  const std::vector<int> points = {c.Node({"a", {}}), c.Node({"b", {}})};
  std::vector<Terminals> t;
  std::string fault;
  EXPECT_FALSE(MapTerminals({Record(1, 0, 4, 1, 1)}, points, "x1", c, t, fault));
  EXPECT_NE(fault.find("names connection point 4, the instance has 2"), std::string::npos) << fault;
}

}  // namespace
}  // namespace circuit
