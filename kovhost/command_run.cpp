// kovhost run: a transient run of one instance. A source with an internal resistance drives
// the instance; at each step the node voltage is solved with the plug-in's own calls, then
// the step is taken with mode 5, which gives the current, heats the instance and reports its
// destruction when the power passes the rating.
#include <cmath>
#include <cstdio>

#include "kovhost/alternation_watch.h"
#include "kovhost/command.h"
#include "kovhost/command_instance.h"
#include "kovhost/console.h"
#include "kovhost/csv_writer.h"
#include "kovhost/exit_codes.h"
#include "kovhost/host_session.h"
#include "kovhost/instance_setup.h"
#include "kovhost/kinds.h"
#include "kovhost/language_option.h"
#include "kovhost/number_text.h"
#include "kovhost/output_file.h"
#include "kovhost/plot_envelope.h"
#include "kovhost/source_waveform.h"
#include "kovhost/svg_plot.h"
#include "kovhost/transient_run.h"
#include "kovhost/utf8.h"
#include "refhost/elements_table.h"

namespace kovhost {

namespace {

struct RunSettings {
  int32_t kind = 0;
  std::u16string values;
  SourceWaveform source;
  double rs = 1, dt = 0.1, ambient = 25, startTemp = 25;
  long steps = 50, maxIterations = 50, printEvery = 1;
  bool quiet = false;
  std::string csvPath, svgPath;
  char csvSeparator = ',';
  const Language* language = nullptr;
};

// A file name option given as '' would write a file without a name.
std::string FileOption(const Arguments& a, const std::string& name, const std::string& fallback) {
  const std::string text = a.TextOr(name, fallback);
  if (text.empty()) throw ArgumentError("--" + name + " '': an empty name; allowed: a file name");
  return text;
}

char CsvSeparator(const std::string& text) {
  if (text == "," || text == ";") return text[0];
  if (text == "tab" || text == "\t") return '\t';
  throw ArgumentError("--csv-sep '" + text + "': unknown separator; allowed: , ; or tab");
}

RunSettings ReadSettings(const Arguments& a) {
  RunSettings s;
  s.kind = KindFromText(*a.Text("kind"));
  if (s.kind == 1 || s.kind == 2)
    throw ArgumentError(std::string("kind ") + std::to_string(s.kind) + " (" + KindName(s.kind) +
                        ") becomes chain elements that the host calculates itself; run takes kinds 0, 3, 4 and 5");
  s.values = FromUtf8(a.TextOr("values", ""));
  s.source = ParseSource(a.TextOr("source", "dc:10"));
  s.rs = a.Real("rs", 1);
  s.dt = a.Real("dt", 0.1);
  s.steps = a.Integer("steps", 50);
  s.ambient = a.Real("ambient", 25);
  s.startTemp = a.Real("start-temp", s.ambient);
  s.maxIterations = a.Integer("max-iter", 50);
  s.printEvery = a.Integer("print-every", s.steps <= 40 ? 1 : (s.steps + 19) / 20);
  s.quiet = a.Has("quiet");
  const std::string out = FileOption(a, "out", "kovhost-run");
  s.csvPath = FileOption(a, "csv", out + ".csv");
  s.svgPath = FileOption(a, "svg", out + ".svg");
  s.csvSeparator = CsvSeparator(a.TextOr("csv-sep", ","));
  s.language = &ChosenLanguage(a);
  return s;
}

std::string Cell(const std::string& text, size_t width) {
  const size_t used = DisplayWidth(text);
  return used >= width ? " " + text : std::string(width - used, ' ') + text;
}

std::string Row(const std::vector<std::string>& cells) {
  static const size_t widths[] = {11, 11, 13, 13, 13, 13, 12, 5};
  std::string line = " ";
  for (size_t i = 0; i < cells.size(); ++i) line += Cell(cells[i], widths[i]);
  return line;
}

std::string Seconds(double t) { return Number(t) + " s"; }

// One line on why the node had no voltage; the run stops there.
std::string NodeFailure(const RunEnd& end, const SourceWaveform& source) {
  const NodeSolution& node = end.node;
  std::string why;
  switch (node.outcome) {
    case NodeSolution::Outcome::NoOperatingPoint:
      why = "no operating point: at the source's " + Number(source.At(end.failedTime)) +
            " V the element's current has the wrong sign (as an even n gives at a negative voltage), so no node "
            "voltage between 0 V and the source balances it";
      break;
    case NodeSolution::Outcome::NotANumber:
      why = "the element's current is not a number at " + Number(static_cast<double>(node.voltage)) +
            " V (as a fractional n gives at a negative voltage)";
      break;
    default:
      why = "the node voltage did not settle within " + std::to_string(node.iterations) + " iterations (V = " +
            Number(static_cast<double>(node.voltage)) + " V, " + Number(static_cast<double>(node.residual)) +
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

// An exit code, 0 when the instance has at least one element to run.
int Emit(HostSession& host, const RunSettings& s, RunInstance& out) {
  out.instance = PrepareInstance(host, s.kind, s.values, s.language->code);
  if (out.instance.status) return out.instance.status;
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

std::string PlotTitle(const RunSettings& s, const RunPlan& plan, const TCompoRec& record) {
  return InstanceName(record) + ", kind " + std::to_string(s.kind) + " (" + KindName(s.kind) + "): " +
         plan.source.Describe() + " through " + Number(plan.rs) + " Ω, Δt " + Number(plan.dt) + " s";
}

// What is run: the instance, its element, the solver and the temperatures; then the table's head.
void ShowOpening(const RunSettings& s, const RunPlan& plan, const PlotHeader& header, const RunInstance& run) {
  const TElemRec& element = run.emitted.elements[0];
  ShowInstance("Transient run of " + header.title, run.instance);
  std::string parVal;  // 0 to 7: the kinds' values; 8 is unused and 9 marks a chain's second half
  for (size_t j = 0; j < 8; ++j) parVal += " " + Number(element.ParVal[j]);
  OutLine("  element kind " + std::to_string(element.ElemKind) + ", ParVal" + parVal);
  OutLine("  node voltage by a safeguarded Newton iteration on the resistance of CalOpera, at most " +
          std::to_string(plan.maxIterations) + " iterations; then CalCompo mode 5");
  OutLine("  ambient " + Number(s.ambient) + " °C, start " + Number(s.startTemp) + " °C");
  OutLine();
  if (!s.quiet) {
    OutLine(Row({"t (s)", "source (V)", "V (V)", "I (A)", "R (Ω)", "P (W)", "T (°C)", "it"}));
    OutLine(Row({"-----", "----------", "-----", "-----", "-----", "-----", "------", "--"}));
  }
}

// Each step as it is taken: a table row (every N-th), its destruction messages, a CSV row,
// the plot's envelope, and for a thermistor the warning when its temperature alternates.
class StepLog {
 public:
  StepLog(const RunSettings& s, const RunPlan& plan, OutputFile& csv)
      : s_(s), steps_(plan.steps), csv_(csv), envelope_(plan.steps, plan.dt, PlotColumns()) {
    csv_.Write(CsvHeading(s.csvSeparator));
  }

  void Add(const StepRecord& record, const std::vector<std::u16string>& arrived) {
    csv_.Write(CsvRow(record, s_.csvSeparator));
    envelope_.Add(record);
    if (!arrived.empty() && firstDestroyedStep_ < 0) firstDestroyedStep_ = k_, firstDestroyed_ = record.time;
    if (!s_.quiet && (k_ % s_.printEvery == 0 || k_ + 1 == steps_ || !arrived.empty()))
      OutLine(Row({Number(record.time), Number(record.source), Number(record.voltage), Number(record.current),
                   Number(record.resistance), Number(record.power), Number(record.temperature),
                   std::to_string(record.iterations)}));
    for (const std::u16string& m : arrived) {
      OutLine("   ! " + ToUtf8(m));
      ++messages_;
    }
    if (s_.kind == 3 && alternation_.Alternates(record.temperature))
      OutLine("   ~ From step " + std::to_string(alternation_.Since()) + " on, the temperature jumps between " +
              Number(alternation_.Low()) + " °C and " + Number(alternation_.High()) + " °C and will not settle.\n"
              "     Each step's temperature is the steady state of the previous step's power (the model has no\n"
              "     thermal mass), and with B > 0 the hotter step has the higher resistance and so draws the\n"
              "     lower power. A smaller B or thermal resistance lets it settle.");
    ++k_;
  }

  const PlotEnvelope& Envelope() const { return envelope_; }
  // "N destruction message(s), the first at step K (t = ...)" or "No destruction message."
  std::string MessageSummary() const {
    if (!messages_) return "No destruction message.";
    return std::to_string(messages_) + " destruction message(s), the first at step " +
           std::to_string(firstDestroyedStep_) + " (t = " + Seconds(firstDestroyed_) + ")";
  }

 private:
  const RunSettings& s_;
  long steps_;
  OutputFile& csv_;
  PlotEnvelope envelope_;
  AlternationWatch alternation_;
  size_t messages_ = 0;
  double firstDestroyed_ = -1;
  long firstDestroyedStep_ = -1, k_ = 0;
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
void ShowFiles(const RunSettings& s, const RunPlan& plan, const RunEnd& end, double endTime, bool csvWritten,
               bool svgWritten) {
  const std::string rows = std::to_string(end.steps) + " row" + (end.steps == 1 ? "" : "s");
  if (end.steps < plan.steps) {
    if (csvWritten || svgWritten)
      OutLine("The run stopped after " + std::to_string(end.steps) + " of " + std::to_string(plan.steps) +
              " steps" + (end.steps ? " (t = 0 to " + Seconds(endTime - plan.dt) + ")" : "") + ": " +
              (csvWritten ? s.csvPath + " holds " + rows + (svgWritten ? ", " : "") : "") +
              (svgWritten ? s.svgPath + " plots " + (end.steps ? "them" : "nothing") : "") + ".");
  } else {
    if (csvWritten) OutLine("CSV written to " + s.csvPath + " (" + rows + ")");
    if (svgWritten) OutLine("SVG plot written to " + s.svgPath);
  }
}

int Transient(HostSession& host, const RunSettings& s) {
  RunInstance run;
  if (const int status = Emit(host, s, run)) return status;
  OutputFile csv, svg;
  if (!csv.Open(s.csvPath) || !svg.Open(s.svgPath)) return kExitFileError;

  const RunPlan plan = PlanOf(s);
  const TElemRec& element = run.emitted.elements[0];
  const std::u16string name = NameText(run.instance.record);
  refhost::SimulationDriver driver(host.Plugin(), element, s.ambient, name.c_str(), run.instance.record.Number,
                                   s.language->code);
  driver.SetTemperature(s.startTemp);
  PlotHeader header;
  header.powerRating = element.ParVal[1];
  header.title = PlotTitle(s, plan, run.instance.record);
  ShowOpening(s, plan, header, run);

  StepLog log(s, plan, csv);
  const RunEnd end = RunSteps(driver, plan, [&](const StepRecord& record, const std::vector<std::u16string>& arrived) {
    host.ShowReports();
    log.Add(record, arrived);
  });
  int status = StopStatus(end, s.source);
  OutLine();
  OutLine("After " + std::to_string(end.steps) + " step(s): T = " + Number(static_cast<double>(driver.Temperature())) +
          " °C at t = " + Seconds(static_cast<double>(driver.Time())));
  OutLine(log.MessageSummary());
  svg.Write(RunSvg(header, log.Envelope()));
  const bool csvWritten = csv.Close(), svgWritten = svg.Close();
  ShowFiles(s, plan, end, log.Envelope().End(), csvWritten, svgWritten);
  if (status == kExitOk && !(csvWritten && svgWritten)) status = kExitFileError;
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
          {KindOption("0 standard, 3 thermistor, 4 varistor or 5 time (or their names)"),
           ValuesOption(),
           {"source", "SOURCE", "dc:V, ramp:V0:V1:T or pulse:V0:V1:START:WIDTH (default dc:10)"},
           {"rs", "OHMS", "internal resistance of the source (default 1; 0 puts the source across)", NumberAtLeast(0, "a resistance")},
           {"dt", "S", "time step in seconds (default 0.1)", NumberAbove(0, "time goes forward")},
           {"steps", "N", "number of time steps (default 50)", WholeFrom(1, kMostSteps)},
           {"ambient", "C", "ambient temperature in °C (default 25)", CelsiusTemperature()},
           {"start-temp", "C", "the instance's temperature at t = 0 (default the ambient)", CelsiusTemperature()},
           {"max-iter", "N", "iteration limit of the node solver per step (default 50)", WholeFrom(1, 100000)},
           {"out", "PREFIX", "write PREFIX.csv and PREFIX.svg (default kovhost-run)"},
           {"csv", "FILE", "where the CSV goes"},
           {"svg", "FILE", "where the SVG plot goes"},
           {"csv-sep", "SEP", "separator of the CSV cells: , (default), ; or tab"},
           {"print-every", "N", "print every N-th step (default: about 20 rows)", WholeFrom(1, 1000000)},
           {"quiet", nullptr, "no step table; messages, summary and files only"},
           LanguageOption()},
          "The temperature column is the one in effect during the step; mode 5 then advances it.\n"
          "examples:\n"
          "  kovhost run --kind standard --values '100;2;;3900;2;10;0.05;' --source dc:12 --rs 10 --dt 1 --steps 30\n"
          "  kovhost run --kind varistor --values '0.0001;5;5;' --source pulse:0:400:0.1:0.2 --rs 50 --dt 0.05 --steps 10\n",
          RunTransient};
}

}  // namespace kovhost
