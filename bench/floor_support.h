// What every floor shares: the frame of an export (the host's x87 state given back, as the
// contract of every export asks, and for the locked ones one uncontended CompoLock pair), the
// math library's look-up as the exports make it at every call, and the bounded append of every
// text the module writes for the host.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "bench/floors.h"
#include "host/fpu_guard.h"

namespace bench {

extern MathLibrary math;
extern CRITICAL_SECTION g_floorLock;

struct UnlockedFrame {
  kovrim::FpuGuard fpu;
};

struct Frame {
  kovrim::FpuGuard fpu;  // saved first, restored last
  Frame() { EnterCriticalSection(&g_floorLock); }
  ~Frame() { LeaveCriticalSection(&g_floorLock); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
};

inline void LookUp(const char* name) {
  volatile FARPROC found = GetProcAddress(static_cast<HMODULE>(math.module), name);
  (void)found;
}

// The first piece is cut at maxLen - 1 characters, the later ones as far as the whole stays
// within maxLen.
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

// The text of an index in English, from Kovrim.dll's string table as the module loads it.
struct Text {
  const wchar_t* chars = nullptr;
  size_t length = 0;
};
Text EnglishText(uint16_t index);

// The floors of the texts and the catalogue (floors_texts.cpp).
void InitTextFloors(HMODULE kovrim);

}  // namespace bench
