// kovhost check: missing fields take the edit form's defaults; each field's line says what
// CtlValCompo did to it (and what a default of 0 switches off), fields beyond the form are
// ignored, series names are taken in any case, and --strict fails when a typed field gave way
// to its default.
#include <gtest/gtest.h>

#include <sstream>

#include "kovhost_child.h"

using kovhosttest::RunKovhost;

namespace {

// The table line of a slot: it starts with the slot number right-aligned under "slot".
std::string SlotLine(const std::string& out, int slot) {
  std::istringstream lines(out);
  std::string line;
  // The number is padded to four columns between two pairs of spaces, so slot 3 gives five spaces,
  // "3" and two spaces, while slot 10 gives one leading space fewer. The trailing spaces keep slot
  // 1 from matching a longer number.
  const std::string head = "  " + std::string(slot < 10 ? "   " : "  ") + std::to_string(slot) + "  ";
  while (std::getline(lines, line))
    if (line.rfind(head, 0) == 0) return line;
  // An empty line contains none of the expected texts, so a slot absent from the table fails the
  // checks on it and the whole output is printed.
  return "";
}

TEST(KovhostCheck, EachFieldSaysWhatHappenedToIt) {
  // The before and after texts include their quotation marks. For a missing field, `before` is the
  // default that was filled in, and for a series name in lower case it is the upper-case name
  // handed over. The note is only a part of the line, so it may stop in mid-sentence.
  struct Slot {
    int slot;
    const char* before;
    const char* after;
    const char* note;
  };
  // Only the slots listed are examined; an empty summary means that the summary line is not
  // checked for that case.
  struct Case {
    const char* kind;
    const char* values;
    std::vector<Slot> slots;
    const char* summary;
  };
  // Each summary given accounts for every field of the form, plus any beyond it. In the first case
  // the form has 7 fields: E12, 2, 10 and 0.05 are kept, -1 and abc are replaced, and 4k65 is
  // snapped, so 4 + 2 + 1 = 7. A new case needs its counts worked out the same way, with empty
  // fields between semicolons counted as replaced and fields after the end of the list as missing.
  const Case cases[] = {
      {"standard",
       "4k65;-1;E12;abc;2;10;0.05;",
       {{0, "\"4k65\"", "\"4.7k\"", "snapped to the E12 series"},
        {1, "\"-1\"", "\"0\"",
         "replaced by its default \"0\" (out of range: not above 0); 0 is itself not above 0: it switches the "
         "destruction test off (no power rating)"},
        {2, "\"E12\"", "\"E12\"", "kept as typed"},
        {3, "\"abc\"", "\"0\"", "replaced by its default \"0\" (unreadable: no number)"},
        {6, "\"0.05\"", "\"0.05\"", "kept as typed"}},
       "4 kept as typed, 2 replaced by the default, 1 snapped to the series."},
      {"thermistor",
       "4700;;e12;2k9;",
       {{0, "\"4700\"", "\"4.7k\"", "rewritten in the host's notation, the same value"},
        {1, "\"\"", "\"0\"", "replaced by its default \"0\" (empty); 0 is itself not above 0: it switches the destruction"},
        {2, "\"E12\"", "\"E12\"", "typed \"e12\", handed over as \"E12\" (series names in any case); then kept as typed"},
        {3, "\"2k9\"", "\"2900\"", "replaced by its default \"2900\" (unreadable: this field takes a plain number"},
        {4, "\"10\"", "\"10\"", "missing: took its default"}},
       "1 kept as typed, 1 rewritten in the host's notation, 2 replaced by the default, 1 missing (took the default)."},
      {"thermistor",
       "4700;1;E13;2900,5;10;x;",
       {{2, "\"E13\"", "\"E24\"", "replaced by its default \"E24\" (unreadable: the series are E3, E6, E12"},
        {3, "\"2900,5\"", "\"2900\"", "replaced by its default \"2900\" (unreadable: the decimal point is '.')"},
        {5, "\"x\"", "\"x\"", "ignored: the edit form has 5 fields"}},
       "2 kept as typed, 1 rewritten in the host's notation, 2 replaced by the default, 1 ignored (beyond the edit form)."},
      {"0",
       "0.47;1;E12;",
       {{0, "\"0.47\"", "\"470m\"", "rewritten in the host's notation"},
        {2, "\"E12\"", "\"\"", "cleared: a resistance below 1 ohm is not snapped"},
        {3, "\"0\"", "\"0\"", "missing: took its default"},
        {6, "\"0\"", "\"0\"", "missing: took its default"}},
       "1 kept as typed, 1 rewritten in the host's notation, 1 cleared, 4 missing (took the default)."},
      {"potentiometer",
       "10k;0.5;E12;100;TRUE;",
       {{3, "\"100\"", "\"50\"", "replaced by its default \"50\" (out of range)"},
        {4, "\"TRUE\"", "\"false\"", "replaced by its default \"false\" (unreadable: a truth value is true or false)"}},
       ""},
      {"varistor",
       "",
       {{0, "\"10\"", "\"10\"", "missing: took its default"}, {2, "\"5\"", "\"5\"", "missing: took its default"}},
       "3 missing (took the default)."},
  };
  for (const Case& c : cases) {
    const auto run = RunKovhost({"check", "--kind", c.kind, "--values", c.values});
    // Replaced fields still end in exit code 0 here, because --strict is not given. A different
    // code stops the whole test, since the table could not be relied on.
    ASSERT_EQ(run.exitCode, 0u) << c.values << "\n" << run.err;
    for (const Slot& s : c.slots) {
      const std::string line = SlotLine(run.out, s.slot);
      // The spaces after each quoted text tie it to a table column: two must follow the typed
      // value, at least one the resulting value. The closing quotation mark keeps "4.7k" from
      // matching a longer value.
      EXPECT_NE(line.find(std::string(s.before) + "  "), std::string::npos) << c.values << " slot " << s.slot << "\n" << run.out;
      EXPECT_NE(line.find(std::string(s.after) + " "), std::string::npos) << c.values << " slot " << s.slot << "\n" << run.out;
      EXPECT_NE(line.find(s.note), std::string::npos) << c.values << " slot " << s.slot << "\n" << run.out;
    }
    if (*c.summary) {
      // The newlines on both sides demand that the summary be a complete line, so an additional
      // count at either end would fail the test.
      EXPECT_NE(run.out.find("\n" + std::string(c.summary) + "\n"), std::string::npos) << run.out;
    }
  }
}

// Every set of values runs twice, with and without --strict, so that a failure can be attributed
// to the option and not to the values themselves.
TEST(KovhostCheck, StrictFailsOnlyWhenATypedFieldWasReplaced) {
  struct Case {
    const char* values;
    DWORD exitCode;
  };
  // The cases expecting exit code 1 each hold exactly one replaced field, because the message
  // checked below says "1 field" in the singular. A case with two bad fields would need another
  // text.
  const Case cases[] = {
      {"4k7;0.25;E12;", 0},            // missing fields take their defaults: no fault
      {"4650;0.25;E12;100;1;2;3;", 0},  // snapped and rewritten: no fault
      {"4k7;-1;E12;", 1},              // the power gave way to its default
      {"4k7;0.25;E13;", 1},            // an unknown series name
      {"4k7;0.25;e12;", 0},            // a series name in another case is that series
  };
  for (const Case& c : cases) {
    const auto run = RunKovhost({"check", "--kind", "standard", "--values", c.values, "--strict"});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.values << "\n" << run.out << run.err;
    if (c.exitCode == 1) {
      EXPECT_NE(run.err.find("kovhost check: --strict: 1 field replaced by the default or cut off\n"), std::string::npos) << run.err;
    }
    // The same values must pass without the option, even those with a negative power or an unknown
    // series.
    const auto lenient = RunKovhost({"check", "--kind", "standard", "--values", c.values});
    EXPECT_EQ(lenient.exitCode, 0u) << c.values;
  }
}

}  // namespace
