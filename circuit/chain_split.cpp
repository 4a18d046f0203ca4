// The chain's split by setting and law.
#include "circuit/chain_split.h"

#include <algorithm>
#include <cmath>

namespace circuit {

namespace {
constexpr double kLeastPart = 1e-6;  // of the nominal resistance
}

ChainParts SplitChain(double nominal, double setting, bool logarithmic) {
  const double p = std::clamp(std::isnan(setting) ? 50.0 : setting, 0.0, 100.0) / 100;
  const double fraction = logarithmic ? (std::pow(10.0, 2 * p) - 1) / 99 : p;
  const double least = kLeastPart * nominal;
  return {std::max(nominal * fraction, least), std::max(nominal * (1 - fraction), least)};
}

}  // namespace circuit
