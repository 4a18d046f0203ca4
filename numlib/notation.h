// The engineering notation of the stand-in math library (numlib.dll).
//
// Readable texts, after skipping blanks (spaces and tabs) at both ends:
//   [sign] digits [ "." digits ] [ ("e" | "E") [sign] digits ] [suffix]
//   [sign] digits suffix digits              the suffix in place of the point: 4k7 = 4700
// where at least one digit stands before or after the point ("5.", ".5" are readable), and
// the suffix is one of  f p n u m k M G T  (1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9,
// 1e12), case-sensitive: m is milli, M is mega. The point is always "."; there are no
// thousands separators. Reading and writing do not depend on the process's C locale.
//   "true" and "false" (exactly) have the values 1 and 0, so that a flag the user sets
//   reaches the circuit elements as 1.0.
//   Everything else has no value (NaN): the empty text, series names such as "E24",
//   "inf", "nan", hexadecimal, a lone point, a suffix without digits, "1k5k".
//
// Canonical form, written by RewriteNotation: the value as a mantissa from 1 to below 1000
// with at most 15 significant digits followed by its suffix (1000 -> 1k, 4700 -> 4.7k,
// 0.5 -> 500m, 2.7 -> 2.7, 0 -> 0); beyond the suffixes (1e15 and above, below 1e-15) the
// plain form with exponent (1e+18). "true", "false" and texts without value are not rewritten.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numlib {

// The value of a text; NaN when it has none.
long double ReadNotation(std::u16string_view text);

// The canonical form of a readable number; nullopt for "true", "false" and texts without value.
std::optional<std::u16string> RewriteNotation(std::u16string_view text);

}  // namespace numlib
