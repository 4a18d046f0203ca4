// kovhost net: a netlist run through the circuit engine (circuit/), with the plug-in's
// instances made as a host makes them. The console shows the instances, a table of the
// probes and the destruction messages; the CSV and the SVG hold every point.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "circuit/analysis.h"
#include "circuit/host_instances.h"
#include "circuit/netlist.h"
#include "kovhost/command.h"
#include "kovhost/command_instance.h"
#include "kovhost/console.h"
#include "kovhost/exit_codes.h"
#include "kovhost/field_outcome.h"
#include "kovhost/host_session.h"
#include "kovhost/language_option.h"
#include "kovhost/net_plot.h"
#include "kovhost/number_text.h"
#include "kovhost/output_file.h"
#include "kovhost/plot_axis.h"
#include "kovhost/utf8.h"

namespace kovhost {

namespace {

struct NetSettings {
  std::string netlist, csvPath, svgPath, branchesPath;
  char separator = ',';
  bool strict = false, quiet = false, probeAll = false;
  int maxIterations = 100;
  long printEvery = 0;  // 0: about 20 rows
  const Language* language = nullptr;
};

char Separator(const std::string& text) {
  if (text == "," || text == ";") return text[0];
  if (text == "tab" || text == "\t") return '\t';
  throw ArgumentError("--csv-sep '" + text + "': unknown separator; allowed: , ; or tab");
}

NetSettings ReadSettings(const Arguments& a) {
  NetSettings s;
  s.netlist = *a.Text("netlist");
  s.csvPath = a.TextOr("csv", "");
  s.svgPath = a.TextOr("svg", "");
  s.branchesPath = a.TextOr("branches", "");
  s.separator = Separator(a.TextOr("csv-sep", ","));
  s.strict = a.Has("strict"), s.quiet = a.Has("quiet"), s.probeAll = a.Has("probe-all");
  s.maxIterations = static_cast<int>(a.Integer("max-iter", 100));
  s.printEvery = a.Integer("print-every", 0);
  s.language = &ChosenLanguage(a);
  return s;
}

// The whole file, or false with the reason.
bool ReadFile(const std::string& path, std::string& text, std::string& why) {
  const std::u16string wide = FromUtf8(path);
  FILE* f = _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb");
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
  const size_t used = DisplayWidth(text);
  return used >= width ? " " + text : std::string(width - used, ' ') + text;
}

// The instances as CtlValCompo left them, with a line per mended field as check shows it;
// the instances with a field --strict refuses (replaced by its default or cut off).
std::vector<const circuit::InstanceSetup*> ShowInstances(const circuit::HostCircuit& host, bool quiet) {
  std::vector<const circuit::InstanceSetup*> refused;
  for (const circuit::InstanceSetup& s : host.Instances()) {
    std::vector<SlotLabel> labels;
    for (const refhost::DescriptorRow& r : s.labels) labels.push_back({r.label, r.defaultValue, r.unit, r.type});
    const std::vector<FieldOutcome> outcomes = FieldOutcomes(s.check.fieldsBefore, s.check.fieldsAfter, labels, s.typedFields);
    if (!quiet) {
      std::string kinds;
      for (const TElemRec& e : s.elements) kinds += (kinds.empty() ? "" : ", ") + std::to_string(e.ElemKind);
      OutLine("  " + s.name + ": kind " + std::to_string(s.kind) + " (" + circuit::KindLabel(s.kind) + "), values \"" +
              ToUtf8(s.check.textAfter) + "\", element kind " + kinds + " in slot " + std::to_string(s.firstSlot) +
              (s.elements.size() > 1 ? " to " + std::to_string(s.firstSlot + s.elements.size() - 1) : ""));
    }
    for (size_t i = 0; i < outcomes.size(); ++i) {
      const FieldOutcome& o = outcomes[i];
      if (o.kind == FieldOutcome::Kind::Kept || o.missing) continue;
      if ((o.kind == FieldOutcome::Kind::Replaced || o.kind == FieldOutcome::Kind::Cut) &&
          (refused.empty() || refused.back() != &s))
        refused.push_back(&s);
      OutLine("  " + s.name + ": mended slot " + std::to_string(i) +
              (i < labels.size() ? " (" + ToUtf8(labels[i].label) + ")" : "") + ": \"" +
              (i < s.check.fieldsBefore.size() ? ToUtf8(s.check.fieldsBefore[i]) : "") + "\" -> \"" +
              (i < s.check.fieldsAfter.size() ? ToUtf8(s.check.fieldsAfter[i]) : "") + "\": " + o.note);
    }
  }
  return refused;
}

std::string XUnit(const circuit::Netlist& n, const circuit::Circuit& c) {
  if (n.analysis.type == circuit::Analysis::Type::Tran) return "s";
  if (n.analysis.type != circuit::Analysis::Type::Dc) return "";
  const int b = c.FindBranch(n.analysis.source);
  return c.branches[static_cast<size_t>(b)].type == circuit::Branch::Type::CurrentSource ? "A" : "V";
}

bool WriteBranches(const std::string& path, const circuit::Circuit& c, char sep) {
  OutputFile f;
  if (!f.Open(path)) return false;
  f.Write(std::string("element") + sep + "from" + sep + "to\n");
  for (const circuit::Branch& b : c.branches)
    f.Write(b.name + sep + c.nodes[static_cast<size_t>(b.from)] + sep + c.nodes[static_cast<size_t>(b.to)] + "\n");
  return f.Close();
}

// Each point as it is accepted: a CSV row, the plot's columns, a table row (every N-th) and
// its destruction messages; at the end the summary and the files.
class NetLog {
 public:
  NetLog(const NetSettings& s, const circuit::Netlist& netlist, const circuit::Circuit& circuit,
         const std::vector<circuit::Column>& columns)
      : s_(s), first_(circuit::FirstHeading(netlist)), xUnit_(XUnit(netlist, circuit)),
        planned_(circuit::PlannedPoints(netlist.analysis)),
        every_(s.printEvery > 0 ? s.printEvery : planned_ <= 40 ? 1 : (planned_ + 19) / 20) {
    for (const circuit::Column& c : columns) headings_.push_back(c.heading), units_.push_back(circuit::UnitOf(c.type));
    const circuit::Analysis& a = netlist.analysis;
    const double x0 = a.type == circuit::Analysis::Type::Dc ? a.start : 0;
    const double x1 = a.type == circuit::Analysis::Type::Dc     ? a.start + a.step * static_cast<double>(planned_ - 1)
                      : a.type == circuit::Analysis::Type::Tran ? a.dt * static_cast<double>(planned_ - 1)
                                                                : 0;
    plot_ = std::make_unique<NetPlot>(netlist.title, first_ + (xUnit_.empty() ? "" : " (" + xUnit_ + ")"), xUnit_,
                                      headings_, units_, planned_, std::min(x0, x1), std::max(x0, x1));
  }

