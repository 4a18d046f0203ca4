// Writes UTF-8 with WriteFile: wide console calls would need a console and lose redirection.
#include "kovhost/console.h"

#include <windows.h>

#include <cstdlib>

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

void Out(std::string_view utf8) { WriteAll(STD_OUTPUT_HANDLE, utf8); }
void Err(std::string_view utf8) { WriteAll(STD_ERROR_HANDLE, utf8); }
void OutLine(std::string_view utf8) {
  Out(utf8);
  Out("\n");
}
void ErrLine(std::string_view utf8) {
  Err(utf8);
  Err("\n");
}

}  // namespace kovhost
