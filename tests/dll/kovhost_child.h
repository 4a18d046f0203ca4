// Running kovhost.exe as a child process the way a script does: arguments in, exit code and
// the bytes of standard output and standard error out (through files, which need no pump).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "refhost/plugin.h"

namespace kovhosttest {

struct ChildRun {
  // This value remains when the process could not be started, so it cannot be mistaken for
  // success.
  DWORD exitCode = 0xFFFFFFFF;
  std::string out;  // UTF-8 as written
  std::string err;
};

inline std::wstring Widen(const std::string& s) {
  // UTF-16 never needs more units than UTF-8 has bytes, so the buffer is large enough. The extra
  // element keeps its size above 0, which would otherwise ask for the required length.
  std::wstring w(s.size() * 2 + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], static_cast<int>(w.size()));
  w.resize(n > 0 ? n : 0);
  return w;
}

// A scratch path as an argument; the scratch paths are ASCII.
inline std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += static_cast<char>(c);
  return s;
}

inline std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  // Sharing for writing lets the file be read even while another handle has it open for writing. A
  // file that cannot be opened reads as empty.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(f);
  return bytes;
}

// Writes `text` as the file's whole content.
inline void WriteText(const std::wstring& path, const std::string& text) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(f);
}

// A fresh folder of the test's own under the temporary folder.
inline std::wstring ScratchFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test programs running at the same time apart. Within one process the same
  // name gives the same folder, and the failure to create it again is ignored.
  std::wstring folder = std::wstring(temp) + L"kovhost-test-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

inline std::wstring Quote(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  // Backslashes are held back until the next character shows whether they precede a quotation
  // mark, the only place where they need escaping. One backslash before a quotation mark becomes
  // three; one before a letter stays one.
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    if (c == L'"') q.append(slashes * 2 + 1, L'\\');
    else q.append(slashes, L'\\');
    slashes = 0;
    q += c;
  }
  // Trailing backslashes are doubled so that the last one does not escape the closing quotation
  // mark.
  q.append(slashes * 2, L'\\');
  return q + L"\"";
}

// Any program, by its path.
inline ChildRun RunProgram(const std::wstring& exe, const std::vector<std::string>& args) {
  const std::wstring folder = ScratchFolder(L"io");
  // The counter gives each run its own pair of files; it is not synchronised, so runs must not
  // start from several threads at once.
  static int serial = 0;
  const std::wstring stem = folder + L"\\run" + std::to_wstring(++serial);
  const std::wstring outPath = stem + L".out", errPath = stem + L".err";
  // The handles must be inheritable, and CreateProcessW must be told to inherit, for the child to
  // write to them.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  std::wstring line = Quote(exe);
  for (const std::string& a : args) line += L" " + Quote(Widen(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  ChildRun run;
  // CreateProcessW may modify the command line, so it gets the string's own writable buffer.
  if (CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    // The exit code is final only after this wait, which has no time limit: a child that hangs
    // holds up the test.
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  run.out = ReadFileBytes(outPath);
  run.err = ReadFileBytes(errPath);
  return run;
}

inline ChildRun RunKovhost(const std::vector<std::string>& args) {
  return RunProgram(refhost::ExecutableFolder() + L"\\kovhost.exe", args);
}

}  // namespace kovhosttest
