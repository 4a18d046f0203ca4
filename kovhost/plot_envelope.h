// What the run plot keeps of a run: per pixel column, the first, last, lowest and highest
// value of each quantity, with their times. A run of any length then costs the memory of
// one plot, and its lines still show every peak; a short run keeps every step.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "kovhost/run_trace.h"

namespace kovhost {

enum class Quantity { Source, Voltage, Current, Power, Resistance, Temperature };
inline constexpr int kQuantityCount = 6;

struct ColumnPoint {
  double t, y;
};

struct ColumnSpan {
  bool filled = false;
  bool broken = false;  // a value that is not a finite number: the line is broken after it
  ColumnPoint first{}, last{}, low{}, high{};
};

struct ColumnMarks {
  bool destroyed = false;
  ColumnPoint highestPower{};  // of the destroyed steps in the column
};

class PlotEnvelope {
 public:
  // `plannedSteps` of `dt` each: the time a step belongs to decides its column.
  PlotEnvelope(long plannedSteps, double dt, int columns);

  void Add(const StepRecord& step);

  long Steps() const { return steps_; }
  long PlannedSteps() const { return plannedSteps_; }
  bool Thinned() const { return columns_.size() < static_cast<size_t>(plannedSteps_); }
  double Start() const { return start_; }
  double End() const { return end_; }  // the end of the last step taken
  double Dt() const { return dt_; }
  const std::vector<ColumnSpan>& Spans(Quantity q) const { return spans_[static_cast<int>(q)]; }
  const std::vector<ColumnMarks>& Marks() const { return columns_; }

 private:
  void Put(Quantity q, size_t column, ColumnPoint p);
  long plannedSteps_, steps_ = 0;
  double dt_, start_ = 0, end_ = 0;
  std::vector<ColumnMarks> columns_;
  std::array<std::vector<ColumnSpan>, kQuantityCount> spans_;
};

}  // namespace kovhost
