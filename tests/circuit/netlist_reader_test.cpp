// The netlist reader: what it reads (numbers, continuations, waveforms, instances and their
// numbers) and the one placed fault of each broken input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "circuit/instance_numbers.h"
#include "circuit/netlist.h"
#include "circuit/spice_number.h"

namespace circuit {
namespace {

// A scale letter can stand in place of the decimal point, so 4k7 is 4700. Case does not matter,
// and the longer scales must win over the single m: 1meg is 1e6 and 1mil is 25.4e-6, while 1m is
// 1e-3.
TEST(SpiceNumber, ReadsScalesAndIgnoresUnitLetters) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"4k7", 4700}, {"10u", 1e-5}, {"10uF", 1e-5}, {"1meg", 1e6}, {"1MEG", 1e6}, {"1m", 1e-3},
               {"5V", 5},     {"2.2n", 2.2e-9}, {"1e3", 1000}, {"1e-3k", 1}, {"-3.5", -3.5}, {".5", 0.5},
               {"1mil", 25.4e-6}, {"3t", 3e12}, {"1f", 1e-15}, {"47ohm", 47}};
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_TRUE(ReadSpiceNumber(c.text, v)) << c.text;
    // The tolerance scales with the expected value. A fixed 1e-12 would let a result of 0 pass for
    // 1f, which is 1e-15.
    EXPECT_NEAR(v, c.value, 1e-12 * std::abs(c.value)) << c.text;
  }
  // Text left over after a number is refused unless it is letters, as in 1k- or 1.2.3, and so is a
  // value too large for a double, as in 1e999.
  for (const char* bad : {"", "k", "1.2.3", "1k-", "abc", "1e", "--1", "1e999"}) {
    double v = 0;
    if (std::string(bad) == "1e") {
      EXPECT_TRUE(ReadSpiceNumber(bad, v));  // the e is a letter that is ignored, as SPICE does
      EXPECT_EQ(v, 1);
      continue;
    }
    EXPECT_FALSE(ReadSpiceNumber(bad, v)) << bad;
  }
}

TEST(NetlistReader, ReadsElementsContinuationsAndAnalyses) {
  const ReadResult r = ReadNetlist(
      "Title * not a comment\n"
      "* a comment\n"
      "V1 in GND PULSE(0 5 1u\n"
      "+ 1u 1u 10u 20u) ; the rest is a comment\n"
      "R1 in mid 4k7\n"
      "C1 mid 0 10u\n"
      "Xth1 mid 0 kovrim kind=thermistor values=\"4k7;0;;2900;10;\" temp=40\n"
      ".temp 30\n"
      ".options method=euler\n"
      ".probe v(mid) i(xth1) v(in,mid)\n"
      ".tran 1u 100u\n"
      ".end\n"
      "junk after the end\n");
  ASSERT_TRUE(r.ok) << r.error.what;
  const Netlist& n = r.netlist;
  EXPECT_EQ(n.title, "Title * not a comment");
  ASSERT_EQ(n.elements.size(), 4u);
  EXPECT_EQ(n.elements[0].nodes[1].name, "0");
  EXPECT_EQ(n.elements[0].source.shape, Waveform::Shape::Pulse);
  EXPECT_EQ(n.elements[0].source.numbers.size(), 7u);
  EXPECT_DOUBLE_EQ(n.elements[1].value, 4700);
  EXPECT_EQ(n.elements[3].name, "xth1");
  EXPECT_EQ(n.elements[3].kind, 3);
  EXPECT_EQ(n.elements[3].values, u"4k7;0;;2900;10;");
  EXPECT_DOUBLE_EQ(n.elements[3].temp, 40);
  EXPECT_DOUBLE_EQ(n.ambient, 30);
  EXPECT_EQ(n.method, Integration::BackwardEuler);
  ASSERT_EQ(n.probes.size(), 3u);
  EXPECT_EQ(n.probes[2].heading, "v(in,mid)");
  EXPECT_EQ(n.analysis.type, Analysis::Type::Tran);
  EXPECT_DOUBLE_EQ(n.analysis.tstop, 100e-6);
  EXPECT_FALSE(n.analysis.fixed);
  EXPECT_EQ(n.tolerances.reltol, 1e-3);  // ngspice's defaults
  EXPECT_EQ(n.tolerances.trtol, 7);

  const ReadResult full = ReadNetlist("t\nV1 a 0 1\nR1 a 0 1\n.options reltol=1e-4 abstol=1p vntol=1u chgtol=1e-15 trtol=3 tempstep=0.2\n"
                                      ".tran 1u 100u 10u 2u FIXED\n");
  ASSERT_TRUE(full.ok) << full.error.what;
  const Analysis& a = full.netlist.analysis;
  EXPECT_TRUE(a.fixed);
  EXPECT_DOUBLE_EQ(a.tstart, 10e-6);
  EXPECT_DOUBLE_EQ(a.tmax, 2e-6);
  const StepTolerances& t = full.netlist.tolerances;
  EXPECT_DOUBLE_EQ(t.reltol, 1e-4);
  EXPECT_DOUBLE_EQ(t.abstol, 1e-12);
  EXPECT_DOUBLE_EQ(t.vntol, 1e-6);
  EXPECT_DOUBLE_EQ(t.chgtol, 1e-15);
  EXPECT_DOUBLE_EQ(t.trtol, 3);
  EXPECT_DOUBLE_EQ(t.tempstep, 0.2);
  EXPECT_TRUE(ReadNetlist("t\nR1 a 0 1\n.tran 1m 10m fixed\n").netlist.analysis.fixed);
}