  // The CSV opened with its heading, and the table's head; false when the CSV cannot be made.
  bool Open() {
    if (!s_.csvPath.empty()) {
      if (!csv_.Open(s_.csvPath)) return false;
      std::string heading = first_;
      for (const std::string& h : headings_) {
        // A heading such as v(a,b) holds the separator: quoted, as CSV readers expect.
        const bool quote = h.find(s_.separator) != std::string::npos;
        heading += s_.separator + (quote ? "\"" + h + "\"" : h);
      }
      csv_.Write(heading + "\n");
    }
    if (!s_.quiet) {
      OutLine();
      std::string head = Cell(first_), rule = Cell(std::string(first_.size(), '-'));
      for (const std::string& h : headings_) head += Cell(h), rule += Cell(std::string(DisplayWidth(h), '-'));
      OutLine(head + Cell("it", 5));
      OutLine(rule + Cell("--", 5));
    }
    return true;
  }

  void Add(const circuit::RunRow& row, const std::vector<circuit::RunMessage>& arrived) {
    iterations_ += row.iterations;
    if (!s_.csvPath.empty()) {
      std::string line = RoundTripNumber(row.x);
      for (double v : row.values) line += s_.separator + RoundTripNumber(v);
      csv_.Write(line + "\n");
    }
    if (!s_.svgPath.empty()) plot_->Add(row.index, row.x, row.values);
    if (!s_.quiet && (row.index % every_ == 0 || row.index + 1 == planned_ || !arrived.empty())) {
      std::string line = Cell(Engineering(row.x, xUnit_));
      for (size_t i = 0; i < row.values.size(); ++i) line += Cell(Engineering(row.values[i], units_[i]));
      OutLine(line + Cell(std::to_string(row.iterations), 5));
    }
    for (const circuit::RunMessage& m : arrived) {
      ++messages_;
      OutLine("   ! step " + std::to_string(m.index) + " (" + Place(m.x) + "): " + m.instance + ": " + m.text);
    }
  }

  // "time = 0.15 s", "v1 = 2 V", "op = 0"
  std::string Place(double x) const { return first_ + " = " + Number(x) + (xUnit_.empty() ? "" : " " + xUnit_); }

