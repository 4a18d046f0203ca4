// Parsing of command options; numbers are read in the C locale, whatever the user's locale.
#include "kovhost/arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kovhost {

namespace {

const OptionSpec* Find(const std::vector<OptionSpec>& options, const std::string& name) {
  for (const OptionSpec& option : options)
    if (name == option.name) return &option;
  return nullptr;
}

}  // namespace

bool ParseInteger(const std::string& text, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size()) return false;
  out = v;
  return true;
}

bool ParseReal(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

Arguments::Arguments(const std::vector<std::string>& words, const std::vector<OptionSpec>& options) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.size() < 3 || word.compare(0, 2, "--") != 0)
      throw ArgumentError("unexpected argument '" + word + "' (options start with --)");
    std::string name = word.substr(2);
    std::optional<std::string> value;
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const OptionSpec* option = Find(options, name);
    if (!option) throw ArgumentError("unknown option --" + name);
    if (option->valueName == nullptr) {
      if (value) throw ArgumentError("option --" + name + " takes no value");
      values_[name] = "";
      continue;
    }
    if (!value) {
      if (i + 1 >= words.size())
        throw ArgumentError("option --" + name + " needs a value (" + option->valueName + ")");
      value = words[++i];
    }
    values_[name] = *value;
  }
}

std::optional<std::string> Arguments::Text(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Arguments::TextOr(const std::string& name, const std::string& fallback) const {
  return Text(name).value_or(fallback);
}

long Arguments::Integer(const std::string& name, long fallback, long low, long high) const {
  const auto text = Text(name);
  if (!text) return fallback;
  long v = 0;
  if (!ParseInteger(*text, v))
    throw ArgumentError("option --" + name + ": '" + *text + "' is not a whole number");
  if (v < low || v > high)
    throw ArgumentError("option --" + name + ": " + *text + " is outside " + std::to_string(low) +
                        " to " + std::to_string(high));
  return v;
}

double Arguments::Real(const std::string& name, double fallback) const {
  const auto text = Text(name);
  if (!text) return fallback;
  double v = 0;
  if (!ParseReal(*text, v)) throw ArgumentError("option --" + name + ": '" + *text + "' is not a number");
  return v;
}

std::string OptionUsage(const std::vector<OptionSpec>& options) {
  std::string out;
  for (const OptionSpec& option : options) {
    std::string left = std::string("  --") + option.name;
    if (option.valueName) left += std::string(" ") + option.valueName;
    if (left.size() < 24) left.resize(24, ' ');
    else left += "  ";
    out += left + option.help + "\n";
  }
  return out;
}

}  // namespace kovhost
