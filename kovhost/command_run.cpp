// kovhost run: a transient run of one instance. A source with an internal resistance drives
// the instance; at each step the node voltage is solved with the plug-in's own calls, then
// the step is taken with mode 5, which gives the current, heats the instance and reports its
// destruction when the power passes the rating.
#include <cmath>
#include <cstdio>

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
#include "kovhost/source_waveform.h"
#include "kovhost/svg_plot.h"
#include "kovhost/transient_run.h"
#include "refhost/elements_table.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace kovhost {

namespace {

struct RunSettings {
  int32_t kind = 0;
  std::u16string values;
  SourceWaveform source;
  double rs = 1, dt = 0.1, ambient = 25, startTemp = 25;
  long steps = 50, maxIterations = 50, printEvery = 1;
  bool quiet = false, allMessages = false, strict = false;
  std::string csvPath, svgPath;  // empty: not written
  CsvStyle csvStyle;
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

std::string Row(const std::vector<std::string>& cells) {
  static const size_t widths[] = {11, 11, 11, 11, 11, 11, 11, 5};
  std::string line = " ";
  for (size_t i = 0; i < cells.size(); ++i) line += Cell(cells[i], widths[i]);
  return line;
}

std::string Seconds(double t) { return text::Number(t) + " s"; }
std::string Celsius(double t) { return text::Number(t, 5) + " °C"; }

// One line on why the node had no voltage; the run stops there.
std::string NodeFailure(const RunEnd& end, const SourceWaveform& source) {
  const NodeSolution& node = end.node;
  std::string why;
  switch (node.outcome) {
    case NodeSolution::Outcome::NoOperatingPoint:
      why = "no operating point: at the source's " + text::Number(source.At(end.failedTime)) +
            " V the element's current has the wrong sign (as an even n gives at a negative voltage), so no node "
            "voltage between 0 V and the source balances it";
      break;
    case NodeSolution::Outcome::NotANumber:
      why = "the element's current is not a number at " + text::Number(static_cast<double>(node.voltage)) +
            " V (as a fractional n gives at a negative voltage)";
      break;
    default:
      why = "the node voltage did not settle within " + text::Counted(node.iterations, "iteration", "iterations") + " (V = " +
            text::Number(static_cast<double>(node.voltage)) + " V, " + text::Number(static_cast<double>(node.residual)) +
            " V off the balance); a larger --max-iter may help";
  }
  return "kovhost run: step " + std::to_string(end.failedStep) + " at t = " + Seconds(end.failedTime) + ": " + why +
         "; the run stops here.";
}

RunPlan PlanOf(const RunSettings& s) {
  RunPlan plan;
  plan.source = s.source;
  plan.rs = s.rs, plan.dt = s.dt;
  plan.steps = s.steps;
  plan.maxIterations = static_cast<int>(s.maxIterations);
  return plan;
}

// The instance with its checked values and the elements InitParCompo wrote for it.
struct RunInstance {
  PreparedInstance instance;
  refhost::EmittedElements emitted;
};

std::string CircuitText(const RunPlan& plan) {
  return plan.source.Describe() + " through " + Engineering(plan.rs, "Ω", 6) + ", Δt " + Seconds(plan.dt);
}

std::string PlotTitle(const RunSettings& s, const RunPlan& plan, const TCompoRec& record) {
  return InstanceName(record) + ", kind " + std::to_string(s.kind) + " (" + KindName(s.kind) + "): " + CircuitText(plan);
}

// An exit code, 0 when the instance has at least one element to run. The instance is shown
// as CtlValCompo left it; under --strict a replaced field stops here.
int Emit(HostSession& host, const RunSettings& s, RunInstance& out) {
  out.instance = PrepareInstance(host, s.kind, s.values, s.language->code);
  if (out.instance.status) return out.instance.status;
  ShowInstance("Transient run of " + InstanceName(out.instance.record) + ", kind " + std::to_string(s.kind) + " (" +
                   KindName(s.kind) + ")",
               out.instance);
  if (s.strict)
    if (const int status = StrictStatus("kovhost run", out.instance.outcomes, "nothing is run")) return status;
  out.emitted = refhost::EmitInstance(host.Plugin(), out.instance.record);
  host.ShowReports();
  if (out.emitted.refusal) {
    ReportRefusal("InitParCompo", out.emitted.refusal);
    return kExitRefused;
  }
  if (out.emitted.result != 1 || out.emitted.elements.empty()) {
    ErrLine("kovhost: InitParCompo wrote no element (result " + std::to_string(out.emitted.result) + ")");
    return kExitUnavailable;
  }
  return kExitOk;
}

// What is run: the circuit, the element, what its model leaves out, the solver and the
// temperatures; then the table's head.
void ShowOpening(const RunSettings& s, const RunPlan& plan, const RunInstance& run) {
  const TElemRec& element = run.emitted.elements[0];
  OutLine("  circuit: " + CircuitText(plan));
  std::string parVal;  // 0 to 7: the kinds' values; 8 is unused and 9 marks a chain's second half
  for (size_t j = 0; j < 8; ++j) parVal += " " + text::Number(element.ParVal[j]);
  OutLine("  element kind " + std::to_string(element.ElemKind) + ", ParVal" + parVal);
  for (const std::string& line : NotModelled(element, s.startTemp)) OutLine("  not modelled: " + line);
  OutLine("  node voltage by a safeguarded Newton iteration on the resistance of CalOpera, at most " +
          text::Counted(plan.maxIterations, "iteration", "iterations") + "; then CalCompo mode 5");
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
  StepLog(const RunSettings& s, const RunPlan& plan, const std::string& element, OutputFile* csv)
      : s_(s), steps_(plan.steps), element_(element), csv_(csv), envelope_(plan.steps, plan.dt, PlotColumns()) {
    if (csv_) csv_->Write(CsvHeading(s.csvStyle));
  }

  void Add(const StepRecord& record, const std::vector<std::u16string>& arrived) {
    if (csv_) csv_->Write(CsvRow(record, s_.csvStyle));
    envelope_.Add(record);
    std::vector<std::string> shown;  // "step K (t = ...): MESSAGE", or a note in brackets
    for (const std::u16string& m : arrived) {
      const std::string message = text::ToUtf8(m);
      for (std::string& line : episodes_.Tell(element_, k_, record.time, record.power, message,
                                              StepAt(k_, record.time) + ": " + message, s_.allMessages))
        shown.push_back(std::move(line));
    }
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

// The line on standard error when the run stopped early; the exit code it gives.
int StopStatus(const RunEnd& end, const SourceWaveform& source) {
  if (end.reason == RunEnd::Reason::NodeFailed) {
    ErrLine(NodeFailure(end, source));
    return kExitNotConverged;
  }
  if (end.reason == RunEnd::Reason::CallFailed) {
    ErrLine("kovhost run: CalCompo returned " + std::to_string(end.callResult) + " at step " +
            std::to_string(end.failedStep) + "; the run stops here.");
    return kExitUnavailable;
  }
  return kExitOk;
}

// Where the files went, and how much of the run they hold when it stopped early.
void ShowFiles(const RunSettings& s, const RunPlan& plan, const RunEnd& end) {
  const std::string rows = text::Counted(end.steps, "row", "rows");
  const bool csv = !s.csvPath.empty(), svg = !s.svgPath.empty();
  if (end.steps < plan.steps) {
    OutLine("The run stopped after " + std::to_string(end.steps) + " of " + text::Counted(plan.steps, "step", "steps") +
            (end.steps ? " (t = 0 to " + Seconds(circuit::StepTime(0, plan.dt, end.steps - 1)) + ")" : "") + ": " +
            (csv ? s.csvPath + " holds " + rows + (svg ? ", " : "") : "") +
            (svg ? s.svgPath + " plots " + (end.steps ? "them" : "nothing") : "") + ".");
  } else {
    if (csv) OutLine("CSV written to " + s.csvPath + " (" + rows + ")");
    if (svg) OutLine("SVG plot written to " + s.svgPath);
  }
}

int Transient(HostSession& host, const RunSettings& s) {
  RunInstance run;
  if (const int status = Emit(host, s, run)) return status;
  OutputFile csv, svg;
  std::vector<OutputFile*> files;
  if (!s.csvPath.empty()) files.push_back(&csv);
  if (!s.svgPath.empty()) files.push_back(&svg);
  if ((!s.csvPath.empty() && !csv.Open(s.csvPath)) || (!s.svgPath.empty() && !svg.Open(s.svgPath))) {
    ErrLine("kovhost run: nothing is run and no file is written");
    return kExitFileError;  // the files opened so far are discarded with them
  }

  const RunPlan plan = PlanOf(s);
  const TElemRec& element = run.emitted.elements[0];
  const std::u16string name = NameText(run.instance.record);
  refhost::SimulationDriver driver(host.Plugin(), element, s.ambient, name.c_str(), run.instance.record.Number,
                                   s.language->code);
  driver.SetTemperature(s.startTemp);
  PlotHeader header;
  header.powerRating = element.ParVal[1];
  header.title = PlotTitle(s, plan, run.instance.record);
  ShowOpening(s, plan, run);

  StepLog log(s, plan, InstanceName(run.instance.record), s.csvPath.empty() ? nullptr : &csv);
  const RunEnd end = RunSteps(driver, plan, [&](const StepRecord& record, const std::vector<std::u16string>& arrived) {
    host.ShowReports();
    log.Add(record, arrived);
  });
  int status = StopStatus(end, s.source);
  const double endTime = static_cast<double>(driver.Time());
  OutLine();
  OutLine("After " + text::Counted(end.steps, "step", "steps") + ": T = " + Celsius(static_cast<double>(driver.Temperature())) +
          " at t = " + Seconds(endTime));
  std::vector<std::string> summary = log.Episodes().Summary();
  if (!log.Episodes().Messages() && RatingSwitchedOff(element))
    summary = {"No destruction message: with no power rating, destruction is not checked."};
  for (const std::string& line : summary) OutLine(line);
  if (!s.svgPath.empty()) svg.Write(RunSvg(header, log.Envelope()));
  if (!CommitAll(files)) {
    ErrLine("kovhost run: the files are not written");
    return status == kExitOk ? kExitFileError : status;
  }
  ShowFiles(s, plan, end);
  return status;
}

int RunTransient(const Arguments& arguments) {
  const RunSettings settings = ReadSettings(arguments);
  HostSession host;
  if (const int status = OpenHost(host, settings.language->code, {"InitParCompo", "CalCompo", "CalOpera"}))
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
           {"steps", "N", "number of time steps (default 50)", WholeFrom(1, kMostSteps)},
           {"ambient", "C", "ambient temperature in °C (default 25)", CelsiusTemperature()},
           {"start-temp", "C", "the instance's temperature at t = 0 (default the ambient)", CelsiusTemperature()},
           {"max-iter", "N", "iteration limit of the node solver per step (default 50)", WholeFrom(1, 100000)},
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
