// kovhost net: a netlist run through the circuit engine (circuit/), with the plug-in's
// instances made as a host makes them. The console shows the instances (each field as the
// check left it, what the model leaves out), a table of the probes, the first destruction
// message of each episode and a summary; the CSV, the SVG and the branches file hold every
// point and are written only when the run has them.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "circuit/analysis.h"
#include "circuit/host_instances.h"
#include "circuit/netlist.h"
#include "kovhost/alternation_watch.h"
#include "kovhost/command.h"
#include "kovhost/command_instance.h"
#include "kovhost/console.h"
#include "kovhost/csv_options.h"
#include "kovhost/csv_writer.h"
#include "kovhost/destruction_episodes.h"
#include "kovhost/exit_codes.h"
#include "kovhost/field_outcome.h"
#include "kovhost/file_identity.h"
#include "kovhost/host_session.h"
#include "kovhost/instance_setup.h"
#include "kovhost/language_option.h"
#include "kovhost/model_notes.h"
#include "kovhost/net_plot.h"
#include "kovhost/output_file.h"
#include "kovhost/plot_axis.h"
#include "kovhost/wide_path.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace kovhost {

namespace {

struct NetSettings {
  std::string netlist, csvPath, svgPath, branchesPath, pointsPath;
  CsvStyle csvStyle;
  bool mendValues = false, quiet = false, probeAll = false, allMessages = false;
  int maxIterations = 100;
  long printEvery = 0;  // 0: about 20 rows
  const Language* language = nullptr;
};

NetSettings ReadSettings(const Arguments& a) {
  NetSettings s;
  s.netlist = *a.Text("netlist");
  s.csvPath = a.TextOr("csv", "");
  s.svgPath = a.TextOr("svg", "");
  s.branchesPath = a.TextOr("branches", "");
  s.pointsPath = a.TextOr("points", "");
  RefuseOutputClash({{"the netlist", s.netlist}}, {{"--csv", s.csvPath},
                                                   {"--svg", s.svgPath},
                                                   {"--branches", s.branchesPath},
                                                   {"--points", s.pointsPath}});
  s.csvStyle = CsvStyleOf(a);
  // Without --mend-values a field CtlValCompo would not keep is an error, which is what
  // --strict asked for before it became the rule; the two together contradict each other.
  s.mendValues = a.Has("mend-values");
  if (s.mendValues && a.Has("strict"))
    throw ArgumentError("--mend-values with --strict: the one runs mended values, the other refuses them; give one");
  s.quiet = a.Has("quiet"), s.probeAll = a.Has("probe-all");
  s.allMessages = a.Has("all-messages");
  s.maxIterations = static_cast<int>(a.Integer("max-iter", 100));
  s.printEvery = a.Integer("print-every", 0);
  s.language = &ChosenLanguage(a);
  return s;
}

// The whole file, or false with the reason.
bool ReadFile(const std::string& path, std::string& text, std::string& why) {
  FILE* f = _wfopen(WidePath(path).c_str(), L"rb");
  if (!f) {
    why = "cannot be opened";
    return false;
  }
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) why = "could not be read to its end";
  return !failed;
}

std::string Cell(const std::string& text, size_t width = 13) {
  const size_t used = text::DisplayWidth(text);
  return used >= width ? " " + text : std::string(width - used, ' ') + text;
}

// An instance as the commands on one instance take it: its record, its texts before and after
// CtlValCompo and what the check did to each field it was typed with.
PreparedInstance Prepared(const circuit::InstanceSetup& s) {
  PreparedInstance p;
  p.record = *s.record;
  p.typed = s.check.textBefore;
  p.checked = s.check.textAfter;
  for (const refhost::DescriptorRow& r : *s.labels) p.labels.push_back({r.label, r.defaultValue, r.unit, r.type});
  const std::vector<std::u16string> before = refhost::SplitFields(s.check.textBefore);
  const std::vector<std::u16string> after = refhost::SplitFields(s.check.textAfter);
  const std::vector<std::u16string> typed(
      before.begin(), before.begin() + static_cast<std::ptrdiff_t>(std::min(s.typedFields, before.size())));
  p.outcomes = FieldOutcomes(typed, before, after, p.labels, s.kind);
  return p;
}

