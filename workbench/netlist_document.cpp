// Reading a netlist into statements as the engine's reader splits it, and writing it back
// with the canvas's changes in place.
#include "workbench/netlist_document.h"

#include <algorithm>
#include <sstream>

#include "workbench/circuit_sheet.h"

namespace workbench {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// A line of nothing but blanks, or an empty one, gives its length.
size_t FirstNonBlank(const std::string& line) {
  size_t at = 0;
  while (at < line.size() && Blank(line[at])) ++at;
  return at;
}

// The statement's text as the reader takes it: its lines joined, "+" and comments dropped.
std::string Joined(const std::vector<std::string>& physical) {
  std::string text;
  for (size_t k = 0; k < physical.size(); ++k) {
    std::string piece = WithoutComment(physical[k]);
    // Removes the leading blanks and the "+" after them, hence one more than the index. "R1 a 0"
    // followed by "+ 1k" joins to "R1 a 0  1k".
    if (k > 0) piece.erase(0, FirstNonBlank(piece) + 1);  // the "+"
    text += (k ? " " : "") + piece;
  }
  const size_t first = text.find_first_not_of(" \t");
  const size_t last = text.find_last_not_of(" \t");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The comments of a statement's lines with the blanks before each (" ; why"), to carry over
// onto the line the canvas writes in its place.
std::string CommentsOf(const std::vector<std::string>& physical) {
  // WithoutComment also drops the blanks before the semicolon, so what lies past its length is the
  // comment with those blanks: "R1 a 0 1k ; load" gives " ; load". Comments of several lines
  // follow one another in one string.
  std::string comments;
  for (const std::string& line : physical) comments += line.substr(std::min(line.size(), WithoutComment(line).size()));
  return comments;
}

// The headings of a .probe statement, as the reader keeps them: lower case, blanks removed.
std::vector<std::string> ProbeHeadings(const std::string& statement) {
  std::vector<std::string> headings;
  std::string current;
  int depth = 0;
  // Starts after the command word, at the first blank or bracket. If there is neither, the
  // position is npos and the loop does not run.
  for (size_t k = statement.find_first_of(" \t("); k < statement.size(); ++k) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(statement[k])));
    if (c == '(') ++depth;
    if (c == ')') --depth;
    // Blanks and commas end a heading only outside brackets. Inside, a blank is dropped and a
    // comma kept, so ".probe V(a, b) I(R1)" gives "v(a,b)" and "i(r1)".
    if (Blank(c) || (c == ',' && depth <= 0)) {
      if (depth <= 0 && !current.empty()) headings.push_back(current), current.clear();
      continue;
    }
    current += c;
  }
  if (!current.empty()) headings.push_back(current);
  return headings;
}

// The nodes or elements a heading names: "v(a,b)" a and b, "i(xp1.1)" xp1.
std::vector<std::string> NamesOf(const std::string& heading) {
  std::vector<std::string> names;
  const size_t open = heading.find('('), close = heading.rfind(')');
  // A heading without a pair of brackets names nothing, and ProbeLine therefore keeps it.
  if (open == std::string::npos || close == std::string::npos || close < open) return names;
  std::istringstream inside(heading.substr(open + 1, close - open - 1));
  for (std::string name; std::getline(inside, name, ',');) {
    // In a heading that is not a voltage, the part after the dot belongs to the element's terminal
    // and is cut off; node names keep their dots.
    if (heading[0] != 'v') name = name.substr(0, name.find('.'));
    names.push_back(name);
  }
  return names;
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

}  // namespace

// A semicolon inside double quotes does not start a comment, so for X1 "a;b" ; c the result ends
// after the closing quote. A line without a comment comes back whole, trailing blanks included.
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  for (size_t k = 0; k < line.size(); ++k) {
    if (line[k] == '"') quoted = !quoted;
    if (line[k] == ';' && !quoted) {
      size_t end = k;
      while (end > 0 && Blank(line[end - 1])) --end;
      return line.substr(0, end);
    }
  }
  return line;
}

NetlistDocument::NetlistDocument() : NetlistDocument("kovbench circuit\n.end\n") {}

