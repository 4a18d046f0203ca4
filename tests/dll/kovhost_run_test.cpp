// kovhost run end to end: a standard resistor with Newton cooling driven through a source
// resistance, checked against the closed form of its backward-Euler temperature steps; the
// CSV and SVG it writes are well formed, with the decimal comma under ';' and step times from
// the index; destruction messages reach the console once per episode; what the check did to
// each field and what the model leaves out are said; files appear only when all are written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "kovhost_child.h"
#include "kovhost_csv.h"

using namespace kovhosttest;

namespace {

constexpr DWORD kUnavailableExit = 3;

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

// Tags balanced: every start tag closed in order, self-closing tags and the declaration aside.
// Returns the names of the elements seen, or an empty list when the nesting is broken.
std::vector<std::string> XmlElements(const std::string& xml, std::string& fault) {
  std::vector<std::string> open, seen;
  for (size_t i = xml.find('<'); i != std::string::npos; i = xml.find('<', i + 1)) {
    const size_t end = xml.find('>', i);
    if (end == std::string::npos) {
      fault = "a tag without >";
      return {};
    }
    const std::string tag = xml.substr(i + 1, end - i - 1);
    if (tag.empty()) {
      fault = "an empty tag";
      return {};
    }
    if (tag[0] == '?' || tag[0] == '!') continue;
    if (tag[0] == '/') {
      const std::string name = tag.substr(1);
      if (open.empty() || open.back() != name) {
        fault = "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
        return {};
      }
      open.pop_back();
      continue;
    }
    const std::string name = tag.substr(0, tag.find_first_of(" \t\n/"));
    seen.push_back(name);
    if (tag.back() != '/') open.push_back(name);
  }
  if (!open.empty()) fault = "<" + open.back() + "> is never closed";
  return open.empty() ? seen : std::vector<std::string>{};
}

struct Circuit {
  long double r0 = 100, rating = 1000, surface = 2, tau = 10, h = 0.05;
  long double vs = 12, rs = 20, dt = 1, ambient = 25;
  int steps = 12;
};

std::vector<std::string> RunArguments(const Circuit& c, const std::wstring& out, const char* extra = nullptr) {
  std::ostringstream values;
  values.precision(10);
  // Slot order of kind 0: resistance, rating, series (empty: no snapping), coefficient (0),
  // cooling surface, time constant, Newton cooling coefficient.
  values << (double)c.r0 << ";" << (double)c.rating << ";;0;" << (double)c.surface << ";" << (double)c.tau << ";"
         << (double)c.h << ";";
  std::vector<std::string> args = {"run", "--kind", "standard", "--values", values.str(),
                                   "--source", "dc:" + std::to_string((double)c.vs), "--rs", std::to_string((double)c.rs),
                                   "--dt", std::to_string((double)c.dt), "--steps", std::to_string(c.steps),
                                   "--ambient", std::to_string((double)c.ambient), "--out", Narrow(out)};
  if (extra) args.push_back(extra);
  return args;
}

TEST(KovhostRun, StandardResistorFollowsTheClosedFormOfItsBackwardEulerSteps) {
  const Circuit c;
  const std::wstring out = ScratchFolder(L"run") + L"\\standard";
  const auto run = RunKovhost(RunArguments(c, out));
  ASSERT_NE(run.exitCode, kUnavailableExit) << run.err;
  ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;

  // With no temperature coefficient the resistance stays R0: the divider sets the voltage, and
  // each step relaxes T towards Ta + P/(h S) by the factor tau/(dt + tau).
  const long double v = c.vs * c.r0 / (c.r0 + c.rs);
  const long double p = v * v / c.r0;
  const long double settled = c.ambient + p / (c.h * c.surface);
  const long double factor = c.tau / (c.dt + c.tau);

  const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
  ASSERT_EQ(rows.size(), static_cast<size_t>(c.steps) + 1);
  for (int k = 0; k < c.steps; ++k) {
    const auto& row = rows[k + 1];
    ASSERT_GE(row.size(), 7u);
    const long double expected = settled + (c.ambient - settled) * std::pow(factor, (long double)k);
    EXPECT_NEAR(std::strtod(row[0].c_str(), nullptr), (double)(k * c.dt), 1e-12) << "time, step " << k;
    EXPECT_NEAR(std::strtod(row[2].c_str(), nullptr), (double)v, 1e-9 * (double)v) << "voltage, step " << k;
    EXPECT_NEAR(std::strtod(row[3].c_str(), nullptr), (double)(v / c.r0), 1e-9) << "current, step " << k;
    EXPECT_NEAR(std::strtod(row[4].c_str(), nullptr), (double)c.r0, 1e-9) << "resistance, step " << k;
    EXPECT_NEAR(std::strtod(row[5].c_str(), nullptr), (double)p, 1e-9) << "power, step " << k;
    EXPECT_NEAR(std::strtod(row[6].c_str(), nullptr), (double)expected, 1e-9) << "temperature, step " << k;
  }
  EXPECT_NE(run.out.find("No destruction message."), std::string::npos) << run.out;
}

TEST(KovhostRun, CsvAndSvgAreWellFormed) {
  Circuit c;
  c.steps = 30;
  const std::wstring out = ScratchFolder(L"files") + L"\\files";
  const auto run = RunKovhost(RunArguments(c, out));
  ASSERT_NE(run.exitCode, kUnavailableExit) << run.err;
  ASSERT_EQ(run.exitCode, 0u) << run.err;

  const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
  ASSERT_EQ(rows.size(), 31u);
  for (const auto& heading : rows[0]) EXPECT_FALSE(heading.empty());
  for (size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), rows[0].size()) << "row " << r;
    for (const auto& cell : rows[r]) EXPECT_TRUE(IsNumber(cell)) << "row " << r << ": '" << cell << "'";
  }

  const std::string svg = ReadFileBytes(out + L".svg");
  std::string fault;
  const auto elements = XmlElements(svg, fault);
  ASSERT_FALSE(elements.empty()) << fault;
  EXPECT_EQ(elements.front(), "svg");
  size_t polylines = 0;
  for (const auto& e : elements) polylines += e == "polyline";
  EXPECT_EQ(polylines, 6u) << "source and voltage, current, power, resistance, temperature";
  for (const char* label : {"Voltage (V)", "Current (A)", "Power (W)", "Resistance (Ω)", "Temperature (°C)"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  EXPECT_EQ(svg.find("href"), std::string::npos) << "the plot refers to nothing outside itself";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

size_t Lines(const std::string& text) { return Count(text, "\n"); }

// While the power stays above the rating the plug-in repeats its message every step; the run
// shows the first of the episode and sums it up, --all-messages shows each, the CSV marks each.
TEST(KovhostRun, ADestructionEpisodeIsToldOnce) {
  const char* message = "Resistor Res1 was destroyed (P) 1.00e0";
  Circuit c;
  c.rating = 0.5;  // the divider gives 1 W
  c.steps = 2000;
  const std::wstring out = ScratchFolder(L"destroy") + L"\\destroy";
  for (const char* mode : {"--quiet", "--print-every=100"}) {
    const auto run = RunKovhost(RunArguments(c, out, mode));
    ASSERT_NE(run.exitCode, kUnavailableExit) << run.err;
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(Count(run.out, message), 2u) << mode << ": once as it starts, once in the summary\n" << run.out;
    EXPECT_NE(run.out.find("   ! step 0 (t = 0 s): " + std::string(message) + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n2000 destruction messages in 1 episode"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  Res1: steps 0 to 1999 (t = 0 s to 1999 s), 2000 steps, highest power 1 W"), std::string::npos)
        << run.out;
    EXPECT_LT(Lines(run.out), 60u) << mode;
  }
  const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
  ASSERT_EQ(rows.size(), 2001u);
  for (size_t r = 1; r < rows.size(); ++r) ASSERT_EQ(rows[r].back(), "1") << r;

  c.steps = 3;
  const auto every = RunKovhost(RunArguments(c, out, "--all-messages"));
  ASSERT_EQ(every.exitCode, 0u) << every.err;
  for (int k = 0; k < 3; ++k)
    EXPECT_NE(every.out.find("   ! step " + std::to_string(k) + " (t = " + std::to_string(k) + " s): " + message + "\n"),
              std::string::npos)
        << every.out;
  EXPECT_EQ(Count(every.out, message), 4u) << every.out;

  // A hot thermistor alternates: destroyed every other step, 500 episodes in 1000 steps. The
  // first ten are shown as they start, the summary lists ten and counts the rest.
  const auto alternating = RunKovhost({"run", "--kind", "thermistor", "--values", "1k;0.02;;8000;300;", "--source",
                                       "dc:30", "--rs", "100", "--steps", "1000", "--quiet", "--csv", Narrow(out) + ".csv"});
  ASSERT_EQ(alternating.exitCode, 0u) << alternating.err;
  EXPECT_NE(alternating.out.find("\n500 destruction messages in 500 episodes"), std::string::npos) << alternating.out;
  EXPECT_NE(alternating.out.find("   ! (further destruction episodes are told in the summary"), std::string::npos);
  EXPECT_NE(alternating.out.find("\n  and 490 more episodes"), std::string::npos) << alternating.out;
  EXPECT_LT(Lines(alternating.out), 60u);
}

// With the defaults the rating is 0 and there is no cooling: 1e9 W in 1 kOhm is no destruction
// and no heating, which the run says rather than reporting a quiet success.
TEST(KovhostRun, WhatTheModelLeavesOutIsSaid) {
  const std::wstring out = ScratchFolder(L"unmodelled") + L"\\unmodelled";
  const auto run = RunKovhost({"run", "--kind", "standard", "--source", "dc:1e6", "--steps", "1", "--out", Narrow(out)});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.out.find("\n  not modelled: no power rating: destruction is not checked\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  not modelled: no cooling surface or Newton cooling coefficient: no heating, the temperature "
                         "stays at 25 °C\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\nNo destruction message: with no power rating, destruction is not checked.\n"), std::string::npos)
      << run.out;
  // 1 MV over 1 kOhm + 1 Ohm: 999 kV, 999 A and 998 MW, in the table's engineering notation.
  std::string row;
  for (size_t at = run.out.find("\n"); at != std::string::npos; at = run.out.find("\n", at + 1))
    if (run.out.compare(at + 1, 12, "         0 s") == 0) row = run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1);
  for (const char* cell : {"1 MV", "999 kV", "999 A", "1 kΩ", "998 MW", "25 °C"})
    EXPECT_NE(row.find(cell), std::string::npos) << cell << "\n" << run.out;

  Circuit cooled;  // rated and cooled: neither note
  const auto modelled = RunKovhost(RunArguments(cooled, out));
  ASSERT_EQ(modelled.exitCode, 0u) << modelled.err;
  EXPECT_EQ(modelled.out.find("not modelled"), std::string::npos) << modelled.out;
}

