// The canvas as a circuit: host parts and grounds, wires, probes, the netlist it is saved as
// and opened from, and the rows of a run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "kovhost/number_text.h"
#include "kovhost/plot_axis.h"
#include "kovhost/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/drawing.h"

namespace workbench {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The host's part of a netlist element's letter.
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

}  // namespace

void ShapePluginPart(Part& part, const Instance& instance) {
  part.width = instance.record.SymWidth * Layout::kScale;
  part.height = instance.record.SymHeight * Layout::kScale;
  part.points.clear();
  for (uint16_t k = 0; k < instance.record.PointCount && k < KOVRIM_MAX_POINTS; ++k)
    part.points.push_back({instance.record.Points[k].X * Layout::kScale + Layout::kScale / 2,
                           instance.record.Points[k].Y * Layout::kScale + Layout::kScale / 2});
}

bool BenchWindow::PlaceHostPart(Part::Type type, POINT at) {
  const Part& part = sheet_.AddHostPart(type, {at.x, at.y});
  Select(kovhost::FromUtf8(part.name));
  return true;
}

bool BenchWindow::Join(const std::string& a, const std::string& b, std::string& why) {
  const std::optional<WireEnd> from = sheet_.EndOf(a), to = sheet_.EndOf(b);
  if (!from || !to) {
    why = "'" + (from ? b : a) + "' is no connection point (NAME:POINT, GND1) and no wire (w1, w2, ...)";
    return false;
  }
  if (!sheet_.AddWire(*from, *to, why)) return false;
  InvalidateRect(canvas_, nullptr, TRUE);
  return true;
}

void BenchWindow::CanvasClick(POINT p, bool shift) {
  const Spot at{p.x, p.y};
  if (shift) {  // a probe on the wire or the part clicked
    std::string target, why;
    if (const std::optional<int> w = sheet_.WireAt(at)) target = "w" + std::to_string(*w);
    else if (const Part* part = PartAt(p)) target = part->name;
    if (!target.empty() && !sheet_.ToggleProbe(target, why)) AddStatus(kovhost::FromUtf8(why));
    InvalidateRect(canvas_, nullptr, TRUE);
    return;
  }
  if (wireStart_) {  // the wire's second end: a point or a wire
    const std::optional<WireEnd> end = sheet_.EndAt(at);
    std::string why;
    if (end && sheet_.AddWire(*wireStart_, *end, why)) selectedWire_ = 0;
    else if (end) AddStatus(kovhost::FromUtf8("No wire: " + why));
    wireStart_.reset();
    InvalidateRect(canvas_, nullptr, TRUE);
    return;
  }
  if (const std::optional<WireEnd> end = sheet_.EndAt(at); end && !end->part.empty()) {
    wireStart_ = end;  // a connection point: the start of a wire
    InvalidateRect(canvas_, nullptr, TRUE);
    return;
  }
  if (const std::optional<int> w = sheet_.WireAt(at)) {
    selectedWire_ = *w;
    Select(u"");
    return;
  }
  selectedWire_ = 0;
  if (const Part* part = PartAt(p)) Select(kovhost::FromUtf8(part->name));
}

void BenchWindow::RemoveSelected() {
  if (selectedWire_) {
    sheet_.RemoveWire(selectedWire_);
    selectedWire_ = 0;
    InvalidateRect(canvas_, nullptr, TRUE);
  } else if (!selected_.empty()) {
    RemoveInstance(selected_);
  }
}

std::string BenchWindow::Netlist() const {
  std::string text = (title_.empty() ? std::string("kovbench circuit") : title_) + "\n";
  for (const std::string& line : sheet_.PlacementLines()) text += line + "\n";
  const auto nodes = sheet_.Nodes();
  for (const Part& p : sheet_.Parts()) {
    if (p.type == Part::Type::Ground) continue;
    std::string line = p.netName;
    for (const std::string& node : nodes.at(p.name)) line += " " + node;
    if (p.type == Part::Type::Plugin) {
      std::u16string values;
      if (const Instance* i = const_cast<BenchModel&>(*model_).Find(kovhost::FromUtf8(p.name)))
        for (const std::u16string& v : model_->Values(*i)) values += v + u";";
      line += " kovrim kind=" + std::to_string(p.kind) + " values=\"" + kovhost::ToUtf8(values) + "\"";
      if (!p.extra.empty()) line += " " + p.extra;
    } else {
      line += " " + p.value;
    }
    text += line + "\n";
  }
  if (ambient_ != 25) text += ".temp " + kovhost::RoundTripNumber(ambient_) + "\n";
  if (euler_) text += ".options method=euler\n";
  text += ".tran " + kovhost::RoundTripNumber(runDt_) + " " + kovhost::RoundTripNumber(runStop_) + "\n";
  std::string probes;
  for (const std::string& heading : sheet_.ProbeHeadings()) probes += " " + heading;
  if (!probes.empty()) text += ".probe" + probes + "\n";
  return text + ".end\n";
}

