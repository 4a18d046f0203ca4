// kovhost run's source shapes: their command-line form and the engine's waveform of each.
#include "kovhost/run_source.h"

#include <vector>

#include "kovhost/arguments.h"
#include "text/number_text.h"

namespace kovhost {

circuit::Waveform RunSource::Waveform() const {
  circuit::Waveform w;
  switch (shape) {
    case Shape::Dc:
      w.dc = low, w.hasDc = true;
      break;
    case Shape::Ramp:
      w.shape = circuit::Waveform::Shape::Pwl;
      // Pairs of time and level: (0, low), then (duration, high).
      w.numbers = {0, low, duration, high};
      break;
    case Shape::Pulse:
      // Rise and fall of 0 are instant here: the engine's defaults for them (one step) are
      // filled in only for a netlist's PULSE.
      w.shape = circuit::Waveform::Shape::Pulse;
      // In the order of a SPICE PULSE: both levels, delay, rise, fall, width, period.
      w.numbers = {low, high, start, 0, 0, duration, 0};
      // One flag per number, all set, so that the zeros count as given values.
      w.given.assign(w.numbers.size(), true);
      break;
  }
  return w;
}

std::string RunSource::Describe() const {
  switch (shape) {
    case Shape::Dc:
      return "DC " + text::Number(low) + " V";
    case Shape::Ramp:
      return "ramp " + text::Number(low) + " V to " + text::Number(high) + " V over " + text::Number(duration) + " s";
    case Shape::Pulse:
      return "pulse " + text::Number(low) + " V / " + text::Number(high) + " V from " + text::Number(start) +
             " s for " + text::Number(duration) + " s";
  }
  // Reached only by a value outside the enumeration; each shape returns above.
  return "";
}

// Splits the text at its colons, picks the shape by its first part, checks the number of parts,
// then reads each number under the rule for its place. The count is checked before rules and names
// are indexed, since both have one entry per expected number.
RunSource ParseSource(const std::string& text) {
  std::vector<std::string> parts;
  size_t from = 0;
  // Empty fields are kept, so "dc:" gives "dc" and "" and passes the count; its empty number is
  // left to CheckedNumber. A text without a colon still gives one part, so parts[0] exists.
  for (;;) {
    const size_t colon = text.find(':', from);
    parts.push_back(text.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  std::string shape = parts[0];  // DC:5 as dc:5, as the description writes it
  // Only ASCII letters change, whatever the locale; messages still quote the text as typed.
  for (char& c : shape)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Counts the shape's name as well as its numbers; 0 marks an unknown shape. "pulse:0:5:1" has 4
  // parts instead of 5 and is reported as having 3 numbers.
  const size_t wanted = shape == "dc" ? 2 : shape == "ramp" ? 4 : shape == "pulse" ? 5 : 0;
  const std::string head = "--source '" + text + "'";
  const std::string forms = "; allowed: dc:V, ramp:V0:V1:T or pulse:V0:V1:START:WIDTH (volts and seconds)";
  if (wanted == 0) throw ArgumentError(head + ": unknown source" + forms);
  if (parts.size() != wanted)
    throw ArgumentError(head + ": has " + std::to_string(parts.size() - 1) + " numbers" + forms);
  // Levels may be any number; a ramp's time and a pulse's width run forward, a pulse starts
  // at t = 0 or later.
  const ValueRule level = AnyNumber(), start = NumberAtLeast(0, "a time in seconds"),
                  span = NumberAbove(0, "a time in seconds");
  // The last arm is the pulse, as unknown shapes have already thrown. The pointers refer to the
  // locals above, so the list must not outlive them. Its order must match the names below and the
  // fields filled at the end.
  const std::vector<const ValueRule*> rules = shape == "dc"     ? std::vector<const ValueRule*>{&level}
                                              : shape == "ramp" ? std::vector<const ValueRule*>{&level, &level, &span}
                                                                : std::vector<const ValueRule*>{&level, &level, &start, &span};
  const std::vector<const char*> names = shape == "dc"     ? std::vector<const char*>{"V"}
                                          : shape == "ramp" ? std::vector<const char*>{"V0", "V1", "T"}
                                                            : std::vector<const char*>{"V0", "V1", "START", "WIDTH"};
  // Indexed like parts, so n[0], the place of the shape's name, stays unused.
  std::vector<double> n(parts.size(), 0.0);
  // Rule and name sit one place lower than the part: in "ramp:0:5:2", part 3 is "2", named T and
  // checked by span.
  for (size_t i = 1; i < parts.size(); ++i)
    n[i] = CheckedNumber(head + ": " + names[i - 1] + " '" + parts[i] + "'", parts[i], *rules[i - 1]);
  // Fields the shape does not use keep their default of 0.
  RunSource w;
  if (shape == "dc") {
    w.shape = RunSource::Shape::Dc;
    w.low = n[1];
  } else if (shape == "ramp") {
    w.shape = RunSource::Shape::Ramp;
    w.low = n[1], w.high = n[2], w.duration = n[3];
  } else {
    w.shape = RunSource::Shape::Pulse;
    w.low = n[1], w.high = n[2], w.start = n[3], w.duration = n[4];
  }
  return w;
}

}  // namespace kovhost
