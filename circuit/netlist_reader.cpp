// The netlist reader: lines into tokens (with their positions), tokens into elements,
// analyses and probes. It stops at the first fault, which it places by line and column.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>

#include "circuit/instance_numbers.h"
#include "circuit/netlist.h"
#include "circuit/spice_number.h"
#include "circuit/text_position.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace circuit {

namespace {
std::string Formatted(const std::string& file, const Diagnostic& d, const char* level) {
  return file + ":" + std::to_string(d.at.line) + ":" + std::to_string(d.at.column) + ": " + level + ": " + d.what;
}
}  // namespace

std::string FormatDiagnostic(const std::string& file, const Diagnostic& d) { return Formatted(file, d, "error"); }
std::string FormatNote(const std::string& file, const Diagnostic& d) { return Formatted(file, d, "note"); }

namespace {

// The index is the kind's number, so the order matters: "thermistor" is at 3 and means kind 3.
// KindFromName and KindLabel both write the count 6 out by hand, and the digit test ends at '5'; a
// new name has to change these too.
const char* const kKindNames[] = {"standard", "variable", "potentiometer", "thermistor", "varistor", "time"};

// Keeping quoted text apart from words lets Reader::Word refuse it, so a number or a node name
// written in quotes is a fault. The position of a quoted text is that of its opening quote.
struct Token {
  enum class Type { Word, Open, Close, Equals, Text } type;
  std::string text;  // a word as written; a quoted text without its quotes
  Position at;
};

// A fault found while reading: thrown to the top of ReadNetlist, which returns it.
struct Fault {
  Diagnostic d;
};
// Each quoted piece of a message, as QuotedPiece cuts it.
std::string ShortQuotes(const std::string& what) {
  // Quotes are taken in pairs: in "unknown probe 'q'" the opening one is at 14 and the closing one
  // at 16, so the search goes on from 17. A quote without a partner, such as the apostrophe in
  // "the waveform's numbers", ends the loop and the rest is copied unchanged.
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t open = what.find('\'', from);
    const size_t close = open == std::string::npos ? open : what.find('\'', open + 1);
    if (close == std::string::npos) return out + what.substr(from);
    out += what.substr(from, open + 1 - from);
    out += QuotedPiece(std::string_view(what).substr(open + 1, close - open - 1));
    out += '\'';
    from = close + 1;
  }
}

// Faults of the reader are raised here, so their messages all pass through ShortQuotes. The throw
// unwinds to ReadNetlist, or to ReadsAsElement when the title is being tried as an element.
[[noreturn]] void Fail(Position at, const std::string& what) { throw Fault{{at, ShortQuotes(what)}}; }

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which the bytes of UTF-8 sequences can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A comma counts as a blank, so "v(a,b)" and "v(a b)" give the same tokens and ReadProbes never
// sees the comma.
bool Separator(char c) { return c == ' ' || c == '\t' || c == ','; }
// These end a word even without a blank before them, so "kind=3" is three tokens. '$' and the
// single quote are left out: inside a word they are part of it, and only at its start do they mean
// something else.
bool Special(char c) { return c == '(' || c == ')' || c == '=' || c == ';' || c == '"'; }

// The tokens of one physical line, from byte `from` on; `line` counts from 1.
void Tokenize(std::string_view text, size_t from, int line, std::vector<Token>& out) {
  // Positions count characters while the scan goes by bytes, so a continuation line first counts
  // the characters before `from`.
  int column = 1 + CharactersBefore(text, from);
  size_t i = from;
  // Moves the byte index and the column together. The column must be updated first, as it counts
  // the characters between the old index and the new one.
  const auto advance = [&](size_t to) {
    column += CharactersBefore(text.substr(i), to - i);
    i = to;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (Separator(c)) {
      advance(i + 1);
      continue;
    }
    const Position at{line, column};
    // A comment to the end of the line: ';' anywhere, '$' at the start of a word, as ngspice
    // reads them.
    if (c == ';' || c == '$') return;
    if (c == '(' || c == ')' || c == '=') {
      out.push_back({c == '(' ? Token::Type::Open : c == ')' ? Token::Type::Close : Token::Type::Equals, std::string(1, c), at});
      advance(i + 1);
      continue;
    }
    // A text in double quotes, or in single quotes as SPICE writes them: the same text.
    if (c == '"' || c == '\'') {
      // Only the same quote character closes the text, so double quotes may stand inside single
      // ones and the other way round. The search stays within this line; a '+' line cannot carry a
      // quoted text on.
      const size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos)
        Fail(at, std::string("a quoted text without its end (expected a closing '") + c + "' on the same line)");
      out.push_back({Token::Type::Text, std::string(text.substr(i + 1, close - i - 1)), at});
      advance(close + 1);
      continue;
    }
    // The character at i is neither a separator nor special here, so the word has at least one
    // byte. That keeps the outer loop moving and lets later code read text[0] of a Word token.
    size_t end = i;
    while (end < text.size() && !Separator(text[end]) && !Special(text[end])) ++end;
    out.push_back({Token::Type::Word, std::string(text.substr(i, end - i)), at});
    advance(end);
  }
}

