// Plain decimal numbers in the user's number format, as the host's edit form holds them for
// the parameters that know no engineering notation: read for checking, and written for the
// snapped resistance.
//
// A readable text, after skipping blanks (U+0020 only) at both ends, is
//     [sign] digits [separator [digits]] [exponent]
//     [sign] separator digits [exponent]
// with sign "+" or "-", separator the user's decimal separator, exponent "e" or "E", an
// optional sign and at least one digit. Everything else is unreadable, in particular:
// the empty text and one of blanks only; a lone separator ("." or "-." under a point
// locale); the other decimal separator ("2.5" under a comma locale); thousands separators
// ("1,000" under a point locale); engineering suffixes ("2k9", "1M"); "inf", "infinity" and
// "nan" in any case; hexadecimal ("0x10", "$10"); an exponent without digits ("1e", "1e+");
// tabs and other white space; a sign on its own; two signs ("--1", "+-1").
// A text whose magnitude is 1e4932 or more is unreadable too: it overflows the 80-bit range
// (which ends near 1.19e4932), as the runtime reports when reading it. A text too small for
// that range is still read exactly, so 1e-5000 counts as above zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kovrim {

// A readable plain number, kept exactly as its decimal digits say.
struct PlainNumber {
  bool negative = false;
  bool zero = true;
  // When not zero: the magnitude lies in [10^(magnitude - 1), 10^magnitude).
  int64_t magnitude = 0;

  bool AboveZero() const { return !zero && !negative; }
  // Whether the value is at least 100 (whatever its sign says).
  bool AtLeastHundred() const { return AboveZero() && magnitude >= 3; }
};

std::optional<PlainNumber> ReadPlainNumber(std::u16string_view text, char16_t separator);

// The general format with at most 15 significant digits and the given separator, as "%.15g"
// writes it: fixed for decimal exponents from -4 to 14 (4700, 4.7, 1.05, 0.0001), else a
// mantissa with a signed exponent of at least two digits (1e+15, 1.2e-05); trailing zeros
// dropped. `value` must be finite.
struct General15Text {
  static constexpr int32_t kCapacity = 31;  // "-" 15 digits, the separator, "e-4951": 24
  char16_t chars[kCapacity + 1];  // with the null
  int32_t length = 0;
  std::u16string_view View() const { return {chars, static_cast<size_t>(length)}; }
};
General15Text FormatGeneral15(long double value, char16_t separator);

}  // namespace kovrim
