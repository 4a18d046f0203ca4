// The command line: a command name, then options written --name VALUE or --name=VALUE, and
// flags written --name. Each command states which options it knows and, for a numeric option,
// what values it allows; every value is checked against that while the line is read.
#pragma once

#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kovhost {

// What a numeric option allows: a number (or a whole number) in engineering notation between
// two limits, each limit included or not. `meaning` names a limit's physical reason, shown
// when a value passes it ("a temperature not below absolute zero").
struct ValueRule {
  enum class Type { Text, Number, Whole } type = Type::Text;
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool lowIncluded = true;
  bool highIncluded = true;
  const char* meaning = nullptr;
};
ValueRule WholeFrom(long low, long high);
ValueRule NumberAbove(double low, const char* meaning = nullptr);   // low itself excluded
ValueRule NumberAtLeast(double low, const char* meaning = nullptr);
ValueRule AnyNumber();
ValueRule CelsiusTemperature();  // in °C, not below absolute zero (-273.15)

struct Option {
  const char* name;       // without the leading dashes
  const char* valueName;  // shown in the usage; null for a flag
  const char* help;
  ValueRule rule = {};
  bool required = false;  // the command cannot run without it
};
// A required option whose value is text, such as --kind.
inline Option Required(const char* name, const char* valueName, const char* help) {
  return {name, valueName, help, {}, true};
}

// A fault of the command line. The text names the option, the value and what is allowed,
// in one line.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Arguments {
 public:
  // `words` are the arguments after the command name. Throws ArgumentError for an unknown
  // option, a missing value, a stray word, a value its rule does not allow, or a required
  // option left out.
  Arguments(const std::vector<std::string>& words, const std::vector<Option>& options);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::optional<std::string> Text(const std::string& name) const;
  std::string TextOr(const std::string& name, const std::string& fallback) const;

  // The value of an option declared with a number rule, as checked against it while the
  // line was read; `fallback` when the option is absent.
  long Integer(const std::string& name, long fallback) const;
  double Real(const std::string& name, double fallback) const;

 private:
  std::map<std::string, std::string> values_;
  std::map<std::string, double> numbers_;  // of the options with a number rule
};

// Whole-text reads in engineering notation (4k7, 10m, 2e-3) through the host math library;
// false when the text is no number (or, for ParseInteger, no whole number in a long).
bool ParseInteger(const std::string& text, long& out);
bool ParseReal(const std::string& text, double& out);

// The value of `text` under `rule`; throws ArgumentError "SUBJECT: out of range; allowed: ..."
// (or "not a number", "not a whole number"), where the subject names the option and the value.
double CheckedNumber(const std::string& subject, const std::string& text, const ValueRule& rule);
// "a number above 0" and the like, for messages and the usage.
std::string Allowed(const ValueRule& rule);

// The usage lines of a command's options.
std::string OptionUsage(const std::vector<Option>& options);

}  // namespace kovhost
