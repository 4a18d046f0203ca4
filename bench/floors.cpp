// The floors of the benchmark: each export's work written out inline.
#include "bench/floors.h"

#include <windows.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "bench/floor_support.h"
#include "checking/e_series.h"
#include "checking/plain_number.h"
#include "host/extended.h"
#include "simulation/laws.h"

namespace bench {

namespace sim = kovrim::sim;

namespace {

// The module's own 80-bit loads and stores.
long double Get(const TExtended& e) { return kovrim::ReadExtended(e); }
void Put(TExtended& e, long double v) { kovrim::WriteExtended(e, v); }

// The element's current by the module's own laws (simulation/laws.h), inlined as the
// export inlines it, with the voltage read where the export reads it (given back in `v`).
[[gnu::always_inline]] inline long double Current(const TElemRec& e, const TExtended& voltage,
                                                 const TExtended* temps, long double ta,
                                                 long double scale, const TExtendedSlot& simTime,
                                                 long double& v) {
  const double* p = e.ParVal;
  switch (e.ElemKind) {
    case KOVRIM_ELEM_STANDARD:
      v = Get(voltage);
      return sim::StandardCurrent(v, p[0], p[2], Get(temps[e.CompoIndex]), ta, scale);
    case KOVRIM_ELEM_THERMISTOR:
      v = Get(voltage);
      return sim::ThermistorCurrent(v, p[0], p[2], Get(temps[e.CompoIndex]), ta);
    case KOVRIM_ELEM_VARISTOR:
      v = Get(voltage);
      return sim::VaristorCurrent(v, p[0], p[2]);
    // Whatever is not a standard, thermistor or varistor element lands here. The resistance is
    // worked out from temperature and time before the voltage is read, the reverse of the cases
    // above, and `v` is still set on every path because the caller stores it or multiplies by it.
    default: {
      const long double r =
          sim::TimeVariableResistance(p[0], p[2], Get(temps[e.CompoIndex]), ta, scale,
                                      kovrim::ReadExtended(simTime), p[6], p[7]);
      v = Get(voltage);
      return sim::TimeVariableCurrent(v, r);
    }
  }
}

// Room for 12 fields of 63 characters and a terminator each; the texts in cases.cpp split into 7
// and 9.
struct Fields {
  wchar_t text[12][64];
  int count = 0;
};

// Rewrites a field in the math library's notation. The conversion works in place on `work`, so the
// field keeps its text until the call has returned 0; a refused text, or one whose value is not
// above zero, becomes `replacement`.
void Notation(wchar_t* field, wchar_t* work, const wchar_t* replacement) {
  std::wcscpy(work, field);
  if (math.strToStrKyv(work, 5000) != 0) {
    std::wcscpy(field, replacement);
    return;
  }
  std::wcscpy(field, work);
  const long double v = math.strKyvToFloat(work);
  if (std::isnan(v) || !(v > 0)) std::wcscpy(field, replacement);
}

// Unlike Notation, this leaves an accepted field exactly as it was typed: the number is read only
// to decide whether `replacement` goes in.
void Positive(wchar_t* field, const wchar_t* replacement, wchar_t separator) {
  const auto number = kovrim::ReadPlainNumber(reinterpret_cast<const char16_t*>(field),
                                               static_cast<char16_t>(separator));
  if (!number || !number->AboveZero()) std::wcscpy(field, replacement);
}

}  // namespace

// Has to run once before any floor is called: Frame enters the lock initialised here, and LookUp
// and the decoding go through the table copied here.
void InitFloors(const MathLibrary& numlib, HMODULE kovrim) {
  InitializeCriticalSection(&g_floorLock);
  math = numlib;
  InitTextFloors(kovrim);
}

MathLibrary math;
CRITICAL_SECTION g_floorLock;

namespace {

// The code that follows starts `bytes` later, with a jump over the gap.
template <int bytes>
[[gnu::always_inline]] inline void PlaceCode() {
  // The jump is there even when `bytes` is 0, so every placement executes the same instructions
  // and differs only in where they lie. The numeric label may repeat, once for each inlined copy.
  __asm__ __volatile__("jmp 1f\n\t.fill %c0, 1, 0xcc\n1:" : : "i"(bytes));
}

// Modes 1, 2 and 5 of a calculated element, its arrays read without index checks.
template <int placement>
[[gnu::aligned(64)]] uint8_t __stdcall FloorCalCompo(
    uint32_t Mode, TCompoRec**, TElemRec** Elems, uint32_t, uint32_t, int32_t ElemIndex,
    TExtended** Currents, TExtended** LastVoltages, TExtended* OutValue, TExtended** Voltages,
    int32_t Branch, uint32_t, TExtended** Temps, TExtendedSlot SimTime, TExtendedSlot AmbientTemp,
    TExtendedSlot TimeStep, uint32_t, wchar_t*, int32_t, uint32_t, uint16_t* StepStatus,
    TUnused8) {
  // Functions start on a 64-byte boundary, so placement 3, for example, has a 24-byte gap between
  // the jump and the rest of its body.
  PlaceCode<8 * placement>();
  Frame frame;
  const TElemRec& e = (*Elems)[ElemIndex];
  const long double ta = kovrim::ReadExtended(AmbientTemp);
  const TExtended& voltage = (*Voltages)[Branch];
  long double v;
  // Modes 1 and 2 differ only in the output: both store the current there, then mode 1 overwrites
  // it with the voltage. They return before the temperatures and the step status are touched.
  if (Mode != 5) {
    const long double i = Current(e, voltage, *Temps, ta, sim::kCurrentModeScale, SimTime, v);
    Put(*OutValue, i);
    Put((*LastVoltages)[Branch], v);
    Put((*Currents)[Branch], i);
    if (Mode == 1) Put(*OutValue, v);
    return 0;
  }
  const long double i = Current(e, voltage, *Temps, ta, sim::kStepScale, SimTime, v);
  Put(*OutValue, i);
  TExtended& current = (*Currents)[Branch];
  Put(current, i);
  // The power uses the current read back from the array. The absolute value keeps it from going
  // negative whatever the signs.
  const long double p = std::fabs(v * Get(current));
  if (sim::ExceedsRating(p, e.ParVal[1])) std::abort();  // the sample stays below
  // Temperatures change only after the current is computed, so this step's heating first shows in
  // the next call. A thermistor's is set outright from the power, a varistor's is left alone, and
  // the others start from the stored one and are written back only when NewtonHeating returns
  // true.
  if (e.ElemKind == KOVRIM_ELEM_THERMISTOR) {
    Put((*Temps)[e.CompoIndex], sim::ThermistorTemperature(p, e.ParVal[3], ta));
  } else if (e.ElemKind != KOVRIM_ELEM_VARISTOR) {
    TExtended& stored = (*Temps)[e.CompoIndex];
    long double t = Get(stored);
    if (sim::NewtonHeating(p, e.ParVal[5], e.ParVal[3], e.ParVal[4],
                           kovrim::ReadExtended(TimeStep), ta, t))
      Put(stored, t);
  }
  *StepStatus = 4;
  return 0;
}

// A standard element's resistance.
template <int placement>
[[gnu::aligned(64)]] uint8_t __stdcall FloorCalOpera(
    uint32_t, TElemRec** Elems, TExtended**, uint32_t, uint32_t, uint32_t, int32_t ElemIndex,
    uint32_t, TOperaRec* Op, int32_t, uint32_t, TExtendedSlot, TExtendedSlot AmbientTemp,
    TUnused24, TExtended** Temps) {
  PlaceCode<8 * placement>();
  Frame frame;
  // The whole record is reset first, with -1 in both index fields, since only the first value is
  // filled in below.
  for (double& v : Op->OpValues) v = 0.0;
  Op->AuxWord = 0;
  Op->AuxValueA = 0.0;
  Op->AuxIndexA = -1;
  Op->AuxValueB = 0.0;
  Op->AuxIndexB = -1;
  const TElemRec& e = (*Elems)[ElemIndex];
  Op->OpValues[0] = static_cast<double>(
      sim::StandardResistance(e.ParVal[0], e.ParVal[2], Get((*Temps)[e.CompoIndex]),
                              kovrim::ReadExtended(AmbientTemp), sim::kStepScale));
  return 0;
}

// Expands to one table entry per placement, entry k holding both functions built with a gap of 8 *
// k bytes.
template <int... placement>
constexpr std::array<StepFloor, sizeof...(placement)> StepFloorsAt(
    std::integer_sequence<int, placement...>) {
  return {StepFloor{&FloorCalCompo<placement>, &FloorCalOpera<placement>}...};
}

}  // namespace

const std::array<StepFloor, kFloorPlacements> kStepFloors =
    StepFloorsAt(std::make_integer_sequence<int, kFloorPlacements>());

namespace {
// `v` holds the kind first, then the component's parameters in order. v[3], the place of the
// series text, is skipped: 0, 1000, 0.5, 0, 100, 2, 10, 0.01 gives ParVal 1000, 0.5, 100, 2, 10,
// 0.01.
void WriteStandardElement(const double* v, const TCompoRec& compo, TElemRec& e, uint16_t& counter) {
  // The record is compared with the export's byte for byte, so entries not assigned below must be
  // zero.
  for (double& p : e.ParVal) p = 0.0;
  // Incremented before use: a counter of 0 numbers the first element 1, and both links carry that
  // number too.
  ++counter;
  e.ElemCode = compo.CompoCode;
  e.ElemKind = static_cast<uint16_t>(v[0]);
  e.CompoIndex = 0;
  e.ElemReserved = 0;
  e.ElemNumber = counter;
  e.PinCount = 2;
  e.LinkACode = e.LinkBCode = e.ElemCode;
  e.LinkANumber = e.LinkBNumber = counter;
  e.LinkAPin = 1;
  e.LinkBPin = 0;
  e.PointA = 0;
  e.PointB = 1;
  e.ParVal[0] = v[1];
  e.ParVal[1] = v[2];
  e.ParVal[2] = v[4];
  e.ParVal[3] = v[5];
  e.ParVal[4] = v[6];
  e.ParVal[5] = v[7];
}
}  // namespace

void FloorInitParDecoding(TCompoRec& compo, TElemRec& elem, uint16_t& counter) {
  Frame frame;
  LookUp("StrKyvToFloat");
  double values[21];
  values[0] = compo.Kind;
  // All 20 texts are decoded, though a standard element uses fewer. Text i goes to values[i + 1]
  // because the kind takes the first place; a text that decodes to NaN counts as 0.
  for (int i = 0; i < 20; ++i) {
    const long double v = math.strKyvToFloat(reinterpret_cast<const wchar_t*>(compo.ParText[i]));
    values[i + 1] = std::isnan(v) ? 0.0 : static_cast<double>(v);
  }
  WriteStandardElement(values, compo, elem, counter);
}

void FloorInitParGiven(const double* values, const TCompoRec& compo, TElemRec& elem,
                       uint16_t& counter) {
  Frame frame;
  LookUp("StrKyvToFloat");  // looked up whether or not the values are decoded
  WriteStandardElement(values, compo, elem, counter);
}

void FloorCtlVal(wchar_t* text, int32_t maxLen, int kind) {
  Frame frame;
  LookUp("StrKyvToFloat");
  LookUp("StrToStrKyv");
  wchar_t separator[8];  // the user's, read at every call as the export reads it
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  // One buffer shared by all calls, which the lock held by `frame` makes possible.
  static wchar_t work[5001];
  Fields f;
  const wchar_t* p = text;
  const wchar_t* end = text + wcsnlen(text, maxLen);
  while (p < end) {
    const wchar_t* semi = std::wmemchr(p, L';', end - p);
    // Text after the last semicolon is dropped.
    if (!semi) break;
    std::wmemcpy(f.text[f.count], p, semi - p);
    f.text[f.count][semi - p] = L'\0';
    ++f.count;
    p = semi + 1;
  }
  Notation(f.text[0], work, L"1k");
  Notation(f.text[1], work, L"0");
  const long double v = math.strKyvToFloat(f.text[0]);
  // Only a value of at least 1 is snapped to the series. The result is formatted with the user's
  // separator, then put back into the library's notation like any other field.
  if (v >= 1 && std::wcscmp(f.text[2], L"E24") == 0) {
    const kovrim::General15Text snapped =
        kovrim::FormatGeneral15(kovrim::SnapToSeries(v, 24), static_cast<char16_t>(separator[0]));
    std::memcpy(work, snapped.chars, sizeof(wchar_t) * (snapped.length + 1));
    math.strToStrKyv(work, 5000);
    std::wcscpy(f.text[0], work);
  }
  Positive(f.text[3], L"0", separator[0]);
  Positive(f.text[4], L"0", separator[0]);
  Notation(f.text[5], work, L"0");
  Positive(f.text[6], L"0", separator[0]);
  if (kind == 5) {
    Notation(f.text[7], work, L"5");
    if (std::wcscmp(f.text[8], L"true") != 0 && std::wcscmp(f.text[8], L"false") != 0)
      std::wcscpy(f.text[8], L"false");
  }
  // The result overwrites the input, which is possible because every field has been copied out by
  // now.
  Bounded out{text, maxLen};
  for (int i = 0; i < f.count; ++i) {
    wchar_t field[66];
    const size_t n = std::wcslen(f.text[i]);
    std::wmemcpy(field, f.text[i], n);
    // The semicolon takes the terminator's place, and field and separator are appended as one
    // piece, with the length given explicitly.
    field[n] = L';';
    out.Append(field, n + 1);
  }
}

}  // namespace bench