TEST(Waveform, FollowsTheSourceFormulas) {
  Waveform pulse;
  pulse.shape = Waveform::Shape::Pulse;
  // In order: low level, high level, delay, rise, fall, width and period. At 1.5 the rise is half
  // done, giving 5; at 6 the fall is half done, giving 5 again; 13 is one period after 3, so it
  // gives 10.
  pulse.numbers = {0, 10, 1, 1, 2, 3, 10};
  pulse.given.assign(7, true);
  // rises 1 to 2, high 2 to 5, falls 5 to 7, low until the period repeats at 11
  for (const auto& [t, v] : {std::pair{0.5, 0.0}, {1.5, 5.0}, {3.0, 10.0}, {6.0, 5.0}, {8.0, 0.0}, {13.0, 10.0}})
    EXPECT_DOUBLE_EQ(pulse.At(t), v) << t;
  Waveform pwl;
  pwl.shape = Waveform::Shape::Pwl;
  // The numbers are time and value pairs, here (1, 0) and (3, 4). Halfway between them, at 2, the
  // value is 2. Before the first point and after the last the end values hold, so 9 gives 4.
  pwl.numbers = {1, 0, 3, 4};
  for (const auto& [t, v] : {std::pair{0.0, 0.0}, {2.0, 2.0}, {9.0, 4.0}}) EXPECT_DOUBLE_EQ(pwl.At(t), v) << t;
  Waveform sine;
  sine.shape = Waveform::Shape::Sine;
  sine.numbers = {1, 2, 50};
  sine.given.assign(3, true);
  sine.Settle(1e-3, 1);
  // Offset 1 plus amplitude 2 times the sine of 90 degrees is 3.
  EXPECT_NEAR(sine.At(0.005), 3, 1e-12);  // a quarter period of 50 Hz
  EXPECT_DOUBLE_EQ(sine.Dc(), 1);         // no DC value: the value at t = 0
}

// SPICE's definitions with the analysis's numbers, here .tran 1m 10m: a PULSE rise or fall
// left out or written 0 is tstep, a width or period tstop; a SIN's frequency left out or 0 is
// 1/tstop, its phase holds before the delay; a PWL time written twice is a step (the first
// value at that time, the second after it).
TEST(Waveform, DefaultsAndEdgesAsSpiceDefinesThem) {
  const struct {
    const char* shape;
    std::vector<std::pair<double, double>> values;  // t, v
    std::vector<double> corners;                     // the first corners after 0
  } cases[] = {
      {"PULSE(0 1)", {{0.5e-3, 0.5}, {1e-3, 1}, {9e-3, 1}, {10e-3, 1}}, {1e-3, 10e-3}},
      {"PULSE(0 1 2m 0 0 0 0)", {{2.5e-3, 0.5}, {3e-3, 1}, {9.9e-3, 1}}, {2e-3, 3e-3, 12e-3}},
      {"PULSE(0 5 1m 1m 2m 3m 10m)", {{0.5e-3, 0}, {1.5e-3, 2.5}, {5e-3, 5}, {6e-3, 2.5}, {8e-3, 0}, {11.5e-3, 2.5}},
       {1e-3, 2e-3, 5e-3, 7e-3, 11e-3, 12e-3}},
      {"SIN(1 2)", {{0, 1}, {2.5e-3, 3}, {7.5e-3, -1}}, {}},
      {"SIN(0 1 0 1m 0 90)", {{0, 1}, {0.5e-3, 1}, {3.5e-3, 0}, {6e-3, -1}}, {1e-3}},
      {"SIN(0 1 50 0 10)", {{5e-3, std::exp(-0.05)}}, {}},
      {"PWL(0 0 1m 0 1m 5 2m 5)", {{0.5e-3, 0}, {1e-3, 0}, {1.000001e-3, 5}, {3e-3, 5}}, {1e-3, 2e-3}},
      {"PWL(1m 2 2m 4)", {{0, 2}, {1.5e-3, 3}, {5e-3, 4}}, {1e-3, 2e-3}},
  };
  for (const auto& c : cases) {
    const ReadResult r = ReadNetlist(std::string("t\nV1 a 0 ") + c.shape + "\nR1 a 0 1\n.tran 1m 10m\n");
    ASSERT_TRUE(r.ok) << c.shape << ": " << r.error.what;
    const Waveform& w = r.netlist.elements[0].source;
    for (const auto& [t, v] : c.values) EXPECT_NEAR(w.At(t), v, 1e-12) << c.shape << " at " << t;
    double after = 0;
    for (double corner : c.corners) {
      after = w.NextCorner(after);
      EXPECT_NEAR(after, corner, 1e-15) << c.shape;
    }
    if (c.corners.empty()) {
      EXPECT_EQ(w.NextCorner(0), INFINITY) << c.shape;
    }
  }
}

