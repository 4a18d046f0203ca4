// Every text of the string table as hosts show it today, as an independent list the tests
// compare the DLL's resources with.
#pragma once

#include <cstdint>

struct ExpectedText {
  uint32_t number;  // language x 1000 + index
  const char16_t* text;
};

inline constexpr ExpectedText kExpected[] = {
#include "string_table_expected.inc"
};