// One logical line: a line and its '+' continuations.
using Statement = std::vector<Token>;

// A cursor over the tokens of one statement. It keeps a reference, and the tokens it hands out are
// references too, so the statement must outlive the reader and stay unchanged. The statement must
// not be empty, since EndPosition looks at its last token.
class Reader {
 public:
  explicit Reader(const Statement& s) : s_(s) {}
  bool AtEnd() const { return i_ >= s_.size(); }
  const Token& Peek() const { return s_[i_]; }
  Position Where() const { return AtEnd() ? EndPosition() : s_[i_].at; }
  // The place just after the last token, where something missing is reported. A word "1k" at
  // column 9 gives column 11; a quoted text adds 2 for the quotes that its token does not hold.
  Position EndPosition() const {
    const Token& last = s_.back();
    return {last.at.line, last.at.column + static_cast<int>(CharactersBefore(last.text, last.text.size())) +
                              (last.type == Token::Type::Text ? 2 : 0)};
  }
  const Token& Take(const char* expected) {
    // Running out of tokens becomes a fault at the end of the line. Word and Number go through
    // here, so callers can ask for the next item without testing AtEnd first.
    if (AtEnd()) Fail(Where(), std::string("the line ends early (expected ") + expected + ")");
    return s_[i_++];
  }
  const Token& Word(const char* expected) {
    const Token& t = Take(expected);
    if (t.type != Token::Type::Word) Fail(t.at, "unexpected '" + t.text + "' (expected " + expected + ")");
    return t;
  }
  double Number(const char* expected) {
    const Token& t = Word(expected);
    double v = 0;
    if (!ReadSpiceNumber(t.text, v)) Fail(t.at, "'" + t.text + "' is no number (expected " + expected + ")");
    return v;
  }
  // On a mismatch nothing is consumed, so the caller can still report Where() as the place at
  // which the token was expected.
  bool TakeIf(Token::Type type) {
    if (AtEnd() || s_[i_].type != type) return false;
    ++i_;
    return true;
  }
  void End() {
    if (!AtEnd()) Fail(Peek().at, "unexpected '" + Peek().text + "' (expected the end of the line)");
  }

 private:
  const Statement& s_;
  size_t i_ = 0;
};

NodeRef Node(Reader& r) {
  const Token& t = r.Word("a node name");
  std::string name = Lower(t.text);
  // Both spellings of ground become "0" here, after lowering, so later code has one name to
  // compare: "GND", "gnd" and "0" are the same node.
  if (name == "gnd") name = "0";
  return {name, t.at};
}

using Notes = std::vector<Diagnostic>;

