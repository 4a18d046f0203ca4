// The dissipated power as the destruction message shows it, in the pattern "0.00e-0": one
// digit, the user's decimal separator, two digits rounded half away from zero, a lowercase
// e and the exponent with a minus sign only when negative (1.5 -> 1.50e0, 0.0123 -> 1.23e-2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovrim::sim {

struct PowerText {
  static constexpr int32_t kCapacity = 48;
  char16_t chars[kCapacity + 1];  // with the null
  int32_t length = 0;
  std::u16string_view View() const { return {chars, static_cast<size_t>(length)}; }
};

// `separator` is the user's decimal separator (at most a few characters). An infinite power
// gives "INF" (or "-INF"), a NaN "NAN".
PowerText FormatPower(long double power, std::u16string_view separator);

}  // namespace kovrim::sim
