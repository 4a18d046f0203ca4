// kovhost --version: kovhost's own version and what the plug-in says of itself (Identity).
#include "kovhost/command.h"
#include "kovhost/console.h"
#include "kovhost/exit_codes.h"
#include "kovhost/host_session.h"
#include "refhost/catalogue_text.h"

namespace kovhost {

int ShowVersions() {
  OutLine(std::string("kovhost ") + KOVHOST_VERSION + ", the console host of Kovrim.dll");
  HostSession host;
  if (!host.Require({"Identity"})) return kExitUnavailable;
  const refhost::IdentityTexts identity = refhost::IdentityOf(host.Plugin());
  // Identity's texts are 8-bit; the plug-in's are ASCII, which UTF-8 shows as they are.
  OutLine("plug-in " + identity.moduleName + " " + identity.version + ": " + identity.description + ", by " +
          identity.author + ", " + identity.webAddress);
  return kExitOk;
}

}  // namespace kovhost