// No field changed its value: each kept as typed or rewritten in the host's notation.
bool SameValues(const std::vector<FieldOutcome>& outcomes) {
  return std::all_of(outcomes.begin(), outcomes.end(), [](const FieldOutcome& o) {
    return o.kind == FieldOutcome::Kind::Kept || o.kind == FieldOutcome::Kind::Rewritten;
  });
}

// Each instance as CtlValCompo left it, told field by field as run and elements tell it, with
// what its model leaves out (under --quiet only the instances whose values changed).
void ShowInstances(const circuit::HostCircuit& host, const NetSettings& s) {
  for (size_t k = 0; k < host.Instances().size(); ++k) {
    const circuit::InstanceSetup& i = host.Instances()[k];
    const PreparedInstance p = Prepared(i);
    if (!s.quiet || !SameValues(p.outcomes)) {
      std::string kinds;
      for (const TElemRec& e : i.elements) kinds += (kinds.empty() ? "" : ", ") + std::to_string(e.ElemKind);
      ShowInstance("  " + i.name + ": " + InstanceName(*i.record) + ", kind " + std::to_string(i.kind) + " (" +
                       circuit::KindLabel(i.kind) + "), element kind " + kinds + " in slot " +
                       std::to_string(i.firstSlot) +
                       (i.elements.size() > 1 ? " to " + std::to_string(i.firstSlot + i.elements.size() - 1) : ""),
                   p, "  ");
      if (!s.quiet)
        for (const TElemRec& e : i.elements)
          if (e.ElemKind != KOVRIM_ELEM_CHAIN)
            for (const std::string& line : NotModelled(e, host.Temperature(static_cast<int>(k))))
              OutLine("    not modelled: " + line);
    }
  }
}

// Who checks each instance's power rating: the plug-in (mode 5's destruction messages),
// kovhost (the chains of variable resistors and potentiometers, which the plug-in does not
// check: chain_rating.h), or nobody (a rating of 0).
struct RatingChecks {
  std::vector<std::string> plugin, host, none;
  // No instance has a rating: no destruction message can come.
  bool NoRating() const { return plugin.empty() && host.empty() && !none.empty(); }
};

RatingChecks WhoChecks(const circuit::HostCircuit& host) {
  RatingChecks checks;
  for (const circuit::InstanceSetup& i : host.Instances()) {
    bool chain = false, rated = false;
    for (const TElemRec& e : i.elements) {
      chain = chain || e.ElemKind == KOVRIM_ELEM_CHAIN;
      rated = rated || !RatingSwitchedOff(e);
    }
    (!rated ? checks.none : chain ? checks.host : checks.plugin).push_back(i.name);
  }
  return checks;
}

// "x1, x2, x3 and 5 more"
std::string Names(const std::vector<std::string>& names) {
  constexpr size_t kShown = 8;
  std::string out;
  for (size_t k = 0; k < names.size() && k < kShown; ++k) out += (k ? ", " : "") + names[k];
  if (names.size() > kShown) out += " and " + std::to_string(names.size() - kShown) + " more";
  return out;
}

// "Power ratings checked by the plug-in: x1; by kovhost, ...: xp1; by nobody, ...: x3."
std::string ChecksLine(const RatingChecks& c) {
  std::string line;
  const auto add = [&](const std::vector<std::string>& names, const char* by) {
    if (!names.empty()) line += std::string(line.empty() ? "" : "; ") + by + ": " + Names(names);
  };
  add(c.plugin, "by the plug-in");
  add(c.host, "by kovhost, as the plug-in checks no chain");
  add(c.none, "by nobody, without a power rating");
  return "Power ratings checked " + line + ".";
}

