// The canvas as a netlist of kovhost net: the text it is saved as and run with, and a netlist
// opened onto the canvas, placed as its "*@" lines say or laid out on a grid.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "circuit/host_values.h"
#include "kovhost/file_identity.h"
#include "kovhost/output_file.h"
#include "refhost/values_check.h"
#include "text/number_text.h"
#include "text/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/drawing.h"
#include "workbench/sheet_layout.h"

namespace workbench {

// What an opening reads before it changes the canvas, and what its steps hand on.
struct NetlistOpening {
  circuit::Netlist netlist;
  std::vector<std::string> lines;  // the file's lines, for the host elements' texts
  CircuitSheet::Placement placement;
  std::map<int, int> renumbered;  // wire numbers: as written -> on the canvas
  int unplaced = 0;               // parts laid out on the grid
  bool groundUsed = false;

  // "wK..." with K as on the canvas.
  std::string Remapped(std::string end) {
    if (end.size() > 1 && end[0] == 'w') {
      const size_t at = end.find('@');
      end = "w" + std::to_string(renumbered[std::atoi(end.c_str() + 1)]) + (at == std::string::npos ? "" : end.substr(at));
    }
    return end;
  }
  // A part without placement: the next spot of the grid, three to a row.
  Spot SpotOf(const std::string& name) {
    if (const auto it = placement.places.find(name); it != placement.places.end()) return it->second;
    const int k = unplaced++;
    return {40 + (k % 3) * 160, 30 + (k / 3) * 120};
  }
};

namespace {

std::optional<Part::Type> HostType(char letter) {
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'v': return Part::Type::VoltageSource;
    case 'i': return Part::Type::CurrentSource;
    case 'r': return Part::Type::Resistor;
    case 'c': return Part::Type::Capacitor;
    case 'l': return Part::Type::Inductor;
  }
  return std::nullopt;
}

// The logical line that starts at `line` (1-based), with its "+" continuations, without
// its ";" comment.
std::string LogicalLine(const std::vector<std::string>& lines, int line) {
  std::string text;
  for (size_t k = static_cast<size_t>(line - 1); k < lines.size(); ++k) {
    std::string piece = lines[k];
    if (k >= static_cast<size_t>(line) && (piece.empty() || piece[0] != '+')) break;
    if (k >= static_cast<size_t>(line)) piece.erase(0, 1);
    const size_t semicolon = piece.find(';');
    const size_t quote = piece.find('"');
    if (semicolon != std::string::npos && (quote == std::string::npos || semicolon < quote)) piece.erase(semicolon);
    text += " " + piece;
  }
  return text;
}

// A host element's text after its name and nodes, as written.
std::string ValueText(const std::string& line, size_t nodes) {
  std::istringstream in(line);
  std::string word, rest;
  for (size_t k = 0; k <= nodes && in >> word; ++k) {
  }
  for (; in >> word;) rest += (rest.empty() ? "" : " ") + word;
  return rest;
}

// The first value of an instance that CtlValCompo would replace by its default or cut off, as
// the engine refuses it in kovhost net; false when every value is kept.
bool LostValue(const refhost::Plugin& plugin, uint16_t lang, const circuit::Netlist& netlist, circuit::Diagnostic& fault) {
  for (const circuit::NetElement& e : netlist.elements) {
    if (e.type != circuit::NetElement::Type::Instance) continue;
    const std::vector<refhost::DescriptorRow> labels = circuit::FormLabels(plugin, e.kind, lang);
    const circuit::WrittenValues written = circuit::Written(e, labels);
    const refhost::ValuesCheck check = refhost::CheckValues(plugin, written.text, circuit::kValuesMaxLen, e.kind, lang);
    if (!check.refusal && circuit::LostField(plugin, e, written.typed, labels, check, fault)) return true;
  }
  return false;
}

}  // namespace

std::string BenchWindow::PartLine(const Part& p, const std::vector<std::string>& nodes) const {
  std::string line = p.netName;
  for (const std::string& node : nodes) line += " " + node;
  if (p.type != Part::Type::Plugin) return line + " " + p.value;
  std::u16string values;
  std::string number;  // the canvas's number, so that the plug-in's messages name the canvas's instance
  if (const Instance* i = model_->Find(text::FromUtf8(p.name))) {
    for (const std::u16string& v : model_->Values(*i)) values += v + u";";
    number = " number=" + std::to_string(i->record.Number);
  }
  line += " kovrim kind=" + std::to_string(p.kind) + " values=\"" + text::ToUtf8(values) + "\"" + number;
  return p.extra.empty() ? line : line + " " + p.extra;
}

CanvasLines BenchWindow::CanvasText() const {
  CanvasLines c;
  c.placement = sheet_.PlacementLines();
  const auto nodes = sheet_.Nodes();
  for (const Part& p : sheet_.Parts()) {
    if (p.type == Part::Type::Ground) continue;
    c.elements.push_back({p.netName, PartLine(p, nodes.at(p.name))});
    c.names.insert(p.netName);
    c.names.insert(nodes.at(p.name).begin(), nodes.at(p.name).end());
  }
  c.analysis = analysis_;
  for (const ProbeRef& probe : sheet_.Probes()) c.probes.push_back({probe.target, sheet_.HeadingsOf(probe)});
  return c;
}