  // The summary and the files; false when one could not be written.
  bool Close(const circuit::RunEnd& end) {
    OutLine();
    OutLine(std::to_string(end.points) + " point(s), " + std::to_string(iterations_) + " Newton iteration(s); " +
            (messages_ ? std::to_string(messages_) + " destruction message(s)" : "no destruction message"));
    bool ok = true;
    if (!s_.csvPath.empty()) {
      if (csv_.Close()) OutLine("CSV written to " + s_.csvPath + " (" + std::to_string(end.points) + " rows)");
      else ok = false;
    }
    if (!s_.svgPath.empty()) {
      OutputFile svg;
      if (svg.Open(s_.svgPath) && (svg.Write(plot_->Svg()), svg.Close())) OutLine("SVG plot written to " + s_.svgPath);
      else ok = false;
    }
    return ok;
  }

 private:
  const NetSettings& s_;
  std::string first_, xUnit_;
  long planned_, every_;
  std::vector<std::string> headings_, units_;
  OutputFile csv_;
  std::unique_ptr<NetPlot> plot_;
  long messages_ = 0, iterations_ = 0;
};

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
    OutLine("  " + std::to_string(circuit.nodes.size() - 1) + " nodes, " + std::to_string(circuit.branches.size()) +
            " elements, " + std::to_string(circuit.instances.size()) + " plug-in instances; ambient " +
            Number(netlist.ambient) + " °C");
  }
  const std::vector<const circuit::InstanceSetup*> mended = ShowInstances(host, s.quiet);
  if (s.strict && !mended.empty()) {
    for (const circuit::InstanceSetup* i : mended)
      ErrLine(circuit::FormatDiagnostic(s.netlist, {i->at, "--strict: the values of '" + i->name +
                                                              "' were mended (expected values CtlValCompo keeps)"}));
    return kExitStrict;
  }
  if (!s.branchesPath.empty() && !WriteBranches(s.branchesPath, circuit, s.separator)) return kExitFileError;

  NetLog log(s, netlist, circuit, columns);
  if (!log.Open()) return kExitFileError;
  const circuit::Analysis& a = netlist.analysis;
  circuit::RunEnd end;
  try {
    end = circuit::RunAll(circuit, netlist, columns, host, s.maxIterations,
                          [&](const circuit::RunRow& row, const std::vector<circuit::RunMessage>& arrived) {
                            log.Add(row, arrived);
                          });
  } catch (const circuit::PluginRefusal& r) {
    session.ShowReports();
    const int x = circuit.FindInstance(r.instance);
    ErrLine(circuit::FormatDiagnostic(s.netlist, {x >= 0 ? circuit.instances[static_cast<size_t>(x)].at : a.at, r.what()}));
    return kExitRefused;
  }
  session.ShowReports();
  int status = kExitOk;
  if (!end.completed) {
    const bool singular = end.failure.result == circuit::PointOutcome::Result::Singular;
    ErrLine(circuit::FormatDiagnostic(
        s.netlist, {a.at, std::string(singular ? "singular matrix at " : "no solution: ") + end.failure.what + " at point " +
                              std::to_string(end.failedIndex) + " (" + log.Place(end.failedX) + ") after " +
                              std::to_string(end.failure.iterations) + " Newton iterations" +
                              (singular ? " (expected a circuit whose nodes are all fixed)" : "; the run stops here")}));
    status = singular ? kExitUsage : kExitNotConverged;
  }
  if (!log.Close(end) && status == kExitOk) status = kExitFileError;
  return status;
}

}  // namespace

Command NetCommand() {
  Command c{"net",
            "a netlist run: sources, R, C, L and the plug-in's instances; .op, .dc, .tran; table, CSV and SVG",
            "kovhost net FILE [--csv FILE] [--svg FILE] [--strict] [--probe-all] [options]",
            {Required("netlist", "FILE", "the netlist (also the first word without --netlist)"),
             {"csv", "FILE", "write the probes, one row per point"},
             {"csv-sep", "SEP", "separator of the CSV cells: , (default), ; or tab"},
             {"svg", "FILE", "write a plot, a panel per quantity"},
             {"strict", nullptr, "a values text that CtlValCompo mends is an error (exit 1)"},
             {"quiet", nullptr, "no table; messages, errors and the summary only"},
             {"probe-all", nullptr, "probe every node voltage and every element current too"},
             {"branches", "FILE", "write element,from,to for every element (the direction of its current)"},
             {"max-iter", "N", "Newton iterations per point before the fallbacks (default 100)", WholeFrom(1, 100000)},
             {"print-every", "N", "print every N-th point (default: about 20 rows)", WholeFrom(1, 1000000000)},
             LanguageOption()},
            "The netlist format is in docs/NETLIST.md.\n"
            "examples:\n"
            "  kovhost net examples/circuits/divider.cir --csv divider.csv\n"
            "  kovhost net examples/circuits/inrush.cir --svg inrush.svg\n",
            RunNet};
  c.operand = "netlist";
  return c;
}

}  // namespace kovhost