// An instance's number: number= first, then the digits its name ends with while they are
// free, then the lowest number nobody claims; never two alike.
TEST(NetlistReader, NumbersTheInstancesUniquely) {
  const struct {
    const char* lines;
    std::vector<int> numbers;
  } cases[] = {
      {"xres4 a 0 kovrim kind=0\nx12 a 0 kovrim kind=0\nxth1 a 0 kovrim kind=3\n", {4, 12, 1}},
      {"xa a 0 kovrim kind=0\nxb a 0 kovrim kind=0\nx1 a 0 kovrim kind=0\n", {2, 3, 1}},  // x1 keeps its 1
      {"xa1 a 0 kovrim kind=0\nxb1 a 0 kovrim kind=0\nx2 a 0 kovrim kind=0\n", {1, 3, 2}},
      {"xres1 a 0 kovrim kind=0 number=4\nx4 a 0 kovrim kind=0\nx5 a 0 kovrim kind=0\n", {4, 1, 5}},
      {"x0 a 0 kovrim kind=0\nx65536 a 0 kovrim kind=0\nx007 a 0 kovrim kind=0\n", {1, 2, 7}},
      {"x65535 a 0 kovrim kind=0 number=3\nxq a 0 kovrim kind=0 number=65535\nxr a 0 kovrim kind=0\n",
       {3, 65535, 1}},
      // Five digits, the most a 16-bit number has: below 65536 the name's, above it the lowest free.
      {"x12345 a 0 kovrim kind=0\nx99999 a 0 kovrim kind=0\nxres65535 a 0 kovrim kind=0\nx10000 a 0 kovrim kind=0\n",
       {12345, 1, 65535, 10000}},
  };
  for (const auto& c : cases) {
    const ReadResult r = ReadNetlist(std::string("t\nv1 a 0 1\n") + c.lines + ".op\n");
    ASSERT_TRUE(r.ok) << c.lines << r.error.what;
    std::vector<int> numbers;
    for (const NetElement& e : r.netlist.elements)
      if (e.type == NetElement::Type::Instance) numbers.push_back(e.number);
    EXPECT_EQ(numbers, c.numbers) << c.lines;
  }
  const struct {
    const char* name;
    int number;
  } names[] = {{"xres4", 4},       {"xres", 0},          {"x123456", 0},      {"x12345", 12345}, {"x65535", 65535},
               {"x65536", 0},      {"x99999", 0},        {"x00042", 42},      {"x000042", 42},   {"x0000065535", 65535},
               {"x000000", 0},     {"x4a", 0},           {"x99999999999", 0}};
  for (const auto& n : names) EXPECT_EQ(NumberOfName(n.name), n.number) << n.name;
}

