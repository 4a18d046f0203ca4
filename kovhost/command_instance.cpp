// The opening shared by the commands on one instance.
#include "kovhost/command_instance.h"

#include "kovhost/console.h"
#include "kovhost/exit_codes.h"
#include "kovhost/utf8.h"

namespace kovhost {

Option KindOption(const char* help) { return Required("kind", "KIND", help); }

Option ValuesOption() {
  return {"values", "TEXT", "values text (slot order of the edit form); missing slots take their defaults"};
}

int OpenHost(HostSession& host, uint16_t lang, std::initializer_list<const char*> exports) {
  if (!host.Bind(lang) || !host.Require(exports)) return kExitUnavailable;
  return kExitOk;
}

void ShowInstance(const std::string& heading, const PreparedInstance& instance) {
  OutLine(heading);
  OutLine("  values: " + ToUtf8(instance.checked));
  for (const std::string& m : instance.mended) OutLine("  mended " + m);
}

}  // namespace kovhost