// In .op and .dc, once: the points are isothermal, so an instance that heats keeps its starting
// temperature; empty when no instance heats or the analysis is .tran.
std::string IsothermalNote(const circuit::HostCircuit& host, const circuit::Netlist& n) {
  if (n.analysis.type == circuit::Analysis::Type::Tran) return "";
  std::vector<std::string> heated;
  for (const circuit::InstanceSetup& i : host.Instances())
    if (std::any_of(i.elements.begin(), i.elements.end(), [](const TElemRec& e) { return Heated(e); }))
      heated.push_back(i.name);
  if (heated.empty()) return "";
  return "Operating points are isothermal: " + Names(heated) + (heated.size() == 1 ? " keeps its" : " keep their") +
         " starting temperature here, and .tran shows the heating.";
}

std::string XUnit(const circuit::Netlist& n, const circuit::Circuit& c) {
  if (n.analysis.type == circuit::Analysis::Type::Tran) return "s";
  if (n.analysis.type != circuit::Analysis::Type::Dc) return "";
  const int b = c.FindBranch(n.analysis.source);
  return c.branches[static_cast<size_t>(b)].type == circuit::Branch::Type::CurrentSource ? "A" : "V";
}

// How the points are named in the lines: "step 4 (t = 0.004 s)", "step 3 (v1 = 0.3 V)",
// "step 0 (op = 0)".
EpisodeWording WordingOf(const circuit::Netlist& n, const circuit::Circuit& c) {
  EpisodeWording w;
  w.quantity = n.analysis.type == circuit::Analysis::Type::Tran ? "t" : circuit::FirstHeading(n);
  w.unit = XUnit(n, c);
  w.everyStep = "--all-messages lists every message";
  return w;
}

// The output files a run writes, opened before it starts and committed only when it has
// them: a failed run leaves none, and keeps an older file of the same name.
class NetFiles {
 public:
  // False, with the system's reason already said, when one of them cannot be made.
  bool Open(const NetSettings& s) {
    for (const auto& [path, file] :
         {std::pair{&s.csvPath, &csv_}, {&s.svgPath, &svg_}, {&s.branchesPath, &branches_}, {&s.pointsPath, &points_}})
      if (!path->empty()) {
        if (!file->Open(*path)) return false;
        open_.push_back(file);
      }
    return true;
  }
  OutputFile* Csv() { return csv_.Path().empty() || csv_.Failed() ? nullptr : &csv_; }
  OutputFile* Svg() { return svg_.Path().empty() || svg_.Failed() ? nullptr : &svg_; }
  OutputFile* Branches() { return branches_.Path().empty() || branches_.Failed() ? nullptr : &branches_; }
  OutputFile* Points() { return points_.Path().empty() || points_.Failed() ? nullptr : &points_; }
  bool CommitAll() { return kovhost::CommitAll(open_); }
  bool Any() const { return !open_.empty(); }

 private:
  OutputFile csv_, svg_, branches_, points_;  // discarded unless committed
  std::vector<OutputFile*> open_;
};

void WriteBranches(OutputFile& f, const circuit::Circuit& c, const CsvStyle& style) {
  f.Write(CsvLine({"element", "from", "to"}, style));
  for (const circuit::Branch& b : c.branches)
    f.Write(CsvLine({b.name, c.nodes[static_cast<size_t>(b.from)], c.nodes[static_cast<size_t>(b.to)]}, style));
}

