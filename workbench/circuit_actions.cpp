// The canvas as a circuit: host parts and grounds, wires, probes, and the rows of a run.
#include <windows.h>

#include <algorithm>

#include "kovhost/plot_axis.h"
#include "text/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/drawing.h"

namespace workbench {

// Applies the user's and the script's edits to the sheet and takes in the points of a run. A
// refused edit returns false with the reason in `why` and leaves the sheet as it was. CanvasClick
// keeps a half-drawn wire, the selected wire and the held part in members between mouse events.
// For plug-in parts the sheet holds the place and the model holds the values, and SyncInstances
// carries each to the other side.
void ShapePluginPart(Part& part, const Instance& instance) {
  part.width = instance.record.SymWidth * Layout::kScale;
  part.height = instance.record.SymHeight * Layout::kScale;
  part.points.clear();
  // The array's size limits the loop as well as the record's own count. Half the scale puts a
  // point in the middle of its enlarged pixel: X = 3 gives 3 * 2 + 1 = 7.
  for (uint16_t k = 0; k < instance.record.PointCount && k < KOVRIM_MAX_POINTS; ++k)
    part.points.push_back({instance.record.Points[k].X * Layout::kScale + Layout::kScale / 2,
                           instance.record.Points[k].Y * Layout::kScale + Layout::kScale / 2});
}

// The part shaped here only tests the fit; AddHostPart makes its own and checks no bounds.
bool BenchWindow::PlaceHostPart(Part::Type type, POINT at, std::string& why) {
  Part part;
  part.type = type;
  part.at = {at.x, at.y};
  ShapeHostPart(part);
  if (!CircuitSheet::OnSheet(part)) {
    why = "a part at " + std::to_string(at.x) + " " + std::to_string(at.y) + " would leave the canvas";
    return false;
  }
  Select(text::FromUtf8(sheet_.AddHostPart(type, {at.x, at.y}).name));
  return true;
}

bool BenchWindow::MovePart(const std::string& name, Spot at, std::string& why) {
  if (!sheet_.MovePart(name, at, why)) return false;
  SyncInstances();
  InvalidateRect(canvas_, nullptr, TRUE);
  return true;
}

// Turning keeps the part's corner, so unlike MovePart there is no new place to carry to an
// instance.
bool BenchWindow::RotatePart(const std::string& name, std::string& why) {
  if (!sheet_.RotatePart(name, why)) return false;
  InvalidateRect(canvas_, nullptr, TRUE);
  return true;
}

void BenchWindow::SyncInstances() {
  bool changed = false;
  for (Part& part : sheet_.Parts()) {
    Instance* i = part.type == Part::Type::Plugin ? model_->Find(text::FromUtf8(part.name)) : nullptr;
    if (!i) continue;
    i->at = {part.at.x, part.at.y};
    std::vector<std::string> values;
    for (const std::u16string& v : model_->Values(*i)) values.push_back(text::ToUtf8(v));
    const std::string text = PluginValueText(part.kind, values);
    changed = changed || text != part.value;
    part.value = text;
  }
  // Labels are obstacles to the routes, so a changed text can move wires; one routing after the
  // loop covers all the changes.
  if (changed) sheet_.Reroute();
}

bool BenchWindow::Join(const std::string& a, const std::string& b, std::string& why) {
  const std::optional<WireEnd> from = sheet_.EndOf(a), to = sheet_.EndOf(b);
  if (!from || !to) {
    why = "'" + (from ? b : a) + "' is no connection point (NAME:POINT, GND1) and no wire (w1, w2, ...)";
    return false;
  }
  // AddWire returns 0 for a refusal, and wire numbers start at 1, so a drawn wire counts as true.
  if (!sheet_.AddWire(*from, *to, why)) return false;
  InvalidateRect(canvas_, nullptr, TRUE);
  return true;
}

// A pending wire takes the next plain click whatever it hits, and a click on nothing drops it
// without a message. Otherwise points are tried before wires, because a wire's end lies on its
// point, and parts come last.
void BenchWindow::CanvasClick(POINT p, bool shift) {
  const Spot at{p.x, p.y};
  if (shift) {  // a probe on the wire or the part clicked
    std::string target, why;
    if (const std::optional<int> w = sheet_.WireAt(at)) target = "w" + std::to_string(*w);
    else if (const Part* part = PartAt(p)) target = part->name;
    if (!target.empty() && !sheet_.ToggleProbe(target, why)) AddStatus(text::FromUtf8(why));
    InvalidateRect(canvas_, nullptr, TRUE);
    return;
  }
  if (wireStart_) {  // the wire's second end: a point or a wire
    const std::optional<WireEnd> end = sheet_.EndAt(at);
    std::string why;
    if (end && sheet_.AddWire(*wireStart_, *end, why)) selectedWire_ = 0;
    else if (end) AddStatus(text::FromUtf8("No wire: " + why));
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
  if (const Part* part = PartAt(p)) {
    Select(text::FromUtf8(part->name));
    // The offset from the part's corner keeps the grip during a drag: a corner at 100,80 clicked
    // at 110,95 holds 10,15.
    drag_ = {part->name, {p.x - part->at.x, p.y - part->at.y}};  // held until the button is up
  }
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

void BenchWindow::NewCircuit() {
  CloseForm();
  KillTimer(main_, kRunTimerId);
  // The run is dropped before the instances and parts it was built from are taken away.
  circuitRun_.reset();
  while (!model_->Instances().empty()) RemoveInstance(model_->Instances().front().Name());
  sheet_.Clear();
  document_ = NetlistDocument();
  analysis_ = kNewAnalysis;
  file_.clear();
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

void BenchWindow::TakeRow(const circuit::RunRow& row, const std::vector<circuit::RunMessage>& messages) {
  plotData_.times.push_back(row.x);
  for (size_t s = 0; s < plotData_.traces.size() && s < row.values.size(); ++s)
    plotData_.traces[s].values.push_back(row.values[s]);
  bool destroyed = false;
  for (const circuit::RunMessage& m : messages) {
    // One line per instance and episode: a message right after one of the same instance
    // continues its episode.
    const auto last = lastMessage_.find(m.instance);
    // A message at points 7 and 8 makes one line; the next at 10 starts another, as 8 < 10 - 1. A
    // second message within one point is also a continuation.
    const bool continues = last != lastMessage_.end() && last->second >= row.index - 1;
    lastMessage_[m.instance] = row.index;
    destroyed = true;
    if (continues) continue;
    const Part* part = sheet_.FindPart(m.instance);  // named as on the canvas
    const std::string line = "step " + std::to_string(row.index) + " (" + circuitRun_->PointText(row.x) + "): " +
                             (part ? part->name : m.instance) + ": " + m.text;
    destructionLines_.push_back(text::FromUtf8(line));
    SendMessageW(destructionList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(destructionLines_.back())));
  }
  // One mark per point, however many instances sent a message.
  if (destroyed) plotData_.destroyed.push_back(row.x);
}

}  // namespace workbench
