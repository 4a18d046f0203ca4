// Parsing of command options. Numbers go through the host math library's notation, the same
// that the values text uses, whatever the user's locale.
#include "kovhost/arguments.h"

#include <cmath>

#include "kovhost/number_reading.h"
#include "text/number_text.h"

namespace kovhost {

namespace {

// Returns a pointer into the caller's vector, so it is valid only as long as that vector is
// unchanged; null when no name matches.
const Option* Find(const std::vector<Option>& options, const std::string& name) {
  for (const Option& option : options)
    if (name == option.name) return &option;
  return nullptr;
}

// A NaN fails whichever comparison is chosen, so even a rule without limits refuses it.
bool Allows(const ValueRule& rule, double v) {
  const bool aboveLow = rule.lowIncluded ? v >= rule.low : v > rule.low;
  const bool belowHigh = rule.highIncluded ? v <= rule.high : v < rule.high;
  return aboveLow && belowHigh;
}

std::string Limit(double v) { return text::Number(v, 15); }

}  // namespace

ValueRule WholeFrom(long low, long high) {
  ValueRule r;
  r.type = ValueRule::Type::Whole;
  r.low = static_cast<double>(low);
  r.high = static_cast<double>(high);
  return r;
}

ValueRule NumberAbove(double low, const char* meaning) {
  ValueRule r;
  r.type = ValueRule::Type::Number;
  r.low = low;
  r.lowIncluded = false;
  r.meaning = meaning;
  return r;
}

// Reuses the open lower bound and then includes the limit itself, so -273.15 passes the Celsius
// rule.
ValueRule NumberAtLeast(double low, const char* meaning) {
  ValueRule r = NumberAbove(low, meaning);
  r.lowIncluded = true;
  return r;
}

ValueRule AnyNumber() {
  ValueRule r;
  r.type = ValueRule::Type::Number;
  return r;
}

ValueRule CelsiusTemperature() { return NumberAtLeast(-273.15, "absolute zero, in °C"); }

std::string Allowed(const ValueRule& rule) {
  std::string out = rule.type == ValueRule::Type::Whole ? "a whole number" : "a number";
  // An infinite limit stands for no limit and is left out of the text: NumberAbove(0) gives "a
  // number above 0", AnyNumber just "a number".
  const bool low = std::isfinite(rule.low), high = std::isfinite(rule.high);
  if (low && high && rule.lowIncluded && rule.highIncluded)
    out += " from " + Limit(rule.low) + " to " + Limit(rule.high);
  else {
    if (low) out += (rule.lowIncluded ? " not below " : " above ") + Limit(rule.low);
    if (low && high) out += " and";
    if (high) out += (rule.highIncluded ? " not above " : " below ") + Limit(rule.high);
  }
  if (rule.meaning) out += std::string(" (") + rule.meaning + ")";
  return out;
}

// Tests run from the most basic fault to the most specific, so the message names the first that
// applies: unreadable, then not whole, then out of range.
double CheckedNumber(const std::string& subject, const std::string& text, const ValueRule& rule) {
  const std::string head = subject + ": ";
  const std::string allowed = "; allowed: " + Allowed(rule) + (rule.type == ValueRule::Type::Whole
                                                                  ? ", in engineering notation (2k = 2000)"
                                                                  : ", in engineering notation (4k7, 10m, 2e-3)");
  double v = 0;
  if (!ParseReal(text, v)) {
    std::string pointed = text;
    for (char& c : pointed)
      if (c == ',') c = '.';
    // The text with points is read only to word the hint. "4,7" is still refused, with "4.7"
    // suggested, and a text that stays unreadable gets the plain message.
    if (pointed != text && ParseReal(pointed, v))
      throw ArgumentError(head + "not a number: the decimal point is '.' (" + pointed + ")" + allowed);
    throw ArgumentError(head + "not a number" + allowed);
  }
  // Tests the value and not its spelling, so 2k passes as 2000 while 2.5 fails.
  if (rule.type == ValueRule::Type::Whole && v != std::floor(v))
    throw ArgumentError(head + "not a whole number" + allowed);
  if (!Allows(rule, v)) throw ArgumentError(head + "out of range" + allowed);
  return v;
}

bool ParseInteger(const std::string& text, long& out) {
  double v = 0;
  // The range is tested before the cast because converting a double that does not fit a long is
  // undefined. The bounds are those of a 32-bit long, and `out` keeps its old value on failure.
  if (!ParseReal(text, v) || v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) return false;
  out = static_cast<long>(v);
  return true;
}

bool ParseReal(const std::string& text, double& out) { return ReadNumber(text, out); }

Arguments::Arguments(const std::vector<std::string>& words, const std::vector<Option>& options) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // The length test also refuses a bare "--", which would leave an empty name.
    if (word.size() < 3 || word.compare(0, 2, "--") != 0)
      throw ArgumentError("unexpected argument '" + word + "'; allowed: options, each starting with --");
    std::string name = word.substr(2);
    std::optional<std::string> value;
    // Splits at the first '=' only, so --name=a=b has the value "a=b". --name= gives an empty
    // value, which still counts as given and does not take the next word.
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const Option* option = Find(options, name);
    if (!option) {
      std::string known;
      for (const Option& o : options) known += (known.empty() ? "--" : ", --") + std::string(o.name);
      throw ArgumentError("unknown option --" + name + "; allowed: " + (known.empty() ? "none" : known));
    }
    if (option->valueName == nullptr) {
      if (value) throw ArgumentError("option --" + name + " '" + *value + "': takes no value; allowed: --" + name + " alone");
      // The empty entry makes Has() true for the flag.
      values_[name] = "";
      continue;
    }
    if (!value) {
      if (i + 1 >= words.size())
        throw ArgumentError("option --" + name + " needs a value; allowed: " +
                            (option->rule.type == ValueRule::Type::Text ? std::string(option->valueName)
                                                                        : Allowed(option->rule)));
      // Takes the next word whatever it starts with, so a negative number such as -5 can follow
      // its option; advancing `i` keeps that word from being read as an option.
      value = words[++i];
    }
    // The checked number is kept beside the text so that Real and Integer need not parse again.
    // When an option is repeated, the last value replaces the earlier ones in both maps.
    if (option->rule.type != ValueRule::Type::Text)
      numbers_[name] = CheckedNumber("--" + name + " '" + *value + "'", *value, option->rule);
    values_[name] = *value;
  }
  // Runs after all words are read, so required options may come in any order.
  for (const Option& option : options)
    if (option.required && !Has(option.name))
      throw ArgumentError(std::string("--") + option.name + " is required; allowed: " + option.help);
}

