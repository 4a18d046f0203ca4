// kovhost run: a transient run of one instance. A source with an internal resistance drives
// the instance: a circuit of one voltage source, one resistor and the instance, which the
// circuit engine (circuit/) solves at each fixed step with the plug-in's own calls, then
// takes the step with mode 5, which gives the current, heats the instance and reports its
// destruction when the power passes the rating.
#include <cmath>
#include <cstdio>

#include "circuit/analysis.h"
#include "circuit/host_instances.h"
#include "circuit/mna_solver.h"
#include "circuit/step_time.h"

#include "kovhost/alternation_watch.h"
#include "kovhost/command.h"
#include "kovhost/command_instance.h"
#include "kovhost/console.h"
#include "kovhost/csv_options.h"
#include "kovhost/csv_writer.h"
#include "kovhost/destruction_episodes.h"
#include "kovhost/exit_codes.h"
#include "kovhost/file_identity.h"
#include "kovhost/host_session.h"
#include "kovhost/instance_setup.h"
#include "kovhost/kinds.h"
#include "kovhost/language_option.h"
#include "kovhost/model_notes.h"
#include "kovhost/output_file.h"
#include "kovhost/plot_axis.h"
#include "kovhost/plot_envelope.h"
#include "kovhost/run_source.h"
#include "kovhost/run_trace.h"
#include "kovhost/svg_plot.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace kovhost {