// Each broken netlist gives one fault, at its line and column, naming what was expected.
TEST(NetlistReader, PlacesTheFirstFault) {
  const std::string head = "title\nV1 a 0 1\nR1 a 0 1k\n";
  // A long token is quoted cut at 60 characters, not in the middle of one (a euro sign is 3 bytes).
  std::string euros;
  for (int i = 0; i < 99; ++i) euros += "\xe2\x82\xac";
  const std::string cutEuros = "'x" + euros.substr(0, 59 * 3) + "...' is no number";
  const struct {
    std::string text;
    int line, column;
    const char* words;
  } cases[] = {
      {head + "Q1 a 0 npn\n.op\n", 4, 1, "unknown element 'Q1'"},
      {head + "R1 a 0 2k\n.op\n", 4, 1, "duplicate name 'r1' (expected a name not used before; the first is at line 3)"},
      {head + "R2 a 0 zz\n.op\n", 4, 8, "'zz' is no number"},
      {head + "R2 a 0 x" + euros + "\n.op\n", 4, 8, cutEuros.c_str()},
      {head + "R2 a 0\n.op\n", 4, 7, "the line ends early"},
      {head + "R2 a 0 0\n.op\n", 4, 8, "a resistance of 0"},
      {head + "C1 a 0 -1u\n.op\n", 4, 8, "above 0"},
      {head + ".options gmin=1e-6\n.op\n", 4, 10, "unknown option 'gmin'"},
      {head + ".ac dec 10 1 1k\n", 4, 1, "unknown command '.ac'"},
      {head + ".op\n.tran 1 2\n", 5, 1, "a second analysis"},
      {head, 1, 1, "no analysis"},
      {head + ".dc v9 0 1 0.1\n", 4, 5, "'v9' is no source"},
      {head + ".dc v1 0 1 -0.1\n", 4, 12, "never reaches the stop"},
      {head + ".tran 0 1\n", 4, 7, "not above 0"},
      {head + ".tran 1m 1u\n", 4, 10, "a stop time below the time step"},
      {head + ".tran 1m 10m 10m\n", 4, 14, "a start of the rows outside the run"},
      {head + ".tran 1m 10m 0 0\n", 4, 16, "a largest step not above 0"},
      {head + ".tran 1m 10m 0 1u fast\n", 4, 19, "unexpected 'fast' (expected fixed or the end of the line)"},
      {head + ".options reltol=0\n.op\n", 4, 17, "reltol not above 0"},
      {head + ".options trtol\n.op\n", 4, 15, "trtol without a value"},
      {head + "X1 a 0 kovrim kind=7\n.op\n", 4, 20, "unknown kind '7'"},
      {head + "X1 a 0 kovrim values=\"1k;\"\n.op\n", 4, 8, "has no kind"},
      {head + "X1 a 0 kind=0\n.op\n", 4, 12, "unexpected '=' (expected a node name or 'kovrim')"},
      {head + "X1 a 0 kovrim kind=0 colour=red\n.op\n", 4, 22, "unknown option 'colour'"},
      {head + "X1 a 0 kovrim kind=0 values=\"1k;\n.op\n", 4, 29, "a quoted text without its end"},
      {head + "X1 a 0 kovrim kind=0 values=1k\n.op\n", 4, 29, "values without quotes"},
      {head + "V2 b 0 PULSE(1 2 3\n.op\n", 4, 19, "expected ')'"},
      {head + "V2 b 0 SIN(1)\n.op\n", 4, 8, "1 number in sin"},
      {head + "V2 b 0 PWL(0 1 2)\n.op\n", 4, 8, "expected pairs"},
      {head + ".probe q(a)\n.op\n", 4, 8, "unknown probe 'q'"},
      {head + ".probe v(a\n.op\n", 4, 11, "no ')'"},
      {"title\n+ R1 a 0 1\n", 2, 1, "a continuation '+' with no line before it"},
      {"title\nR1 a 0 1\xff\n", 2, 9, "not a text file: byte 0xFF"},
      {std::string("title\nR1 a\0 0 1\n", 16), 2, 5, "not a text file: byte 0x00"},
      {"title\n* a surrogate \xed\xa0\x80\n", 2, 15, "not a text file: byte 0xED"},
      {"title\n* above U+10FFFF \xf4\x90\x80\x80\n", 2, 18, "not a text file: byte 0xF4"},
      {"ti\xe0\x80\xaftle\n", 1, 3, "not a text file: byte 0xE0"},
      {"", 1, 1, "an empty file"},
      {head + "X1 a 0 kovrim kind=0 number=0\n.op\n", 4, 29, "number '0' is no instance number"},
      {head + "X1 a 0 kovrim kind=0 number=2.5\n.op\n", 4, 29, "(expected a whole number from 1 to 65535)"},
      {head + "X1 a 0 kovrim kind=0 number=7\nX2 a 0 kovrim kind=0 NUMBER=7\n.op\n", 5, 29,
       "duplicate number 7 (expected a number no other instance has; 'x1' at line 4 has it)"},
      {"ti\xc3\xa9tle\nR\xc3\xa9 a 0 1\nR\xc3\xa9 a 0 1\n.op\n", 3, 1, "duplicate name"},
  };
  for (const auto& c : cases) {
    const ReadResult r = ReadNetlist(c.text);
    ASSERT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error.at.line, c.line) << c.text << " -> " << r.error.what;
    EXPECT_EQ(r.error.at.column, c.column) << c.text << " -> " << r.error.what;
    EXPECT_NE(r.error.what.find(c.words), std::string::npos) << r.error.what;
    EXPECT_NE(r.error.what.find("(expected"), std::string::npos) << r.error.what;
  }
  EXPECT_EQ(FormatDiagnostic("a.cir", {{4, 2}, "what (expected x)"}), "a.cir:4:2: error: what (expected x)");
}

