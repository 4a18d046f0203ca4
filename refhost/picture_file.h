// Pictures as the module hands them out, written as enlarged PNG files for a person to judge.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "refhost/caption_text.h"
#include "refhost/picture_pixels.h"
#include "refhost/plugin.h"

namespace refhost {

// Each pixel becomes a scale x scale square with a faint grid line on its top and left edges.
Pixels Enlarge(const Pixels& pixels, int scale);

// The bitmap object enlarged into a PNG file. False when the handle is no bitmap or the file
// cannot be written.
bool WriteBitmapPng(HBITMAP bitmap, const std::wstring& path, int scale = 12);

// Texts under the tiles of a contact sheet: one per catalogue entry (7) and one per symbol (6);
// a tile without a text has no caption.
struct SheetCaptions {
  std::vector<std::u16string> entries;
  std::vector<std::u16string> symbols;
  CaptionStyle style;
};

// One sheet of everything the exports hand out: the top row the catalogue pictures of entries
// 0 to 6 (ImagCompo), the bottom row the symbols of kinds 0 to 5 (DonneCompo) with each
// connection point framed in green, each tile with its caption beneath when `captions` is
// given. Every handle is given back through SupImage. False when a handle is no bitmap.
bool ContactSheet(const Exports& api, int scale, const SheetCaptions* captions, Pixels& sheet);
// The sheet as a PNG file; false also when the file cannot be written.
bool WriteContactSheet(const Exports& api, const std::wstring& path, int scale = 12,
                       const SheetCaptions* captions = nullptr);

}  // namespace refhost