namespace {

struct RunSettings {
  int32_t kind = 0;
  std::u16string values;
  RunSource source;
  double rs = 1, dt = 0.1, ambient = 25, startTemp = 25;
  long steps = 50, maxIterations = 50, printEvery = 1;
  bool quiet = false, allMessages = false, strict = false;
  std::string csvPath, svgPath;  // empty: not written
  CsvStyle csvStyle;
  // Null until ReadSettings sets it as its last step; Emit and Transient dereference it without a
  // test, so settings have to come from ReadSettings.
  const Language* language = nullptr;
};

// A file name option given as '' would write a file without a name.
std::string FileOption(const Arguments& a, const std::string& name, const std::string& fallback) {
  const std::string text = a.TextOr(name, fallback);
  if (text.empty()) throw ArgumentError("--" + name + " '': an empty name; allowed: a file name");
  return text;
}

// --out PREFIX writes both files, as does a run without any file option; --csv or --svg alone
// writes that file alone.
void ReadFiles(const Arguments& a, RunSettings& s) {
  const bool both = a.Has("out") || (!a.Has("csv") && !a.Has("svg"));
  const std::string out = FileOption(a, "out", "kovhost-run");
  if (both || a.Has("csv")) s.csvPath = FileOption(a, "csv", out + ".csv");
  if (both || a.Has("svg")) s.svgPath = FileOption(a, "svg", out + ".svg");
  RefuseOutputClash({}, {{"--csv", s.csvPath}, {"--svg", s.svgPath}});
  s.csvStyle = CsvStyleOf(a);
}

RunSettings ReadSettings(const Arguments& a) {
  RunSettings s;
  s.kind = KindFromText(*a.Text("kind"));
  if (s.kind == 1 || s.kind == 2)
    throw ArgumentError(std::string("kind ") + std::to_string(s.kind) + " (" + KindName(s.kind) +
                        ") becomes chain elements that the host calculates itself; run takes kinds 0, 3, 4 and 5");
  s.values = text::FromUtf8(a.TextOr("values", ""));
  s.source = ParseSource(a.TextOr("source", "dc:10"));
  s.rs = a.Real("rs", 1);
  s.dt = a.Real("dt", 0.1);
  s.steps = a.Integer("steps", 50);
  s.ambient = a.Real("ambient", 25);
  s.startTemp = a.Real("start-temp", s.ambient);
  s.maxIterations = a.Integer("max-iter", 50);
  s.printEvery = a.Integer("print-every", s.steps <= 40 ? 1 : (s.steps + 19) / 20);
  s.quiet = a.Has("quiet");
  s.allMessages = a.Has("all-messages");
  s.strict = a.Has("strict");
  ReadFiles(a, s);
  s.language = &ChosenLanguage(a);
  return s;
}

std::string Cell(const std::string& text, size_t width) {
  const size_t used = text::DisplayWidth(text);
  return used >= width ? " " + text : std::string(width - used, ' ') + text;
}

// Takes at most eight cells, one for each entry of widths, since the index is not checked. The two
// heading rows and the step rows go through here, which keeps them in line; a new column needs a
// new width and a cell in all three.
std::string Row(const std::vector<std::string>& cells) {
  static const size_t widths[] = {11, 11, 11, 11, 11, 11, 11, 5};
  std::string line = " ";
  for (size_t i = 0; i < cells.size(); ++i) line += Cell(cells[i], widths[i]);
  return line;
}

std::string Seconds(double t) { return text::Number(t) + " s"; }
std::string Celsius(double t) { return text::Number(t, 5) + " °C"; }

// The circuit the engine runs: "vs" from node "in" to ground, "rs" from "in" to "a" (none
// when Rs is 0: the source is then across the instance) and the instance "x1" from "a" to
// ground, started at its start temperature; a transient at the fixed step.
circuit::Netlist CircuitOf(const RunSettings& s, const std::u16string& checkedValues, uint16_t number) {
  circuit::Netlist n;
  n.title = "kovhost run";
  n.ambient = s.ambient;
  const std::string across = s.rs > 0 ? "a" : "in";
  circuit::NetElement source;
  source.type = circuit::NetElement::Type::VoltageSource;
  source.name = "vs";
  source.nodes = {{"in", {}}, {"0", {}}};
  source.source = s.source.Waveform();
  n.elements.push_back(source);
  if (s.rs > 0) {
    circuit::NetElement r;
    r.type = circuit::NetElement::Type::Resistor;
    r.name = "rs";
    r.nodes = {{"in", {}}, {"a", {}}};
    r.value = s.rs;
    n.elements.push_back(r);
  }
  circuit::NetElement x;
  x.type = circuit::NetElement::Type::Instance;
  x.name = "x1";
  x.nodes = {{across, {}}, {"0", {}}};
  x.kind = s.kind;
  x.values = checkedValues;
  x.hasTemp = true, x.temp = s.startTemp;
  x.number = number, x.hasNumber = true;
  n.elements.push_back(x);
  n.analysis.type = circuit::Analysis::Type::Tran;
  n.analysis.dt = s.dt;
  n.analysis.tstop = circuit::StepTime(0, s.dt, s.steps - 1);  // s.steps points from t = 0
  n.analysis.fixed = true;
  return n;
}

// The columns of a row: the source, the instance's voltage, current, resistance, power and
// temperature.
std::vector<circuit::Column> ColumnsOf(const circuit::Circuit& c) {
  using circuit::Probe;
  const int in = c.FindNode("in"), a = c.FindNode("a") >= 0 ? c.FindNode("a") : in;
  const int x = c.FindInstance("x1"), element = c.instances[static_cast<size_t>(x)].branches[0];
  return {{Probe::Type::Voltage, "source", in, 0},   {Probe::Type::Voltage, "V", a, 0},
          {Probe::Type::Current, "I", element},      {Probe::Type::Resistance, "R", element},
          {Probe::Type::Power, "P", -1, 0, x},       {Probe::Type::Temperature, "T", -1, 0, x}};
}

// One line on why the step had no solution; the run stops there.
std::string PointFailure(const circuit::RunEnd& end) {
  return "kovhost run: step " + std::to_string(end.failedIndex) + " at t = " + Seconds(end.failedX) + ": " +
         circuit::FailureText(end.failure) + " after " +
         text::Counted(end.failure.iterations, "Newton iteration", "Newton iterations") + "; the run stops here.";
}

std::string CircuitText(const RunSettings& s) {
  return s.source.Describe() + " through " + Engineering(s.rs, "Ω", 6) + ", Δt " + Seconds(s.dt);
}

std::string PlotTitle(const RunSettings& s, const TCompoRec& record) {
  return InstanceName(record) + ", kind " + std::to_string(s.kind) + " (" + KindName(s.kind) + "): " + CircuitText(s);
}

// An exit code, 0 when the instance may be run. The instance is shown as CtlValCompo left
// it; under --strict a replaced field stops here. The engine then makes it from these checked
// values, and the elements it runs are the ones the opening shows.
int Check(HostSession& host, const RunSettings& s, PreparedInstance& instance) {
  instance = PrepareInstance(host, s.kind, s.values, s.language->code);
  if (instance.status) return instance.status;
  ShowInstance("Transient run of " + InstanceName(instance.record) + ", kind " + std::to_string(s.kind) + " (" +
                   KindName(s.kind) + ")",
               instance);
  if (s.strict)
    if (const int status = StrictStatus("kovhost run", instance.outcomes, "nothing is run")) return status;
  return kExitOk;
}

// What is run: the circuit, the element, what its model leaves out, the solver and the
// temperatures; then the table's head.
void ShowOpening(const RunSettings& s, const TElemRec& element) {
  OutLine("  circuit: " + CircuitText(s));
  std::string parVal;  // 0 to 7: the kinds' values; 8 is unused and 9 marks a chain's second half
  for (size_t j = 0; j < 8; ++j) parVal += " " + text::Number(element.ParVal[j]);
  OutLine("  element kind " + std::to_string(element.ElemKind) + ", ParVal" + parVal);
  for (const std::string& line : NotModelled(element, s.startTemp)) OutLine("  not modelled: " + line);
  OutLine("  node voltage by the circuit engine's Newton iteration on the resistance of CalOpera, at most " +
          text::Counted(s.maxIterations, "iteration", "iterations") + "; then CalCompo mode 5");
  OutLine("  ambient " + Celsius(s.ambient) + ", start " + Celsius(s.startTemp));
  OutLine();
  if (!s.quiet) {
    OutLine(Row({"t", "source", "V", "I", "R", "P", "T", "it"}));
    OutLine(Row({"-", "------", "-", "-", "-", "-", "-", "--"}));
  }
}

// Each step as it is taken: a table row (every N-th), the first message of each destruction
// episode (or every message with --all-messages), a CSV row, the plot's envelope, and for a
// thermistor the warning when its temperature alternates.
class StepLog {
 public:
  StepLog(const RunSettings& s, const std::string& element, OutputFile* csv)
      : s_(s), steps_(s.steps), element_(element), csv_(csv), envelope_(s.steps, s.dt, PlotColumns()) {
    if (csv_) csv_->Write(CsvHeading(s.csvStyle));
  }