// What reads otherwise than it may look is said in a note, and the reading stays SPICE's: a
// first line is the title even when it reads as an element, '$' at the start of a word begins
// a comment as ';' does, an AC value is set aside (there is no .ac) and the DC value stands,
// a values text in single quotes is the one in double quotes.
TEST(NetlistReader, NotesWhatItReadsOtherwiseThanItMayLook) {
  const struct {
    std::string text;
    size_t elements;  // read into the circuit
    double dc;        // of the first source
    std::vector<std::string> notes;
  } cases[] = {
      {"V1 in 0 5\nR1 in 0 1k\n.op\n", 1, 0,
       {"1:1: the first line, 'V1 in 0 5', is the title, as the first line always is, though it reads as an element "
        "line: that element is not in the circuit (expected a title line before it)"}},
      {"Voltage divider 10 V\nV1 in 0 5\n.op\n", 1, 5, {}},
      {"t\nV1 in 0 5 $ the supply\nR1 in 0 1k $ no; more\n.op $ the point\n", 2, 5, {}},
      {"t\nV1 in 0 DC 5 AC 1\nR1 in 0 1k\n.op\n", 2, 5,
       {"2:14: 'v1': 'AC 1' is for an AC analysis, which is not run here (there is no .ac); the DC value 5 stands"}},
      {"t\nV1 in 0 AC 1 90 DC 2\nR1 in 0 1k\n.op\n", 2, 2, {"2:9: 'v1': 'AC 1 90' is for an AC analysis"}},
      {"t\nV1 in 0 1\nX1 in 0 kovrim kind=0 values='1k;2;'\n.op\n", 2, 1, {}},
  };
  for (const auto& c : cases) {
    const ReadResult r = ReadNetlist(c.text);
    ASSERT_TRUE(r.ok) << c.text << " -> " << r.error.what;
    ASSERT_EQ(r.netlist.elements.size(), c.elements) << c.text;
    if (c.dc) {
      EXPECT_EQ(r.netlist.elements[0].source.dc, c.dc) << c.text;
    }
    ASSERT_EQ(r.notes.size(), c.notes.size()) << c.text;
    for (size_t k = 0; k < c.notes.size(); ++k)
      EXPECT_EQ((std::to_string(r.notes[k].at.line) + ":" + std::to_string(r.notes[k].at.column) + ": " + r.notes[k].what)
                    .rfind(c.notes[k], 0),
                0u)
          << r.notes[k].what;
  }
  const ReadResult quoted = ReadNetlist("t\nV1 in 0 1\nX1 in 0 kovrim kind=0 values='1k;2;'\n.op\n");
  EXPECT_EQ(quoted.netlist.elements[1].values, u"1k;2;");
  EXPECT_EQ(quoted.netlist.elements[1].valuesAt.column, 31);
  EXPECT_EQ(FormatNote("a.cir", {{1, 1}, "what"}), "a.cir:1:1: note: what");
}

// Guards against limits on line length and element count. The resistors form a chain from n0 to
// n100000, and the last one, whose name is over 10 MiB long, closes it to ground.
TEST(NetlistReader, TakesALongLineAndManyNodes) {
  std::string text = "title\nV1 n0 0 1\n";
  for (int i = 0; i < 100000; ++i) text += "R" + std::to_string(i) + " n" + std::to_string(i) + " n" + std::to_string(i + 1) + " 1\n";
  text += "R" + std::string(10 * 1024 * 1024, 'x') + " n100000 0 1\n.op\n";
  const ReadResult r = ReadNetlist(text);
  ASSERT_TRUE(r.ok) << r.error.what;
  // The source, the 100000 chain resistors and the closing one.
  EXPECT_EQ(r.netlist.elements.size(), 100002u);
}

}  // namespace
}  // namespace circuit
