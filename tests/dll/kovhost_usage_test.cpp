// kovhost's command line as a script meets it: no arguments give the usage and exit code 2,
// a bad argument one line that names it and exit code 2; help gives the usage and 0; numbers
// in engineering notation, names in any case, versions, colour and a DLL that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "kovhost_child.h"

using kovhosttest::RunKovhost;

namespace {

constexpr DWORD kUsageExit = 2;

TEST(KovhostUsage, NoArgumentsPrintsTheUsageAndFails) {
  const auto run = RunKovhost({});
  EXPECT_EQ(run.exitCode, kUsageExit);
  EXPECT_NE(run.err.find("usage: kovhost COMMAND"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no command given"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

// Each fault is one line naming the option, the value and what is allowed, then a line that
// points to the command's help: never the whole usage.
TEST(KovhostUsage, BadArgumentsNameTheFaultInOneLineAndPointToTheHelp) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
    const char* help;
  };
  const Case cases[] = {
      {{"frobnicate"}, "kovhost: unknown command 'frobnicate'; allowed: catalogue, check,", "see kovhost --help"},
      {{"catalogue", "--bogus"}, "unknown option --bogus; allowed: --lang, --kind", "see kovhost catalogue --help"},
      {{"catalogue", "--lang", "xx"}, "--lang 'xx': unknown language; allowed:", "see kovhost catalogue --help"},
      {{"catalogue", "--lang"}, "option --lang needs a value", "see kovhost catalogue --help"},
      {{"catalogue", "stray"}, "unexpected argument 'stray'", "see kovhost catalogue --help"},
      {{"catalogue", "--no-docs=1"}, "option --no-docs '1': takes no value", "see kovhost catalogue --help"},
      {{"check", "--kind", "0"}, "--values is required", "see kovhost check --help"},
      {{"check", "--kind", "resistor", "--values", "1k;"}, "--kind 'resistor': unknown kind; allowed: 0 standard",
       "see kovhost check --help"},
      {{"check", "--kind", "0", "--values", "1k;", "--max-len", "-1"}, "--max-len '-1': out of range; allowed: a whole number from 0 to 100000",
       "see kovhost check --help"},
      {{"elements"}, "--kind is required", "see kovhost elements --help"},
      {{"elements", "--kind", "0", "--slot", "70k"}, "--slot '70k': out of range; allowed: a whole number from 0 to 65535",
       "see kovhost elements --help"},
      {{"run", "--kind", "9"}, "--kind '9': unknown kind", "see kovhost run --help"},
      {{"run", "--kind", "variable"}, "chain elements", "see kovhost run --help"},
      {{"run", "--kind", "0", "--dt", "-1"}, "--dt '-1': out of range; allowed: a number above 0", "see kovhost run --help"},
      {{"run", "--kind", "0", "--dt", "0"}, "--dt '0': out of range; allowed: a number above 0", "see kovhost run --help"},
      {{"run", "--kind", "0", "--dt", "fast"}, "--dt 'fast': not a number; allowed: a number above 0", "see kovhost run --help"},
      {{"run", "--kind", "0", "--rs", "-1"}, "--rs '-1': out of range; allowed: a number not below 0", "see kovhost run --help"},
      {{"run", "--kind", "0", "--ambient", "-300"}, "--ambient '-300': out of range; allowed: a number not below -273.15 (absolute zero",
       "see kovhost run --help"},
      {{"run", "--kind", "0", "--start-temp", "-274"}, "--start-temp '-274': out of range; allowed: a number not below -273.15",
       "see kovhost run --help"},
      {{"run", "--kind", "0", "--steps", "1.5"}, "--steps '1.5': not a whole number", "see kovhost run --help"},
      {{"run", "--kind", "0", "--steps", "0"}, "--steps '0': out of range; allowed: a whole number from 1 to 1000000",
       "see kovhost run --help"},
      {{"run", "--kind", "0", "--steps", "true"}, "--steps 'true': not a number", "see kovhost run --help"},
      {{"run", "--kind", "0", "--source", "square:1"}, "--source 'square:1': unknown source; allowed: dc:V", "see kovhost run --help"},
      {{"run", "--kind", "0", "--source", "ramp:0:5"}, "has 2 numbers; allowed: dc:V", "see kovhost run --help"},
      {{"run", "--kind", "0", "--source", "dc:ten"}, "--source 'dc:ten': V 'ten': not a number; allowed: a number,", "see kovhost run --help"},
      {{"run", "--kind", "0", "--source", "ramp:0:5:0"}, "--source 'ramp:0:5:0': T '0': out of range; allowed: a number above 0 (a time",
       "see kovhost run --help"},
      {{"run", "--kind", "0", "--source", "pulse:0:5:-1m:1"}, "--source 'pulse:0:5:-1m:1': START '-1m': out of range; allowed: a number not below 0",
       "see kovhost run --help"},
      {{"run", "--kind", "0", "--csv-sep", "|"}, "--csv-sep '|': unknown separator; allowed: , ; or tab", "see kovhost run --help"},
      {{"run", "--kind", "0", "--csv-sep", ",", "--decimal-comma"}, "--decimal-comma with --csv-sep ','", "see kovhost run --help"},
      {{"run", "--kind", "0", "--rs", "1,5"}, "--rs '1,5': not a number: the decimal point is '.' (1.5); allowed:",
       "see kovhost run --help"},
      {{"run", "--kind", "0", "--source", "DC:2,5"}, "V '2,5': not a number: the decimal point is '.' (2.5)",
       "see kovhost run --help"},
      {{"pictures", "--scale", "0"}, "--scale '0': out of range; allowed: a whole number from 1 to 64", "see kovhost pictures --help"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    const auto run = RunKovhost(c.args);
    EXPECT_EQ(run.exitCode, kUsageExit) << joined;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << joined << "\n" << run.err;
    EXPECT_NE(run.err.find(std::string(c.help) + "\n"), std::string::npos) << joined << "\n" << run.err;
    EXPECT_EQ(run.err.find("usage:"), std::string::npos) << joined << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << joined << "\n" << run.err;
    EXPECT_EQ(run.out, "") << joined;
  }
}

// Every numeric option reads the engineering notation of the values text; the run's heading
// shows the values as read.
TEST(KovhostUsage, NumericOptionsTakeEngineeringNotation) {
  const std::wstring folder = kovhosttest::ScratchFolder(L"notation");
  const std::string prefix = kovhosttest::Narrow(folder + L"\\run");
  const auto run = RunKovhost({"run", "--kind", "0", "--source", "ramp:0:1k:500m", "--rs", "4k7", "--dt", "250m",
                               "--steps", "2", "--ambient", "-20", "--start-temp", "1e2", "--max-iter", "1k",
                               "--out", prefix});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.out.find("ramp 0 V to 1000 V over 0.5 s through 4.7 kΩ, Δt 0.25 s"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ambient -20 °C, start 100 °C"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("at most 1000 iterations"), std::string::npos) << run.out;
  const auto one = RunKovhost({"run", "--kind", "0", "--max-iter", "1", "--steps", "1", "--out", prefix});
  EXPECT_NE(one.out.find("at most 1 iteration;"), std::string::npos) << one.out;
}

// Names as kovhost itself prints them: the catalogue's item names in any of its languages
// and any case, the source's shape in any case.
TEST(KovhostUsage, KindsGoByTheCatalogueNamesAndSourcesByAnyCase) {
  struct Case {
    const char* kind;
    const char* heading;
  };
  const Case cases[] = {{"Potensiometer", "kind 2 (potentiometer)"},  {"Thermistor CTN", "kind 3 (thermistor)"},
                        {"variable with TIME", "kind 5 (resistor"},  {"Variable dans Temps", "kind 5 (resistor"},
                        {"термистор", "kind 3 (thermistor)"},        {"Varistor", "kind 4 (varistor)"}};
  for (const Case& c : cases) {
    const auto run = RunKovhost({"check", "--kind", c.kind, "--values", "1k;"});
    EXPECT_EQ(run.exitCode, 0u) << c.kind << "\n" << run.err;
    EXPECT_EQ(run.out.rfind(std::string("CtlValCompo, ") + c.heading, 0), 0u) << c.kind << "\n" << run.out.substr(0, 200);
  }
  const std::string prefix = kovhosttest::Narrow(kovhosttest::ScratchFolder(L"source") + L"\\run");
  const auto run = RunKovhost({"run", "--kind", "0", "--source", "DC:5", "--steps", "1", "--out", prefix});
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.out.find("circuit: DC 5 V through"), std::string::npos) << run.out;
}

// Kind and language names fold case as the platform does, in every script.
TEST(KovhostUsage, KindAndLanguageNamesIgnoreCase) {
  struct Case {
    const char* kind;
    const char* lang;
    const char* heading;  // start of the output
  };
  const Case cases[] = {{"Standard", "ESPAÑOL", "Language 10 Spanish (Español)"},
                        {"THERMISTOR", "русский", "Language 25 Russian (Русский)"},
                        {"Time", "FRANÇAIS", "Language 12 French (Français)"},
                        {"varistor", "EN", "Language 9 English (English)"},
                        {"PotentioMeter", "hebrew", "Language 13 Hebrew (עברית)"}};
  for (const Case& c : cases) {
    const auto run = RunKovhost({"catalogue", "--kind", c.kind, "--lang", c.lang, "--no-docs"});
    EXPECT_EQ(run.exitCode, 0u) << c.kind << " " << c.lang << "\n" << run.err;
    EXPECT_EQ(run.out.rfind(c.heading, 0), 0u) << run.out.substr(0, 200);
  }
}

// kovhost's own version and the plug-in's identity strings.
TEST(KovhostUsage, VersionNamesKovhostAndThePlugIn) {
  for (const char* option : {"--version", "-V"}) {
    const auto run = RunKovhost({option});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out.rfind("kovhost 16.0", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("plug-in Kovrim V16.0: Composant Resistance"), std::string::npos) << run.out;
  }
}

// Output to files and pipes carries no colour, nor does a terminal when NO_COLOR is set.
TEST(KovhostUsage, NoColourOutsideATerminal) {
  const auto run = RunKovhost({"run", "--kind", "0", "--dt", "-1"});
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
}

// A folder without the DLLs: the message names the DLL, the path tried and the system's
// reason, and the exit code is 7.
TEST(KovhostUsage, AMissingDllIsNamedWithItsPathAndTheReason) {
  const std::wstring folder = kovhosttest::ScratchFolder(L"lonely");
  const std::wstring exe = folder + L"\\kovhost.exe";
  ASSERT_TRUE(CopyFileW((refhost::ExecutableFolder() + L"\\kovhost.exe").c_str(), exe.c_str(), FALSE));
  const auto run = kovhosttest::RunProgram(exe, {"catalogue"});
  EXPECT_EQ(run.exitCode, 7u) << run.err;
  const std::string path = kovhosttest::Narrow(folder + L"\\numlib.dll");
  EXPECT_NE(run.err.find("cannot load numlib.dll from " + path + ": "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("(error 126)"), std::string::npos) << run.err;  // ERROR_MOD_NOT_FOUND, after its text
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  DeleteFileW(exe.c_str());
}

TEST(KovhostUsage, HelpOfEveryCommandGoesToStandardOutputWithSuccess) {
  for (const char* command : {"catalogue", "check", "elements", "run", "pictures", "languages"}) {
    const auto run = RunKovhost({command, "--help"});
    EXPECT_EQ(run.exitCode, 0u) << command;
    EXPECT_EQ(run.out.rfind(std::string("usage: kovhost ") + command, 0), 0u) << run.out;
    EXPECT_NE(run.out.find("--help"), std::string::npos) << command;
  }
  const auto general = RunKovhost({"--help"});
  EXPECT_EQ(general.exitCode, 0u);
  EXPECT_NE(general.out.find("exit codes"), std::string::npos);
  // Every exit code, 4 and 8 worded as the README words them.
  for (const char* code : {" 0 done", " 1 --strict", " 2 bad arguments", "3 an export", "4 the solver found no node voltage",
                           " 5 a file", "6 the plug-in", " 7 the DLLs", "8 crashed"})
    EXPECT_NE(general.out.find(code), std::string::npos) << code << "\n" << general.out;
}

// The languages table lines up in a terminal: each column starts at the same column in every
// row, counting as a terminal does (CJK characters two columns, the virama of हिन्दी none, its
// vowel signs one).
TEST(KovhostUsage, TheLanguagesTableLinesUpByDisplayWidth) {
  const auto run = RunKovhost({"languages"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  const auto width = [](const std::wstring& text) {
    size_t w = 0;
    for (wchar_t c : text) w += c == 0x094D ? 0 : (c >= 0x2E80 && c <= 0xA4CF) ? 2 : 1;
    return w;
  };
  std::istringstream lines(run.out);
  std::string line;
  size_t rows = 0;
  std::set<size_t> columns;  // where the last column, the direction, starts
  while (std::getline(lines, line)) {
    if (line.find("---") != std::string::npos) continue;
    const std::wstring wide = kovhosttest::Widen(line);
    size_t start = std::wstring::npos;
    for (const wchar_t* last : {L"direction", L"left to right", L"right to left"})
      start = std::min(start, wide.find(last));
    ASSERT_NE(start, std::wstring::npos) << line;
    columns.insert(width(wide.substr(0, start)));
    ++rows;
  }
  EXPECT_EQ(rows, 14u);
  EXPECT_EQ(columns.size(), 1u) << run.out;
}

TEST(KovhostUsage, LanguagesAreNamedByCodeNameOrOwnNameInUtf8) {
  // The catalogue's page entry in each of these spellings is the same language's text.
  struct Case {
    const char* lang;
    const char* page;  // UTF-8 of the page name
  };
  const Case cases[] = {{"12", "Résistances"}, {"French", "Résistances"}, {"fr", "Résistances"},
                        {"Français", "Résistances"}, {"ru", "Резисторы"}, {"Japanese", "抵抗器"},
                        {"1", "المقاومات"}, {"hi", "प्रतिरोधों"}};
  for (const Case& c : cases) {
    const auto run = RunKovhost({"catalogue", "--lang", c.lang, "--no-forms", "--no-docs"});
    ASSERT_NE(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.exitCode, 0u) << c.lang << "\n" << run.err;
    EXPECT_NE(run.out.find(std::string("P") + c.page + ";"), std::string::npos) << c.lang << "\n" << run.out;
  }
}

}  // namespace
