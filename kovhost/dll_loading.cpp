// LoadLibraryW with the failure spelt out through FormatMessageW.
#include "kovhost/dll_loading.h"

#include "text/utf8.h"

namespace kovhost {

namespace {
// Loads a DLL and turns a failure into an exception with readable UTF-8 text. LoadLibraryChecked
// takes the error code, SystemMessage words it, and Utf8 converts the wide strings, copying unit
// by unit because wchar_t is 16 bits wide on Windows.
std::string Utf8(const std::wstring& w) { return text::ToUtf8(std::u16string(w.begin(), w.end())); }
}  // namespace

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call store a buffer's address in `text`, hence the
  // cast and the LocalFree below.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n && text ? std::wstring(text, n) : L"";
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                              message.back() == L'.'))
    message.pop_back();
  const std::string code = "error " + std::to_string(error);
  return message.empty() ? code : Utf8(message) + " (" + code + ")";
}

HMODULE LoadLibraryChecked(const std::wstring& path) {
  const HMODULE module = LoadLibraryW(path.c_str());
  if (module) return module;
  // Read before the string work, whose own system calls could overwrite the code.
  const DWORD error = GetLastError();
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  throw LoadError("cannot load " + Utf8(name) + " from " + Utf8(path) + ": " + SystemMessage(error));
}

}  // namespace kovhost