// Sorts the physical lines into statements and keeps their text, so that Write can give back
// untouched ones exactly as they were read.
NetlistDocument::NetlistDocument(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      // The first line alone decides the line ending that Write uses for the whole text; on other
      // lines the carriage return is just removed.
      if (lines.empty()) eol_ = "\r\n";
    }
    lines.push_back(line);
  }
  bool ended = false;
  size_t last = 0;  // the statement a "+" line continues (0: none, the title's place)
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    const size_t first = FirstNonBlank(line);
    const char lead = first < line.size() ? line[first] : '\0';
    // The title is statement 0, so a "+" line right after it continues nothing.
    if (k > 0 && !ended && lead == '+' && last) {
      statements_[last].physical.push_back(line);
      continue;
    }
    Statement s;
    s.physical = {line};
    s.line = static_cast<int>(k) + 1;
    CircuitSheet::Placement unused;
    if (k == 0) {
      s.kind = Statement::Kind::Title;
      title_ = line;
    } else if (ended || lead == '*' || WithoutComment(line).size() <= first) {
      // Text after .end counts as comment, even if it looks like a placement line. A line with
      // just a semicolon comment, such as "  ; x", also gets here: without its comment its length
      // is 0, not above the 2 leading blanks.
      s.kind = !ended && CircuitSheet::ReadPlacementLine(line, unused) ? Statement::Kind::Placement : Statement::Kind::Comment;
    } else if (lead == '.') {
      // The word also ends at a bracket, so ".PROBE(v(a))" is still recognised as .probe.
      const std::string word = LowerCase(line.substr(first, line.find_first_of(" \t;(", first) - first));
      s.kind = word == ".op" || word == ".dc" || word == ".tran" ? Statement::Kind::Analysis
               : word == ".probe"                                 ? Statement::Kind::Probe
               : word == ".end"                                   ? Statement::Kind::End
                                                                  : Statement::Kind::Other;
      ended = word == ".end";
    } else {
      s.kind = Statement::Kind::Element;
      // The key is the lower-case first word, "r1" for "R1 a 0 1k"; Write looks the canvas's
      // elements up by it.
      s.key = LowerCase(line.substr(first, line.find_first_of(" \t;(=\"", first) - first));
    }
    statements_.push_back(s);
    // A comment or placement line does not become the target of a "+" line, so a continuation
    // after it still goes to the statement before.
    const bool continued = s.kind != Statement::Kind::Comment && s.kind != Statement::Kind::Placement;
    if (continued) last = statements_.size() - 1;
  }
  // Done after the main loop, when the statements have all their continuation lines.
  for (const Statement& s : statements_)
    if (s.kind == Statement::Kind::Probe)
      for (const std::string& h : ProbeHeadings(Joined(s.physical))) probes_.push_back(h);
}

std::string NetlistDocument::Analysis() const {
  for (const Statement& s : statements_)
    if (s.kind == Statement::Kind::Analysis) return Joined(s.physical);
  return "";
}

// Records what the canvas would write for the circuit as opened. Write and ProbeLine compare with
// this to tell a real change from a mere difference in notation, so it has to be taken before the
// canvas is edited.
void NetlistDocument::Baseline(const CanvasLines& opened) {
  openedElements_ = std::map<std::string, std::string>(opened.elements.begin(), opened.elements.end());
  openedAnalysis_ = opened.analysis;
  probeTarget_.clear();
  openedTargets_.clear();
  for (const CanvasLines::ProbeGroup& g : opened.probes) {
    openedTargets_.insert(g.target);
    // emplace keeps the first target when two groups share a heading.
    for (const std::string& h : g.headings) probeTarget_.emplace(h, g.target);
  }
}

// Builds the .probe line from the document's headings in their old order, followed by those of
// newly probed targets. `same` becomes true when the list equals the one read, and Write then
// leaves the statements as they were.
std::string NetlistDocument::ProbeLine(const CanvasLines& now, bool& same) const {
  std::vector<std::string> headings;
  const auto add = [&](const std::string& h) {
    if (std::find(headings.begin(), headings.end(), h) == headings.end()) headings.push_back(h);
  };
  const auto groupOf = [&](const std::string& target) -> const CanvasLines::ProbeGroup* {
    for (const CanvasLines::ProbeGroup& g : now.probes)
      if (g.target == target) return &g;
    return nullptr;
  };
  for (const std::string& h : probes_) {
    const auto drawn = probeTarget_.find(h);
    if (drawn == probeTarget_.end()) {  // not drawn: kept while what it names is there
      const std::vector<std::string> names = NamesOf(h);
      // Node 0 counts as present even if the canvas does not list it. For "v(a,b)", losing either
      // a or b drops the heading.
      if (std::all_of(names.begin(), names.end(), [&](const std::string& n) { return n == "0" || now.names.count(n); })) add(h);
    } else if (const CanvasLines::ProbeGroup* g = groupOf(drawn->second)) {
      // Still probed: as written, or as the canvas writes it now (a node renamed).
      if (std::find(g->headings.begin(), g->headings.end(), h) != g->headings.end()) add(h);
      else for (const std::string& mine : g->headings) add(mine);
    }
  }
  // Targets known from the opening were dealt with above; adding them here would bring in headings
  // the document did not ask for.
  for (const CanvasLines::ProbeGroup& g : now.probes)
    if (!openedTargets_.count(g.target))
      for (const std::string& h : g.headings) add(h);
  same = headings == probes_;
  return headings.empty() ? "" : ".probe " + JoinWords(headings);
}