// Reads DC, AC and waveform parts in any order until the line ends, so the caller needs no End()
// afterwards.
void ReadSource(Reader& r, const std::string& name, Waveform& w, Notes& notes) {
  if (r.AtEnd()) Fail(r.Where(), "the line ends early (expected a DC value or PULSE, SIN or PWL)");
  // The AC note is held back until the whole line is read, because its ending depends on whether a
  // DC value was found, and that may come after the AC part.
  Diagnostic ac;
  while (!r.AtEnd()) {
    const Token& t = r.Word("a DC value or PULSE, SIN or PWL");
    const std::string word = Lower(t.text);
    double v = 0;
    if (word == "dc") {
      w.dc = r.Number("the DC value"), w.hasDc = true;
    } else if (word == "ac") {
      // An AC analysis's magnitude and phase: read and set aside, as there is no .ac here.
      std::string value = r.Word("the AC magnitude").text;
      double ignored = 0;
      if (!ReadSpiceNumber(value, ignored)) Fail(t.at, "'AC " + value + "' has no magnitude (expected AC and a number)");
      // A number right after the magnitude is taken as the phase, not as a DC value. In "AC 1 0 5"
      // the 0 is the phase and the 5 becomes the DC value; in "AC 1 5" the 5 is the phase.
      if (!r.AtEnd() && r.Peek().type == Token::Type::Word && ReadSpiceNumber(r.Peek().text, ignored))
        value += " " + r.Take("the AC phase").text;
      ac = {t.at, "'" + name + "': 'AC " + value + "' is for an AC analysis, which is not run here (there is no .ac); "};
    } else if (ReadSpiceNumber(t.text, v)) {
      if (w.hasDc) Fail(t.at, "a second DC value '" + t.text + "' (expected PULSE, SIN or PWL)");
      w.dc = v, w.hasDc = true;
    } else if (word == "pulse" || word == "sin" || word == "pwl") {
      // Shape::Dc stands for "no waveform read yet" here, which is how a second PULSE, SIN or PWL
      // on the line is noticed.
      if (w.shape != Waveform::Shape::Dc) Fail(t.at, "a second waveform '" + t.text + "' (expected one per source)");
      w.shape = word == "pulse" ? Waveform::Shape::Pulse : word == "sin" ? Waveform::Shape::Sine : Waveform::Shape::Pwl;
      const bool paren = r.TakeIf(Token::Type::Open);
      // The parentheses are optional. Without them every token up to the end of the line must be a
      // number, so a DC or AC part can follow a waveform only when its numbers are in parentheses.
      while (!r.AtEnd() && !(paren && r.Peek().type == Token::Type::Close)) {
        w.numbers.push_back(r.Number("a number of the waveform"));
        w.given.push_back(true);
      }
      if (paren && !r.TakeIf(Token::Type::Close)) Fail(r.Where(), "the line ends early (expected ')' after the waveform's numbers)");
      const size_t n = w.numbers.size();
      const size_t least = 2;
      // PWL has no upper limit, but its count must be even: pwl(0 0 1m) has 3 numbers and is
      // refused, as the last time has no value.
      const size_t most = w.shape == Waveform::Shape::Pulse ? 7 : w.shape == Waveform::Shape::Sine ? 6 : SIZE_MAX;
      if (n < least || n > most || (w.shape == Waveform::Shape::Pwl && n % 2))
        Fail(t.at, text::Counted(static_cast<long>(n), "number", "numbers") + " in " + word +
                       (w.shape == Waveform::Shape::Pulse ? " (expected 2 to 7: v1 v2 td tr tf pw per)"
                        : w.shape == Waveform::Shape::Sine ? " (expected 2 to 6: vo va freq td theta phase)"
                                                           : " (expected pairs of time and value)"));
      // Times are at the even indices, so each is compared with the one two places before. Equal
      // times pass: pwl(0 0 1m 0 1m 5) has the times 0, 1m, 1m and describes a jump at 1m.
      if (w.shape == Waveform::Shape::Pwl)
        for (size_t k = 2; k < n; k += 2)
          if (w.numbers[k] < w.numbers[k - 2]) Fail(t.at, "pwl times go backwards (expected times that do not fall)");
    } else {
      Fail(t.at, "unknown source value '" + t.text + "' (expected a DC value, DC, PULSE, SIN or PWL)");
    }
  }
  if (ac.what.empty()) return;
  ac.what += w.hasDc ? "the DC value " + text::Number(w.dc) + " stands" : "the source is what the rest of its line says";
  notes.push_back(ac);
}

