// The host side of one kovhost command: the plug-in loaded from kovhost's folder, the window
// that receives its error reports, and the binding through PElectro in the chosen language.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "refhost/host_window.h"
#include "refhost/plugin.h"

namespace kovhost {

class HostSession {
 public:
  // Loads Kovrim.dll and numlib.dll; throws LoadError (dll_loading.h) when one cannot be loaded.
  HostSession();
  ~HostSession();

  // PElectro with a module list naming numlib.dll; the language is stored for later texts.
  // False (with a message) when PElectro itself is missing.
  bool Bind(uint16_t lang);
  // True when every export is there; otherwise names each missing one on standard error.
  bool Require(std::initializer_list<const char*> exports) const;

  const refhost::Plugin& Plugin() const { return *plugin_; }
  const refhost::Exports& Api() const { return plugin_->Api(); }
  // Error reports the plug-in sent to the host window, each shown once on standard error.
  void ShowReports();
  // The window that receives the reports, for hosts that show them in a window of their own.
  const refhost::HostWindow& ReportWindow() const { return window_; }
  // PElectro with a module list that lacks the math library, as a host that forgot it binds.
  void BindWithoutMathLibrary(uint16_t lang) { plugin_->BindWithoutConversions(window_.Handle(), lang); }

 private:
  std::unique_ptr<refhost::Plugin> plugin_;
  refhost::HostWindow window_;
  size_t reportsShown_ = 0;
};

// "export X is not available in this Kovrim.dll" on standard error.
void ReportMissingExport(const char* name);
// "Kovrim.dll refused NAME (exception 0x...)" on standard error.
void ReportRefusal(const char* what, uint32_t code);

}  // namespace kovhost