// Walks the statements in order, writing each as read, replaced or not at all, and slips the
// canvas's own lines in between. If `origin` is given it receives, for each written line, its line
// number in the document or 0 for a line of the canvas.
std::string NetlistDocument::Write(const CanvasLines& now, std::vector<int>* origin) const {
  using Kind = Statement::Kind;
  // The map serves lookup by key; new elements are still written in the order of now.elements.
  std::map<std::string, std::string> elements(now.elements.begin(), now.elements.end());
  bool sameProbes = false;
  const std::string probeLine = ProbeLine(now, sameProbes);
  const auto has = [&](Kind kind) {
    return std::any_of(statements_.begin(), statements_.end(), [&](const Statement& s) { return s.kind == kind; });
  };
  // Where the canvas's own lines go when the document has none of their kind: the placement
  // after the title, new elements after the last element (else before the first command),
  // an analysis and probes before .end.
  size_t lastElement = statements_.size(), firstCommand = statements_.size(), end = statements_.size();
  for (size_t k = 0; k < statements_.size(); ++k) {
    const Kind kind = statements_[k].kind;
    if (kind == Kind::Element) lastElement = k;
    if ((kind == Kind::Analysis || kind == Kind::Probe || kind == Kind::Other || kind == Kind::End) && firstCommand == statements_.size())
      firstCommand = k;
    if (kind == Kind::End && end == statements_.size()) end = k;
  }
  // With a title, r1, .op and .end at 0 to 3, the last element is 1 and new ones go in before
  // statement 2, the .op. Without elements or commands the position is the end of the list.
  const size_t newElements = lastElement < statements_.size() ? lastElement + 1 : firstCommand;
  std::set<std::string> written;  // the elements the document has
  for (const Statement& s : statements_)
    if (s.kind == Kind::Element) written.insert(s.key);
  std::vector<std::string> out;
  std::vector<int> from;  // per line written: its line in the document, 0 for the canvas's
  const auto put = [&](const std::string& line) { out.push_back(line), from.push_back(0); };
  const auto putAll = [&](const std::vector<std::string>& lines) { for (const std::string& l : lines) put(l); };
  const auto putRead = [&](const Statement& s) {
    for (size_t k = 0; k < s.physical.size(); ++k) out.push_back(s.physical[k]), from.push_back(s.line + static_cast<int>(k));
  };
  bool placed = false, analysed = false, probed = false;
  // Runs ahead of statement k and once more after the last one, so the lines also get written when
  // there is no .end. The flags stop the analysis and the probes from being written at both
  // places.
  const auto canvasLines = [&](size_t k) {
    if (k == newElements)
      for (const auto& element : now.elements)
        if (!written.count(element.first)) put(element.second);
    if (k == end || k == statements_.size()) {
      if (!has(Kind::Analysis) && !now.analysis.empty() && !analysed) put(now.analysis), analysed = true;
      if (!has(Kind::Probe) && !probeLine.empty() && !probed) put(probeLine), probed = true;
    }
  };
  for (size_t k = 0; k < statements_.size(); ++k) {
    canvasLines(k);
    const Statement& s = statements_[k];
    const auto asRead = [&] { putRead(s); };
    switch (s.kind) {
      case Kind::Title:
        asRead();
        if (!has(Kind::Placement)) putAll(now.placement), placed = true;
        break;
      case Kind::Placement:
        // The first placement line is replaced by the canvas's whole block, and the others are
        // dropped.
        if (!placed) putAll(now.placement), placed = true;
        break;
      case Kind::Element: {
        const auto it = elements.find(s.key);
        if (it == elements.end()) break;  // removed on the canvas
        const auto opened = openedElements_.find(s.key);
        // Unchanged since opening, an element keeps its spacing, continuation lines and comments.
        // A changed one becomes a single line with the old comments behind it.
        if (opened != openedElements_.end() && opened->second == it->second) asRead();
        else put(it->second + CommentsOf(s.physical));
        break;
      }
      case Kind::Analysis:
        // Only the first analysis is kept, the one Analysis() returns. If the canvas has cleared
        // it, nothing is written in its place.
        if (analysed) break;
        analysed = true;
        if (now.analysis == openedAnalysis_) asRead();
        else if (!now.analysis.empty()) put(now.analysis + CommentsOf(s.physical));
        break;
      case Kind::Probe:
        if (probed) break;
        probed = true;
        // The probe statements are written together at the place of the first, and the later ones
        // are then skipped by the flag.
        if (sameProbes) {
          for (const Statement& p : statements_)
            if (p.kind == Kind::Probe) putRead(p);
        } else if (!probeLine.empty()) {
          put(probeLine + CommentsOf(s.physical));
        }
        break;
      default: asRead();
    }
  }
  canvasLines(statements_.size());
  if (origin) *origin = from;
  std::string text;
  for (const std::string& line : out) text += line + eol_;
  return text;
}

// Picks out the word "fixed" wherever it stands and keeps the others in order: ".tran 1m 2 fixed"
// gives three words and the flag. `out` is overwritten even when the result is false, so a caller
// must fill it again before using it.
bool TranLine::Read(const std::string& line, TranLine& out) {
  std::istringstream in(WithoutComment(line));
  out = TranLine{};
  for (std::string word; in >> word;) {
    if (LowerCase(word) == "fixed") out.fixed = true;
    else out.words.push_back(word);
  }
  return out.words.size() >= 3 && LowerCase(out.words[0]) == ".tran";
}

// Puts "fixed" last wherever it stood before. Words after the stop time are kept, but a comment on
// the line is not.
std::string TranLine::Text() const { return JoinWords(words) + (fixed ? " fixed" : ""); }

}  // namespace workbench