// Collects nodes up to the word kovrim, in any case, and then key=value pairs up to the end of the
// line. A node therefore cannot have that name.
void ReadInstance(Reader& r, NetElement& e) {
  while (true) {
    if (r.AtEnd()) Fail(r.Where(), "the line ends early (expected the nodes, then 'kovrim' and kind=)");
    if (r.Peek().type == Token::Type::Word && Lower(r.Peek().text) == "kovrim") break;
    if (r.Peek().type != Token::Type::Word) Fail(r.Peek().at, "unexpected '" + r.Peek().text + "' (expected a node name or 'kovrim')");
    e.nodes.push_back(Node(r));
  }
  // Kept for the message about a missing kind, which has no token of its own to point at.
  const Position model = r.Word("kovrim").at;
  bool hasKind = false, hasValues = false;
  while (!r.AtEnd()) {
    const Token& key = r.Word("kind=, values=, temp= or number=");
    const std::string name = Lower(key.text);
    // The key is checked before its '=' is looked for, so a misspelt option is reported by name
    // and not as one without a value.
    if (name != "kind" && name != "values" && name != "temp" && name != "number")
      Fail(key.at, "unknown option '" + key.text + "' (expected kind=, values=, temp= or number=)");
    if (!r.TakeIf(Token::Type::Equals)) Fail(r.Where(), "'" + key.text + "' without a value (expected " + name + "=...)");
    const Token& value = r.Take("the value");
    if (name == "kind") {
      // The condition also stores the kind: KindFromName gives -1 for an unknown name, which fails
      // here, so reading goes on only with 0 to 5. "kind=thermistor" and "kind=3" both store 3.
      if (value.type != Token::Type::Word || (e.kind = KindFromName(value.text)) < 0)
        Fail(value.at, "unknown kind '" + value.text +
                           "' (expected 0 to 5 or standard, variable, potentiometer, thermistor, varistor, time)");
      e.kindAt = value.at, hasKind = true;
    } else if (name == "values") {
      if (value.type != Token::Type::Text) Fail(value.at, "values without quotes (expected values=\"...;...;\")");
      if (hasValues) Fail(key.at, "a second values= (expected one)");
      // One column further than the token, to step over the opening quote, so that a place inside
      // the values can be counted from their first character.
      e.values = text::FromUtf8(value.text), e.valuesAt = {value.at.line, value.at.column + 1}, hasValues = true;
    } else if (name == "number") {
      double n = 0;
      // The comparison with floor refuses fractions (1.5 against 1), and the range is checked
      // before the value is cast to int below.
      if (value.type != Token::Type::Word || !ReadSpiceNumber(value.text, n) || n != std::floor(n) || n < 1 ||
          n > kMostInstanceNumber)
        Fail(value.at, "number '" + value.text + "' is no instance number (expected a whole number from 1 to 65535)");
      e.number = static_cast<int>(n), e.hasNumber = true, e.numberAt = value.at;
    } else {
      double t = 0;
      if (value.type != Token::Type::Word || !ReadSpiceNumber(value.text, t) || t < -273.15)
        Fail(value.at, "temp '" + value.text + "' is no temperature (expected a number of °C not below -273.15)");
      // The flag tells a written temp=0 from no temp= at all, since e.temp is 0 in both cases.
      e.temp = t, e.hasTemp = true;
    }
  }
  if (!hasKind) Fail(model, "the instance '" + e.name + "' has no kind (expected kind=0 to 5 after 'kovrim')");
}

