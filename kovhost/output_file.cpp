// Files are opened by their UTF-16 name, so that any path the user types works. The temporary
// name is the target's with ".kovhost-PID.tmp" appended: in the same folder, so the rename
// stays on one volume.
#include "kovhost/output_file.h"

#include <windows.h>

#include "kovhost/console.h"
#include "kovhost/dll_loading.h"
#include "kovhost/wide_path.h"

namespace kovhost {

namespace {

// Pending bytes go to the system once 1 MiB (1 << 20 = 1,048,576 bytes) has gathered, so many
// small writes cost few system calls.
constexpr size_t kBufferBytes = 1 << 20;

void ReportFailure(const std::string& path, DWORD error) {
  ErrLine("kovhost: cannot write " + path + ": " + SystemMessage(error));
}

// A call that succeeds but takes fewer bytes than asked counts as a failure too.
bool WriteAll(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

// Reopening drops whatever was not committed before. The process id in the temporary name keeps
// two kovhost processes that write the same target apart.
bool OutputFile::Open(const std::string& path) {
  Discard();
  path_ = path;
  temporary_ = path + ".kovhost-" + std::to_string(GetCurrentProcessId()) + ".tmp";
  failed_ = false;
  // Share mode 0 keeps others from opening the half-written file; CREATE_ALWAYS empties a leftover
  // of the same name.
  HANDLE file = CreateFileW(WidePath(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ReportFailure(path_, GetLastError());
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

// Once failed_ is set, this and Write return at once, so a full disk is reported a single time.
bool OutputFile::Flush() {
  if (!handle_ || failed_) return false;
  if (!WriteAll(static_cast<HANDLE>(handle_), buffer_)) {
    failed_ = true;
    ReportFailure(path_, GetLastError());
  }
  buffer_.clear();
  return !failed_;
}

void OutputFile::Shut() {
  if (!handle_) return;
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

// The handle is closed even after a failed flush, and failed_ carries the result. Closing must
// come before Rename, because Windows refuses to move a file that is open without sharing.
bool OutputFile::Finish() {
  if (!handle_) return false;
  Flush();
  Shut();
  return !failed_;
}

// An empty temporary_ means there is nothing to rename, as after an earlier Commit. Clearing it at
// the end keeps the destructor's Discard from deleting anything.
bool OutputFile::Rename() {
  if (temporary_.empty()) return false;
  if (!failed_ && !MoveFileExW(WidePath(temporary_).c_str(), WidePath(path_).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    failed_ = true;
    ReportFailure(path_, GetLastError());
  }
  if (failed_) DeleteFileW(WidePath(temporary_).c_str());
  temporary_.clear();
  return !failed_;
}

bool OutputFile::Commit() {
  Finish();
  return Rename();
}

void OutputFile::Discard() {
  Shut();
  if (!temporary_.empty()) DeleteFileW(WidePath(temporary_).c_str());
  temporary_.clear();
}

bool CommitAll(const std::vector<OutputFile*>& files) {
  bool ok = true;
  // Finish stands left of && so that it runs for every file, even after one has failed.
  for (OutputFile* f : files) ok = f->Finish() && ok;  // every byte written, before any rename
  for (OutputFile* f : files) {
    if (ok) ok = f->Rename();
    else f->Discard();
  }
  return ok;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  OutputFile file;
  if (!file.Open(path)) return false;
  file.Write(bytes);
  return file.Commit();
}

}  // namespace kovhost
