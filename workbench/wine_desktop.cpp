// The desktop's size goes where Wine's explorer looks it up for a named desktop:
// HKCU\Software\Wine\Explorer\Desktops, value NAME = "WxH". The program is started on the
// desktop anew: a process that has made a window on one desktop keeps that desktop's display
// driver, so the bench cannot move itself.
#include "workbench/wine_desktop.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace workbench {

namespace {

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The command line as given, without "--desktop VALUE".
std::wstring WithoutDesktopOption() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::wstring(argv[i]) == L"--desktop") {
      ++i;
      continue;
    }
    std::wstring quoted = L"\"";
    for (const wchar_t* c = argv[i]; *c; ++c) {
      if (*c == L'"') quoted += L'\\';
      quoted += *c;
    }
    line += (line.empty() ? L"" : L" ") + quoted + L"\"";
  }
  LocalFree(argv);
  return line;
}

}  // namespace

bool ReadDesktopSize(const std::string& text, unsigned& width, unsigned& height) {
  char rest = 0;
  return std::sscanf(text.c_str(), "%ux%u%c", &width, &height, &rest) == 2 && width >= 200 && height >= 200 &&
         width <= 16384 && height <= 16384;
}

int RunOnWineDesktop(unsigned width, unsigned height) {
  if (!UnderWine()) return -1;
  // A desktop of this process's own: two benches at once (on two displays) must not share one.
  wchar_t desktop[40], text[32];
  std::swprintf(desktop, 40, L"kovbench-%lu", GetCurrentProcessId());
  std::swprintf(text, 32, L"%ux%u", width, height);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS)
    RegSetValueExW(key, desktop, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.lpDesktop = desktop;
  PROCESS_INFORMATION process{};
  std::wstring line = WithoutDesktopOption();
  DWORD status = 2;
  if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    std::fprintf(stderr, "kovbench: could not start the bench on the desktop (error %lu)\n", GetLastError());
  }
  if (key) {
    RegDeleteValueW(key, desktop);
    RegCloseKey(key);
  }
  return static_cast<int>(status);
}

std::string MissingDisplay() {
  if (!UnderWine() || GetEnvironmentVariableW(L"WAYLAND_DISPLAY", nullptr, 0)) return "";
  char display[128] = "";
  if (!GetEnvironmentVariableA("DISPLAY", display, sizeof display) || !display[0])
    return "no display: under Wine the bench's window needs one, and DISPLAY is not set (run it under xvfb-run)";
  // A display of this machine (":N", ":N.S", "unix:N") has an X server that holds the lock
  // file /tmp/.XN-lock (its socket Wine does not show as a file); without one Wine's first
  // window stalls for ever, so the bench does not try.
  const std::string name(display);
  const size_t colon = name.find(':');
  if (colon == std::string::npos || (colon > 0 && name.substr(0, colon) != "unix")) return "";
  const std::string lock = "/tmp/.X" + name.substr(colon + 1, name.find('.', colon) - colon - 1) + "-lock";
  using DosName = wchar_t*(CDECL*)(const char*);
  const auto dosName = reinterpret_cast<DosName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name"));
  wchar_t* path = dosName ? dosName(lock.c_str()) : nullptr;
  if (!path) return "";
  const bool there = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
  HeapFree(GetProcessHeap(), 0, path);
  return there ? "" : "no display: DISPLAY is " + name + ", but no X server runs there (no " + lock + ")";
}

}  // namespace workbench