void BenchWindow::NewCircuit() {
  CloseForm();
  KillTimer(main_, kRunTimerId);
  circuitRun_.reset();
  while (!model_->Instances().empty()) RemoveInstance(model_->Instances().front().Name());
  sheet_.Clear();
  title_.clear();
  ambient_ = 25;
  euler_ = false;
  model_->RestartNumbers();
  Select(u"");
  selectedWire_ = 0;
  wireStart_.reset();
  plotData_ = PlotData{};
  destructionLines_.clear();
  SendMessageW(destructionList_, LB_RESETCONTENT, 0, 0);
  InvalidateRect(canvas_, nullptr, TRUE);
  InvalidateRect(plot_, nullptr, TRUE);
}

bool BenchWindow::SaveNetlist(const std::wstring& path, std::string& why) {
  std::ofstream file(path.c_str(), std::ios::binary);
  file << Netlist();
  file.close();
  if (!file) why = "could not write the file";
  return static_cast<bool>(file);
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
    why = circuit::FormatDiagnostic("netlist", read.error);
    return false;
  }
  std::vector<std::string> lines;
  CircuitSheet::Placement placement;
  {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      CircuitSheet::ReadPlacementLine(line, placement);
    }
  }
  NewCircuit();

  // The parts: where the placement puts them, else on a grid, row by row.
  int unplaced = 0;
  const auto spotOf = [&](const std::string& name) {
    if (const auto it = placement.places.find(name); it != placement.places.end()) return it->second;
    const int k = unplaced++;
    return Spot{40 + (k % 3) * 160, 30 + (k / 3) * 120};
  };
  bool groundUsed = false;
  for (const circuit::NetElement& e : read.netlist.elements) {
    const Spot at = spotOf(e.name);
    std::string partName;
    if (e.type == circuit::NetElement::Type::Instance) {
      Instance* instance = model_->Place(e.kind, {at.x, at.y});
      if (!instance) {
        why = "the plug-in gave no instance for " + e.name;
        return false;
      }
      std::vector<std::u16string> typed = model_->Values(*instance);
      std::u16string field;
      size_t f = 0;
      for (char16_t c : e.values) {
        if (c != u';') {
          field += c;
          continue;
        }
        if (f < typed.size()) typed[f] = field;
        ++f;
        field.clear();
      }
      if (!field.empty() && f < typed.size()) typed[f] = field;
      // The values as CtlValCompo leaves them, as kovhost net takes them; what it mended is said.
      for (const FieldCheck& check : model_->CheckAndStore(*instance, typed))
        if (check.Mended())
          AddStatus(kovhost::FromUtf8(e.name + ": ") + u"\u201C" + check.typed + u"\u201D mended to \u201C" + check.result +
                    u"\u201D");
      Part part;
      part.type = Part::Type::Plugin;
      part.name = kovhost::ToUtf8(instance->Name());
      part.netName = e.name;
      part.kind = e.kind;
      part.at = at;
      if (e.hasTemp) part.extra = "temp=" + kovhost::RoundTripNumber(e.temp);
      ShapePluginPart(part, *instance);
      sheet_.AddPart(part);
      partName = part.name;
    } else if (const std::optional<Part::Type> type = HostType(e.name[0])) {
      Part part;
      part.type = *type;
      part.name = e.name;
      for (char& c : part.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      part.netName = e.name;
      part.at = at;
      part.value = ValueText(LogicalLine(lines, e.at.line), e.nodes.size());
      ShapeHostPart(part);
      sheet_.AddPart(part);
      partName = part.name;
    }
    for (size_t k = 0; k < e.nodes.size(); ++k) {
      if (e.nodes[k].name == "0") groundUsed = true;
      else sheet_.NameNode(partName, static_cast<int>(k), e.nodes[k].name);
    }
  }
  for (const std::string& g : placement.grounds) {
    Part ground;
    ground.type = Part::Type::Ground;
    ground.name = g;
    for (char& c : ground.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ground.at = placement.places[g];
    ShapeHostPart(ground);
    sheet_.AddPart(ground);
  }

  // The wires as placed; without placement, each node's points joined one to the next, the
  // ground's through a ground symbol under the parts.
  std::map<int, int> renumbered;
  const auto remap = [&](std::string end) {
    if (end.size() > 1 && end[0] == 'w') {
      const size_t at = end.find('@');
      const int number = std::atoi(end.c_str() + 1);
      end = "w" + std::to_string(renumbered[number]) + (at == std::string::npos ? "" : end.substr(at));
    }
    return end;
  };
  for (size_t k = 0; k < placement.wires.size(); ++k) {
    std::string whyNot;
    const std::optional<WireEnd> a = sheet_.EndOf(remap(placement.wires[k].first));
    const std::optional<WireEnd> b = sheet_.EndOf(remap(placement.wires[k].second));
    const int number = a && b ? sheet_.AddWire(*a, *b, whyNot) : 0;
    if (!number) AddStatus(kovhost::FromUtf8("placement: wire w" + std::to_string(placement.wireNumbers[k]) + " not drawn"));
    renumbered[placement.wireNumbers[k]] = number;
  }
  if (placement.wires.empty()) {
    std::map<std::string, std::vector<std::string>> pointsOfNode;
    std::vector<std::string> order;
    if (groundUsed && placement.grounds.empty()) {
      Part& ground = sheet_.AddHostPart(Part::Type::Ground, {40, 30 + ((unplaced + 2) / 3) * 120});
      pointsOfNode["0"].push_back(ground.name + ":0");
      order.push_back("0");
    }
    for (const circuit::NetElement& e : read.netlist.elements) {
      const Part* part = sheet_.FindPart(e.name);
      if (!part) continue;
      for (size_t k = 0; k < e.nodes.size(); ++k) {
        const std::string& node = e.nodes[k].name;
        if (!pointsOfNode.count(node)) order.push_back(node);
        pointsOfNode[node].push_back(part->name + ":" + std::to_string(k));
      }
    }
    for (const std::string& node : order) {
      const std::vector<std::string>& points = pointsOfNode[node];
      for (size_t k = 1; k < points.size(); ++k) {
        std::string whyNot;
        Join(points[k - 1], points[k], whyNot);
      }
    }
  }

  // The probes: as placed, else those of .probe that the canvas can show.
  std::string whyNot;
  for (const std::string& target : placement.probes) sheet_.ToggleProbe(remap(target), whyNot);
  if (placement.probes.empty()) {
    for (const circuit::Probe& probe : read.netlist.probes) {
      std::string target;
      if (probe.type == circuit::Probe::Type::Voltage && probe.b.empty()) {
        for (const Wire& w : sheet_.Wires())
          if (sheet_.NodeOfWire(w.number) == probe.a) target = "w" + std::to_string(w.number);
      } else if (probe.type != circuit::Probe::Type::Voltage) {
        const std::string element = probe.a.substr(0, probe.a.find('.'));
        if (const Part* part = sheet_.FindPart(element)) target = part->name;
      }
      const bool already = std::any_of(sheet_.Probes().begin(), sheet_.Probes().end(),
                                       [&](const ProbeRef& p) { return p.target == target; });
      if (!target.empty() && !already) sheet_.ToggleProbe(target, whyNot);
    }
  }
  title_ = read.netlist.title;
  ambient_ = read.netlist.ambient;
  euler_ = read.netlist.method == circuit::Integration::BackwardEuler;
  if (read.netlist.analysis.type == circuit::Analysis::Type::Tran) {
    runDt_ = read.netlist.analysis.dt;
    runStop_ = read.netlist.analysis.tstop;
  }
  InvalidateRect(canvas_, nullptr, TRUE);
  return true;
}

void BenchWindow::TakeRow(const circuit::RunRow& row, const std::vector<circuit::RunMessage>& messages) {
  plotData_.times.push_back(row.x);
  for (size_t s = 0; s < plotData_.traces.size() && s < row.values.size(); ++s)
    plotData_.traces[s].values.push_back(row.values[s]);
  bool destroyed = false;
  for (const circuit::RunMessage& m : messages) {
    // One line per instance and episode: a message right after one of the same instance
    // continues its episode.
    const auto last = lastMessage_.find(m.instance);
    const bool continues = last != lastMessage_.end() && last->second >= row.index - 1;
    lastMessage_[m.instance] = row.index;
    destroyed = true;
    if (continues) continue;
    const std::string line = "step " + std::to_string(row.index) + " (t = " + kovhost::Engineering(row.x, "s") +
                             "): " + m.instance + ": " + m.text;
    destructionLines_.push_back(kovhost::FromUtf8(line));
    SendMessageW(destructionList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(destructionLines_.back())));
  }
  if (destroyed) plotData_.destroyed.push_back(row.x);
}

}  // namespace workbench
