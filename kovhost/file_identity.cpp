// A file that exists is known by its volume's serial number and its file index, which every
// spelling and every hard link of it share. One that does not exist yet has no identity: two
// such paths are one file when their full paths agree, letters compared in any case, as the
// file system (and Wine's view of a case-sensitive one) opens them.
#include "kovhost/file_identity.h"

#include <windows.h>

#include <optional>

#include "kovhost/arguments.h"
#include "kovhost/wide_path.h"

namespace kovhost {

namespace {

struct Identity {
  DWORD volume, high, low;
  bool operator==(const Identity& o) const { return volume == o.volume && high == o.high && low == o.low; }
};

std::optional<Identity> IdentityOf(const std::string& path) {
  // No access asked for, shared every way: an open file, a folder, a file without the right
  // to read all give their identity.
  HANDLE file = CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::wstring FoldedFullPath(const std::string& path) {
  const std::wstring wide = WidePath(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  if (n >= full.size()) {
    full.assign(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
  }
  full.resize(n);
  if (full.empty()) full = wide;
  CharUpperBuffW(&full[0], static_cast<DWORD>(full.size()));
  return full;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<Identity> x = IdentityOf(a), y = IdentityOf(b);
  if (x && y) return *x == *y;
  if (x || y) return false;  // one exists and the other does not
  return FoldedFullPath(a) == FoldedFullPath(b);
}

std::string OutputClash(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const RunFile& out = outputs[i];
    if (out.path.empty()) continue;
    const auto clash = [&](const RunFile& other) {
      return other.path.empty() || !SameFile(out.path, other.path)
                 ? std::string()
                 : out.role + " '" + out.path + "' is the same file as " + other.role + " '" + other.path + "'";
    };
    for (const RunFile& in : inputs)
      if (std::string why = clash(in); !why.empty()) return why;
    for (size_t j = 0; j < i; ++j)
      if (std::string why = clash(outputs[j]); !why.empty()) return why;
  }
  return "";
}

void RefuseOutputClash(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  const std::string clash = OutputClash(inputs, outputs);
  if (!clash.empty())
    throw ArgumentError(clash + ": nothing is run; allowed: a file of its own for each output" +
                        (inputs.empty() ? "" : ", none of them " + inputs.front().role));
}

}  // namespace kovhost