// The first letter of the name decides the type and with it the rest of the line. ReadStatement
// uses this for real elements and ReadsAsElement only to try the title, so it writes to nothing
// but its arguments.
void ReadElement(Reader& r, const Token& head, NetElement& e, Notes& notes) {
  e.name = Lower(head.text);
  e.at = head.at;
  switch (e.name[0]) {
    case 'r': e.type = NetElement::Type::Resistor; break;
    case 'c': e.type = NetElement::Type::Capacitor; break;
    case 'l': e.type = NetElement::Type::Inductor; break;
    case 'v': e.type = NetElement::Type::VoltageSource; break;
    case 'i': e.type = NetElement::Type::CurrentSource; break;
    case 'x': e.type = NetElement::Type::Instance; break;
    default:
      Fail(head.at, "unknown element '" + head.text + "' (expected a line starting with V, I, R, C, L, X, '.', '*' or '+')");
  }
  if (e.name.size() < 2) Fail(head.at, "the element '" + head.text + "' has no name after its letter (expected " + head.text + "1 or the like)");
  if (e.type == NetElement::Type::Instance) return ReadInstance(r, e);
  e.nodes.push_back(Node(r));
  e.nodes.push_back(Node(r));
  if (e.type == NetElement::Type::VoltageSource || e.type == NetElement::Type::CurrentSource) return ReadSource(r, e.name, e.source, notes);
  // Taken before the number is read, because reading moves the cursor on and the faults below must
  // point at the value.
  const Position at = r.Where();
  e.value = r.Number(e.type == NetElement::Type::Resistor ? "the resistance" : e.type == NetElement::Type::Capacitor ? "the capacitance" : "the inductance");
  // Only zero is refused for a resistor, so a negative resistance is accepted; capacitors and
  // inductors must be above 0.
  if (e.type == NetElement::Type::Resistor && e.value == 0) Fail(at, "a resistance of 0 (expected a value other than 0; use a 0 V source for a short)");
  if (e.type != NetElement::Type::Resistor && !(e.value > 0)) Fail(at, "'" + e.name + "' needs a value above 0 (expected a positive number)");
  // Needed for R, C and L, which stop after one value. The source and instance readers run to the
  // end of the line by themselves.
  r.End();
}

void ReadProbes(Reader& r, Netlist& n) {
  if (r.AtEnd()) Fail(r.Where(), "an empty .probe (expected v(node), i(element), t(x), p(x) or r(element))");
  while (!r.AtEnd()) {
    const Token& t = r.Word("v(node), i(element), t(x), p(x) or r(element)");
    const std::string word = Lower(t.text);
    Probe p;
    p.at = t.at;
    static const std::map<std::string, Probe::Type> types = {{"v", Probe::Type::Voltage}, {"i", Probe::Type::Current},
                                                              {"t", Probe::Type::Temperature}, {"p", Probe::Type::Power},
                                                              {"r", Probe::Type::Resistance}};
    const auto found = types.find(word);
    if (found == types.end()) Fail(t.at, "unknown probe '" + t.text + "' (expected v(node), i(element), t(x), p(x) or r(element))");
    p.type = found->second;
    if (!r.TakeIf(Token::Type::Open)) Fail(r.Where(), "'" + t.text + "' without '(' (expected " + word + "(name))");
    p.a = Lower(r.Word("a name").text);
    // A second name is looked for only in a voltage probe. Its comma is already gone, so a word
    // before the ')' is the second node; for the other types that word leads to the fault about
    // the missing ')'.
    if (p.type == Probe::Type::Voltage && !r.AtEnd() && r.Peek().type == Token::Type::Word) p.b = Lower(r.Word("a node").text);
    if (!r.TakeIf(Token::Type::Close)) Fail(r.Where(), "the probe has no ')' (expected " + word + "(name))");
    for (std::string* node : {&p.a, &p.b})
      if (p.type == Probe::Type::Voltage && *node == "gnd") *node = "0";
    // Built from the parts after gnd was replaced, so "V( Out , GND )" is headed "v(out,0)".
    p.heading = word + "(" + p.a + (p.b.empty() ? "" : "," + p.b) + ")";
    n.probes.push_back(p);
  }
}

// Allows one analysis per netlist, with type None meaning none so far. It runs before the
// parameters are read, so a second analysis is reported at its command word.
void SetAnalysis(Netlist& n, const Token& head, Analysis::Type type) {
  if (n.analysis.type != Analysis::Type::None)
    Fail(head.at, "a second analysis '" + head.text + "' (expected one of .op, .dc or .tran, line " +
                      std::to_string(n.analysis.at.line) + " has one)");
  n.analysis.type = type;
  n.analysis.at = head.at;
}

