// kovhost net end to end, on small netlists whose answers are worked out here: the CSV in the
// style that run writes (the decimal comma with ';', quoted headings, numbers that read back
// exactly); files that appear only when the run has them; destruction messages told once per
// episode and instance, and an alternating thermistor once; counts and field outcomes in
// run's words; the instances numbered from the netlist, so that the plug-in's own messages
// name the instance the netlist names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kovhost_child.h"
#include "kovhost_csv.h"

using namespace kovhosttest;

namespace {

constexpr DWORD kUsageExit = 2, kNoSolutionExit = 4, kFileExit = 5;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool TemporaryFileLeft(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// A netlist in the test's folder; its path as an argument.
struct Netlists {
  std::wstring folder;
  explicit Netlists(const wchar_t* name) : folder(ScratchFolder(name)) {}
  std::string Write(const std::wstring& name, const std::string& text) const {
    WriteText(folder + L"\\" + name, text);
    return Narrow(folder + L"\\" + name);
  }
  std::wstring Path(const std::wstring& name) const { return folder + L"\\" + name; }
};

double Read(std::string cell, char decimal = '.') {
  for (char& c : cell)
    if (c == decimal) c = '.';
  char* end = nullptr;
  const double v = std::strtod(cell.c_str(), &end);
  EXPECT_EQ(end, cell.c_str() + cell.size()) << "not a number: '" << cell << "'";
  return v;
}

// 1 V over 1k (the instance) and 2k: v(b) = 2/3 V, v(a,b) = 1/3 V, i = 1/3 mA.
const char* const kDivider =
    "divider\nv1 a 0 1\nx1 a b kovrim kind=standard values=\"1k;\"\nr2 b 0 2k\n.op\n.probe v(a,b) v(b) i(x1)\n";

TEST(KovhostNet, CsvTakesRunsStyleAndReadsBackExactly) {
  const Netlists n(L"net-csv");
  const std::string netlist = n.Write(L"divider.cir", kDivider);
  const double expected[] = {1.0 / 3, 2.0 / 3, 1.0 / 3000};

  // ',': the heading v(a,b) holds the separator and is quoted; the numbers have every digit
  // a double needs (2/3 has 16).
  const std::string comma = Narrow(n.Path(L"comma.csv"));
  auto run = RunKovhost({"net", netlist, "--csv", comma, "--quiet"});
  ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
  std::string text = ReadFileBytes(n.Path(L"comma.csv"));
  ASSERT_EQ(text.substr(0, text.find('\n') + 1), "op,\"v(a,b)\",v(b),i(x1)\n");
  auto rows = CsvRows(text.substr(text.find('\n') + 1));
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 4u);
  EXPECT_EQ(rows[0][0], "0");
  for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(Read(rows[0][j + 1]), expected[j], 2e-16 * expected[j]) << j;
  EXPECT_GE(rows[0][2].size(), 18u) << rows[0][2];

  // ';' brings the decimal comma; the heading needs no quotes there.
  const std::string semicolon = Narrow(n.Path(L"semicolon.csv"));
  run = RunKovhost({"net", netlist, "--csv", semicolon, "--csv-sep", ";", "--quiet"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  rows = CsvRows(ReadFileBytes(n.Path(L"semicolon.csv")), ';');
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"op", "v(a,b)", "v(b)", "i(x1)"}));
  for (size_t j = 0; j < 3; ++j) {
    EXPECT_EQ(rows[1][j + 1].find('.'), std::string::npos) << rows[1][j + 1];
    EXPECT_NEAR(Read(rows[1][j + 1], ','), expected[j], 2e-16 * expected[j]) << j;
  }

