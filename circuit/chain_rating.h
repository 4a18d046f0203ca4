// The host's own check of the power rating of the chains of variable resistors and
// potentiometers (element kind 23). The plug-in calculates no chain and gives no destruction
// message for one, so the host checks them as a host may: a chain is one resistive track
// rated as a whole (ParVal[1] of its two element records), and each of its two parts may take
// the rating's share that its part of the track's resistance is. A part above its share is
// told at every point it is above it, in the host's words, as the plug-in repeats its own.
#pragma once

#include <string>
#include <vector>

#include "circuit/analysis.h"
#include "circuit/circuit_model.h"
#include "circuit/mna_solver.h"

namespace circuit {

bool Rated(const ChainTrack& t);

// The parts above their share of the rating at the point just accepted (`index`, `x`), as
// messages of their instances.
std::vector<RunMessage> ChainRatingMessages(const Circuit& c, const std::vector<ChainTrack>& tracks, const MnaSolver& s,
                                            long index, double x);

}  // namespace circuit
