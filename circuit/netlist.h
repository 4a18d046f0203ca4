// A netlist as read from its text: the title, the elements with their nodes, one analysis,
// the probes and the options, each with the place in the text it came from, for messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "circuit/waveform.h"

namespace circuit {

// Line and column from 1, the column in characters (UTF-8 sequences count one).
struct Position {
  int line = 0;
  int column = 0;
};

// A fault of a netlist: where, and what in one line ("unknown element 'q1' (expected ...)").
struct Diagnostic {
  Position at;
  std::string what;
};
// "FILE:LINE:COL: error: WHAT"
std::string FormatDiagnostic(const std::string& file, const Diagnostic& d);
// "FILE:LINE:COL: note: WHAT", for what the reader took otherwise than it may look.
std::string FormatNote(const std::string& file, const Diagnostic& d);

struct NodeRef {
  std::string name;  // lower case; "0" for ground (also when written gnd)
  Position at;
};

struct NetElement {
  enum class Type { Resistor, Capacitor, Inductor, VoltageSource, CurrentSource, Instance } type{};
  std::string name;  // lower case, with its letter: "r1", "xth1"
  Position at;
  std::vector<NodeRef> nodes;
  double value = 0;    // R in ohm, C in farad, L in henry
  Waveform source;     // V and I
  // An instance of the plug-in.
  int kind = 0;
  Position kindAt;
  std::u16string values;  // the values text as written between the quotes
  Position valuesAt;      // of its first character, after the opening quote
  bool hasTemp = false;
  double temp = 0;  // °C
  // The instance's Number (1 to 65535), which the plug-in's own texts show ("Resistor Res4"):
  // number= when written, else the digits the name ends with, else the lowest free one
  // (instance_numbers.h). Unique within the netlist once read.
  int number = 0;
  bool hasNumber = false;  // written as number=
  Position numberAt;
};

struct Probe {
  enum class Type { Voltage, Current, Temperature, Power, Resistance } type{};
  std::string heading;  // as written, lower case, blanks removed: "v(out)", "v(a,b)"
  std::string a, b;     // the node(s) or the element / instance; b empty but for v(a,b)
  Position at;
};

struct Analysis {
  enum class Type { None, Op, Dc, Tran } type = Type::None;
  Position at;
  std::string source;  // .dc
  Position sourceAt;
  double start = 0, stop = 0, step = 0;  // .dc
  // .tran tstep tstop [tstart [tmax]] [fixed]: dt is the print step (and with `fixed` the
  // step the engine takes); rows from tstart; internal steps never above tmax (0: the
  // default, the smaller of dt and (tstop - tstart)/50).
  double dt = 0, tstop = 0, tstart = 0, tmax = 0;
  bool fixed = false;
};

// The controlled step's tolerances, .options as ngspice names them, with its defaults; and
// the heating's bound: no instance's temperature moves by more than tempstep (°C) per step.
struct StepTolerances {
  double reltol = 1e-3, abstol = 1e-12, vntol = 1e-6, chgtol = 1e-14, trtol = 7;
  double tempstep = 1;
};

enum class Integration { Trapezoidal, BackwardEuler };

struct Netlist {
  std::string title;
  std::vector<NetElement> elements;
  Analysis analysis;
  std::vector<Probe> probes;
  double ambient = 25;  // °C, .temp
  Integration method = Integration::Trapezoidal;
  StepTolerances tolerances;
};

struct ReadResult {
  Netlist netlist;
  bool ok = false;
  Diagnostic error;  // the first fault, when not ok
  // What was read otherwise than it may look, in the order of the text: a first line that
  // reads as an element (it is the title), an AC value (no .ac is run).
  std::vector<Diagnostic> notes;
};

// Reads a netlist; stops at its first fault. Checks what the text alone decides: the syntax,
// the names (unknown, duplicate), the numbers, the analysis and the probes' references.
ReadResult ReadNetlist(std::string_view text);

// "standard", "thermistor", ... or "0" to "5"; -1 for anything else.
int KindFromName(std::string_view text);
const char* KindLabel(int kind);  // "standard" ... "time"; "kind" outside 0 to 5

}  // namespace circuit