// Each point as it is accepted: a CSV row, the plot's columns, a table row (every N-th), the
// first destruction message of each episode (every message with --all-messages), and in a
// transient run the note when a thermistor's temperature alternates; at the end the summary.
class NetLog {
 public:
  NetLog(const NetSettings& s, const circuit::Netlist& netlist, const circuit::Circuit& circuit,
         const circuit::HostCircuit& host, const std::vector<circuit::Column>& columns, OutputFile* csv, bool svg)
      : s_(s), circuit_(circuit), host_(host), first_(circuit::FirstHeading(netlist)), xUnit_(XUnit(netlist, circuit)),
        wording_(WordingOf(netlist, circuit)), planned_(circuit::PlannedPoints(netlist.analysis)),
        every_(s.printEvery > 0 ? s.printEvery : planned_ <= 40 ? 1 : (planned_ + 19) / 20), csv_(csv) {
    for (const circuit::Column& c : columns) headings_.push_back(c.heading), units_.push_back(circuit::UnitOf(c.type));
    const circuit::Analysis& a = netlist.analysis;
    if (a.type == circuit::Analysis::Type::Tran)
      for (size_t i = 0; i < circuit.instances.size(); ++i)
        if (circuit.instances[i].kind == 3) watches_.push_back({static_cast<int>(i), {}});
    const double x0 = a.type == circuit::Analysis::Type::Dc ? a.start : 0;
    const double x1 = a.type == circuit::Analysis::Type::Dc     ? a.start + a.step * static_cast<double>(planned_ - 1)
                      : a.type == circuit::Analysis::Type::Tran ? a.dt * static_cast<double>(planned_ - 1)
                                                                : 0;
    if (svg)
      plot_ = std::make_unique<NetPlot>(netlist.title, first_ + (xUnit_.empty() ? "" : " (" + xUnit_ + ")"), xUnit_,
                                        headings_, units_, planned_, std::min(x0, x1), std::max(x0, x1));
    if (csv_) {
      std::vector<std::string> heading{first_};
      heading.insert(heading.end(), headings_.begin(), headings_.end());
      csv_->Write(CsvLine(heading, s_.csvStyle));
    }
    if (!s_.quiet) {
      OutLine();
      std::string head = Cell(first_), rule = Cell(std::string(first_.size(), '-'));
      for (const std::string& h : headings_) head += Cell(h), rule += Cell(std::string(text::DisplayWidth(h), '-'));
      OutLine(head + Cell("it", 5));
      OutLine(rule + Cell("--", 5));
    }
  }

  void Add(const circuit::RunRow& row, const std::vector<circuit::RunMessage>& arrived) {
    iterations_ += row.iterations;
    if (csv_) {
      std::vector<std::string> cells{CsvNumber(row.x, s_.csvStyle)};
      for (double v : row.values) cells.push_back(CsvNumber(v, s_.csvStyle));
      csv_->Write(CsvLine(cells, s_.csvStyle));
    }
    if (plot_) plot_->Add(row.index, row.x, row.values);
    std::vector<std::string> shown;
    for (const circuit::RunMessage& m : arrived)
      for (std::string& line : episodes_.Tell(m.instance, m.index, m.x, m.power, m.text,
                                              StepAt(m.index, m.x, wording_) + ": " + m.instance + ": " + m.text,
                                              s_.allMessages))
        shown.push_back(std::move(line));
    if (!s_.quiet && (row.index % every_ == 0 || row.index + 1 == planned_ || !shown.empty())) {
      std::string line = Cell(Engineering(row.x, xUnit_));
      for (size_t i = 0; i < row.values.size(); ++i) line += Cell(Engineering(row.values[i], units_[i]));
      OutLine(line + Cell(std::to_string(row.iterations), 5));
    }
    for (const std::string& line : shown) OutLine("   ! " + line);
    // Temps now holds what mode 5 wrote: the temperature of the next step.
    for (auto& [instance, watch] : watches_)
      if (watch.Alternates(host_.Temperature(instance)))
        OutLine("   ~ " + circuit_.instances[static_cast<size_t>(instance)].name + ": " +
                AlternationNote(watch, watch.Since() + 1, "     "));
  }

