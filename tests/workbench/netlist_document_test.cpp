// The bench's netlist documents: what a save writes back of the file it opened, and what it
// rewrites after changes on the canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/netlist_document.h"

using namespace workbench;

namespace {

// The edits below count lines by position, so a line added or moved here shifts their indices.
// Each kind of text a save must keep appears once or more: a continuation, trailing comments, a
// probe list split over two lines, and text after .end.
const char kBridge[] =
    "A bridge\n"
    "* two arms\n"
    "V1 top 0 DC 12\n"
    "R1 top left 1k ; the upper arm\n"
    "R2 top right\n"
    "+ 1k ; as R1\n"
    "XTH1 right 0 kovrim kind=thermistor values=\"1k;0;;3500;40;\"\n"
    ".temp -10\n"
    ".options method=euler\n"
    ".tran 1 10 ; ten seconds\n"
    ".probe v(left, right) t(xth1)\n"
    ".probe r(xth1)\n"
    ".end\n"
    "after the end\n";

// The canvas as it opens kBridge: its own text for each element, XTH1 probed (i, p, t).
CanvasLines Opened() {
  CanvasLines c;
  c.placement = {"*@ kovbench 1", "*@ place v1 40 30"};
  // The keys are in lower case though the file says V1 and R1. The xth1 text also differs from the
  // file's (kind=1 against kind=thermistor), yet an unchanged canvas must leave the file's line
  // alone.
  c.elements = {{"v1", "v1 top 0 DC 12"},
                {"r1", "r1 top left 1k"},
                {"r2", "r2 top right 1k"},
                {"xth1", "xth1 right 0 kovrim kind=1 values=\"1k;0;;3500;40;\" number=1"}};
  c.analysis = ".tran 1 10";
  // Only t(xth1) of these three stands in the file. Its r(xth1) is no canvas probe, so it outlives
  // the end of XTH1's probing.
  c.probes = {{"XTH1", {"i(xth1)", "p(xth1)", "t(xth1)"}}};
  // Nodes and elements share this list; a probe that mentions a name no longer in it is dropped,
  // as v(left,right) is once "right" goes.
  c.names = {"top", "left", "right", "v1", "r1", "r2", "xth1"};
  return c;
}

// Splits at \n only. Text after the last newline is not returned but fails the expectation; an
// empty text passes and gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line ends with its newline";
  return lines;
}

TEST(NetlistDocument, ReadsTheTitleTheAnalysisAndTheProbes) {
  const NetlistDocument d(kBridge);
  EXPECT_EQ(d.Title(), "A bridge");
  EXPECT_EQ(d.Analysis(), ".tran 1 10");
  // Both .probe lines come back as one list in file order, with the blank inside v(left, right)
  // gone.
  EXPECT_EQ(d.Probes(), (std::vector<std::string>{"v(left,right)", "t(xth1)", "r(xth1)"}));
  EXPECT_EQ(NetlistDocument().Analysis(), "");
}

// What a save writes after each change on the canvas: the lines that change, all others as read.
TEST(NetlistDocument, WritesBackWhatTheCanvasDoesNotChange) {
  // Takes out `count` lines at `at` and puts `lines` there; a count of 0 only inserts.
  struct Edit {
    size_t at, count;  // lines of kBridge from its third on (V1 is 0, .tran 7)
    std::vector<std::string> lines;
  };
  struct Case {
    const char* what;
    void (*change)(CanvasLines&);
    std::vector<Edit> edits;  // in the order of the lines
  };
  const std::vector<Case> cases = {
      {"nothing", [](CanvasLines&) {}, {}},
      {"R1's value: its line rewritten, its comment kept", [](CanvasLines& c) { c.elements[1].second = "r1 top left 2k"; },
       {{1, 1, {"r1 top left 2k ; the upper arm"}}}},
      {"R2's value: its continuation goes with it, not its comment", [](CanvasLines& c) { c.elements[2].second = "r2 top right 2k"; },
       {{2, 2, {"r2 top right 2k ; as R1"}}}},
      {"R1 removed, C1 added after the last element",
       [](CanvasLines& c) {
         // Index 1 is r1 in Opened(), so a new element there must not come before it.
         c.elements.erase(c.elements.begin() + 1);
         c.elements.push_back({"c1", "c1 left 0 1u"});
       },
       {{1, 1, {}}, {5, 0, {"c1 left 0 1u"}}}},
      {"the stop time: the .tran rewritten in its place", [](CanvasLines& c) { c.analysis = ".tran 1 20"; },
       {{7, 1, {".tran 1 20 ; ten seconds"}}}},
      {"XTH1 no longer probed: t(xth1) goes, what the canvas does not draw stays",
       [](CanvasLines& c) { c.probes.clear(); }, {{8, 2, {".probe v(left,right) r(xth1)"}}}},
      {"R1 probed too: its current after the others", [](CanvasLines& c) { c.probes.push_back({"R1", {"i(r1)"}}); },
       {{8, 2, {".probe v(left,right) t(xth1) r(xth1) i(r1)"}}}},
      {"XTH1 removed: no probe names it, nor the node it left",
       [](CanvasLines& c) {
         // xth1 is the last element of Opened(). Its node "right" leaves the names too, which
         // empties both .probe lines, and they vanish.
         c.elements.pop_back();
         c.probes.clear();
         c.names = {"top", "left", "v1", "r1", "r2"};
       },
       {{4, 1, {}}, {8, 2, {}}}},
  };
  const std::vector<std::string> bridge = Lines(kBridge);
  for (const Case& c : cases) {
    NetlistDocument d(kBridge);
    // The baseline must be set before the write: a line counts as changed when the canvas differs
    // from it, not when it differs from the file.
    d.Baseline(Opened());
    CanvasLines now = Opened();
    c.change(now);
    // Leaves out the title and "* two arms", which are put back below around the placement lines.
    std::vector<std::string> changed(bridge.begin() + 2, bridge.end());
    // From the last edit to the first, so that earlier positions still hold. With R1 removed
    // first, position 5 would lie after .temp and C1 would land there.
    for (auto e = c.edits.rbegin(); e != c.edits.rend(); ++e) {
      changed.erase(changed.begin() + static_cast<long>(e->at), changed.begin() + static_cast<long>(e->at + e->count));
      changed.insert(changed.begin() + static_cast<long>(e->at), e->lines.begin(), e->lines.end());
    }
    std::vector<std::string> want = {"A bridge", "*@ kovbench 1", "*@ place v1 40 30", "* two arms"};
    want.insert(want.end(), changed.begin(), changed.end());
    EXPECT_EQ(Lines(d.Write(now)), want) << c.what;
  }
}

