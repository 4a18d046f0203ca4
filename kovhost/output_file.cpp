// Files are opened by their UTF-16 name, so that any path the user types works.
#include "kovhost/output_file.h"

#include <windows.h>

#include "kovhost/console.h"
#include "kovhost/utf8.h"

namespace kovhost {

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  const std::u16string wide = FromUtf8(path);
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ErrLine("kovhost: cannot write " + path + " (error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  if (!ok) ErrLine("kovhost: writing " + path + " failed");
  return ok;
}

}  // namespace kovhost
