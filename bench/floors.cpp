// The floors of the benchmark: each export's work written out inline.
#include "bench/floors.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace bench {

namespace {

CRITICAL_SECTION floorLock;
MathLibrary math;

struct Lock {
  Lock() { EnterCriticalSection(&floorLock); }
  ~Lock() { LeaveCriticalSection(&floorLock); }
};

// The look-up each export that uses the math library makes at every call.
void LookUp(const char* name) {
  volatile FARPROC found = GetProcAddress(static_cast<HMODULE>(math.module), name);
  (void)found;
}

long double Get(const TExtended& e) { return refhost::GetExtended(e); }
void Put(TExtended& e, long double v) { refhost::SetExtended(e, v); }

// Resistance of a kind-0 or kind-5 element at temperature T.
long double TemperatureLaw(const TElemRec& e, long double c, long double t, long double ta) {
  const long double a = e.ParVal[2];
  return e.ParVal[0] * (1.0L + c * a * t) / (1.0L + c * a * ta);
}

long double Thermistor(const TElemRec& e, long double t, long double ta) {
  return std::exp(static_cast<long double>(e.ParVal[2]) * (1.0L / (ta + 273.15L) - 1.0L / (t + 273.15L))) *
         e.ParVal[0];
}

long double WholePower(long double v, long double n) {
  long long k = static_cast<long long>(n);
  const bool negative = k < 0;
  unsigned long long m = negative ? -k : k;
  long double result = 1.0L, base = v;
  while (m) {
    if (m & 1) result *= base;
    base *= base;
    m >>= 1;
  }
  return negative ? 1.0L / result : result;
}

long double Current(refhost::SampleCircuit& c, long double scale) {
  const TElemRec& e = c.Elems()[0];
  const long double v = Get(c.Voltages()[0]);
  const long double t = Get(c.Temps()[e.CompoIndex]);
  switch (e.ElemKind) {
    case KOVRIM_ELEM_STANDARD:
      return v / TemperatureLaw(e, scale, t, c.ambient);
    case KOVRIM_ELEM_THERMISTOR:
      return v / Thermistor(e, t, c.ambient);
    case KOVRIM_ELEM_VARISTOR:
      return e.ParVal[0] * WholePower(v, e.ParVal[2]);
    default: {
      const long double rt = TemperatureLaw(e, scale, t, c.ambient);
      long double x = (e.ParVal[7] == 1.0 ? 1.0L - c.simTime / e.ParVal[6] : c.simTime / e.ParVal[6]) * rt;
      if (!(x >= 1.0L)) x = 1.0L;
      if (!(rt >= x)) x = rt;
      return v / x;
    }
  }
}

// The bounded append of every text the module writes for the host.
struct Bounded {
  wchar_t* dest;
  int32_t maxLen;
  int32_t length = 0;
  bool first = true;
  void Append(const wchar_t* piece, size_t size) {
    const int32_t limit = first ? maxLen - 1 : maxLen;
    first = false;
    int32_t room = limit - length;
    if (room < 0) room = 0;
    const int32_t count = static_cast<int32_t>(size) < room ? static_cast<int32_t>(size) : room;
    std::memcpy(dest + length, piece, sizeof(wchar_t) * count);
    length += count;
    dest[length] = L'\0';
  }
  void Append(const wchar_t* piece) { Append(piece, std::wcslen(piece)); }
};

const int kE24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                    33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91, 100};

long double SnapE24(long double v) {
  const int d = static_cast<int>(std::floor(std::log10(v))) - 1;
  const long double x = std::nearbyint(std::pow(10.0L, std::log10(v) - d));
  int i = 0;
  while (i < 23 && !(kE24[i] <= x && x <= kE24[i + 1])) ++i;
  const int r = (kE24[i + 1] - x) >= (x - kE24[i]) ? kE24[i] : kE24[i + 1];
  long double scale = 1.0L;
  for (int k = 0; k < (d < 0 ? -d : d); ++k) scale *= 10.0L;
  return d < 0 ? r / scale : r * scale;
}

struct Fields {
  wchar_t text[12][64];
  int count = 0;
};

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

void Positive(wchar_t* field, const wchar_t* replacement) {
  wchar_t* end = nullptr;
  const double v = std::wcstod(field, &end);
  if (end == field || *end != L'\0' || !(v > 0)) std::wcscpy(field, replacement);
}

}  // namespace

void InitFloors(const MathLibrary& numlib) {
  InitializeCriticalSection(&floorLock);
  math = numlib;
}

void FloorCalCompoStep(refhost::SampleCircuit& c) {
  Lock lock;
  TElemRec& e = c.Elems()[0];
  const int32_t ci = e.CompoIndex;
  const long double i = Current(c, 0.000001L);
  Put(c.OutValue(), i);
  Put(c.Currents()[0], i);
  const long double p = std::fabs(Get(c.Voltages()[0]) * Get(c.Currents()[0]));
  const double rating = e.ParVal[1];
  if (rating != 0 && !std::isnan(rating) && p > rating) std::abort();  // the sample stays below
  if (e.ElemKind == KOVRIM_ELEM_THERMISTOR) {
    Put(c.Temps()[ci], c.ambient + p * e.ParVal[3]);
  } else if (e.ElemKind != KOVRIM_ELEM_VARISTOR && e.ParVal[5] != 0 && e.ParVal[3] != 0) {
    const long double dt = c.timeStep, tau = e.ParVal[4], a = dt + tau;
    const long double t = Get(c.Temps()[ci]);
    Put(c.Temps()[ci], p * dt / (e.ParVal[5] * e.ParVal[3] * a) + (c.ambient * dt + t * tau) / a);
  }
  c.StatusWord() = 4;
}