// The fields as CtlValCompo left them, each told as check tells it; --strict runs nothing
// when a field gave way to its default.
TEST(KovhostRun, RunAndElementsTellWhatTheCheckDidToEachField) {
  struct Case {
    const char* values;
    std::vector<const char*> lines;
    DWORD strictExit;
  };
  const Case cases[] = {
      {"4k65;-1;e12;abc;",
       {"  slot 0 (Value): \"4k65\" -> \"4.7k\": snapped to the E12 series\n",
        "  slot 1 (Power): \"-1\" -> \"0\": replaced by its default \"0\" (out of range: not above 0); 0 is itself not above "
        "0: it switches the destruction test off (no power rating)\n",
        "  slot 2 (Serie): \"E12\": typed \"e12\", handed over as \"E12\" (series names in any case); then kept as typed\n",
        "  slot 3 (Temperature): \"abc\" -> \"0\": replaced by its default \"0\" (unreadable: no number)",
        "  fields: 1 kept as typed, 2 replaced by the default, 1 snapped to the series, 3 missing (took the default).\n"},
       1},
      {"0;;;",
       {"  slot 0 (Value): \"0\" -> \"1k\": replaced by its default \"1k\" (out of range: not above 0)\n"}, 1},
      {"100;0.25;;0;2;10;0.05;",
       {"  slot 1 (Power): \"0.25\" -> \"250m\": rewritten in the host's notation, the same value\n",
        "  fields: 6 kept as typed, 1 rewritten in the host's notation.\n"},
       0},
  };
  const std::wstring folder = ScratchFolder(L"fields");
  for (const Case& c : cases) {
    const std::string csv = Narrow(folder + L"\\fields.csv");
    const auto run = RunKovhost({"run", "--kind", "standard", "--values", c.values, "--csv", csv, "--steps", "1"});
    EXPECT_EQ(run.exitCode, 0u) << c.values << "\n" << run.err;
    for (const char* line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    DeleteFileW(Widen(csv).c_str());
    const auto strict = RunKovhost({"run", "--kind", "standard", "--values", c.values, "--csv", csv, "--strict"});
    EXPECT_EQ(strict.exitCode, c.strictExit) << c.values << "\n" << strict.out << strict.err;
    if (c.strictExit) {
      EXPECT_NE(strict.err.find("kovhost run: --strict: "), std::string::npos) << strict.err;
      EXPECT_NE(strict.err.find("; nothing is run\n"), std::string::npos) << strict.err;
      EXPECT_EQ(strict.out.find("After "), std::string::npos) << strict.out;
      EXPECT_EQ(GetFileAttributesW(Widen(csv).c_str()), INVALID_FILE_ATTRIBUTES);
    }
    const auto elements = RunKovhost({"elements", "--kind", "standard", "--values", c.values});
    EXPECT_EQ(elements.exitCode, 0u) << elements.err;
    for (const char* line : c.lines) EXPECT_NE(elements.out.find(line), std::string::npos) << line << "\n" << elements.out;
    const auto strictElements = RunKovhost({"elements", "--kind", "standard", "--values", c.values, "--strict"});
    EXPECT_EQ(strictElements.exitCode, c.strictExit) << c.values;
    if (c.strictExit) {
      EXPECT_EQ(strictElements.out.find("InitParCompo"), std::string::npos) << strictElements.out;
    }
  }
}

TEST(KovhostRun, CsvCellsReadBackExactlyWithTheChosenSeparator) {
  Circuit c;
  c.steps = 5;
  const std::wstring out = ScratchFolder(L"separator") + L"\\separator";
  std::vector<std::string> args = RunArguments(c, out);
  args.insert(args.end(), {"--csv-sep", ";", "--quiet"});
  const auto run = RunKovhost(args);
  ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
  // Spreadsheets that take ';' between cells read ',' as the decimal separator: the numbers
  // carry the decimal comma, and read back exactly with it.
  const auto rows = CsvRows(ReadFileBytes(out + L".csv"), ';');
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0][0], "time_s");
  for (size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), rows[0].size());
    for (std::string cell : rows[r]) {
      EXPECT_EQ(cell.find('.'), std::string::npos) << "row " << r << ": '" << cell << "'";
      for (char& ch : cell)
        if (ch == ',') ch = '.';
      EXPECT_TRUE(IsNumber(cell)) << "row " << r << ": '" << cell << "'";
    }
  }
  // 12 V over 100 + 20 ohm: the shortest texts of the doubles the run computed.
  EXPECT_EQ(rows[1][kVoltage], "10");
  EXPECT_EQ(rows[1][kCurrent], "0,1");
  EXPECT_EQ(rows[2][kTime], "1");

  const auto tab = RunKovhost({"run", "--kind", "0", "--steps", "2", "--csv", Narrow(out) + ".tsv", "--csv-sep", "tab",
                               "--decimal-comma", "--dt", "0.5"});
  ASSERT_EQ(tab.exitCode, 0u) << tab.err;
  EXPECT_EQ(CsvRows(ReadFileBytes(out + L".tsv"), '\t')[2][kTime], "0,5");
}

