// The source of kovhost run as its command line writes it: a DC level, a ramp or a pulse, in
// volts against time; the engine runs it as the waveform of a voltage source.
#pragma once

#include <string>

#include "circuit/waveform.h"

namespace kovhost {

struct RunSource {
  enum class Shape { Dc, Ramp, Pulse } shape = Shape::Dc;
  double low = 0;      // dc: the level; ramp: the start; pulse: the level outside the pulse
  double high = 0;     // ramp: the end level; pulse: the level during the pulse
  double start = 0;    // pulse: when it begins, s
  double duration = 0; // ramp: how long it rises, s; pulse: its width, s

  // dc: DC; ramp: PWL from 0 s to its end, then level; pulse: PULSE with no rise or fall, on
  // from START up to START + WIDTH (a decimal sum, as the step times are).
  circuit::Waveform Waveform() const;
  std::string Describe() const;
};

// "dc:V", "ramp:V0:V1:T" or "pulse:V0:V1:START:WIDTH", the shape's name in any case. Throws
// ArgumentError.
RunSource ParseSource(const std::string& text);

}  // namespace kovhost