// Without a file or a baseline, Write supplies the title and .end itself and puts all the probes
// on one line.
TEST(NetlistDocument, ANewCanvasWritesItsOwnLinesAroundItsEnd) {
  CanvasLines c = Opened();
  c.analysis = ".tran 1m 10m fixed";
  const std::string text = NetlistDocument().Write(c);
  EXPECT_EQ(text,
            "kovbench circuit\n*@ kovbench 1\n*@ place v1 40 30\nv1 top 0 DC 12\nr1 top left 1k\nr2 top right 1k\n"
            "xth1 right 0 kovrim kind=1 values=\"1k;0;;3500;40;\" number=1\n.tran 1m 10m fixed\n"
            ".probe i(xth1) p(xth1) t(xth1)\n.end\n");
}

TEST(NetlistDocument, KeepsItsLineEndsReplacesItsOwnPlacementAndSaysWhereEachLineComesFrom) {
  // The fourth line starts with *@ like a placement line but is none, so it must survive the
  // replacement. There is no .end, and none is added.
  const std::string text = "t\r\n*@ kovbench 1\r\n*@ place r1 1 2\r\n*@ no placement\r\nr1 a 0 1\r\n.op\r\n";
  NetlistDocument d(text);
  CanvasLines c;
  c.placement = {"*@ kovbench 1", "*@ place r1 5 6"};
  c.elements = {{"r1", "r1 a 0 1"}};
  c.analysis = ".op";
  d.Baseline(c);
  std::vector<int> origin;
  EXPECT_EQ(d.Write(c, &origin), "t\r\n*@ kovbench 1\r\n*@ place r1 5 6\r\n*@ no placement\r\nr1 a 0 1\r\n.op\r\n");
  // One entry per written line: its line number in the file, counted from 1, or 0 if the canvas
  // wrote it. The header line counts as 0 although its text is the same.
  EXPECT_EQ(origin, (std::vector<int>{1, 0, 0, 4, 5, 6}));  // where each line written comes from
  c.elements[0].second = "r1 a 0 2";
  d.Write(c, &origin);
  EXPECT_EQ(origin, (std::vector<int>{1, 0, 0, 4, 0, 6}));
}

TEST(TranLine, ChangesItsNumbersAndItsFixedWordAndKeepsTheRest) {
  TranLine t;
  ASSERT_TRUE(TranLine::Read(".TRAN 1m 10m 2m 10u ; why", t));
  EXPECT_FALSE(t.fixed);
  // words[0] is the command as typed, so words[2] is the stop time, 10m before.
  t.words[2] = "20m";
  t.fixed = true;
  EXPECT_EQ(t.Text(), ".TRAN 1m 20m 2m 10u fixed");
  // Reads into the used t: the earlier words must go, and "fixed" must not be written twice.
  ASSERT_TRUE(TranLine::Read(".tran 1 2 fixed", t));
  EXPECT_TRUE(t.fixed);
  EXPECT_EQ(t.Text(), ".tran 1 2 fixed");
  for (const char* other : {".op", ".dc v1 0 1 0.1", ".tran 1", ""}) EXPECT_FALSE(TranLine::Read(other, t)) << other;
}

}  // namespace