std::string BenchWindow::Netlist() const { return document_.Write(CanvasText()); }

std::string BenchWindow::InCanvasTerms(const std::string& message) const {
  std::string out = message;
  int line = 0, column = 0, after = 0;
  if (std::sscanf(message.c_str(), "circuit:%d:%d:%n", &line, &column, &after) == 2 && after > 0) {
    std::vector<int> origin;
    document_.Write(CanvasText(), &origin);
    const int from = line >= 1 && line <= static_cast<int>(origin.size()) ? origin[static_cast<size_t>(line - 1)] : 0;
    const std::string canvas = file_.empty() ? "the canvas" : "the canvas of " + file_;
    out = (from ? file_ + ":" + std::to_string(from) : canvas + ", its line " + std::to_string(line)) + ":" +
          std::to_string(column) + ":" + message.substr(static_cast<size_t>(after));
  }
  const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::string names;
  for (const Part& p : sheet_.Parts()) {
    if (p.type == Part::Type::Ground || LowerCase(p.name) == p.netName) continue;
    for (size_t at = out.find(p.netName); at != std::string::npos; at = out.find(p.netName, at + 1))
      if ((at == 0 || !word(out[at - 1])) && (at + p.netName.size() == out.size() || !word(out[at + p.netName.size()]))) {
        names += (names.empty() ? "" : ", ") + p.netName + " is " + p.name;
        break;
      }
  }
  return names.empty() ? out : out + " (on the canvas " + names + ")";
}

bool BenchWindow::SaveNetlist(const std::wstring& path, bool replace, std::string& why) {
  // A file that is not the canvas's own (the one it was opened from or saved to last) is
  // replaced only when the user says so: a save never puts one circuit over another by a slip.
  const std::string name = text::ToUtf8(FromWide(path.c_str()));
  if (!replace && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
      (file_.empty() || !kovhost::SameFile(file_, name))) {
    why = "not saved: " + name + " is another file than the canvas's (" +
          (file_.empty() ? std::string("a new circuit") : "opened from " + file_) + "); save --replace " + name +
          " replaces it";
    return false;
  }
  // Written whole under another name and renamed onto the file: what it held before is gone
  // at once, and a failed save leaves it as it was.
  if (!kovhost::WriteWholeFile(name, Netlist())) {
    why = "could not write " + name;
    return false;
  }
  file_ = name;
  return true;
}

bool BenchWindow::OpenNetlist(const std::wstring& path, std::string& why) {
  std::ifstream file(path.c_str(), std::ios::binary);
  if (!file) {
    why = "could not read the file";
    return false;
  }
  std::stringstream all;
  all << file.rdbuf();
  const std::string text = all.str();
  circuit::ReadResult read = circuit::ReadNetlist(text);
  if (!read.ok) {
    why = circuit::FormatDiagnostic(text::ToUtf8(FromWide(path.c_str())), read.error);
    return false;
  }
  // Not opened rather than shown and run with a value the plug-in put in place of the file's.
  circuit::Diagnostic lost;
  if (LostValue(model_->Host().Plugin(), model_->Language(), read.netlist, lost)) {
    why = circuit::FormatDiagnostic(text::ToUtf8(FromWide(path.c_str())), lost);
    return false;
  }
  NetlistOpening opening;
  opening.netlist = std::move(read.netlist);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    opening.lines.push_back(line);
    CircuitSheet::ReadPlacementLine(line, opening.placement);
  }
  NewCircuit();
  if (!PlaceElements(opening, why)) return false;
  SyncInstances();  // before the wires are routed round them
  DrawWires(opening);
  TakeProbes(opening);
  // The file's own lines from now on, the canvas's in place of those it shows.
  document_ = NetlistDocument(text);
  analysis_ = document_.Analysis();
  document_.Baseline(CanvasText());
  file_ = text::ToUtf8(FromWide(path.c_str()));
  InvalidateRect(canvas_, nullptr, TRUE);
  return true;
}

