// kovhost pictures: the catalogue pictures and symbols as the exports hand them out, enlarged
// into one PNG sheet a person opens, each captioned with its catalogue name in the chosen
// language.
#include "kovhost/command.h"
#include "kovhost/console.h"
#include "kovhost/exit_codes.h"
#include "kovhost/host_session.h"
#include "kovhost/language_option.h"
#include "refhost/catalogue_text.h"
#include "kovhost/output_file.h"
#include "refhost/picture_file.h"
#include "refhost/png_file.h"
#include "refhost/seh.h"

namespace kovhost {

namespace {

// The catalogue's entry names (the page, then the six kinds) for the top row and the kind
// names for the symbols; none when GetCompo is missing or refuses.
refhost::SheetCaptions Captions(HostSession& host, const Language& language) {
  refhost::SheetCaptions captions;
  captions.style.fontFace = language.font;
  captions.style.rightToLeft = language.rightToLeft;
  if (!host.Require({"GetCompo"})) return captions;
  std::u16string text;
  const uint32_t refusal = refhost::Refused([&] { text = refhost::CatalogueText(host.Plugin(), language.code); });
  if (refusal) {
    ReportRefusal("GetCompo", refusal);
    return captions;
  }
  for (const std::u16string& entry : refhost::CatalogueEntries(text)) {
    const std::u16string name = entry.empty() ? entry : entry.substr(1);  // without its marker
    captions.entries.push_back(name);
    if (captions.entries.size() > 1) captions.symbols.push_back(name);
  }
  return captions;
}

int RunPictures(const Arguments& arguments) {
  const std::string path = arguments.TextOr("out", "kovhost-pictures.png");
  const int scale = static_cast<int>(arguments.Integer("scale", 12));
  const Language& language = ChosenLanguage(arguments);
  HostSession host;
  if (!host.Bind(language.code)) return kExitUnavailable;
  if (!host.Require({"ImagCompo", "DonneCompo", "SupImage"})) return kExitUnavailable;
  const refhost::SheetCaptions captions = Captions(host, language);
  refhost::Pixels sheet;
  if (!refhost::ContactSheet(host.Api(), scale, &captions, sheet)) {
    ErrLine("kovhost: a handle from ImagCompo or DonneCompo is no bitmap; no sheet is written");
    return kExitUnavailable;
  }
  const std::vector<uint8_t> png = refhost::EncodePng(sheet);
  if (!WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())))
    return kExitFileError;
  OutLine("Top row: the seven catalogue pictures (ImagCompo, entries 0 to 6); bottom row: the six symbols");
  OutLine("(DonneCompo, kinds 0 to 5) with their connection points framed; each pixel enlarged " + std::to_string(scale) +
          " times;");
  OutLine(std::string("captions in ") + language.name + ".");
  OutLine("Picture sheet written to " + path);
  return kExitOk;
}

}  // namespace

Command PicturesCommand() {
  return {"pictures",
          "the seven pictures and six symbols as the DLL hands them out, on one captioned PNG sheet",
          "kovhost pictures [--out FILE.png] [--scale N] [--lang LANG]",
          {{"out", "FILE", "the PNG file to write (default kovhost-pictures.png)"},
           {"scale", "N", "pixels per picture pixel, 1 to 64 (default 12)", WholeFrom(1, 64)},
           LanguageOption()},
          "The top row holds the catalogue pictures of entries 0 to 6 under their catalogue names, the\n"
          "bottom row the symbols of kinds 0 to 5 under their kind names, in the chosen language.\n"
          "examples:\n  kovhost pictures --out sheet.png --lang ja\n",
          RunPictures};
}

}  // namespace kovhost
