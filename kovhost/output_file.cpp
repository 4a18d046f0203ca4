// Files are opened by their UTF-16 name, so that any path the user types works.
#include "kovhost/output_file.h"

#include <windows.h>

#include "kovhost/console.h"
#include "kovhost/utf8.h"

namespace kovhost {

namespace {

constexpr size_t kBufferBytes = 1 << 20;

HANDLE Create(const std::string& path) {
  const std::u16string wide = FromUtf8(path);
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    ErrLine("kovhost: cannot write " + path + " (error " + std::to_string(GetLastError()) + ")");
  return file;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const std::string& path) {
  Close();
  path_ = path;
  failed_ = false;
  HANDLE file = Create(path);
  if (file == INVALID_HANDLE_VALUE) {
    failed_ = true;
    return false;
  }
  handle_ = file;
  buffer_.reserve(kBufferBytes);
  return true;
}

void OutputFile::Write(std::string_view bytes) {
  if (!handle_ || failed_) return;
  buffer_ += bytes;
  if (buffer_.size() >= kBufferBytes) Flush();
}

bool OutputFile::Flush() {
  if (!handle_ || failed_) return false;
  if (!WriteAll(static_cast<HANDLE>(handle_), buffer_)) {
    failed_ = true;
    ErrLine("kovhost: writing " + path_ + " failed (error " + std::to_string(GetLastError()) + ")");
  }
  buffer_.clear();
  return !failed_;
}

bool OutputFile::Close() {
  if (!handle_) return !failed_;
  const bool ok = Flush();
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  return ok;
}

}  // namespace kovhost