// Each step's time is its index times the step, not a sum of steps: 0.3, not
// 0.30000000000000004. The plug-in is handed that same time: a resistance variable in time,
// rising from 1 ohm to 100 ohm over Ts = 1 s, is 100 t ohm at the row's time.
TEST(KovhostRun, StepTimesComeFromTheIndexAndReachThePlugIn) {
  const std::wstring out = ScratchFolder(L"times") + L"\\times";
  const auto run = RunKovhost({"run", "--kind", "time", "--values", "100;0;;0;0;0;0;1;false;", "--dt", "0.1", "--steps",
                               "10", "--quiet", "--csv", Narrow(out) + ".csv"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
  ASSERT_EQ(rows.size(), 11u);
  for (int k = 1; k < 10; ++k) {
    EXPECT_EQ(rows[k + 1][kTime], "0." + std::to_string(k)) << "step " << k;
    EXPECT_NEAR(std::strtod(rows[k + 1][kResistance].c_str(), nullptr), 10.0 * k, 1e-12) << "step " << k;
  }
  EXPECT_NE(run.out.find("After 10 steps: T = 25 °C at t = 1 s\n"), std::string::npos) << run.out;
}

// kovhost run is a circuit the engine solves: its rows are kovhost net's on the same circuit
// written as a netlist (a ramp as PWL, the fixed step), to the last bit, also where a steep
// varistor takes Newton iterations.
TEST(KovhostRun, ItsRowsAreTheEnginesOnTheSameNetlist) {
  const std::wstring folder = ScratchFolder(L"engine");
  const auto run = RunKovhost({"run", "--kind", "varistor", "--values", "1e-9;0;12;", "--source", "ramp:0:400:0.2", "--rs",
                               "50", "--dt", "0.05", "--steps", "10", "--quiet", "--csv", Narrow(folder) + "\\run.csv"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  WriteText(folder + L"\\run.cir",
            "the circuit of kovhost run\nV1 in 0 PWL(0 0 0.2 400)\nR1 in a 50\n"
            "X1 a 0 kovrim kind=varistor values=\"1e-9;0;12;\"\n.probe v(in) v(a) i(x1) p(x1)\n.tran 0.05 0.45 fixed\n");
  const auto net = RunKovhost({"net", Narrow(folder) + "\\run.cir", "--quiet", "--csv", Narrow(folder) + "\\net.csv"});
  ASSERT_EQ(net.exitCode, 0u) << net.err;
  const auto ran = CsvRows(ReadFileBytes(folder + L"\\run.csv")), netted = CsvRows(ReadFileBytes(folder + L"\\net.csv"));
  ASSERT_EQ(ran.size(), 11u);
  ASSERT_EQ(netted.size(), ran.size());
  for (size_t r = 1; r < ran.size(); ++r) {
    EXPECT_EQ(ran[r][kTime], netted[r][0]) << "row " << r;
    EXPECT_EQ(ran[r][kSource], netted[r][1]) << "row " << r;
    EXPECT_EQ(ran[r][kVoltage], netted[r][2]) << "row " << r;
    EXPECT_EQ(ran[r][kCurrent], netted[r][3]) << "row " << r;
    EXPECT_EQ(ran[r][kPower], netted[r][4]) << "row " << r;
  }
  EXPECT_GT(std::atoi(ran[2][kIterations].c_str()), 2) << "the varistor at 100 V takes Newton iterations";
}

// A pulse's end is the decimal sum of its start and width, as the step times are: from 0.1 s
// for 0.2 s at a step of 0.05 s it is on at 0.1, 0.15, 0.2 and 0.25 s, and off at 0.3 s.
TEST(KovhostRun, APulseIsOnForTheStepsWithinItsWidth) {
  const std::wstring out = ScratchFolder(L"pulse") + L"\\pulse";
  const auto run = RunKovhost({"run", "--kind", "standard", "--values", "100;0;;0;0;0;0;", "--source",
                               "pulse:0:5:0.1:0.2", "--dt", "0.05", "--steps", "10", "--quiet", "--csv",
                               Narrow(out) + ".csv"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
  ASSERT_EQ(rows.size(), 11u);
  std::string on;
  for (size_t r = 1; r < rows.size(); ++r) on += rows[r][kSource] == "5" ? '1' : '0';
  EXPECT_EQ(on, "0011110000");
}

// A run writes its files only when it has them all: a file that cannot be written leaves the
// others unwritten (an older one untouched), and says why in the system's words.
TEST(KovhostRun, FilesAppearOnlyWhenAllAreWritten) {
  const std::wstring folder = ScratchFolder(L"commit");
  const std::wstring kept = folder + L"\\kept.csv";
  WriteText(kept, "older");
  const auto run = RunKovhost({"run", "--kind", "0", "--steps", "3", "--csv", Narrow(kept), "--svg",
                               "C:\\nonexistent-kovhost-folder\\x.svg"});
  EXPECT_EQ(run.exitCode, 5u) << run.err;
  EXPECT_NE(run.err.find("kovhost: cannot write C:\\nonexistent-kovhost-folder\\x.svg: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" (error 3)\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(": (error"), std::string::npos) << "the system's text comes before the number\n" << run.err;
  EXPECT_EQ(ReadFileBytes(kept), "older");
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*.tmp").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a temporary file was left behind";
  if (search != INVALID_HANDLE_VALUE) FindClose(search);

  // --csv alone writes the CSV alone, replacing the older file.
  DeleteFileW(L"kovhost-run.svg");
  const auto csvOnly = RunKovhost({"run", "--kind", "0", "--steps", "3", "--csv", Narrow(kept)});
  ASSERT_EQ(csvOnly.exitCode, 0u) << csvOnly.err;
  EXPECT_EQ(CsvRows(ReadFileBytes(kept)).size(), 4u);
  EXPECT_EQ(GetFileAttributesW(L"kovhost-run.svg"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(csvOnly.out.find("SVG"), std::string::npos) << csvOnly.out;
}

TEST(KovhostRun, ANotANumberIsAnEmptyCell) {
  // At 0 V the varistor's resistance V / (K V^n) is 0/0.
  const std::wstring out = ScratchFolder(L"nan") + L"\\nan";
  const auto run = RunKovhost({"run", "--kind", "varistor", "--values", "1e-4;0;5;", "--source", "dc:0", "--steps", "2",
                               "--quiet", "--out", Narrow(out)});
  ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
  const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][kResistance], "");
  EXPECT_EQ(rows[1][kVoltage], "0");
}

TEST(KovhostRun, EmptyFileNamesAreRefused) {
  for (const char* option : {"--out", "--csv", "--svg"}) {
    const auto run = RunKovhost({"run", "--kind", "standard", option, ""});
    EXPECT_EQ(run.exitCode, 2u) << option;
    EXPECT_NE(run.err.find(std::string(option) + " '': an empty name; allowed: a file name"), std::string::npos) << run.err;
  }
}

}  // namespace