void FloorCalCompoThermistor(refhost::SampleCircuit& c, int mode) {
  Lock lock;
  const long double v = Get(c.Voltages()[0]);
  const long double i = Current(c, 0.001L);
  Put(c.LastVoltages()[0], v);
  Put(c.Currents()[0], i);
  Put(c.OutValue(), mode == 1 ? v : i);
}

void FloorCalOpera(refhost::SampleCircuit& c, TOperaRec* op) {
  Lock lock;
  for (double& v : op->OpValues) v = 0.0;
  op->AuxWord = 0;
  op->AuxValueA = 0.0;
  op->AuxIndexA = -1;
  op->AuxValueB = 0.0;
  op->AuxIndexB = -1;
  const TElemRec& e = c.Elems()[0];
  op->OpValues[0] = static_cast<double>(TemperatureLaw(e, 0.000001L, Get(c.Temps()[e.CompoIndex]), c.ambient));
}

namespace {
void WriteStandardElement(const double* v, const TCompoRec& compo, TElemRec& e, uint16_t& counter) {
  for (double& p : e.ParVal) p = 0.0;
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
  Lock lock;
  LookUp("StrKyvToFloat");
  double values[21];
  values[0] = compo.Kind;
  for (int i = 0; i < 20; ++i) {
    const long double v = math.strKyvToFloat(reinterpret_cast<const wchar_t*>(compo.ParText[i]));
    values[i + 1] = std::isnan(v) ? 0.0 : static_cast<double>(v);
  }
  WriteStandardElement(values, compo, elem, counter);
}

void FloorInitParGiven(const double* values, const TCompoRec& compo, TElemRec& elem,
                       uint16_t& counter) {
  Lock lock;
  LookUp("StrKyvToFloat");  // looked up whether or not the values are decoded
  WriteStandardElement(values, compo, elem, counter);
}

void FloorCtlVal(wchar_t* text, int32_t maxLen, int kind) {
  Lock lock;
  LookUp("StrKyvToFloat");
  LookUp("StrToStrKyv");
  static wchar_t work[5000];
  Fields f;
  const wchar_t* p = text;
  const wchar_t* end = text + wcsnlen(text, maxLen);
  while (p < end) {
    const wchar_t* semi = std::wmemchr(p, L';', end - p);
    if (!semi) break;
    std::wmemcpy(f.text[f.count], p, semi - p);
    f.text[f.count][semi - p] = L'\0';
    ++f.count;
    p = semi + 1;
  }
  Notation(f.text[0], work, L"1k");
  Notation(f.text[1], work, L"0");
  const long double v = math.strKyvToFloat(f.text[0]);
  if (v >= 1 && std::wcscmp(f.text[2], L"E24") == 0) {
    _snwprintf(work, 5000, L"%.15g", static_cast<double>(SnapE24(v)));
    math.strToStrKyv(work, 5000);
    std::wcscpy(f.text[0], work);
  }
  Positive(f.text[3], L"0");
  Positive(f.text[4], L"0");
  Notation(f.text[5], work, L"0");
  Positive(f.text[6], L"0");
  if (kind == 5) {
    Notation(f.text[7], work, L"5");
    if (std::wcscmp(f.text[8], L"true") != 0 && std::wcscmp(f.text[8], L"false") != 0)
      std::wcscpy(f.text[8], L"false");
  }
  Bounded out{text, maxLen};
  for (int i = 0; i < f.count; ++i) {
    wchar_t field[66];
    const size_t n = std::wcslen(f.text[i]);
    std::wmemcpy(field, f.text[i], n);
    field[n] = L';';
    out.Append(field, n + 1);
  }
}

void FloorGetVal(wchar_t* dest, int32_t maxLen) {
  static const wchar_t* const kPieces[] = {
      L"Value;", L"ft1k;", L"Ohm;", L"Power;", L"ft0;", L"Watts;", L"Serie;", L"stE24;", L";",
      L"Temperature;", L"ft0;", L"ppm;", L"Cooling;", L"ft0;", L"cm2;", L"Time-cons.;", L"ft0;",
      L"s;", L"Rate of  Newton;", L"ft0;", L"J.cm-2;"};
  Lock lock;
  Bounded out{dest, maxLen};
  for (const wchar_t* piece : kPieces) out.Append(piece);
}

void FloorPrintLine(wchar_t* dest, int32_t maxLen, int32_t line, TExtended* a, TExtended* b,
                    uint8_t* end) {
  static const wchar_t kCatalogue[] =
      L"PResistors;IStandard;IVariable;IPotensiometer;IThermistor CTN;IVaristor;IVariable with time;";
  static wchar_t copy[300000];
  {
    Lock lock;
    Bounded fetched{copy, 300000};
    fetched.Append(kCatalogue);
  }
  // Lines 1 onward are the item entries: skip to the `line`-th ";".
  const wchar_t* p = copy;
  for (int32_t k = 0; k < line; ++k) p = std::wcschr(p, L';') + 1;
  const wchar_t* semi = std::wcschr(p, L';');
  Bounded out{dest, maxLen};
  out.Append(p + 1, semi - p - 1);
  Put(*a, line == 0 ? -1.0L : 0.0L);
  Put(*b, -1.0L);
  *end = 0;
}

}  // namespace bench
