// Columns by step number: step k of N goes to column k C / N.
#include "kovhost/plot_envelope.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovhost {

PlotEnvelope::PlotEnvelope(long plannedSteps, double dt, int columns)
    : plannedSteps_(std::max(1L, plannedSteps)), dt_(dt) {
  const size_t count = static_cast<size_t>(std::min<long>(plannedSteps_, std::max(1, columns)));
  columns_.resize(count);
  for (auto& spans : spans_) spans.resize(count);
}

void PlotEnvelope::Put(Quantity q, size_t column, ColumnPoint p) {
  ColumnSpan& s = spans_[static_cast<int>(q)][column];
  if (!std::isfinite(p.y)) {
    s.broken = true;
    return;
  }
  if (!s.filled) {
    s.filled = true;
    s.first = s.last = s.low = s.high = p;
    return;
  }
  s.last = p;
  if (p.y < s.low.y) s.low = p;
  if (p.y > s.high.y) s.high = p;
}

void PlotEnvelope::Add(const StepRecord& step) {
  const long k = steps_++;
  const size_t column = std::min(columns_.size() - 1,
                                 static_cast<size_t>(static_cast<long double>(k) * columns_.size() / plannedSteps_));
  if (k == 0) start_ = step.time;
  end_ = step.time + dt_;
  // Each row holds over its step (the source, the operating point and the temperature in
  // effect): drawn as the steps they are.
  const std::pair<Quantity, double> values[] = {
      {Quantity::Source, step.source},       {Quantity::Voltage, step.voltage},
      {Quantity::Current, step.current},     {Quantity::Power, step.power},
      {Quantity::Resistance, step.resistance}, {Quantity::Temperature, step.temperature}};
  for (const auto& [q, y] : values) {
    Put(q, column, {step.time, y});
    Put(q, column, {step.time + dt_, y});
  }
  ColumnMarks& marks = columns_[column];
  if (step.destroyed && std::isfinite(step.power) && (!marks.destroyed || step.power > marks.highestPower.y)) {
    marks.destroyed = true;
    marks.highestPower = {step.time, step.power};
  }
}

}  // namespace kovhost
