// The plot of a netlist run: a panel per quantity (volt, ampere, watt, ohm, °C) with a line
// per probe of it, against the time, the swept value or the point. Each probe keeps the
// lowest and highest value of each of a fixed number of columns, so a run of any length
// costs the memory of one plot.
#pragma once

#include <string>
#include <vector>

namespace kovhost {

class NetPlot {
 public:
  // `units[i]` the unit of probe i ("V", "A", "W", "Ω", "°C"); `planned` points from x0 to x1.
  NetPlot(std::string title, std::string xLabel, std::string xUnit, std::vector<std::string> headings,
          std::vector<std::string> units, long planned, double x0, double x1);
  void Add(long index, double x, const std::vector<double>& values);
  std::string Svg() const;

 private:
  struct Span {
    bool filled = false;
    double xLow = 0, low = 0, xHigh = 0, high = 0;
  };
  std::string title_, xLabel_, xUnit_;
  std::vector<std::string> headings_, units_;
  long planned_;
  double x0_, x1_;
  std::vector<std::vector<Span>> spans_;  // per probe, per column
};

}  // namespace kovhost