  void Add(const StepRecord& record, const std::vector<circuit::RunMessage>& arrived) {
    if (csv_) csv_->Write(CsvRow(record, s_.csvStyle));
    envelope_.Add(record);
    std::vector<std::string> shown;  // "step K (t = ...): MESSAGE", or a note in brackets
    for (const circuit::RunMessage& m : arrived)
      for (std::string& line : episodes_.Tell(element_, k_, record.time, record.power, m.text,
                                              StepAt(k_, record.time) + ": " + m.text, s_.allMessages))
        shown.push_back(std::move(line));
    if (!s_.quiet && (k_ % s_.printEvery == 0 || k_ + 1 == steps_ || !shown.empty()))
      OutLine(Row({Seconds(record.time), Engineering(record.source, "V"), Engineering(record.voltage, "V"),
                   Engineering(record.current, "A"), Engineering(record.resistance, "Ω"), Engineering(record.power, "W"),
                   Celsius(record.temperature), std::to_string(record.iterations)}));
    for (const std::string& line : shown) OutLine("   ! " + line);
    if (s_.kind == 3 && alternation_.Alternates(record.temperature))
      OutLine("   ~ " + AlternationNote(alternation_, alternation_.Since(), "     "));
    ++k_;
  }

  const PlotEnvelope& Envelope() const { return envelope_; }
  const DestructionEpisodes& Episodes() const { return episodes_; }