std::optional<std::string> Arguments::Text(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Arguments::TextOr(const std::string& name, const std::string& fallback) const {
  return Text(name).value_or(fallback);
}

// Goes through the stored double, which holds every 32-bit integer exactly. The cast drops any
// fraction, so the option should be declared with a Whole rule whose limits fit a long.
long Arguments::Integer(const std::string& name, long fallback) const {
  return static_cast<long>(Real(name, static_cast<double>(fallback)));
}

// The fallback is returned as it is, without being tested against the option's rule.
double Arguments::Real(const std::string& name, double fallback) const {
  if (!Has(name)) return fallback;
  const auto it = numbers_.find(name);
  // Reached when an option was given but declared as text or as a flag: a mistake in the command's
  // option table, not in the user's input, hence not an ArgumentError.
  if (it == numbers_.end()) throw std::logic_error("--" + name + " is declared without a number rule");
  return it->second;
}

std::string OptionUsage(const std::vector<Option>& options) {
  std::string out;
  for (const Option& option : options) {
    std::string left = std::string("  --") + option.name;
    if (option.valueName) left += std::string(" ") + option.valueName;
    // Help texts start at column 24; a longer left part gets two spaces instead, so the two never
    // run together.
    if (left.size() < 24) left.resize(24, ' ');
    else left += "  ";
    out += left + option.help + "\n";
  }
  return out;
}

}  // namespace kovhost
