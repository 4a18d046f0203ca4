// One table per resistor kind: the parameter slots in their order, with each slot's
// descriptor pieces, its checking rule and replacement, and where its value goes among the
// element's ParVal values; and the kind's symbol with its connection points.
//
// The slot order runs through the whole system: slot i is the i-th parameter of the kind's
// descriptor text, field i of the values text, ParText field i of the instance and entry
// i + 1 of the array of values.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovrim {

// How value checking treats a slot.
enum class FieldRule : uint8_t {
  Notation,  // the host's engineering notation, value above zero (CheckNotationField)
  Positive,  // a plain decimal in the user's locale, above zero (CheckPositiveField)
  Percent,   // a plain decimal above 0 and below 100, else "50" (CheckPercentField)
  Flag,      // exactly "true" or "false", else "false" (CheckFlagField)
  Series,    // the E-series name; snaps slot 0 (CheckSeriesField)
};

inline constexpr int8_t kNoParVal = -1;

struct SlotSpec {
  uint16_t label;                       // index of the label text
  std::u16string_view typeAndDefault;   // descriptor field 2, with its ";"
  uint16_t unit;                        // index of the unit text
  FieldRule rule;
  std::u16string_view replacement;      // the text a mended field takes (the default)
  int8_t parVal;                        // ParVal index of the element, or kNoParVal
};

struct PointSpec {
  int16_t x;
  int16_t y;
};

struct KindSpec {
  const SlotSpec* slots;
  int slotCount;
  // Symbol: the picture of an instance, its size and connection points (numbered from 0).
  const char16_t* symbolPicture;   // resource name; null for kinds outside 0 to 5
  uint16_t symWidth;
  uint16_t symHeight;
  const PointSpec* points;
  int pointCount;
};

// The table of a kind; a kind outside 0 to 5 gets the three common slots and no symbol.
const KindSpec& KindSpecFor(int32_t kind);

// Whether `kind` is one of the six kinds (0 to 5).
constexpr bool IsResistorKind(int32_t kind) { return kind >= 0 && kind <= 5; }

// Catalogue entries: 0 the page, 1 to 6 the kinds 0 to 5. Null outside 0 to 6.
const char16_t* CataloguePicture(int32_t entry);

}  // namespace kovrim