// .tran tstep tstop [tstart [tmax]] [fixed]
void ReadTran(Reader& r, Analysis& a) {
  const Position at = r.Where();
  a.dt = r.Number("the time step");
  // Written as "not above 0" and not as "<= 0", so that a NaN would be refused too.
  if (!(a.dt > 0)) Fail(at, "a time step not above 0 (expected dt > 0)");
  const Position stopAt = r.Where();
  a.tstop = r.Number("the stop time");
  if (!(a.tstop > 0)) Fail(stopAt, "a stop time not above 0 (expected tstop > 0)");
  if (a.tstop < a.dt)
    Fail(stopAt, "a stop time below the time step (expected .tran tstep tstop with tstop not below tstep)");
  // The optional numbers go by place: the first is tstart, the second tmax. To give tmax one must
  // write tstart as well, as in ".tran 1u 1m 0 5u fixed"; `fixed` may come after either number or
  // right after tstop.
  double* const optional[] = {&a.tstart, &a.tmax};
  for (size_t k = 0; k < 2 && !r.AtEnd() && Lower(r.Peek().text) != "fixed"; ++k) {
    const Position numberAt = r.Where();
    *optional[k] = r.Number(k == 0 ? "the start of the rows, fixed or the end of the line" : "tmax, fixed or the end of the line");
    if (k == 0 && !(a.tstart >= 0 && a.tstart < a.tstop))
      Fail(numberAt, "a start of the rows outside the run (expected 0 <= tstart < tstop)");
    if (k == 1 && !(a.tmax > 0)) Fail(numberAt, "a largest step not above 0 (expected tmax > 0)");
  }
  if (!r.AtEnd()) {
    const Token& word = r.Word("fixed or the end of the line");
    if (Lower(word.text) != "fixed") Fail(word.at, "unexpected '" + word.text + "' (expected fixed or the end of the line)");
    a.fixed = true;
  }
  // Bounds the number of print steps between tstart and tstop. A run of 1 s with a step of 1n
  // would need 10^9 and is refused.
  if ((a.tstop - a.tstart) / a.dt > 1e8) Fail(stopAt, "more than 10^8 steps (expected a larger time step)");
}

// .options method=trap|euler and the step control's tolerances.
void ReadOptions(Reader& r, Netlist& n) {
  static const char* const kExpected = "method=trap|euler, reltol, abstol, vntol, chgtol, trtol or tempstep";
  if (r.AtEnd()) Fail(r.Where(), std::string("an empty .options (expected ") + kExpected + ")");
  StepTolerances& t = n.tolerances;
  // Not static, unlike the table in ReadProbes, because its pointers lead into this netlist's
  // tolerances. Each value is written there directly, and options that are not given keep their
  // defaults.
  const std::map<std::string, double*> numbers = {{"reltol", &t.reltol}, {"abstol", &t.abstol}, {"vntol", &t.vntol},
                                                   {"chgtol", &t.chgtol}, {"trtol", &t.trtol}, {"tempstep", &t.tempstep}};
  while (!r.AtEnd()) {
    const Token& key = r.Word(kExpected);
    const std::string name = Lower(key.text);
    const auto number = numbers.find(name);
    if (name != "method" && number == numbers.end())
      Fail(key.at, "unknown option '" + key.text + "' (expected " + kExpected + ")");
    if (!r.TakeIf(Token::Type::Equals)) Fail(r.Where(), name + " without a value (expected " + name + "=...)");
    if (number != numbers.end()) {
      const Position at = r.Where();
      *number->second = r.Number("a number");
      if (!(*number->second > 0)) Fail(at, name + " not above 0 (expected a positive number)");
      continue;
    }
    const Token& value = r.Word("trap or euler");
    const std::string m = Lower(value.text);
    if (m == "trap" || m == "trapezoidal") n.method = Integration::Trapezoidal;
    else if (m == "euler" || m == "be") n.method = Integration::BackwardEuler;
    else Fail(value.at, "unknown method '" + value.text + "' (expected trap or euler)");
  }
}