  // --decimal-comma alone is ';' too; with a tab it keeps the tab; with ',' it is refused.
  const std::string tab = Narrow(n.Path(L"tab.csv"));
  run = RunKovhost({"net", netlist, "--csv", tab, "--csv-sep", "tab", "--decimal-comma", "--quiet", "--branches",
                    Narrow(n.Path(L"branches.csv"))});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  rows = CsvRows(ReadFileBytes(n.Path(L"tab.csv")), '\t');
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(Read(rows[1][2], ','), 2.0 / 3, 2e-16);
  EXPECT_EQ(ReadFileBytes(n.Path(L"branches.csv")), "element\tfrom\tto\nv1\ta\t0\nx1\ta\tb\nr2\tb\t0\n");
  run = RunKovhost({"net", netlist, "--csv", semicolon, "--decimal-comma", "--quiet"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(CsvRows(ReadFileBytes(n.Path(L"semicolon.csv")), ';')[1].size(), 4u);
  run = RunKovhost({"net", netlist, "--csv", semicolon, "--decimal-comma", "--csv-sep", ","});
  EXPECT_EQ(run.exitCode, kUsageExit);
  EXPECT_NE(run.err.find("--decimal-comma with --csv-sep ','"), std::string::npos) << run.err;
}

// A run that fails leaves no file and keeps an older one of the same name; a file that cannot
// be written says why in the system's words and takes the others with it. A run that found
// no solution after some points keeps those points, as kovhost run does, and says so.
TEST(KovhostNet, FilesAppearOnlyWhenTheRunHasThem) {
  const Netlists n(L"net-files");
  const std::wstring kept = n.Path(L"kept.csv");
  const auto older = [&] { WriteText(kept, "older"); };

  older();
  const std::string divider = n.Write(L"divider.cir", kDivider);
  auto run = RunKovhost({"net", divider, "--csv", Narrow(kept), "--svg", "C:\\nonexistent-kovhost-folder\\x.svg"});
  EXPECT_EQ(run.exitCode, kFileExit) << run.out << run.err;
  EXPECT_NE(run.err.find("kovhost: cannot write C:\\nonexistent-kovhost-folder\\x.svg: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" (error 3)\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("kovhost net: nothing is run and no file is written\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("point"), std::string::npos) << "nothing is run\n" << run.out;
  EXPECT_EQ(ReadFileBytes(kept), "older");

  const struct {
    const char* what;
    std::string netlist;
    DWORD exit;
    std::vector<std::string> options;
  } failures[] = {
      {"singular", "t\nv1 a 0 1\nr1 a b 1\nr2 b 0 -1\n.op\n", kUsageExit, {}},
      {"a value CtlValCompo would replace", "t\nv1 a 0 1\nx1 a 0 kovrim kind=standard values=\"0;\"\n.op\n", kUsageExit, {}},
      {"no solution at the first point",
       "t\ni1 0 a 1m\nx1 a 0 kovrim kind=thermistor values=\"1k;0;;1e6;10;\" temp=5000\n.op\n", kNoSolutionExit, {}},
  };
  for (const auto& f : failures) {
    older();
    std::vector<std::string> args = {"net", n.Write(L"failing.cir", f.netlist), "--csv", Narrow(kept), "--svg",
                                     Narrow(n.Path(L"failing.svg")), "--branches", Narrow(n.Path(L"failing.txt"))};
    args.insert(args.end(), f.options.begin(), f.options.end());
    run = RunKovhost(args);
    EXPECT_EQ(run.exitCode, f.exit) << f.what << "\n" << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(kept), "older") << f.what;
    EXPECT_FALSE(Exists(n.Path(L"failing.svg"))) << f.what;
    EXPECT_FALSE(Exists(n.Path(L"failing.txt"))) << f.what;
    EXPECT_FALSE(TemporaryFileLeft(n.folder)) << f.what;
  }

  // 1 mA into a thermistor with B = 1e6 and Rth = 1e5: the first step heats it by 100 °C,
  // after which its resistance overflows: point 1 has no solution.
  older();
  run = RunKovhost({"net",
                    n.Write(L"overflow.cir", "t\ni1 0 a 1m\nx1 a 0 kovrim kind=thermistor values=\"1k;0;;1e6;1e5;\"\n"
                                             ".tran 1 5 fixed\n"),
                    "--csv", Narrow(kept), "--svg", Narrow(n.Path(L"overflow.svg"))});
  EXPECT_EQ(run.exitCode, kNoSolutionExit) << run.out << run.err;
  EXPECT_EQ(ReadFileBytes(kept), "time,v(a)\n0,1\n");
  EXPECT_TRUE(Exists(n.Path(L"overflow.svg")));
  EXPECT_NE(run.out.find("The run stopped after 1 of 6 points: " + Narrow(kept) + " holds 1 row, " +
                         Narrow(n.Path(L"overflow.svg")) + " plots them.\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("at point 1 (t = 1 s)"), std::string::npos) << run.err;
}

// An output that is the netlist, or another output of the same run, is refused before anything
// runs, whatever its spelling: the file's identity decides for files that exist (another
// case, a ".." in the path, a hard link), the full path for those that do not yet. The
// netlist and the older file stay as they were, and nothing is written.
TEST(KovhostNet, NoOutputOverwritesTheInputOrAnotherOutput) {
  const Netlists n(L"net-self");
  const std::string self = n.Write(L"self.cir", kDivider);
  const std::wstring older = n.Path(L"older.csv");
  WriteText(older, "older");
  // The folder's name follows the process id, which Wine gives again in a later run of the
  // same prefix: what that run left (its link, its fresh outputs) goes first.
  for (const wchar_t* left : {L"link.cir", L"fresh.csv", L"fresh.svg"}) DeleteFileW(n.Path(left).c_str());
  ASSERT_TRUE(CreateHardLinkW(n.Path(L"link.cir").c_str(), n.Path(L"self.cir").c_str(), nullptr));
  const std::string folder = Narrow(n.folder), fresh = folder + "\\fresh.csv";
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"net", self, "--csv", self}, "--csv '" + self + "' is the same file as the netlist '" + self + "'"},
      {{"net", self, "--svg", folder + "\\.\\SELF.CIR"}, "--svg '" + folder + "\\.\\SELF.CIR' is the same file as the netlist"},
      {{"net", self, "--branches", folder + "\\sub\\..\\self.cir"}, "is the same file as the netlist"},
      {{"net", self, "--csv", folder + "\\link.cir"}, "--csv '" + folder + "\\link.cir' is the same file as the netlist"},
      {{"net", self, "--csv", Narrow(older), "--svg", folder + "\\OLDER.csv"}, "is the same file as --csv"},
      {{"net", self, "--csv", fresh, "--branches", folder + "\\.\\FRESH.CSV"}, "--branches '" + folder + "\\.\\FRESH.CSV' is the same file as --csv '" + fresh + "'"},
      {{"run", "--kind", "0", "--csv", fresh, "--svg", folder + "\\Fresh.csv"}, "--svg '" + folder + "\\Fresh.csv' is the same file as --csv"},
  };
  for (const auto& c : cases) {
    const auto run = RunKovhost(c.args);
    EXPECT_EQ(run.exitCode, kUsageExit) << c.says << "\n" << run.out << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("': nothing is run; allowed: a file of its own for each output"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.says;
    EXPECT_EQ(ReadFileBytes(n.Path(L"self.cir")), kDivider);
    EXPECT_EQ(ReadFileBytes(older), "older");
    EXPECT_FALSE(Exists(n.Path(L"fresh.csv"))) << c.says;
    EXPECT_FALSE(TemporaryFileLeft(n.folder)) << c.says;
  }
  // Distinct outputs beside the netlist run as before.
  const auto run = RunKovhost({"net", self, "--csv", fresh, "--svg", folder + "\\fresh.svg", "--quiet"});
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_TRUE(Exists(n.Path(L"fresh.csv")));
}

// 10 V across 100 ohm is 1 W, twice the rating of 0.5 W, at every one of 2000 steps: the
// plug-in repeats its message 2000 times for each instance; the run tells each instance's
// episode once as it starts and once in the summary.
TEST(KovhostNet, ADestructionEpisodeIsToldOncePerInstance) {
  const Netlists n(L"net-episodes");
  const auto netlist = [&](long steps) {
    return n.Write(L"hot.cir", "t\nv1 a 0 10\nx1 a 0 kovrim kind=standard values=\"100;0.5;;0;0;0;0;\"\n"
                               "x2 a 0 kovrim kind=standard values=\"100;0.5;;0;0;0;0;\"\n.tran 1 " +
                                   std::to_string(steps - 1) + " fixed\n");
  };
  const std::string hot = netlist(2000);
  for (const char* mode : {"--quiet", "--print-every=100"}) {
    const auto run = RunKovhost({"net", hot, mode});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    for (const char* instance : {"1", "2"}) {
      const std::string message = std::string("Resistor Res") + instance + " was destroyed (P) 1.00e0";
      EXPECT_EQ(Count(run.out, message), 2u) << mode << " " << instance << "\n" << run.out;
      EXPECT_NE(run.out.find(std::string("   ! step 0 (t = 0 s): x") + instance + ": " + message + "\n"), std::string::npos)
          << run.out;
      EXPECT_NE(run.out.find(std::string("\n  x") + instance +
                             ": steps 0 to 1999 (t = 0 s to 1999 s), 2000 steps, highest power 1 W"),
                std::string::npos)
          << run.out;
    }
    EXPECT_NE(run.out.find("\n4000 destruction messages in 2 episodes"), std::string::npos) << run.out;
    EXPECT_LT(Count(run.out, "\n"), 60u) << mode;
  }
  const auto every = RunKovhost({"net", netlist(3), "--quiet", "--all-messages"});
  ASSERT_EQ(every.exitCode, 0u) << every.err;
  for (int k = 0; k < 3; ++k)
    EXPECT_NE(every.out.find("   ! step " + std::to_string(k) + " (t = " + std::to_string(k) +
                             " s): x2: Resistor Res2 was destroyed (P) 1.00e0\n"),
              std::string::npos)
        << every.out;
  EXPECT_EQ(Count(every.out, "Resistor Res1 was destroyed"), 4u) << every.out;
}

// Under --mend-values: counts in the singular and the plural, each field as the check left it,
// what the model leaves out. Without it, a value CtlValCompo replaces runs nothing.
TEST(KovhostNet, SaysWhatItDidInRunsWords) {
  const Netlists n(L"net-words");
  const std::string netlist = n.Write(
      L"mended.cir", "t\nv1 a 0 1\nx1 a 0 kovrim kind=standard values=\"0;\"\nx2 a 0 kovrim kind=standard "
                     "values=\"1k;0.25;;0;2;10;0.05;\"\n.op\n");
  auto run = RunKovhost({"net", netlist, "--mend-values"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  for (const char* line :
       {"\n  1 node, 3 elements, 2 plug-in instances; ambient 25 °C\n",
        "\n  x1: Res1, kind 0 (standard), element kind 0 in slot 0\n    values: 1k;0;E24;0;0;0;0;\n",
        "\n    slot 0 (Value): \"0\" -> \"1k\": replaced by its default \"1k\" (out of range: not above 0)\n",
        "\n    fields: 1 replaced by the default, 6 missing (took the default).\n",
        "\n    not modelled: no power rating: destruction is not checked\n",
        "\n    not modelled: no cooling surface or Newton cooling coefficient: no heating, the temperature stays at 25 °C\n",
        "\n    slot 1 (Power): \"0.25\" -> \"250m\": rewritten in the host's notation, the same value\n",
        "\n1 point, 1 Newton iteration\nNo destruction message.\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_EQ(run.out.find("(s)"), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, "not modelled"), 2u) << "x2 is rated and cooled\n" << run.out;

  // --quiet keeps the instance whose values changed, and only that one.
  run = RunKovhost({"net", netlist, "--quiet", "--mend-values"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.out.find("  x1: Res1,"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("  x2: Res2,"), std::string::npos) << "only rewritten in the host's notation\n" << run.out;

  const std::wstring csv = n.Path(L"strict.csv");
  run = RunKovhost({"net", netlist, "--csv", Narrow(csv)});
  EXPECT_EQ(run.exitCode, kUsageExit) << run.out << run.err;
  EXPECT_EQ(run.err, netlist + ":3:37: error: value 0 (Value) of 'x1', \"0\", reads as 0 in the plug-in's notation, and "
                               "CtlValCompo would replace it by its default \"1k\" (expected a value above 0)\n");
  EXPECT_FALSE(Exists(csv));
  EXPECT_EQ(run.out.find("point"), std::string::npos) << run.out;
  run = RunKovhost({"net", netlist, "--mend-values", "--strict"});
  EXPECT_EQ(run.exitCode, kUsageExit) << run.out << run.err;
  EXPECT_NE(run.err.find("--mend-values with --strict"), std::string::npos) << run.err;

  // With no rating anywhere, the summary says why there is no message.
  run = RunKovhost({"net", n.Write(L"unrated.cir", "t\nv1 a 0 1e6\nx1 a 0 kovrim kind=standard\n.op\n"), "--quiet"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.out.find("No destruction message: no instance has a power rating, so destruction is not checked.\n"),
            std::string::npos)
      << run.out;
}

// The plug-in checks no chain: kovhost checks a variable resistor's track itself, each part
// against its share of the rating, in its own words, and the summary says who checked which
// instance. 10 V through half of a 100 ohm rheostat and 50 ohm is 0.5 W in the half that
// carries it, whose share of a 0.25 W rating is 0.125 W (of a 1 W rating 0.5 W: not above).
// An operating point of an instance that heats says once that it is isothermal.
TEST(KovhostNet, TheHostChecksTheChainsAndSaysWhoCheckedWhich) {
  const Netlists n(L"net-chains");
  const auto netlist = [&](const char* rating, const char* analysis) {
    return n.Write(L"rheostat.cir", std::string("t\nv1 a 0 10\nxr1 b a b kovrim kind=variable values=\"100;") + rating +
                                        ";;50;false;\"\nr1 b 0 50\nx2 a 0 kovrim kind=standard values=\"1k;1;;0;2;10;0.01;\"\n"
                                        "x3 a 0 kovrim kind=standard values=\"1k;\"\n" + analysis + "\n");
  };
  const std::string over = "xr1: the host's rating check of a chain, which the plug-in does not check: xr1.1 takes 500 mW, "
                           "above 125 mW, its 50 % share of the track's 250 mW";
  const std::string checks = "\nPower ratings checked by the plug-in: x2; by kovhost, as the plug-in checks no chain: xr1; "
                             "by nobody, without a power rating: x3.\n";
  const std::string isothermal = "Operating points are isothermal: x2 keeps its starting temperature here, and .tran "
                                 "shows the heating.\n";
  auto run = RunKovhost({"net", netlist("0.25", ".tran 1 3 fixed")});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.out.find("   ! step 0 (t = 0 s): " + over + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  xr1: steps 0 to 3 (t = 0 s to 3 s), 4 steps, highest power 500 mW at step 0; \"" +
                         over.substr(5) + "\"\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(checks), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("isothermal"), std::string::npos) << run.out;

  run = RunKovhost({"net", netlist("1", ".op"), "--quiet"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.out.find("rating check"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nNo destruction message.\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(checks), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, isothermal), 1u) << run.out;
}

// A thermistor with a large B and Rth behind 100 ohm on 30 V alternates between a hot and a
// cool step for ever; the circuit says so once, as kovhost run says it for the same circuit,
// with the same step and the same two temperatures.
TEST(KovhostNet, AnAlternatingThermistorIsToldAsRunTellsIt) {
  const Netlists n(L"net-alternation");
  const auto net = RunKovhost({"net",
                               n.Write(L"alternating.cir", "t\nv1 a 0 30\nr1 a b 100\nx1 b 0 kovrim kind=thermistor "
                                                           "values=\"1k;0;;8000;300;\"\n.tran 1 40 fixed\n.probe t(x1)\n"),
                               "--quiet"});
  ASSERT_EQ(net.exitCode, 0u) << net.err;
  const auto run = RunKovhost({"run", "--kind", "thermistor", "--values", "1k;0;;8000;300;", "--source", "dc:30", "--rs",
                               "100", "--dt", "1", "--steps", "41", "--quiet", "--csv", Narrow(n.Path(L"run.csv"))});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  const std::string note = "From step 2 on, the temperature jumps between 25.0028 °C and 248.095 °C and will not settle.\n";
  EXPECT_EQ(Count(net.out, "   ~ x1: " + note), 1u) << net.out;
  EXPECT_EQ(Count(run.out, "   ~ " + note), 1u) << run.out;
  // The explanation is the same text in both.
  const std::string why = "     Each step's temperature is the steady state of the previous step's power";
  EXPECT_NE(net.out.find(note + why), std::string::npos) << net.out;
  EXPECT_NE(run.out.find(note + why), std::string::npos) << run.out;
}

// The plug-in names an instance in its own messages by the number the host gives it: the
// digits of the X name, or number= (as the bench writes it for the canvas's instance).
TEST(KovhostNet, ThePlugInsMessagesNameTheNetlistsInstance) {
  const Netlists n(L"net-numbers");
  const std::string rated = " kovrim kind=standard values=\"100;0.5;;0;0;0;0;\"";
  const auto run = RunKovhost(
      {"net", n.Write(L"numbers.cir", "t\nv1 a 0 10\nxa a 0" + rated + "\nx4 a 0" + rated + "\nxres1 a 0" + rated +
                                           " number=7\nx7 a 0" + rated + "\n.op\n")});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  // xa has no digits and takes the lowest number nobody claims; x7 finds its 7 taken by xres1.
  const char* const expected[][2] = {{"xa", "Res1"}, {"x4", "Res4"}, {"xres1", "Res7"}, {"x7", "Res2"}};
  for (const auto& e : expected) {
    EXPECT_NE(run.out.find(std::string("\n  ") + e[0] + ": " + e[1] + ", kind 0"), std::string::npos) << e[0] << run.out;
    EXPECT_NE(run.out.find(std::string(": ") + e[0] + ": Resistor " + e[1] + " was destroyed (P) 1.00e0\n"),
              std::string::npos)
        << e[0] << "\n" << run.out;
  }
}

}  // namespace
