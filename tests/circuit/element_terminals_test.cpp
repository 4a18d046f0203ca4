// Following the element records to nodes: a chain's inner junction through link A, a
// junction at no point of its own, and a record that names a point the instance lacks.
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
