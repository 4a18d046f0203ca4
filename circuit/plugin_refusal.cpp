// The refusal's one-line text.
#include <cstdio>

#include "circuit/plugin_side.h"

namespace circuit {

namespace {
// The code is padded to eight hex digits, as in 0xC0000005; with its 0x and the final null that
// takes 11 of the 16 characters.
std::string Text(const std::string& instance, const std::string& exportName, uint32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  return "Kovrim.dll refused " + exportName + " for '" + instance + "' with exception " + hex;
}
}  // namespace

// The base is initialised before the members, so the message is built from the parameters.
PluginRefusal::PluginRefusal(const std::string& instance_, const std::string& exportName_, uint32_t code_)
    : std::runtime_error(Text(instance_, exportName_, code_)), instance(instance_), exportName(exportName_), code(code_) {}

}  // namespace circuit
