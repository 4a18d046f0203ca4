// kovhost run on the hard cases of the engine's Newton iteration: stiff varistors after steps and ramps,
// near open and short circuits, hot thermistors, Rs = 0, a time-variable resistance below
// 1 ohm. Each converges within the default iteration limit, and every row of its CSV meets
// the node equation Vs - V = Rs I to 1e-12 of the source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kovhost_child.h"
#include "kovhost_csv.h"

using namespace kovhosttest;

namespace {

// No case passes an iteration limit on the command line, so this number has to match the program's
// own default. If that default is raised, the iteration check on each row fails as soon as a case
// needs more than 50.
constexpr int kDefaultLimit = 50;
constexpr DWORD kNotConvergedExit = 4;

// The texts go to the command line unchanged, and rs is also parsed back for the node equation, so
// the check uses the same resistance the run was given. steps stays a number because the expected
// row count is derived from it.
struct HardCase {
  const char* name;
  const char* kind;
  const char* values;
  const char* source;
  const char* rs;
  const char* dt;
  int steps;
};

// Each name is both the failure label and the stem of the output files, so it must be unique and
// valid in a file name. The step size and count are chosen together with the source: stiff_step
// covers t = 0 to 1.9 s, so its pulse, on from 0.5 s for 1 s, both rises and falls within the run.
const HardCase kCases[] = {
    {"stiff_step", "varistor", "1e-40;5;30;", "pulse:0:1000:0.5:1", "10", "0.1", 20},
    {"stiffest_ramp", "varistor", "1e-40;0;50;", "ramp:0:100000:2", "10", "0.05", 50},
    {"stiff_millivolt", "varistor", "1;0;50;", "pulse:0:0.001:0.1:0.2", "1", "0.05", 10},
    {"stiff_negative", "varistor", "1e-12;0;31;", "pulse:0:-100000:0.1:0.3", "1000", "0.05", 10},
    {"near_open", "standard", "1e+34;0;;0;0;0;0;", "dc:12", "20", "1", 5},
    {"near_open_varistor", "varistor", "1e-40;0;1;", "ramp:0:100:1", "10", "0.25", 6},
    {"near_short", "standard", "1e-30;0;;0;0;0;0;", "dc:100", "10", "1", 5},
    {"hot_thermistor", "thermistor", "1k;0;;8000;300;", "dc:30", "100", "1", 20},
    {"hot_thermistor_ramp", "thermistor", "100;0;;5000;500;", "ramp:0:50:5", "10", "0.25", 30},
    {"rs_zero", "standard", "100;0;;3900;2;10;0.01;", "ramp:0:12:3", "0", "1", 6},
    {"rs_zero_varistor", "varistor", "1e-40;0;30;", "dc:1000", "0", "1", 3},
    {"time_below_one_ohm", "time", "50m;0;;0;0;0;0;2;false;", "dc:5", "10", "0.25", 12},
    {"time_rising_from_one_ohm", "time", "1k;0;;0;0;0;0;2;false;", "pulse:0:230:0.5:1", "0.01", "0.25", 12},
};

TEST(KovhostSolver, HardCasesConvergeAndEveryRowMeetsTheNodeEquation) {
  const std::wstring folder = ScratchFolder(L"solver");
  for (const HardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::wstring out = folder + L"\\" + Widen(c.name);
    const auto run = RunKovhost({"run", "--kind", c.kind, "--values", c.values, "--source", c.source, "--rs", c.rs,
                                 "--dt", c.dt, "--steps", std::to_string(c.steps), "--quiet", "--out", Narrow(out), "--strict"});
    // A failed ASSERT leaves the whole test, so the cases after this one are not run.
    ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
    // The case must run the values it names: --strict refuses a replaced field, and none is
    // snapped or changed otherwise.
    for (const char* change : {"snapped", "cleared", "changed otherwise"})
      EXPECT_EQ(run.out.find(change), std::string::npos) << change << "\n" << run.out;
    const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
    // One heading row and then one row per step.
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.steps) + 1);
    const long double rs = std::strtold(c.rs, nullptr);
    for (size_t r = 1; r < rows.size(); ++r) {
      const auto& row = rows[r];
      // The exact width keeps the column indices below within the row.
      ASSERT_EQ(row.size(), 9u) << "row " << r;
      const long double vs = std::strtold(row[kSource].c_str(), nullptr);
      const long double v = std::strtold(row[kVoltage].c_str(), nullptr);
      const long double i = std::strtold(row[kCurrent].c_str(), nullptr);
      // The tolerance scales with the source: at 1000 V the two sides may differ by 1e-9 V. Where
      // the source is 0, as before a pulse starts, the bound is 0 too and the equation must hold
      // exactly.
      EXPECT_LE(std::fabs(vs - v - rs * i), 1e-12L * std::fabs(vs)) << "row " << r << ": Vs " << row[kSource]
                                                                     << ", V " << row[kVoltage] << ", I " << row[kCurrent];
      EXPECT_LE(std::atoi(row[kIterations].c_str()), kDefaultLimit) << "row " << r;
    }
  }
}

