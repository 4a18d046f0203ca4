// Writing an output file (CSV, SVG) whole, in binary, with a clear message on failure.
#pragma once

#include <string>

namespace kovhost {

// False (and a message on standard error) when the file cannot be written. `path` is UTF-8.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace kovhost
