// Floors: the work of each measured export done inline, in a frame that does what every export
// must (the host's x87 control word and flags given back; one uncontended
// EnterCriticalSection/LeaveCriticalSection pair for the locked exports) and, where the export
// calls the host math library, the same look-ups (GetProcAddress at every call) and the same
// calls through numlib.dll's exports; the texts are the same, from Kovrim.dll's string table,
// and the arithmetic is the module's own (series snapping, number formatting and reading). What
// an export costs beyond its floor is its overhead: argument checks, its frame's bookkeeping,
// look-ups repeated, texts copied twice.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "kovrim.h"
#include "refhost/sample_circuit.h"

namespace bench {

struct MathLibrary {
  void* module = nullptr;  // numlib.dll, whose functions the exports look up at every call
  long double(__stdcall* strKyvToFloat)(const wchar_t*) = nullptr;
  unsigned char(__stdcall* strToStrKyv)(wchar_t*, int) = nullptr;
};

void InitFloors(const MathLibrary& numlib, HMODULE kovrim);

// CalCompo and CalOpera with the exports' own signatures, called by the same host code with
// the same arguments: CalCompo's modes 1 and 2 (the law's current) and 5 (with the power, the
// destruction test, not met, and the heating); CalOpera of a standard element.
//
// A step of 60 to 150 ns takes longer or shorter with where its code lies (the same
// instructions, shifted by 16 bytes), so each step floor is compiled at several placements,
// its body shifted by 8 more bytes each time behind a jump over the gap; the benchmark gives
// the median placement's time and the range.
inline constexpr int kFloorPlacements = 8;
struct StepFloor {
  decltype(&::CalCompo) calCompo;
  decltype(&::CalOpera) calOpera;
};
extern const std::array<StepFloor, kFloorPlacements> kStepFloors;

// InitParCompo of a standard resistor: decoding twenty texts, or taking caller values, then
// writing one element.
void FloorInitParDecoding(TCompoRec& compo, TElemRec& elem, uint16_t& counter);
void FloorInitParGiven(const double* values, const TCompoRec& compo, TElemRec& elem,
                       uint16_t& counter);

// CtlValCompo of kinds 0 and 5 on a text of well-formed values.
void FloorCtlVal(wchar_t* text, int32_t maxLen, int kind);

// The texts, in English: GetValCompo of a kind, GetCompo, PrintCompo of one item line,
// Identity.
void FloorGetVal(wchar_t* dest, int32_t maxLen, int32_t kind);
void FloorGetCompo(wchar_t* dest, int32_t maxLen);
void FloorPrintLine(wchar_t* dest, int32_t maxLen, int32_t line, TExtended* a, TExtended* b,
                    uint8_t* end);
void FloorIdentity(uint8_t (&buffers)[5][256], uint32_t maxLength);

// The catalogue: MakeCompo and PointCompo (symbol and name), ChangeCompo (name),
// TypeCompoVisual (the control of a variable resistor, its setting through the math library),
// ImagCompo and DonneCompo with SupImage (a bitmap loaded from the module and deleted).
void FloorMakeCompo(TCompoRec& compo);
void FloorChangeCompo(TCompoRec& compo);
void FloorPointCompo(TCompoRec& compo);
int32_t FloorTypeCompoVisual(TCompoRec compo, TVisualRec* visual);
void FloorPicture(const wchar_t* name);

// The binding: PElectro's scan of a one-entry module list and its stores; the constants.
void FloorPElectro(uint32_t appHandle, HWND window, uint32_t lang, TModuleEntry** modules);
int32_t FloorRInCompo();
uint16_t FloorGetTypOp();

}  // namespace bench