// A dot command; false at .end.
bool ReadCommand(Reader& r, const Token& head, Netlist& n) {
  const std::string word = Lower(head.text);
  // Returns before the End() below, so whatever follows .end on its line is not checked.
  if (word == ".end") return false;
  if (word == ".op") {
    SetAnalysis(n, head, Analysis::Type::Op);
  } else if (word == ".dc") {
    SetAnalysis(n, head, Analysis::Type::Dc);
    const Token& source = r.Word("the name of a V or I source");
    n.analysis.source = Lower(source.text), n.analysis.sourceAt = source.at;
    n.analysis.start = r.Number("the start value");
    n.analysis.stop = r.Number("the stop value");
    const Position at = r.Where();
    n.analysis.step = r.Number("the step");
    const double span = n.analysis.stop - n.analysis.start;
    // The step must have the sign of the span: 0 to 5 by -1 fails, 5 to 0 by -1 passes. With start
    // equal to stop either sign will do, but a step of 0 is refused even then, which keeps the
    // division below from dividing by zero.
    if (n.analysis.step == 0 || (span != 0 && (span > 0) != (n.analysis.step > 0)))
      Fail(at, "a step that never reaches the stop value (expected a step with the sign of stop - start)");
    if (span / n.analysis.step > 1e7) Fail(at, "more than 10^7 points (expected a larger step)");
  } else if (word == ".tran") {
    SetAnalysis(n, head, Analysis::Type::Tran);
    ReadTran(r, n.analysis);
  } else if (word == ".temp") {
    const Position at = r.Where();
    n.ambient = r.Number("the ambient temperature in °C");
    if (n.ambient < -273.15) Fail(at, "an ambient below absolute zero (expected °C not below -273.15)");
  } else if (word == ".options" || word == ".option") {
    ReadOptions(r, n);
  } else if (word == ".probe") {
    ReadProbes(r, n);
  } else {
    Fail(head.at, "unknown command '" + head.text + "' (expected .op, .dc, .tran, .temp, .options, .probe or .end)");
  }
  // Commands other than .end come through here, so extra words after their last parameter are a
  // fault.
  r.End();
  return true;
}

// False at .end.
bool ReadStatement(const Statement& s, Netlist& n, std::map<std::string, Position>& names, Notes& notes) {
  Reader r(s);
  const Token& head = r.Take("an element or a command");
  if (head.type != Token::Type::Word) Fail(head.at, "unexpected '" + head.text + "' (expected an element or a command)");
  if (head.text[0] == '.') return ReadCommand(r, head, n);
  NetElement e;
  ReadElement(r, head, e, notes);
  // Names are already lower case, so "R1" and "r1" clash. A failed emplace leaves the first entry
  // in place, which gives the message the line of the first use.
  const auto [it, fresh] = names.emplace(e.name, e.at);
  if (!fresh) Fail(e.at, "duplicate name '" + e.name + "' (expected a name not used before; the first is at line " +
                            std::to_string(it->second.line) + ")");
  n.elements.push_back(std::move(e));
  return true;
}

// A first line that would be an element if it were not the title: "V1 in 0 5".
bool ReadsAsElement(std::string_view line) {
  // Runs the real element reader on throwaway objects and takes a fault as "no". The title "RC low
  // pass" begins like a resistor with two nodes but ends before the value, so it raises no note.
  try {
    Statement s;
    Tokenize(line, 0, 1, s);
    if (s.empty() || s[0].type != Token::Type::Word || s[0].text[0] == '.') return false;
    Reader r(s);
    const Token& head = r.Take("an element");
    NetElement e;
    Notes notes;
    ReadElement(r, head, e, notes);
    return true;
  } catch (const Fault&) {
    return false;
  }
}

// Holds the checks that need the whole text: .dc may name a source that comes further down, and
// the waveforms need the step and stop time of a .tran that may follow them. Without a .tran, both
// times are still 0.
void Check(Netlist& n) {
  if (n.analysis.type == Analysis::Type::None) Fail({1, 1}, "no analysis (expected .op, .dc or .tran)");
  if (n.analysis.type == Analysis::Type::Dc) {
    const auto source = std::find_if(n.elements.begin(), n.elements.end(), [&](const NetElement& e) { return e.name == n.analysis.source; });
    if (source == n.elements.end() ||
        (source->type != NetElement::Type::VoltageSource && source->type != NetElement::Type::CurrentSource))
      Fail(n.analysis.sourceAt, "'" + n.analysis.source + "' is no source of this netlist (expected the name of a V or I source)");
  }
  for (NetElement& e : n.elements)
    if (e.type == NetElement::Type::VoltageSource || e.type == NetElement::Type::CurrentSource)
      e.source.Settle(n.analysis.dt, n.analysis.tstop);
  // Only numbers written as number= are compared here. The pointers into n.elements stay valid
  // because the vector is not resized while the map is in use.
  std::map<int, const NetElement*> numbered;
  for (const NetElement& e : n.elements) {
    if (e.type != NetElement::Type::Instance || !e.hasNumber) continue;
    const auto [it, fresh] = numbered.emplace(e.number, &e);
    if (!fresh)
      Fail(e.numberAt, "duplicate number " + std::to_string(e.number) + " (expected a number no other instance has; '" +
                           it->second->name + "' at line " + std::to_string(it->second->at.line) + " has it)");
  }
  // Comes after the duplicate check, so the written numbers are known to differ by the time the
  // other instances get theirs.
  NumberInstances(n.elements);
}

}  // namespace

