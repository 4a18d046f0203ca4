// The run plot: the envelope of a long run keeps every peak in its column; the SVG of 10^6
// steps stays small; the axes read in engineering notation with the unit.
#include "kovhost/svg_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kovhost/plot_axis.h"
#include "kovhost/plot_envelope.h"

namespace {

using namespace kovhost;

// Builds the record of step k with the fixed step dt. The destroyed flag follows from the power
// alone, above 5 W, so a step of 7.5 W is marked and one of 1 W is not.
StepRecord Step(long k, double dt, double power) {
  const double t = k * dt;
  return {t, 10, 9 + std::sin(t), 0.1, 90, power, 25, 2, power > 5};
}

TEST(RunPlot, TheEnvelopeOfALongRunKeepsItsPeaksAndStaysSmall) {
  const long steps = 1000000;
  const double dt = 1e-4;
  PlotEnvelope envelope(steps, dt, PlotColumns());
  const long spike = 654321;
  for (long k = 0; k < steps; ++k) envelope.Add(Step(k, dt, k == spike ? 7.5 : 1.0));
  ASSERT_TRUE(envelope.Thinned());
  const auto& power = envelope.Spans(Quantity::Power);
  ASSERT_EQ(power.size(), static_cast<size_t>(PlotColumns()));
  // A step's column is k * columns / steps, cut to a whole number: with 1000 columns, step 654321
  // would fall in column 654. The product is taken in floating point, so a 32-bit long cannot
  // overflow.
  const size_t column = static_cast<size_t>(static_cast<long double>(spike) * PlotColumns() / steps);
  EXPECT_EQ(power[column].high.y, 7.5);
  EXPECT_DOUBLE_EQ(power[column].high.t, spike * dt);
  EXPECT_TRUE(envelope.Marks()[column].destroyed);
  for (size_t c = 0; c < power.size(); ++c) {
    if (c != column) {
      EXPECT_EQ(power[c].high.y, 1.0) << c;
    }
  }
  // The run ends one step after the last record's time: 99.9999 s + 0.0001 s = 100 s.
  EXPECT_DOUBLE_EQ(envelope.End(), (steps - 1) * dt + dt);

  const std::string svg = RunSvg({"a long run", 5}, envelope);
  // Less than one byte per step, which rules out a drawing that holds a point for each step.
  EXPECT_LT(svg.size(), 1000000u);
  EXPECT_NE(svg.find("destruction message"), std::string::npos);
  EXPECT_NE(svg.find("Voltage (V)"), std::string::npos);
}

TEST(RunPlot, AShortRunKeepsEveryStep) {
  // Planned for 30 steps but given 12: the end must follow the steps added (11 + 1 = 12), not the
  // plan.
  PlotEnvelope envelope(30, 1, PlotColumns());
  for (long k = 0; k < 12; ++k) envelope.Add(Step(k, 1, 1));  // a run that stopped early
  EXPECT_FALSE(envelope.Thinned());
  EXPECT_EQ(envelope.Steps(), 12);
  EXPECT_EQ(envelope.End(), 12);
  for (long k = 0; k < 12; ++k) EXPECT_EQ(envelope.Spans(Quantity::Voltage)[k].first.t, k);
}

TEST(RunPlot, LabelsAreInEngineeringNotationWithTheUnit) {
  EXPECT_EQ(Engineering(4700, "Ω"), "4.7 kΩ");
  EXPECT_EQ(Engineering(-0.02, "A"), "-20 mA");
  EXPECT_EQ(Engineering(2.5e-6, "s"), "2.5 µs");
  EXPECT_EQ(Engineering(0, "V"), "0 V");
  EXPECT_EQ(Engineering(1e20, "Ω"), "1e+20 Ω");
  EXPECT_EQ(Engineering(998001996.0, "W"), "998 MW");  // as the console tables write them too
  EXPECT_EQ(Engineering(2.2e6, "Ω"), "2.2 MΩ");
  std::vector<std::string> labels;
  // One prefix serves the whole axis, so 200 V reads 0.2 kV beside 1.0 kV. The count passed is not
  // the number of labels: 5 gives six here.
  for (const Tick& t : LinearTicks({0, 1000}, 5, "V")) labels.push_back(t.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"0 kV", "0.2 kV", "0.4 kV", "0.6 kV", "0.8 kV", "1.0 kV"}));
  labels.clear();
  for (const Tick& t : LinearTicks({24, 26}, 4, "°C", false)) labels.push_back(t.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"24.0 °C", "24.5 °C", "25.0 °C", "25.5 °C", "26.0 °C"}));
  labels.clear();
  // Below femto (a current of numerical noise): short labels, not tens of decimals.
  for (const Tick& t : LinearTicks({0, 1e-34}, 2, "A")) labels.push_back(t.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"0 A", "5e-35 A", "1e-34 A"}));
  labels.clear();
  // The range is in powers of ten: -0.2 to 9.3 holds the ten whole decades 0 to 9, more than the 6
  // asked for, so every second one is labelled, 10^0 to 10^8.
  for (const Tick& t : DecadeTicks({-0.2, 9.3}, 6, "Ω")) labels.push_back(t.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"1 Ω", "100 Ω", "10 kΩ", "1 MΩ", "100 MΩ"}));
}

}  // namespace