// Row 0 holds the headings, so row 6 is step 5 at t = 0.5 s, the first step with the pulse on.
TEST(KovhostSolver, TheStiffVaristorStepLandsOnItsOperatingPoint) {
  const std::wstring out = ScratchFolder(L"stiff") + L"\\stiff";
  const auto run = RunKovhost({"run", "--kind", "varistor", "--values", "1e-40;5;30;", "--source",
                               "pulse:0:1000:0.5:1", "--rs", "10", "--dt", "0.1", "--steps", "20", "--out", Narrow(out)});
  ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
  const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
  ASSERT_EQ(rows.size(), 21u);
  // 1000 - V = 10 * 1e-40 V^30 at V = 25.0976: the current then is (1000 - V) / 10.
  const double v = std::strtod(rows[6][kVoltage].c_str(), nullptr);
  EXPECT_NEAR(v, 25.0976, 5e-5);
  // The expected current comes from the voltage just read, about 97.49 A, not from the rounded
  // 25.0976. An error of 5e-5 V there would already shift the current by 5e-6 A, far more than the
  // 1e-9 allowed here.
  EXPECT_NEAR(std::strtod(rows[6][kCurrent].c_str(), nullptr), (1000 - v) / 10, 1e-9);
}

TEST(KovhostSolver, AnOpenCircuitIsAnsweredAtOnce) {
  const std::wstring out = ScratchFolder(L"open") + L"\\open";
  const auto run = RunKovhost({"run", "--kind", "standard", "--values", "1e+34;0;;0;0;0;0;", "--source", "dc:12",
                               "--rs", "20", "--steps", "3", "--out", Narrow(out)});
  ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
  const auto rows = CsvRows(ReadFileBytes(out + L".csv"));
  ASSERT_EQ(rows.size(), 4u);
  for (size_t r = 1; r < rows.size(); ++r) {
    // At the source, to the rounding of the engine's solve: 20 ohm against 1e34 ohm.
    EXPECT_NEAR(std::strtod(rows[r][kVoltage].c_str(), nullptr), 12, 12 * 1e-15) << rows[r][kVoltage];
    // The resistance is constant and the circuit therefore linear, so there is no curve for
    // Newton's method to follow step by step.
    EXPECT_LE(std::atoi(rows[r][kIterations].c_str()), 2);
  }
}

TEST(KovhostSolver, NoOperatingPointIsOneLineAndTheFilesSayWhatTheyHold) {
  const std::wstring out = ScratchFolder(L"none") + L"\\none";
  // An even n: at -10 V the varistor's current is positive, so nothing balances the source.
  const auto run = RunKovhost({"run", "--kind", "varistor", "--values", "1e-4;5;4;", "--source", "pulse:0:-10:0.3:1",
                               "--rs", "10", "--dt", "0.1", "--steps", "8", "--out", Narrow(out)});
  EXPECT_EQ(run.exitCode, kNotConvergedExit) << run.out << run.err;
  EXPECT_NE(run.err.find("step 3 at t = 0.3 s: no solution: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("at no voltage"), std::string::npos) << "the engine's own check shows it\n" << run.err;
  // The first line break being the last character proves there is exactly one line.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_NE(run.out.find("The run stopped after 3 of 8 steps"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("none.csv holds 3 rows"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("CSV written"), std::string::npos) << run.out;
  // The three solved steps are kept under the heading row, which makes four rows.
  EXPECT_EQ(CsvRows(ReadFileBytes(out + L".csv")).size(), 4u);
}

TEST(KovhostSolver, AThermistorThatAlternatesIsToldOnce) {
  const std::wstring out = ScratchFolder(L"alternate") + L"\\alternate";
  const auto run = RunKovhost({"run", "--kind", "thermistor", "--values", "1k;0;;8000;300;", "--source", "dc:30",
                               "--rs", "100", "--dt", "1", "--steps", "30", "--out", Narrow(out)});
  ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
  const std::string told = "the temperature jumps between";
  const size_t at = run.out.find(told);
  ASSERT_NE(at, std::string::npos) << run.out;
  // Searching from one character past the first match finds any repeat without finding the same
  // text again.
  EXPECT_EQ(run.out.find(told, at + 1), std::string::npos) << "told once";
  // The line break and indentation are part of the expected text, so wrapping the message
  // differently fails here.
  EXPECT_NE(run.out.find("no\n     thermal mass"), std::string::npos) << run.out;

  // A thermistor that settles is not told.
  const auto calm = RunKovhost({"run", "--kind", "thermistor", "--values", "1k;2;;3500;50;", "--source", "dc:30",
                                "--rs", "100", "--dt", "1", "--steps", "30", "--out", Narrow(out)});
  ASSERT_EQ(calm.exitCode, 0u) << calm.err;
  EXPECT_EQ(calm.out.find(told), std::string::npos) << calm.out;
}

}  // namespace
