// Writes UTF-8 with WriteFile: wide console calls would need a console and lose redirection.
#include "kovhost/console.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace kovhost {

namespace {

void WriteAll(DWORD which, std::string_view bytes) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(bytes.size() > 65536 ? 65536 : bytes.size());
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

// A console that takes the escape sequences of colour; NO_COLOR (any non-empty value) turns
// colour off wherever the output goes, and so does TERM=dumb, a terminal that shows none.
bool ColourTerminal(DWORD which) {
  wchar_t value[8];
  if (GetEnvironmentVariableW(L"NO_COLOR", value, 2) > 0) return false;
  if (GetEnvironmentVariableW(L"TERM", value, 8) == 4 && std::wstring(value) == L"dumb") return false;
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_CHAR ||
      !GetConsoleMode(handle, &mode))
    return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) || SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

UINT previousCodePage = 0;

void RestoreCodePage() {
  if (previousCodePage != 0) SetConsoleOutputCP(previousCodePage);
}

}  // namespace

void PrepareConsole() {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    previousCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    atexit(RestoreCodePage);
  }
}

bool ColourOnOut() {
  static const bool on = ColourTerminal(STD_OUTPUT_HANDLE);
  return on;
}
bool ColourOnErr() {
  static const bool on = ColourTerminal(STD_ERROR_HANDLE);
  return on;
}

void Out(std::string_view utf8) { WriteAll(STD_OUTPUT_HANDLE, utf8); }
void Err(std::string_view utf8) { WriteAll(STD_ERROR_HANDLE, utf8); }
void OutLine(std::string_view utf8) {
  Out(utf8);
  Out("\n");
}
void ErrLine(std::string_view utf8) {
  if (ColourOnErr() && !utf8.empty()) {
    Err("\x1b[31m");
    Err(utf8);
    Err("\x1b[0m");
  } else {
    Err(utf8);
  }
  Err("\n");
}

}  // namespace kovhost