 private:
  const RunSettings& s_;
  long steps_;
  std::string element_;
  OutputFile* csv_;
  PlotEnvelope envelope_;
  AlternationWatch alternation_;
  DestructionEpisodes episodes_;
  long k_ = 0;
};

// Where the files went, and how much of the run they hold when it stopped early.
void ShowFiles(const RunSettings& s, const circuit::RunEnd& end) {
  const std::string rows = text::Counted(end.points, "row", "rows");
  const bool csv = !s.csvPath.empty(), svg = !s.svgPath.empty();
  if (end.points < s.steps) {
    OutLine("The run stopped after " + std::to_string(end.points) + " of " + text::Counted(s.steps, "step", "steps") +
            (end.points ? " (t = 0 to " + Seconds(circuit::StepTime(0, s.dt, end.points - 1)) + ")" : "") + ": " +
            (csv ? s.csvPath + " holds " + rows + (svg ? ", " : "") : "") +
            (svg ? s.svgPath + " plots " + (end.points ? "them" : "nothing") : "") + ".");
  } else {
    if (csv) OutLine("CSV written to " + s.csvPath + " (" + rows + ")");
    if (svg) OutLine("SVG plot written to " + s.svgPath);
  }
}

// The circuit made and solved by the engine, each step's row told as it is taken: an exit
// code.
int Transient(HostSession& host, const RunSettings& s) {
  PreparedInstance instance;
  if (const int status = Check(host, s, instance)) return status;
  OutputFile csv, svg;
  std::vector<OutputFile*> files;
  if (!s.csvPath.empty()) files.push_back(&csv);
  if (!s.svgPath.empty()) files.push_back(&svg);
  if ((!s.csvPath.empty() && !csv.Open(s.csvPath)) || (!s.svgPath.empty() && !svg.Open(s.svgPath))) {
    ErrLine("kovhost run: nothing is run and no file is written");
    return kExitFileError;  // the files opened so far are discarded with them
  }

  // The engine makes the instance in its arrays from the values as checked above (the check's
  // notes are told there, so the engine keeps what it mended).
  const circuit::Netlist netlist = CircuitOf(s, instance.checked, instance.record.Number);
  circuit::HostCircuit engine(host.Plugin(), s.language->code);
  engine.SetMendValues(true);
  circuit::Circuit circuit;
  circuit::BuildFault fault;
  if (!engine.Build(netlist, circuit, fault)) {
    host.ShowReports();
    ErrLine("kovhost run: " + fault.d.what);
    return fault.kind == circuit::BuildFault::Kind::Refused ? kExitRefused : kExitUnavailable;
  }
  host.ShowReports();
  const std::vector<circuit::Column> columns = ColumnsOf(circuit);

  const TElemRec& element = engine.Instances()[0].elements[0];
  PlotHeader header;
  header.powerRating = element.ParVal[1];
  header.title = PlotTitle(s, instance.record);
  ShowOpening(s, element);

  StepLog log(s, InstanceName(instance.record), s.csvPath.empty() ? nullptr : &csv);
  circuit::Runner runner(circuit, netlist, columns, engine, static_cast<int>(s.maxIterations));
  circuit::RunRow row;
  std::vector<circuit::RunMessage> arrived;
  try {
    while (runner.Next(row, arrived)) {
      host.ShowReports();
      const std::vector<double>& v = row.values;
      log.Add({row.x, v[0], v[1], v[2], v[3], v[4], v[5], row.iterations, !arrived.empty()}, arrived);
    }
  } catch (const circuit::PluginRefusal& r) {
    host.ShowReports();
    // The files are discarded with the run: a refused step gives no result to keep.
    const long k = runner.End().points;
    ErrLine("kovhost run: step " + std::to_string(k) + " at t = " + Seconds(circuit::StepTime(0, s.dt, k)) + ": " +
            r.what() + "; the run stops here and no file is written.");
    return r.code ? kExitRefused : kExitUnavailable;  // no exception: CalCompo's error result
  }
  const circuit::RunEnd& end = runner.End();
  int status = kExitOk;
  if (!end.completed) {
    ErrLine(PointFailure(end));
    status = kExitNotConverged;
  }
  OutLine();
  OutLine("After " + text::Counted(end.points, "step", "steps") + ": T = " + Celsius(engine.Temperature(0)) +
          " at t = " + Seconds(circuit::StepTime(0, s.dt, end.points)));
  std::vector<std::string> summary = log.Episodes().Summary();
  if (!log.Episodes().Messages() && RatingSwitchedOff(element))
    summary = {"No destruction message: with no power rating, destruction is not checked."};
  for (const std::string& line : summary) OutLine(line);
  if (!s.svgPath.empty()) svg.Write(RunSvg(header, log.Envelope()));
  if (!CommitAll(files)) {
    ErrLine("kovhost run: the files are not written");
    return status == kExitOk ? kExitFileError : status;
  }
  ShowFiles(s, end);
  return status;
}

int RunTransient(const Arguments& arguments) {
  const RunSettings settings = ReadSettings(arguments);
  HostSession host;
  if (const int status = OpenHost(host, settings.language->code, {"MakeCompo", "CtlValCompo", "InitParCompo", "CalCompo", "CalOpera"}))
    return status;
  return Transient(host, settings);
}

}  // namespace