  // "t = 0.15 s", "v1 = 2 V", "op = 0"
  std::string Place(double x) const { return PlaceAt(x, wording_); }
  long Planned() const { return planned_; }

  // The counts of the run (a controlled transient's rows, accepted points and rejected steps)
  // and its destruction episodes.
  void Summary(const circuit::RunEnd& end, const RatingChecks& checks, bool controlled) const {
    OutLine();
    const std::string points =
        controlled ? text::Counted(end.points, "row", "rows") + ", " +
                         text::Counted(end.accepted, "accepted point", "accepted points") + ", " +
                         text::Counted(end.rejected, "rejected step", "rejected steps")
                   : text::Counted(end.points, "point", "points");
    OutLine(points + ", " + text::Counted(iterations_, "Newton iteration", "Newton iterations"));
    std::vector<std::string> lines = episodes_.Summary(10, wording_);
    if (!episodes_.Messages() && checks.NoRating())
      lines = {"No destruction message: no instance has a power rating, so destruction is not checked."};
    for (const std::string& line : lines) OutLine(line);
    if (!checks.NoRating() && !(checks.plugin.empty() && checks.host.empty())) OutLine(ChecksLine(checks));
  }

  // The plot, into its file.
  void WritePlot(OutputFile& svg) const {
    if (plot_) svg.Write(plot_->Svg());
  }

 private:
  const NetSettings& s_;
  const circuit::Circuit& circuit_;
  const circuit::HostCircuit& host_;
  std::string first_, xUnit_;
  EpisodeWording wording_;
  std::vector<std::pair<int, AlternationWatch>> watches_;  // per thermistor instance
  long planned_, every_;
  std::vector<std::string> headings_, units_;
  OutputFile* csv_;
  std::unique_ptr<NetPlot> plot_;
  DestructionEpisodes episodes_;
  long iterations_ = 0;
};

// Where the files went; when the run stopped early, how much of it they hold.
void ShowFiles(const NetSettings& s, const circuit::RunEnd& end, const NetLog& log) {
  const std::string rows = text::Counted(end.points, "row", "rows");
  const bool csv = !s.csvPath.empty(), svg = !s.svgPath.empty();
  if (!end.completed) {
    OutLine("The run stopped after " + std::to_string(end.points) + " of " +
            text::Counted(log.Planned(), "point", "points") + ": " + (csv ? s.csvPath + " holds " + rows : "") +
            (csv && svg ? ", " : "") + (svg ? s.svgPath + " plots them" : "") + (csv || svg ? "" : "no file is asked for") +
            ".");
  } else {
    if (csv) OutLine("CSV written to " + s.csvPath + " (" + rows + ")");
    if (svg) OutLine("SVG plot written to " + s.svgPath);
  }
  if (!s.branchesPath.empty()) OutLine("Branches written to " + s.branchesPath);
  if (!s.pointsPath.empty()) OutLine("Accepted points written to " + s.pointsPath);
}

