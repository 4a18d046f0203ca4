// How the host splits a chain's nominal resistance between its two elements (element kind
// 23, which the plug-in writes but does not calculate): kovhost's choice, not the plug-in's.
// The first element of a chain runs from the chain's start to the wiper, the second from
// the wiper to the end.
#pragma once

namespace circuit {

struct ChainParts {
  double first, second;  // ohm
};

// `setting` in percent (0 to 100), `logarithmic` the law's flag. Linear: the first part is
// R p/100. Logarithmic (an audio taper): R (10^(2p/100) - 1)/99, 9.1 % of R at 50 %. Each
// part is at least 1e-6 R, so that neither is a short.
ChainParts SplitChain(double nominal, double setting, bool logarithmic);

}  // namespace circuit
