// kovhost run: a transient run of one instance. A source with an internal resistance drives
// the instance; at each step the node voltage is solved with the plug-in's own calls, then
// the step is taken with mode 5, which gives the current, heats the instance and reports its
// destruction when the power passes the rating.
#include <cmath>
#include <cstdio>

#include "kovhost/command.h"
#include "kovhost/console.h"
#include "kovhost/csv_writer.h"
#include "kovhost/exit_codes.h"
#include "kovhost/host_session.h"
#include "kovhost/instance_setup.h"
#include "kovhost/kinds.h"
#include "kovhost/language_option.h"
#include "kovhost/node_solver.h"
#include "kovhost/number_text.h"
#include "kovhost/output_file.h"
#include "kovhost/run_trace.h"
#include "kovhost/source_waveform.h"
#include "kovhost/svg_plot.h"
#include "kovhost/utf8.h"
#include "refhost/values_check.h"
#include "refhost/elements_table.h"
#include "refhost/simulation_driver.h"

namespace kovhost {

namespace {

struct RunSettings {
  int32_t kind = 0;
  std::u16string values;
  SourceWaveform source;
  double rs = 1, dt = 0.1, ambient = 25, startTemp = 25;
  long steps = 50, maxIterations = 50, printEvery = 1;
  bool solveWithCurrent = false, quiet = false;
  std::string csvPath, svgPath;
  const Language* language = nullptr;
};

RunSettings ReadSettings(const Arguments& a) {
  RunSettings s;
  if (!a.Has("kind")) throw ArgumentError("--kind is required");
  s.kind = KindFromText(*a.Text("kind"));
  if (s.kind == 1 || s.kind == 2)
    throw ArgumentError(std::string("kind ") + std::to_string(s.kind) + " (" + KindName(s.kind) +
                        ") becomes chain elements that the host calculates itself; run takes kinds 0, 3, 4 and 5");
  s.values = FromUtf8(a.TextOr("values", ""));
  s.source = ParseSource(a.TextOr("source", "dc:10"));
  s.rs = a.Real("rs", 1);
  if (s.rs < 0) throw ArgumentError("--rs must not be negative");
  s.dt = a.Real("dt", 0.1);
  if (!(s.dt > 0)) throw ArgumentError("--dt must be above 0");
  s.steps = a.Integer("steps", 50, 1, 1000000);
  s.ambient = a.Real("ambient", 25);
  s.startTemp = a.Real("start-temp", s.ambient);
  s.maxIterations = a.Integer("max-iter", 50, 1, 100000);
  s.printEvery = a.Integer("print-every", s.steps <= 40 ? 1 : (s.steps + 19) / 20, 1, 1000000);
  const std::string solver = a.TextOr("solve-with", "opera");
  if (solver != "opera" && solver != "current")
    throw ArgumentError("--solve-with takes opera or current, not '" + solver + "'");
  s.solveWithCurrent = solver == "current";
  s.quiet = a.Has("quiet");
  const std::string out = a.TextOr("out", "kovhost-run");
  s.csvPath = a.TextOr("csv", out + ".csv");
  s.svgPath = a.TextOr("svg", out + ".svg");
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

int Transient(HostSession& host, const RunSettings& s) {
  if (!host.Require({"InitParCompo", "CalCompo", "CalOpera"})) return kExitUnavailable;
  const uint16_t lang = s.language->code;
  const PreparedInstance instance = PrepareInstance(host, s.kind, s.values, lang);
  if (instance.status) return instance.status;
  const refhost::EmittedElements emitted = refhost::EmitInstance(host.Plugin(), instance.record);
  host.ShowReports();
  if (emitted.refusal) {
    ReportRefusal("InitParCompo", emitted.refusal);
    return kExitRefused;
  }
  if (emitted.result != 1 || emitted.elements.empty()) {
    ErrLine("kovhost: InitParCompo wrote no element (result " + std::to_string(emitted.result) + ")");
    return kExitUnavailable;
  }
  const TElemRec& element = emitted.elements[0];
  std::u16string name;
  for (size_t i = 0; i < 10 && instance.record.Name[i]; ++i) name += static_cast<char16_t>(instance.record.Name[i]);
  refhost::SimulationDriver driver(host.Plugin(), element, s.ambient, name.c_str(), instance.record.Number, lang);
  driver.SetTemperature(s.startTemp);

  RunTrace trace;
  trace.powerRating = element.ParVal[1];
  trace.title = InstanceName(instance.record) + ", kind " + std::to_string(s.kind) + " (" + KindName(s.kind) + "): " +
                s.source.Describe() + " through " + Number(s.rs) + " Ω, Δt " + Number(s.dt) + " s";
  OutLine("Transient run of " + trace.title);
  OutLine("  values: " + ToUtf8(instance.checked));
  for (const std::string& m : instance.mended) OutLine("  mended " + m);
  OutLine("  element kind " + std::to_string(element.ElemKind) + ", ParVal " + Number(element.ParVal[0]) + " " +
          Number(element.ParVal[1]) + " " + Number(element.ParVal[2]) + " " + Number(element.ParVal[3]) + " " +
          Number(element.ParVal[4]) + " " + Number(element.ParVal[5]) + " " + Number(element.ParVal[6]) + " " +
          Number(element.ParVal[7]));
  OutLine(std::string("  node voltage by Newton iteration on ") +
          (s.solveWithCurrent ? "the current of CalCompo mode 2" : "the resistance of CalOpera") +
          ", at most " + std::to_string(s.maxIterations) + " iterations; then CalCompo mode 5");
  OutLine("  ambient " + Number(s.ambient) + " °C, start " + Number(s.startTemp) + " °C");
  OutLine();
  if (!s.quiet) {
    OutLine(Row({"t (s)", "source (V)", "V (V)", "I (A)", "R (Ω)", "P (W)", "T (°C)", "it"}));
    OutLine(Row({"-----", "----------", "-----", "-----", "-----", "-----", "------", "--"}));
  }
  const auto current = [&](long double v) -> long double {
    if (s.solveWithCurrent) return driver.Current(v);
    if (v == 0) return 0;  // every law passes through the origin; CalOpera's V/I is 0/0 there
    return v / driver.Resistance(v);
  };
  int status = kExitOk;
  long double v = 0;
  size_t messages = 0;
  long firstDestroyed = -1;
  for (long k = 0; k < s.steps; ++k) {
    const long double t = driver.Time();
    const long double vs = s.source.At(static_cast<double>(t));
    const long double before = driver.Temperature();
    const NodeSolution node = SolveNode(current, vs, s.rs, static_cast<int>(s.maxIterations), v);
    if (!node.converged) {
      ErrLine("kovhost run: step " + std::to_string(k) + " at t = " + Number(static_cast<double>(t)) + " s: " + node.failure +
              " after " + std::to_string(node.iterations) + " iterations (last change " +
              Number(static_cast<double>(node.lastChange)) + " V, V = " + Number(static_cast<double>(node.voltage)) +
              " V); the run stops here. Try a smaller --dt, a larger --max-iter or --solve-with opera.");
      status = kExitNotConverged;
      break;
    }
    v = node.voltage;
    const long double r = driver.Resistance(v);
    const refhost::StepOutcome step = driver.Step(v, s.dt);
    host.ShowReports();
    const std::u16string text = driver.Messages();
    driver.ClearMessages();
    const std::vector<std::u16string> arrived = refhost::SplitFields(text);
    StepRecord record{static_cast<double>(t), static_cast<double>(vs), static_cast<double>(v),
                      static_cast<double>(step.current), static_cast<double>(r), static_cast<double>(step.power),
                      static_cast<double>(before), node.iterations, !arrived.empty()};
    trace.steps.push_back(record);
    if (!arrived.empty() && firstDestroyed < 0) firstDestroyed = k;
    if (!s.quiet && (k % s.printEvery == 0 || k + 1 == s.steps || !arrived.empty()))
      OutLine(Row({Number(record.time), Number(record.source), Number(record.voltage), Number(record.current),
                   Number(record.resistance), Number(record.power), Number(record.temperature),
                   std::to_string(record.iterations)}));
    for (const std::u16string& m : arrived) {
      OutLine("   ! " + ToUtf8(m));
      ++messages;
    }
    if (step.result != 0) {
      ErrLine("kovhost run: CalCompo returned " + std::to_string(step.result) + " at step " + std::to_string(k));
      status = kExitUnavailable;
      break;
    }
  }
  OutLine();
  OutLine("After " + std::to_string(trace.steps.size()) + " step(s): T = " + Number(static_cast<double>(driver.Temperature())) +
          " °C at t = " + Number(static_cast<double>(driver.Time())) + " s");
  if (messages)
    OutLine(std::to_string(messages) + " destruction message(s), the first at step " + std::to_string(firstDestroyed) +
            " (t = " + Number(trace.steps[firstDestroyed].time) + " s)");
  else
    OutLine("No destruction message.");
  const bool csv = WriteWholeFile(s.csvPath, RunCsv(trace));
  const bool svg = WriteWholeFile(s.svgPath, RunSvg(trace));
  if (csv) OutLine("CSV written to " + s.csvPath);
  if (svg) OutLine("SVG plot written to " + s.svgPath);
  if (status == kExitOk && !(csv && svg)) status = kExitFileError;
  return status;
}

int RunTransient(const Arguments& arguments) {
  const RunSettings settings = ReadSettings(arguments);
  HostSession host;
  if (!host.Bind(settings.language->code)) return kExitUnavailable;
  return Transient(host, settings);
}

}  // namespace

Command RunCommand() {
  return {"run",
          "a transient run of one instance driven by a source through a resistance; table, CSV and SVG",
          "kovhost run --kind KIND [--values TEXT] [--source SOURCE] [--rs OHMS] [--dt S] [--steps N] [options]",
          {Required("kind", "KIND", "0 standard, 3 thermistor, 4 varistor or 5 time (or their names)"),
           {"values", "TEXT", "values text (slot order of the edit form); missing slots take their defaults"},
           {"source", "SOURCE", "dc:V, ramp:V0:V1:T or pulse:V0:V1:START:WIDTH (default dc:10)"},
           {"rs", "OHMS", "internal resistance of the source (default 1; 0 puts the source across)", NumberAtLeast(0, "a resistance")},
           {"dt", "S", "time step in seconds (default 0.1)", NumberAbove(0, "time goes forward")},
           {"steps", "N", "number of time steps (default 50)", WholeFrom(1, 1000000)},
           {"ambient", "C", "ambient temperature in °C (default 25)", CelsiusTemperature()},
           {"start-temp", "C", "the instance's temperature at t = 0 (default the ambient)", CelsiusTemperature()},
           {"solve-with", "WAY", "opera: the node from CalOpera's resistance, the law of the step (default);"
                                 " current: from CalCompo mode 2, whose temperature scale is 0.001"},
           {"max-iter", "N", "iteration limit of the node solver per step (default 50)", WholeFrom(1, 100000)},
           {"out", "PREFIX", "write PREFIX.csv and PREFIX.svg (default kovhost-run)"},
           {"csv", "FILE", "where the CSV goes"},
           {"svg", "FILE", "where the SVG plot goes"},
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