int RunNet(const Arguments& arguments) {
  const NetSettings s = ReadSettings(arguments);
  std::string text, why;
  if (!ReadFile(s.netlist, text, why)) {
    ErrLine("kovhost net: " + s.netlist + " " + why);
    return kExitFileError;
  }
  const circuit::ReadResult read = circuit::ReadNetlist(text);
  text.clear();
  text.shrink_to_fit();
  for (const circuit::Diagnostic& note : read.notes) OutLine(circuit::FormatNote(s.netlist, note));
  if (!read.ok) {
    ErrLine(circuit::FormatDiagnostic(s.netlist, read.error));
    return kExitUsage;
  }
  const circuit::Netlist& netlist = read.netlist;

  HostSession session;
  if (const int status = OpenHost(session, s.language->code,
                                  {"MakeCompo", "CtlValCompo", "InitParCompo", "CalCompo", "CalOpera"}))
    return status;
  circuit::HostCircuit host(session.Plugin(), s.language->code);
  host.SetMendValues(s.mendValues);
  circuit::Circuit circuit;
  circuit::BuildFault fault;
  if (!host.Build(netlist, circuit, fault)) {
    session.ShowReports();
    ErrLine(circuit::FormatDiagnostic(s.netlist, fault.d));
    return fault.kind == circuit::BuildFault::Kind::Netlist ? kExitUsage
           : fault.kind == circuit::BuildFault::Kind::Refused ? kExitRefused
                                                              : kExitUnavailable;
  }
  session.ShowReports();
  std::vector<circuit::Column> columns;
  circuit::Diagnostic probeFault;
  if (!circuit::ResolveProbes(circuit, netlist.probes, s.probeAll, columns, probeFault)) {
    ErrLine(circuit::FormatDiagnostic(s.netlist, probeFault));
    return kExitUsage;
  }

  if (!s.quiet) {
    OutLine("Netlist " + s.netlist + ": " + netlist.title);
    OutLine("  " + text::Counted(static_cast<long>(circuit.nodes.size() - 1), "node", "nodes") + ", " +
            text::Counted(static_cast<long>(circuit.branches.size()), "element", "elements") + ", " +
            text::Counted(static_cast<long>(circuit.instances.size()), "plug-in instance", "plug-in instances") +
            "; ambient " + text::Number(netlist.ambient) + " °C");
  }
  ShowInstances(host, s);
  if (const std::string note = IsothermalNote(host, netlist); !note.empty()) OutLine(note);

  NetFiles files;
  if (!files.Open(s)) {
    ErrLine("kovhost net: nothing is run and no file is written");
    return kExitFileError;  // the files opened so far are discarded
  }
  if (OutputFile* b = files.Branches()) WriteBranches(*b, circuit, s.csvStyle);
  OutputFile* points = files.Points();
  if (points) {
    std::vector<std::string> heading{"time", "step"};
    for (const circuit::Column& c : columns) heading.push_back(c.heading);
    points->Write(CsvLine(heading, s.csvStyle));
  }
  NetLog log(s, netlist, circuit, host, columns, files.Csv(), files.Svg() != nullptr);
  const circuit::Analysis& a = netlist.analysis;
  circuit::RunEnd end;
  try {
    // Each row with the plug-in's messages and those of kovhost's own check of the chains,
    // made at every accepted point (a transient's points are also written to --points).
    circuit::Runner runner(circuit, netlist, columns, host, s.maxIterations);
    runner.OnPoint([&](const circuit::RunPoint& p) {
      if (!points || a.type != circuit::Analysis::Type::Tran) return;
      std::vector<std::string> cells{CsvNumber(p.time, s.csvStyle), CsvNumber(p.step, s.csvStyle)};
      for (double v : p.values) cells.push_back(CsvNumber(v, s.csvStyle));
      points->Write(CsvLine(cells, s.csvStyle));
    });
    circuit::RunRow row;
    std::vector<circuit::RunMessage> arrived;
    while (runner.Next(row, arrived)) {
      log.Add(row, arrived);
    }
    end = runner.End();
  } catch (const circuit::PluginRefusal& r) {
    session.ShowReports();
    const int x = circuit.FindInstance(r.instance);
    ErrLine(circuit::FormatDiagnostic(s.netlist, {x >= 0 ? circuit.instances[static_cast<size_t>(x)].at : a.at, r.what()}));
    if (files.Any()) OutLine("The run failed: no file is written.");
    return kExitRefused;
  }
  session.ShowReports();
  log.Summary(end, WhoChecks(host), a.type == circuit::Analysis::Type::Tran && !a.fixed);
  int status = kExitOk;
  if (!end.completed) {
    const bool singular = end.failure.result == circuit::PointOutcome::Result::Singular;
    ErrLine(circuit::FormatDiagnostic(
        s.netlist, {a.at, circuit::FailureText(end.failure) + " at point " +
                              std::to_string(end.failedIndex) + " (" + log.Place(end.failedX) + ") after " +
                              text::Counted(end.failure.iterations, "Newton iteration", "Newton iterations") +
                              (singular ? " (expected a circuit whose nodes are all fixed)" : "; the run stops here")}));
    status = singular ? kExitUsage : kExitNotConverged;
    // A circuit that is singular is a fault of the netlist, and a run that found no solution
    // at its first point ran nothing: neither keeps a file. A run that stopped later keeps the
    // points it had, as kovhost run does, and says how many.
    if (singular || end.points == 0) {
      if (files.Any())
        OutLine(std::string(singular ? "The circuit is singular" : "The run stopped at its first point") +
                ": no file is written.");
      return status;
    }
  }
  if (OutputFile* svg = files.Svg()) log.WritePlot(*svg);
  if (!files.CommitAll()) {
    ErrLine("kovhost net: the files are not written");
    return status == kExitOk ? kExitFileError : status;
  }
  ShowFiles(s, end, log);
  return status;
}

}  // namespace

