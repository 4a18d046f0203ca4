// Loading and binding for kovhost's commands.
#include "kovhost/host_session.h"

#include <windows.h>

#include <cstdio>

#include "kovhost/console.h"
#include "kovhost/dll_loading.h"
#include "text/utf8.h"

namespace kovhost {

void ReportMissingExport(const char* name) {
  ErrLine(std::string("kovhost: export ") + name + " is not available in this Kovrim.dll");
}

void ReportRefusal(const char* what, uint32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  const char* meaning = code == KOVRIM_E_RANGE      ? " (an index or length out of range)"
                        : code == KOVRIM_E_OVERFLOW ? " (a 16-bit counter would overflow)"
                        : code == KOVRIM_E_CONVERT  ? " (a value that is not a 32-bit integer)"
                                                    : "";
  ErrLine(std::string("kovhost: Kovrim.dll refused ") + what + " with exception " + hex + meaning);
}

namespace {

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Beside kovhost.exe in a build tree; in an installed tree kovhost.exe and numlib.dll sit in
// tools/ and Kovrim.dll in bin/ next to it. Each DLL is loaded here first, so that a failure
// names the DLL, its path and the system's reason; the plug-in then finds them loaded.
std::unique_ptr<refhost::Plugin> LoadPlugin() {
  const std::wstring here = refhost::ExecutableFolder();
  const std::wstring installed = here + L"\\..\\bin";
  const std::wstring kovrimFolder =
      !FileExists(here + L"\\Kovrim.dll") && FileExists(installed + L"\\Kovrim.dll") ? installed : here;
  const HMODULE numlib = LoadLibraryChecked(here + L"\\numlib.dll");
  const HMODULE kovrim = LoadLibraryChecked(kovrimFolder + L"\\Kovrim.dll");
  auto plugin = std::make_unique<refhost::Plugin>(kovrimFolder, here);
  FreeLibrary(kovrim);
  FreeLibrary(numlib);
  return plugin;
}

}  // namespace

HostSession::HostSession() : plugin_(LoadPlugin()) {}

HostSession::~HostSession() { ShowReports(); }

bool HostSession::Bind(uint16_t lang) {
  if (!Require({"PElectro"})) return false;
  plugin_->Bind(window_.Handle(), lang);
  ShowReports();
  return true;
}

bool HostSession::Require(std::initializer_list<const char*> exports) const {
  bool all = true;
  for (const char* name : exports) {
    if (plugin_->Address(name) == nullptr) {
      ReportMissingExport(name);
      all = false;
    }
  }
  return all;
}

void HostSession::ShowReports() {
  const auto reports = window_.Reports();
  for (; reportsShown_ < reports.size(); ++reportsShown_)
    ErrLine("kovhost: the plug-in reported to the host window: " + text::ToUtf8(reports[reportsShown_]));
}

}  // namespace kovhost
