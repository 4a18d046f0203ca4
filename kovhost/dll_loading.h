// Loading a DLL by its path with a message a person can act on: which DLL, the path tried and
// the system's own text for the failure.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace kovhost {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system's message text for an error code, without its line break; "error N" when the
// system has none.
std::string SystemMessage(DWORD error);

// LoadLibraryW of `path`; throws LoadError "cannot load NAME from PATH: MESSAGE".
HMODULE LoadLibraryChecked(const std::wstring& path);

}  // namespace kovhost