bool BenchWindow::PlaceElements(NetlistOpening& opening, std::string& why) {
  for (const circuit::NetElement& e : opening.netlist.elements) {
    Part part;
    part.netName = e.name;
    part.at = opening.SpotOf(e.name);
    if (e.type == circuit::NetElement::Type::Instance) {
      // Numbered as kovhost net numbers it, so that the plug-in's messages name it as the canvas does.
      Instance* instance = model_->Place(e.kind, {part.at.x, part.at.y}, static_cast<uint16_t>(e.number));
      if (!instance) {
        why = "the plug-in gave no instance for " + e.name;
        return false;
      }
      // The fields written (the last one too when no ";" ends it), the edit form's defaults
      // for the rest; then as CtlValCompo leaves them, as kovhost net takes them, what it
      // mended said.
      std::vector<std::u16string> typed = model_->Values(*instance);
      const bool closed = e.values.empty() || e.values.back() == u';';
      const std::vector<std::u16string> written = refhost::SplitFields(closed ? e.values : e.values + u";");
      std::copy_n(written.begin(), std::min(written.size(), typed.size()), typed.begin());
      for (const FieldCheck& check : model_->CheckAndStore(*instance, typed))
        if (check.Mended())
          AddStatus(text::FromUtf8(e.name + ": ") + u"\u201C" + check.typed + u"\u201D mended to \u201C" + check.result +
                    u"\u201D");
      part.type = Part::Type::Plugin;
      part.name = text::ToUtf8(instance->Name());
      part.kind = e.kind;
      if (e.hasTemp) part.extra = "temp=" + text::RoundTripNumber(e.temp);
      ShapePluginPart(part, *instance);
    } else {
      part.type = HostType(e.name[0]).value_or(Part::Type::Resistor);
      part.name = UpperCase(e.name);
      part.value = ValueText(LogicalLine(opening.lines, e.at.line), e.nodes.size());
      ShapeHostPart(part);
    }
    for (int k = 0; k < opening.placement.turns[e.name]; ++k) TurnPart(part);
    sheet_.AddPart(part);
    for (size_t k = 0; k < e.nodes.size(); ++k) {
      if (e.nodes[k].name == "0") opening.groundUsed = true;
      else sheet_.NameNode(part.name, static_cast<int>(k), e.nodes[k].name);
    }
  }
  for (const std::string& g : opening.placement.grounds) {
    Part ground;
    ground.type = Part::Type::Ground;
    ground.name = UpperCase(g);
    ground.at = opening.placement.places[g];
    ShapeHostPart(ground);
    for (int k = 0; k < opening.placement.turns[g]; ++k) TurnPart(ground);
    sheet_.AddPart(ground);
  }
  return true;
}

void BenchWindow::DrawWires(NetlistOpening& opening) {
  const CircuitSheet::Placement& placement = opening.placement;
  for (size_t k = 0; k < placement.wires.size(); ++k) {
    std::string why;
    const std::optional<WireEnd> a = sheet_.EndOf(opening.Remapped(placement.wires[k].first));
    const std::optional<WireEnd> b = sheet_.EndOf(opening.Remapped(placement.wires[k].second));
    const int number = a && b ? sheet_.AddWire(*a, *b, why) : 0;
    if (!number) AddStatus(text::FromUtf8("placement: wire w" + std::to_string(placement.wireNumbers[k]) + " not drawn"));
    opening.renumbered[placement.wireNumbers[k]] = number;
  }
  if (!placement.wires.empty()) return;
  // Without wires: laid out by the netlist's topology where nothing is placed; else each node's
  // points joined into one wire where they are, the ground's through a ground symbol.
  if (placement.places.empty()) {
    std::map<std::string, std::vector<std::string>> nodesOfPart;
    for (const circuit::NetElement& e : opening.netlist.elements)
      if (const Part* part = sheet_.FindPart(e.name))
        for (const circuit::NodeRef& node : e.nodes) nodesOfPart[part->name].push_back(node.name);
    LayOut(sheet_, nodesOfPart);
    SyncInstances();
    return;
  }
  std::map<std::string, std::vector<std::string>> pointsOfNode;
  std::vector<std::string> order;
  if (opening.groundUsed && placement.grounds.empty()) {
    const Part& ground = sheet_.AddHostPart(Part::Type::Ground, {40, 30 + ((opening.unplaced + 2) / 3) * 120});
    pointsOfNode["0"].push_back(ground.name + ":0");
    order.push_back("0");
  }
  for (const circuit::NetElement& e : opening.netlist.elements) {
    const Part* part = sheet_.FindPart(e.name);
    for (size_t k = 0; part && k < e.nodes.size(); ++k) {
      const std::string& node = e.nodes[k].name;
      if (!pointsOfNode.count(node)) order.push_back(node);
      pointsOfNode[node].push_back(part->name + ":" + std::to_string(k));
    }
  }
  std::vector<std::vector<std::string>> wiring;
  for (const std::string& node : order) wiring.push_back(pointsOfNode[node]);
  WireNodes(sheet_, wiring);
}

void BenchWindow::TakeProbes(NetlistOpening& opening) {
  std::string why;
  for (const std::string& target : opening.placement.probes) sheet_.ToggleProbe(opening.Remapped(target), why);
  if (!opening.placement.probes.empty()) return;
  // Without probe lines: those of .probe that name a node with a wire or an element.
  for (const circuit::Probe& probe : opening.netlist.probes) {
    std::string target;
    if (probe.type == circuit::Probe::Type::Voltage && probe.b.empty()) {
      for (const Wire& w : sheet_.Wires())
        if (sheet_.NodeOfWire(w.number) == probe.a) target = "w" + std::to_string(w.number);
    } else if (probe.type != circuit::Probe::Type::Voltage) {
      if (const Part* part = sheet_.FindPart(probe.a.substr(0, probe.a.find('.')))) target = part->name;
    }
    const bool already = std::any_of(sheet_.Probes().begin(), sheet_.Probes().end(),
                                     [&](const ProbeRef& p) { return p.target == target; });
    if (!target.empty() && !already) sheet_.ToggleProbe(target, why);
  }
}

}  // namespace workbench
