// The refusal's one-line text.
#include <cstdio>

#include "circuit/plugin_side.h"

namespace circuit {

namespace {
std::string Text(const std::string& instance, const std::string& exportName, uint32_t code) {
  const std::string text = "Kovrim.dll refused " + exportName + " for '" + instance + "'";
  if (!code) return text;  // an error result, named in exportName: no exception was raised
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  return text + " with exception " + hex;
}
}  // namespace

// The base is initialised before the members, so the message is built from the parameters.
PluginRefusal::PluginRefusal(const std::string& instance_, const std::string& exportName_, uint32_t code_)
    : std::runtime_error(Text(instance_, exportName_, code_)), instance(instance_), exportName(exportName_), code(code_) {}

}  // namespace circuit
