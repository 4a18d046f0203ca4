// kovhost pictures: the catalogue pictures and symbols as the exports hand them out, enlarged
// into one PNG sheet a person opens.
#include "kovhost/command.h"
#include "kovhost/console.h"
#include "kovhost/exit_codes.h"
#include "kovhost/host_session.h"
#include "kovhost/utf8.h"
#include "refhost/picture_file.h"

namespace kovhost {

namespace {

int RunPictures(const Arguments& arguments) {
  const std::string path = arguments.TextOr("out", "kovhost-pictures.png");
  const int scale = static_cast<int>(arguments.Integer("scale", 12, 1, 64));
  HostSession host;
  if (!host.Bind(9)) return kExitUnavailable;
  if (!host.Require({"ImagCompo", "DonneCompo", "SupImage"})) return kExitUnavailable;
  const std::u16string wide = FromUtf8(path);
  if (!refhost::WriteContactSheet(host.Api(), std::wstring(wide.begin(), wide.end()), scale)) {
    ErrLine("kovhost: cannot write the picture sheet to " + path);
    return kExitFileError;
  }
  OutLine("Top row: catalogue pictures of entries 0 to 6 (ImagCompo); bottom row: symbols of kinds 0 to 5");
  OutLine("(DonneCompo) with their connection points framed; each pixel enlarged " + std::to_string(scale) + " times.");
  OutLine("Picture sheet written to " + path);
  return kExitOk;
}

}  // namespace

Command PicturesCommand() {
  return {"pictures",
          "the seven pictures as the DLL hands them out, enlarged into one PNG sheet",
          "kovhost pictures [--out FILE.png] [--scale N]",
          {{"out", "FILE", "the PNG file to write (default kovhost-pictures.png)"},
           {"scale", "N", "pixels per picture pixel, 1 to 64 (default 12)", WholeFrom(1, 64)}},
          "",
          RunPictures};
}

}  // namespace kovhost
