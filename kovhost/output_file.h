// Writing an output file (CSV, SVG) in binary as it comes, with a clear message on failure.
// Paths are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kovhost {

// A file written piece by piece through a buffer of its own, so that a long run's CSV needs
// no more memory than one buffer. The first failure is reported once; later writes do nothing.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool Open(const std::string& path);  // creates or truncates it; false with a message
  void Write(std::string_view bytes);
  bool Close();  // flushes; true when every byte reached the file
  const std::string& Path() const { return path_; }

 private:
  bool Flush();
  void* handle_ = nullptr;
  std::string path_, buffer_;
  bool failed_ = false;
};

}  // namespace kovhost
