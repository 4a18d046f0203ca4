// The netlist a canvas was opened from, kept line by line so that saving writes back
// everything the canvas does not show (the title, comments, the analysis with its numbers,
// .temp, .options, probes it cannot draw, whatever follows .end) in its place and as
// written, and rewrites only the lines of what changed on the canvas. A new canvas is an
// empty document: its lines are all the canvas's own.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace workbench {

// What the canvas makes of its circuit, in the netlist's words.
struct CanvasLines {
  struct ProbeGroup {
    std::string target;                 // a canvas probe: "w3" or a part's name
    std::vector<std::string> headings;  // what it writes in .probe: "v(out)"; "i(x1)", "p(x1)", "t(x1)"
  };
  std::vector<std::string> placement;                         // "*@ ..." lines
  std::vector<std::pair<std::string, std::string>> elements;  // netlist name (lower case), its line
  std::string analysis;                                       // ".tran 1m 10m", ".op", ...; empty for none
  std::vector<ProbeGroup> probes;
  std::set<std::string> names;  // the circuit's nodes and elements, lower case: which probes still refer to something
};

class NetlistDocument {
 public:
  NetlistDocument();  // a new canvas's
  explicit NetlistDocument(const std::string& text);

  const std::string& Title() const { return title_; }
  // The analysis statement as the reader takes it (continuations joined, comment dropped),
  // empty when there is none.
  std::string Analysis() const;
  // The probe headings of the .probe lines, in their order.
  const std::vector<std::string>& Probes() const { return probes_; }

  // What the canvas made of the document when it was opened: a line the canvas still makes
  // the same way is written back as it was read.
  void Baseline(const CanvasLines& opened);
  // The netlist: the document's lines, with the placement, the elements, the analysis and
  // the probes as the canvas has them now. Probes the canvas cannot draw are kept while
  // what they name is in the circuit. `origin`, when given, gets for each line written its line
  // in the document (from 1), or 0 for a line of the canvas's own.
  std::string Write(const CanvasLines& now, std::vector<int>* origin = nullptr) const;

 private:
  struct Statement {
    enum class Kind { Title, Comment, Placement, Element, Analysis, Probe, End, Other } kind = Kind::Comment;
    std::string key;                    // an element's name, lower case
    int line = 0;                       // its first line in the document, from 1
    std::vector<std::string> physical;  // the lines as read, continuations included
  };
  std::string ProbeLine(const CanvasLines& now, bool& same) const;
  std::vector<Statement> statements_;
  std::string title_, eol_ = "\n";
  std::vector<std::string> probes_;
  std::map<std::string, std::string> openedElements_;  // name -> the canvas's line at opening
  std::string openedAnalysis_;
  std::map<std::string, std::string> probeTarget_;  // heading -> the canvas probe it was drawn as
  std::set<std::string> openedTargets_;
};

// The text of a statement without its comment (from a ";" outside quotes).
std::string WithoutComment(const std::string& line);

// A ".tran TSTEP TSTOP [TSTART [TMAX]] [fixed]" line, word by word, so that the run form
// changes its step, its stop and its fixed word and keeps the rest as written.
struct TranLine {
  std::vector<std::string> words;  // ".tran" and its numbers, without "fixed"
  bool fixed = false;
  static bool Read(const std::string& line, TranLine& out);  // false for another analysis
  std::string Text() const;
};

}  // namespace workbench
