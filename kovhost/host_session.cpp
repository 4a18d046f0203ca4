// Loading and binding for kovhost's commands.
#include "kovhost/host_session.h"

#include <cstdio>

#include "kovhost/console.h"
#include "kovhost/utf8.h"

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

HostSession::HostSession() : plugin_(std::make_unique<refhost::Plugin>()) {}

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
    ErrLine("kovhost: the plug-in reported to the host window: " + ToUtf8(reports[reportsShown_]));
}

}  // namespace kovhost