Command NetCommand() {
  Command c{"net",
            "a netlist run: sources, R, C, L and the plug-in's instances; .op, .dc, .tran; table, CSV and SVG",
            "kovhost net FILE [--csv FILE] [--svg FILE] [--csv-sep SEP] [--decimal-comma] [--mend-values] [--probe-all] [options]",
            {Required("netlist", "FILE", "the netlist (also the first word without --netlist)"),
             {"csv", "FILE", "write the probes, one row per point"},
             CsvSeparatorOption(),
             DecimalCommaOption(),
             {"svg", "FILE", "write a plot, a panel per quantity"},
             {"mend-values", nullptr,
              "run a field CtlValCompo replaces by its default or cuts off with what it left, and say so (without it "
              "such a field is an error of the netlist)"},
             StrictOption("what every run does now: a field CtlValCompo would not keep is an error (not with "
                          "--mend-values)"),
             {"quiet", nullptr, "no table; instances whose values changed, destruction episodes, errors and the summary"},
             {"all-messages", nullptr, "print every destruction message with its step, not one per episode"},
             {"probe-all", nullptr, "probe every node voltage and every element current too"},
             {"branches", "FILE", "write element,from,to for every element (the direction of its current)"},
             {"points", "FILE", "write every accepted point of a transient: time, step and the probes"},
             {"max-iter", "N", "Newton iterations per point before the fallbacks (default 100)", WholeFrom(1, 100000)},
             {"print-every", "N", "print every N-th point (default: about 20 rows)", WholeFrom(1, 1000000000)},
             LanguageOption()},
            "The netlist format is in docs/NETLIST.md. A values text is in the plug-in's notation (mega\n"
            "M, milli m); a typed value CtlValCompo would replace by its default or cut off is an error\n"
            "placed at the field, unless --mend-values runs the default. Each instance's fields are told\n"
            "as CtlValCompo left them, and what its model leaves out (no power rating, no cooling).\n"
            "While an element's power stays above its rating the plug-in repeats its destruction message\n"
            "every step; the run shows the first of each episode and sums them up at the end. kovhost\n"
            "checks the rating of the chains of variable resistors and potentiometers itself, as the\n"
            "plug-in does not. The instances are numbered by number= or the digits their names end\n"
            "with (X4 is Res4 in the plug-in's messages). The files are written only when the run has\n"
            "them: none is left when one fails or the run fails, none may be the netlist or another\n"
            "output; a run that stops early without a solution keeps the points it had and says so.\n"
            "examples:\n"
            "  kovhost net examples/circuits/divider.cir --csv divider.csv\n"
            "  kovhost net examples/circuits/inrush.cir --svg inrush.svg\n"
            "  kovhost net examples/circuits/three-ratings.cir --csv ratings.csv --csv-sep ';'\n",
            RunNet};
  c.operand = "netlist";
  return c;
}

}  // namespace kovhost
