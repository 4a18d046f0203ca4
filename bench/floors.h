// Floors: the work of each measured export done inline, with one uncontended
// EnterCriticalSection/LeaveCriticalSection pair and, where the export calls the host math
// library, the same number of calls through numlib.dll's exports. What an export costs beyond
// its floor is its frame: argument checks, the lock, the x87 guard, the look-ups.
#pragma once

#include <cstdint>

#include "kovrim.h"
#include "refhost/sample_circuit.h"

namespace bench {

struct MathLibrary {
  void* module = nullptr;  // numlib.dll, whose functions the exports look up at every call
  long double(__stdcall* strKyvToFloat)(const wchar_t*) = nullptr;
  unsigned char(__stdcall* strToStrKyv)(wchar_t*, int) = nullptr;
};

void InitFloors(const MathLibrary& numlib);

// CalCompo: the law of the element's kind, its writes, and in mode 5 the power, the
// destruction test (not met) and the heating.
void FloorCalCompoStep(refhost::SampleCircuit& c);               // mode 5, any kind
void FloorCalCompoThermistor(refhost::SampleCircuit& c, int mode);  // modes 1 and 2
void FloorCalOpera(refhost::SampleCircuit& c, TOperaRec* op);

// InitParCompo of a standard resistor: decoding twenty texts, or taking caller values, then
// writing one element.
void FloorInitParDecoding(TCompoRec& compo, TElemRec& elem, uint16_t& counter);
void FloorInitParGiven(const double* values, const TCompoRec& compo, TElemRec& elem,
                       uint16_t& counter);

// CtlValCompo of kinds 0 and 5 on a text of well-formed values.
void FloorCtlVal(wchar_t* text, int32_t maxLen, int kind);

// GetValCompo of kind 0 in English; PrintCompo of one item line in English.
void FloorGetVal(wchar_t* dest, int32_t maxLen);
void FloorPrintLine(wchar_t* dest, int32_t maxLen, int32_t line, TExtended* a, TExtended* b,
                    uint8_t* end);

}  // namespace bench
