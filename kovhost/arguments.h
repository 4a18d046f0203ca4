// The command line: a command name, then options written --name VALUE or --name=VALUE, and
// flags written --name. Each command states which options it knows.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kovhost {

struct OptionSpec {
  const char* name;       // without the leading dashes
  const char* valueName;  // shown in the usage; null for a flag
  const char* help;
};

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Arguments {
 public:
  // `words` are the arguments after the command name. Throws ArgumentError for an unknown
  // option, a missing value or a stray word.
  Arguments(const std::vector<std::string>& words, const std::vector<OptionSpec>& options);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::optional<std::string> Text(const std::string& name) const;
  std::string TextOr(const std::string& name, const std::string& fallback) const;

  // Numbers: the whole text must be read; the range is checked. Throw ArgumentError.
  long Integer(const std::string& name, long fallback, long low, long high) const;
  double Real(const std::string& name, double fallback) const;

 private:
  std::map<std::string, std::string> values_;
};

// Whole-text parses for option values and the pieces of a source; false when not a number.
bool ParseInteger(const std::string& text, long& out);
bool ParseReal(const std::string& text, double& out);

// The usage lines of a command's options.
std::string OptionUsage(const std::vector<OptionSpec>& options);

}  // namespace kovhost
