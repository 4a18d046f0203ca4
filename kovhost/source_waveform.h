// The source of a transient run: a DC level, a ramp or a pulse, in volts against time.
#pragma once

#include <string>

namespace kovhost {

struct SourceWaveform {
  enum class Shape { Dc, Ramp, Pulse } shape = Shape::Dc;
  double low = 0;      // dc: the level; ramp: the start; pulse: the level outside the pulse
  double high = 0;     // ramp: the end level; pulse: the level during the pulse
  double start = 0;    // pulse: when it begins, s
  double duration = 0; // ramp: how long it rises, s; pulse: its width, s

  double At(double t) const;
  std::string Describe() const;
};

// "dc:V", "ramp:V0:V1:T" or "pulse:V0:V1:START:WIDTH", the shape's name in any case. Throws
// ArgumentError.
SourceWaveform ParseSource(const std::string& text);

}  // namespace kovhost
