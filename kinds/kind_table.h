// One table per resistor kind: the parameter slots in their order, with each slot's
// descriptor pieces, its checking rule and replacement, and where its value goes among the
// element's ParVal values; and the kind's symbol with its connection points. Catalogue,
// elements, checking and simulation all read the kinds from here.
//
// The slot order runs through the whole system: slot i is the i-th parameter of the kind's
// descriptor text, field i of the values text, ParText field i of the instance and entry
// i + 1 of the array of values.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovrim {

// The positions in an element's ParVal, named once. A kind's table says which slot fills
// each; the calculations read them by these names. Positions shared by several quantities
// carry one name per meaning.
enum ParValPosition : int8_t {
  kNoParVal = -1,
  kParResistance = 0,     // R0 at the ambient temperature
  kParVaristorK = 0,      // the varistor's geometry constant K
  kParPowerRating = 1,    // W; 0 disables the destruction test
  kParCoefficient = 2,    // temperature coefficient a, ppm/degC
  kParBConstant = 2,      // the thermistor's B, K
  kParExponent = 2,       // the varistor's material exponent n
  kParSetting = 2,        // the adjustable kinds' setting, percent
  kParCoolingSurface = 3, // S of the Newton cooling, cm2
  kParThermalResistance = 3,  // the thermistor's Rth, degC/W
  kParLogarithmic = 3,    // the adjustable kinds' logarithmic flag
  kParTimeConstant = 4,   // tau, s
  kParNewtonRate = 5,     // h, J/cm2
  kParTimeSpan = 6,       // ts of the time-variable resistor, s
  kParDecreasing = 7,     // 1.0: the time-variable resistor ramps down
  kParChainHalf = 9,      // 1.0 marks the second element of a chain
};

// How value checking treats a slot.
enum class FieldRule : uint8_t {
  Notation,  // the host's engineering notation, value above zero (CheckNotationField)
  Positive,  // a plain decimal in the user's locale, above zero (CheckPositiveField)
  Percent,   // a plain decimal above 0 and below 100 (CheckPercentField)
  Flag,      // exactly "true" or "false" (CheckFlagField)
  Series,    // the E-series name; snaps the resistance slot (CheckSeriesField)
};

struct SlotRow {
  uint16_t label;                       // index of the label text
  std::u16string_view typeAndDefault;   // descriptor field 2, with its ";"
  uint16_t unit;                        // index of the unit text
  FieldRule rule;
  std::u16string_view replacement;      // the text a mended field takes (the default)
  ParValPosition parVal;                // where the value goes in the element, or kNoParVal
};

struct ConnectionPoint {
  int16_t x;
  int16_t y;
};

struct KindRow {
  const SlotRow* slots;
  int slotCount;
  // Symbol: the picture of an instance, its size and connection points (numbered from 0).
  const char16_t* symbolPicture;   // resource name; null for kinds outside 0 to 5
  uint16_t symWidth;
  uint16_t symHeight;
  const ConnectionPoint* points;
  int pointCount;

  // The slot whose value goes to ParVal position `position`, or -1.
  int SlotOf(ParValPosition position) const;
};

// The most slots a kind has (the time-variable resistor's nine).
inline constexpr int kMaxSlotCount = 9;

// The table of a kind; a kind outside 0 to 5 gets the three common slots and no symbol.
const KindRow& KindRowFor(int32_t kind);

// Whether `kind` is one of the six kinds (0 to 5).
constexpr bool IsResistorKind(int32_t kind) { return kind >= 0 && kind <= 5; }

// Catalogue entries: 0 the page, 1 to 6 the kinds 0 to 5. Null outside 0 to 6.
const char16_t* CataloguePicture(int32_t entry);

}  // namespace kovrim