Command RunCommand() {
  return {"run",
          "a transient run of one instance driven by a source through a resistance; table, CSV and SVG",
          "kovhost run --kind KIND [--values TEXT] [--source SOURCE] [--rs OHMS] [--dt S] [--steps N] [options]",
          {KindOption("0 standard, 3 thermistor, 4 varistor or 5 time (or their names, also the catalogue's)"),
           ValuesOption(),
           StrictOption("exit with 1, running nothing, when a field was replaced by its default or cut off"),
           {"source", "SOURCE", "dc:V, ramp:V0:V1:T or pulse:V0:V1:START:WIDTH, in any case (default dc:10)"},
           {"rs", "OHMS", "internal resistance of the source (default 1; 0 puts the source across)", NumberAtLeast(0, "a resistance")},
           {"dt", "S", "time step in seconds (default 0.1)", NumberAbove(0, "time goes forward")},
           {"steps", "N", "number of time steps (default 50)", WholeFrom(1, circuit::kMostSteps)},
           {"ambient", "C", "ambient temperature in °C (default 25)", CelsiusTemperature()},
           {"start-temp", "C", "the instance's temperature at t = 0 (default the ambient)", CelsiusTemperature()},
           {"max-iter", "N", "Newton iteration limit of the engine per step (default 50)", WholeFrom(1, 100000)},
           {"out", "PREFIX", "write PREFIX.csv and PREFIX.svg (default kovhost-run)"},
           {"csv", "FILE", "where the CSV goes (alone: the CSV only)"},
           {"svg", "FILE", "where the SVG plot goes (alone: the plot only)"},
           CsvSeparatorOption(),
           DecimalCommaOption(),
           {"print-every", "N", "print every N-th step (default: about 20 rows)", WholeFrom(1, 1000000)},
           {"quiet", nullptr, "no step table; the first message of each destruction episode, summary and files"},
           {"all-messages", nullptr, "print every destruction message with its step, not one per episode"},
           LanguageOption()},
          "The temperature column is the one in effect during the step; mode 5 then advances it.\n"
          "Step k starts at t = k·Δt, computed from k (the plug-in is handed that same time).\n"
          "While the power stays above the rating the plug-in repeats its destruction message every\n"
          "step; the run shows the first of each episode and sums them up at the end. The messages'\n"
          "words come from the plug-in's string table in the --lang language and are shown as they are.\n"
          "The files are written only when the run has them all: none is left when one fails.\n"
          "examples:\n"
          "  kovhost run --kind standard --values '100;2;;3900;2;10;0.05;' --source dc:12 --rs 10 --dt 1 --steps 30\n"
          "  kovhost run --kind varistor --values '0.0001;5;5;' --source pulse:0:400:0.1:0.2 --rs 50 --dt 0.05 --steps 10\n"
          "  kovhost run --kind thermistor --csv run.csv --csv-sep ';'\n",
          RunTransient};
}

}  // namespace kovhost
