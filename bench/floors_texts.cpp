// The floors of the texts, the catalogue and the binding.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "bench/floor_support.h"
#include "bench/floors.h"
#include "catalogue/symbol.h"
#include "catalogue/visual_control.h"
#include "kinds/kind_table.h"

namespace bench {

namespace {

// Set by InitTextFloors together with g_english, so that call has to come before the floors:
// FloorPicture loads its bitmap from this module, and the text floors would append empty or
// missing texts.
HMODULE g_kovrim = nullptr;
constexpr uint16_t kTextCount = 107;  // indexes 0 to 106
Text g_english[kTextCount];

// Where PElectro's floor keeps what the export keeps in the module's state.
struct {
  uint32_t appHandle;
  HWND window;
  uint16_t lang;
  uint32_t mathLib;
} g_bound;

// No range check: the index must be below kTextCount, since the kind table's label and unit
// numbers are used directly.
void AppendText(Bounded& out, uint16_t index) {
  const Text& t = g_english[index];
  out.Append(t.chars, t.length);
}

void AppendView(Bounded& out, std::u16string_view piece) {
  // wchar_t and char16_t are both 16-bit units on Windows, so the length carries over unchanged;
  // it is passed because a view need not end in a null.
  out.Append(reinterpret_cast<const wchar_t*>(piece.data()), piece.size());
}

// Cut at the low 8 bits of the buffer's maximum length, as the export cuts it.
void WriteShortString(uint8_t* buffer, uint32_t maxLength, const char* text) {
  // A maxLength of 256 masks to 0 and gives an empty string, while 255 allows 255 characters,
  // which with the length byte just fill a 256-byte buffer. No terminator is written.
  const size_t length = std::min<size_t>(std::strlen(text), maxLength & 0xFF);
  buffer[0] = static_cast<uint8_t>(length);
  std::memcpy(buffer + 1, text, length);
}

void ResetName(TCompoRec& compo) {
  // Clearing the whole field first removes the tail of a longer old name and leaves the three
  // letters null-terminated.
  std::memset(compo.Name, 0, sizeof compo.Name);
  compo.Name[0] = u'R';
  compo.Name[1] = u'e';
  compo.Name[2] = u's';
}

}  // namespace

Text EnglishText(uint16_t index) { return g_english[index]; }

void InitTextFloors(HMODULE kovrim) {
  g_kovrim = kovrim;
  for (uint16_t i = 0; i < kTextCount; ++i) {
    const wchar_t* chars = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself instead of
    // copying. That text is not null-terminated, so the returned length must be kept with it, and
    // the pointer holds only while the module stays loaded.
    const int length = LoadStringW(kovrim, 9000u + i, reinterpret_cast<LPWSTR>(&chars), 0);
    if (length > 0) g_english[i] = {chars, static_cast<size_t>(length)};
  }
}

void FloorGetVal(wchar_t* dest, int32_t maxLen, int32_t kind) {
  Frame frame;
  Bounded out{dest, maxLen};
  const kovrim::KindRow& row = kovrim::KindRowFor(kind);
  for (int i = 0; i < row.slotCount; ++i) {
    AppendText(out, row.slots[i].label);
    AppendView(out, row.slots[i].typeAndDefault);
    AppendText(out, row.slots[i].unit);
  }
}

void FloorGetCompo(wchar_t* dest, int32_t maxLen) {
  Frame frame;
  Bounded out{dest, maxLen};
  AppendText(out, 0);
}

void FloorPrintLine(wchar_t* dest, int32_t maxLen, int32_t line, TExtended* a, TExtended* b,
                    uint8_t* end) {
  Frame frame;
  // Lines 1 onward are the item entries: skip to the `line`-th ";".
  const Text catalogue = g_english[0];
  const wchar_t* p = catalogue.chars;
  for (int32_t k = 0; k < line; ++k) p = std::wmemchr(p, L';', catalogue.length) + 1;
  const wchar_t* semi = std::wmemchr(p, L';', catalogue.length - (p - catalogue.chars));
  Bounded out{dest, maxLen};
  out.Append(p + 1, semi - p - 1);
  refhost::SetExtended(*a, line == 0 ? -1.0L : 0.0L);
  refhost::SetExtended(*b, -1.0L);
  *end = 0;
}

void FloorIdentity(uint8_t (&buffers)[5][256], uint32_t maxLength) {
  UnlockedFrame frame;
  WriteShortString(buffers[0], maxLength, "Composant Resistance");
  WriteShortString(buffers[1], maxLength, "The Kovrim developers");
  WriteShortString(buffers[2], maxLength, "V" KOVRIM_STRINGIFY(KOVRIM_VERSION_MAJOR.KOVRIM_VERSION_MINOR));
  WriteShortString(buffers[3], maxLength, "https://kovrim.invalid/");
  WriteShortString(buffers[4], maxLength, "Kovrim");
}

void FloorMakeCompo(TCompoRec& compo) {
  Frame frame;
  kovrim::WriteSymbol(compo);
  ResetName(compo);
}

void FloorChangeCompo(TCompoRec& compo) {
  Frame frame;
  ResetName(compo);
}

void FloorPointCompo(TCompoRec& compo) {
  UnlockedFrame frame;
  kovrim::WriteSymbol(compo);
}

// A variable resistor with the linear law.
int32_t FloorTypeCompoVisual(TCompoRec compo, TVisualRec* visual) {
  Frame frame;
  // The result is dropped: the look-up is made for its cost, and the call below goes through the
  // pointer kept in math.
  LookUp("StrKyvToFloat");
  visual->VisColor = 0xFFFFFF;
  visual->VisHigh = 99.0;
  visual->VisLow = 1.0;
  std::memset(visual->VisAux, 0, sizeof visual->VisAux);
  // The extra zeroed unit ends the text even when the parameter field is filled to its last
  // character.
  wchar_t setting[KOVRIM_PARTEXT_CHARS + 1] = {};
  std::memcpy(setting, compo.ParText[3], sizeof compo.ParText[3]);
  visual->VisSetting =
      static_cast<int32_t>(kovrim::RoundHalfToEven(math.strKyvToFloat(setting)));
  visual->VisKind = 3;
  const Text caption = g_english[100];
  // At most 30 characters are copied, so the terminator lands at index 30 at the latest.
  const size_t length = std::min<size_t>(caption.length, 30);
  std::memcpy(visual->VisCaption, caption.chars, sizeof(wchar_t) * length);
  visual->VisCaption[length] = 0;
  visual->VisFlagA = 1;
  visual->VisFlagB = 0;
  return 3;
}

void FloorPicture(const wchar_t* name) {
  HANDLE bitmap;
  {
    // The inner block ends the unlocked frame before the locked one begins, so loading and
    // deleting are charged as two separate calls.
    UnlockedFrame frame;
    bitmap = LoadImageW(g_kovrim, name, IMAGE_BITMAP, 0, 0, 0);
  }
  Frame frame;
  DeleteObject(static_cast<HGDIOBJ>(bitmap));
}

void FloorPElectro(uint32_t appHandle, HWND window, uint32_t lang, TModuleEntry** modules) {
  Frame frame;
  const TModuleEntry& entry = (*modules)[0];
  // The name has 10 characters, so a limit of 17 also compares the terminator: a longer name that
  // merely starts the same does not match. Case counts too.
  if (std::wcsncmp(reinterpret_cast<const wchar_t*>(entry.ModName), L"numlib.dll", 17) == 0)
    g_bound.mathLib = entry.ModHandle;
  g_bound.appHandle = appHandle;
  g_bound.window = window;
  // Only the low 16 bits are kept: 0x10009 becomes 9.
  g_bound.lang = static_cast<uint16_t>(lang);
}

__attribute__((noinline)) int32_t FloorRInCompo() { return 5; }
__attribute__((noinline)) uint16_t FloorGetTypOp() { return 2; }

}  // namespace bench
