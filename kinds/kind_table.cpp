// The tables of the six resistor kinds.
#include "kinds/kind_table.h"

namespace kovrim {

namespace {

// Text indexes of the labels and units.
enum : uint16_t {
  // SlotRow stores these numbers as text indexes, so each is written out; 15 is unused here and
  // the gap must stay.
  kValue = 1, kOhm = 2, kPower = 3, kWatts = 4, kTemperature = 5, kPpm = 6, kCooling = 7,
  kCm2 = 8, kTimeConstant = 9, kSecondsConstant = 10, kNewton = 11, kJcm2 = 12, kMedium = 13,
  kPercent = 14, kDimensionless = 16, kBConstant = 17, kKelvin = 18, kRtjc = 19, kDegCPerW = 20,
  kGeometry = 21, kMaterial = 22, kTime = 23, kSeconds = 24, kDecrease = 25, kSerie = 26,
  kLogarithmic = 27,
};

using R = FieldRule;

// The three slots that every kind but the varistor begins with.
#define KOVRIM_COMMON_SLOTS                                           \
  {kValue, u"ft1k;", kOhm, R::Notation, u"1k", kParResistance},       \
  {kPower, u"ft0;", kWatts, R::Notation, u"0", kParPowerRating},      \
  {kSerie, u"stE24;", kDimensionless, R::Series, u"E24", kNoParVal}

// Temperature coefficient and Newton cooling: standard and time-variable resistors.
#define KOVRIM_THERMAL_SLOTS                                          \
  {kTemperature, u"ft0;", kPpm, R::Positive, u"0", kParCoefficient},            \
  {kCooling, u"ft0;", kCm2, R::Positive, u"0", kParCoolingSurface},              \
  {kTimeConstant, u"ft0;", kSecondsConstant, R::Notation, u"0", kParTimeConstant}, \
  {kNewton, u"ft0;", kJcm2, R::Positive, u"0", kParNewtonRate}

// The series slot fills no ParVal position, so from slot 3 on a value lands one position below its
// slot: slot 3 goes to ParVal 2, slot 6 to ParVal 5.
constexpr SlotRow kStandardSlots[] = {KOVRIM_COMMON_SLOTS, KOVRIM_THERMAL_SLOTS};

// Kinds 1 and 2 share this table, so a change here reaches both.
constexpr SlotRow kAdjustableSlots[] = {
    KOVRIM_COMMON_SLOTS,
    {kMedium, u"ft50;", kPercent, R::Percent, u"50", kParSetting},
    {kLogarithmic, u"btfalse;", kDimensionless, R::Flag, u"false", kParLogarithmic},
};

constexpr SlotRow kThermistorSlots[] = {
    KOVRIM_COMMON_SLOTS,
    {kBConstant, u"ft2900;", kKelvin, R::Positive, u"2900", kParBConstant},
    {kRtjc, u"ft10;", kDegCPerW, R::Positive, u"10", kParThermalResistance},
};

// With no series slot, slot and ParVal positions agree here. K shares position 0 with
// kParResistance, so SlotOf(kParResistance) also finds slot 0, which holds no resistance.
constexpr SlotRow kVaristorSlots[] = {
    {kGeometry, u"ft10;", kDimensionless, R::Positive, u"10", kParVaristorK},
    {kPower, u"ft0;", kWatts, R::Notation, u"0", kParPowerRating},
    {kMaterial, u"ft5;", kDimensionless, R::Positive, u"5", kParExponent},
};

constexpr SlotRow kTimeVariableSlots[] = {
    KOVRIM_COMMON_SLOTS,
    KOVRIM_THERMAL_SLOTS,
    {kTime, u"ft5;", kSeconds, R::Notation, u"5", kParTimeSpan},
    {kDecrease, u"btfalse;", kDimensionless, R::Flag, u"false", kParDecreasing},
};

constexpr SlotRow kOtherSlots[] = {KOVRIM_COMMON_SLOTS};

#undef KOVRIM_COMMON_SLOTS
#undef KOVRIM_THERMAL_SLOTS

// Coordinates count from 0 inside the symbol, so 15 is the last row of a 16-high picture.
constexpr ConnectionPoint kTwoLeads[] = {{8, 0}, {8, 15}};
constexpr ConnectionPoint kVariablePoints[] = {{15, 0}, {8, 28}, {21, 28}};
constexpr ConnectionPoint kPotentiometerPoints[] = {{0, 13}, {0, 22}, {0, 31}, {15, 13}, {15, 22}, {15, 31}};

// Takes the length from the array's type; a plain pointer does not compile, so a row's count
// cannot drift from its table.
template <class T, int N>
constexpr int CountOf(const T (&)[N]) { return N; }

// The row's place is the kind number, since KindRowFor indexes with it directly; keep the order 0
// to 5.
const KindRow kKinds[] = {
    {kStandardSlots, CountOf(kStandardSlots), u"SIMPLE", 16, 16, kTwoLeads, CountOf(kTwoLeads)},
    {kAdjustableSlots, CountOf(kAdjustableSlots), u"VARIABLE", 29, 29, kVariablePoints, CountOf(kVariablePoints)},
    {kAdjustableSlots, CountOf(kAdjustableSlots), u"POTENTIO2", 16, 32, kPotentiometerPoints, CountOf(kPotentiometerPoints)},
    {kThermistorSlots, CountOf(kThermistorSlots), u"THERMIS", 16, 16, kTwoLeads, CountOf(kTwoLeads)},
    {kVaristorSlots, CountOf(kVaristorSlots), u"VARISTANCE", 16, 16, kTwoLeads, CountOf(kTwoLeads)},
    {kTimeVariableSlots, CountOf(kTimeVariableSlots), u"TEMPS", 16, 16, kTwoLeads, CountOf(kTwoLeads)},
};
const KindRow kOtherKind = {kOtherSlots, CountOf(kOtherSlots), nullptr, 0, 0, nullptr, 0};
// The equality ties kMaxSlotCount to the longest table: a tenth slot there stops the build until
// the constant follows.
static_assert(CountOf(kStandardSlots) <= kMaxSlotCount && CountOf(kAdjustableSlots) <= kMaxSlotCount &&
              CountOf(kThermistorSlots) <= kMaxSlotCount && CountOf(kVaristorSlots) <= kMaxSlotCount &&
              CountOf(kTimeVariableSlots) == kMaxSlotCount && CountOf(kOtherSlots) <= kMaxSlotCount);

// The catalogue picture of the variable resistor is POTENTIO, not its symbol VARIABLE.
const char16_t* const kCataloguePictures[] = {u"SIMPLE", u"SIMPLE", u"POTENTIO", u"POTENTIO",
                                              u"THERMIS", u"VARISTANCE", u"TEMPS"};

}  // namespace

// The range test comes before the indexing, so -1 or 6 gets kOtherKind. The reference is to a
// constant table and stays valid.
const KindRow& KindRowFor(int32_t kind) {
  return IsResistorKind(kind) ? kKinds[kind] : kOtherKind;
}

// The first match wins: for the thermistor kParBConstant gives slot 3. Asking for kNoParVal finds
// the series slot, 2, where the kind has one.
int KindRow::SlotOf(ParValPosition position) const {
  for (int slot = 0; slot < slotCount; ++slot)
    if (slots[slot].parVal == position) return slot;
  // Reached for a position the kind does not fill, such as kParChainHalf; test for it before
  // indexing slots.
  return -1;
}

// Entry is kind + 1, so entry 3 is kind 2 and shows POTENTIO, while its placed symbol is
// POTENTIO2.
const char16_t* CataloguePicture(int32_t entry) {
  return entry >= 0 && entry <= 6 ? kCataloguePictures[entry] : nullptr;
}

}  // namespace kovrim
