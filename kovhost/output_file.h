// Output files (CSV, SVG, PNG) that appear only when the command succeeds: each is written
// under a temporary name beside its target and renamed onto it by Commit, so that a failed or
// interrupted command leaves neither an empty nor a partial file, nor spoils a file of an
// earlier run. Every failure is reported once on standard error with the path and the
// system's own text ("cannot write x.csv: Path not found (error 3)" under Wine).
// Paths are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovhost {

// A file written piece by piece through a buffer of its own, so that a long run's CSV needs
// no more memory than one buffer. The first failure is reported; later writes do nothing.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards what was not committed

  // Creates the temporary file beside `path`; false with a message when that cannot be done
  // (no such folder, no right to write there).
  bool Open(const std::string& path);
  void Write(std::string_view bytes);
  // Flushes, closes and renames the temporary file onto the target, replacing it; true when
  // every byte reached the target.
  bool Commit();
  bool Close() { return Commit(); }  // the same, for callers that close what they wrote
  // Closes and deletes the temporary file; the target is left as it was.
  void Discard();
  bool Failed() const { return failed_; }
  const std::string& Path() const { return path_; }

 private:
  friend bool CommitAll(const std::vector<OutputFile*>& files);
  bool Finish();  // flushed and closed under the temporary name; true when nothing failed
  bool Rename();  // onto the target; the temporary file is deleted when that fails
  bool Flush();
  void Shut();  // closes the handle
  void* handle_ = nullptr;
  std::string path_, temporary_, buffer_;
  bool failed_ = false;
};

// Commits every file when all of them were written in full, and discards them all otherwise
// (a file that failed has already said why); true when all were committed. Only a failed
// rename, after the others' (an unlikely fault, also reported), can leave some committed.
bool CommitAll(const std::vector<OutputFile*>& files);

// A whole file at once (Open, Write, Commit).
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace kovhost