int KindFromName(std::string_view text) {
  const std::string word = Lower(std::string(text));
  // Only a single digit counts as a number, so "05" is compared with the names and gives -1. The
  // names match in any case.
  if (word.size() == 1 && word[0] >= '0' && word[0] <= '5') return word[0] - '0';
  for (int k = 0; k < 6; ++k)
    if (word == kKindNames[k]) return k;
  return -1;
}

const char* KindLabel(int kind) { return kind >= 0 && kind < 6 ? kKindNames[kind] : "kind"; }

// On a fault the result keeps what was read before it, both netlist and notes, so callers must
// look at ok before using the netlist. Only Fault is caught; other exceptions pass through.
ReadResult ReadNetlist(std::string_view text) {
  ReadResult result;
  try {
    if (const auto bad = FirstNonText(text)) Fail(bad->at, bad->what);
    if (text.empty()) Fail({1, 1}, "an empty file (expected a title line, elements and an analysis)");
    std::map<std::string, Position> names;
    Statement statement;
    bool ended = false;
    size_t start = 0;
    int line = 0;
    // A statement can be read only once it is known that no '+' line continues it, so reading
    // happens when the next statement or blank line arrives, or at the end of the text.
    const auto flush = [&] {
      if (!statement.empty() && !ended) ended = !ReadStatement(statement, result.netlist, names, result.notes);
      statement.clear();
    };
    // start may equal the size: a text that ends in a newline gives one last empty line, which
    // flushes the statement before it. The break at the end of the loop body stops it there.
    while (start <= text.size() && !ended) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view physical = text.substr(start, end - start);
      // Lines ending in CR LF lose the CR here; otherwise it would become part of the last word.
      if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
      ++line;
      if (line == 1) {
        result.netlist.title = std::string(physical);
        if (ReadsAsElement(physical))
          result.notes.push_back({{1, 1}, "the first line, '" + std::string(physical) +
                                              "', is the title, as the first line always is, though it reads as an "
                                              "element line: that element is not in the circuit (expected a title "
                                              "line before it)"});
      } else {
        size_t first = 0;
        while (first < physical.size() && (physical[first] == ' ' || physical[first] == '\t')) ++first;
        // A '*' line matches neither branch and leaves the statement open, so a comment may stand
        // between a line and its continuation. A blank line does close it, and a '+' after that is
        // a fault, as is a '+' right after the title.
        if (first < physical.size() && physical[first] == '+') {
          if (statement.empty()) Fail({line, 1 + CharactersBefore(physical, first)}, "a continuation '+' with no line before it (expected an element or a command)");
          Tokenize(physical, first + 1, line, statement);
        } else if (!(first < physical.size() && physical[first] == '*')) {
          // The statement before must be read and cleared before this line's tokens go in, or the
          // two would run together. If it was .end, the loop stops and this line is not tokenized.
          flush();
          if (ended) break;
          Tokenize(physical, first, line, statement);
        }
      }
      if (end == text.size()) break;
      start = end + 1;
    }
    // Reads the last statement when the text stops without .end, which makes .end optional. After
    // .end the statement is already empty and nothing happens.
    flush();
    Check(result.netlist);
    // Set only when the whole text and Check have passed, since a fault jumps past this line.
    result.ok = true;
  } catch (const Fault& f) {
    result.error = f.d;
  }
  return result;
}

}  // namespace circuit
