// kovhost run end to end: a standard resistor with Newton cooling driven through a source
// resistance, checked against the closed form of its backward-Euler temperature steps; the
// CSV and SVG it writes are well formed; destruction messages reach the console.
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

TEST(KovhostRun, PowerAboveTheRatingBringsTheDestructionMessageEachStep) {
  Circuit c;
  c.rating = 0.5;  // the divider gives 1 W
  c.steps = 3;
  const std::wstring out = ScratchFolder(L"destroy") + L"\\destroy";
  const auto run = RunKovhost(RunArguments(c, out));
  ASSERT_NE(run.exitCode, kUnavailableExit) << run.err;
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  size_t count = 0;
  for (size_t at = run.out.find("Resistor Res1 was destroyed (P) 1.00e0"); at != std::string::npos;
       at = run.out.find("Resistor Res1 was destroyed (P) 1.00e0", at + 1))
    ++count;
  EXPECT_EQ(count, 3u) << run.out;
  const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
  ASSERT_EQ(rows.size(), 4u);
  for (size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r].back(), "1");
}

TEST(KovhostRun, CsvCellsReadBackExactlyWithTheChosenSeparator) {
  Circuit c;
  c.steps = 5;
  const std::wstring out = ScratchFolder(L"separator") + L"\\separator";
  std::vector<std::string> args = RunArguments(c, out);
  args.insert(args.end(), {"--csv-sep", ";", "--quiet"});
  const auto run = RunKovhost(args);
  ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
  const auto rows = CsvRows(ReadFileBytes(out + L".csv"), ';');
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0][0], "time_s");
  for (size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), rows[0].size());
    for (const auto& cell : rows[r]) EXPECT_TRUE(IsNumber(cell)) << "row " << r << ": '" << cell << "'";
  }
  // 12 V over 100 + 20 ohm: the shortest texts of the doubles the run computed.
  EXPECT_EQ(rows[1][kVoltage], "10");
  EXPECT_EQ(rows[1][kCurrent], "0.1");
  EXPECT_EQ(rows[2][kTime], "1");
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
