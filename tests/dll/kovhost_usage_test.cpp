// kovhost's command line as a script meets it: no arguments and bad arguments give a clear
// message, the usage and exit code 2; help gives the usage and 0.
#include <gtest/gtest.h>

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

TEST(KovhostUsage, BadArgumentsNameTheFaultAndShowTheUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
    const char* usage;
  };
  const Case cases[] = {
      {{"frobnicate"}, "unknown command 'frobnicate'", "usage: kovhost COMMAND"},
      {{"catalogue", "--bogus"}, "unknown option --bogus", "usage: kovhost catalogue"},
      {{"catalogue", "--lang", "xx"}, "unknown language 'xx'", "usage: kovhost catalogue"},
      {{"catalogue", "--lang"}, "option --lang needs a value", "usage: kovhost catalogue"},
      {{"catalogue", "stray"}, "unexpected argument 'stray'", "usage: kovhost catalogue"},
      {{"check", "--kind", "0"}, "--values is required", "usage: kovhost check"},
      {{"check", "--kind", "resistor", "--values", "1k;"}, "unknown kind 'resistor'", "usage: kovhost check"},
      {{"elements"}, "--kind is required", "usage: kovhost elements"},
      {{"run", "--kind", "9"}, "unknown kind '9'", "usage: kovhost run"},
      {{"run", "--kind", "variable"}, "chain elements", "usage: kovhost run"},
      {{"run", "--kind", "0", "--dt", "-1"}, "--dt must be above 0", "usage: kovhost run"},
      {{"run", "--kind", "0", "--steps", "1.5"}, "'1.5' is not a whole number", "usage: kovhost run"},
      {{"run", "--kind", "0", "--steps", "0"}, "outside 1 to", "usage: kovhost run"},
      {{"run", "--kind", "0", "--source", "square:1"}, "unknown source 'square:1'", "usage: kovhost run"},
      {{"run", "--kind", "0", "--source", "ramp:0:5"}, "has 2 numbers", "usage: kovhost run"},
      {{"run", "--kind", "0", "--source", "dc:ten"}, "'ten' is not a number", "usage: kovhost run"},
      {{"run", "--kind", "0", "--csv-sep", "|"}, "--csv-sep takes , ; or tab", "usage: kovhost run"},
      {{"pictures", "--scale", "0"}, "outside 1 to 64", "usage: kovhost pictures"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    const auto run = RunKovhost(c.args);
    EXPECT_EQ(run.exitCode, kUsageExit) << joined;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << joined << "\n" << run.err;
    EXPECT_NE(run.err.find(c.usage), std::string::npos) << joined << "\n" << run.err;
  }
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
