// What the seven pictures must show, written down from the symbol table and not taken from
// the module: sizes, the classic 16-colour palette, and pixels that each picture fixes.
#pragma once

#include <cstdint>
#include <vector>

namespace pictures_expected {

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// Palette index 0 to 15, as 0xRRGGBB.
constexpr uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

struct Point { int x, y; };

struct PictureFacts {
  const wchar_t* name;
  int width, height;
  std::vector<Point> leadEnds;    // connection points: black
  std::vector<Point> background;  // pixels nothing is drawn on: magenta
  bool resistorBody;              // the white body with its black outline, columns 5 to 10, rows 3 to 12
  int entry;                      // a catalogue entry that shows it, or -1
  int kind;                       // the kind whose symbol it is, or -1
};

inline const std::vector<PictureFacts>& AllPictures() {
  static const std::vector<PictureFacts> all = {
      {L"SIMPLE", 16, 16, {{8, 0}, {7, 0}, {8, 15}, {7, 15}}, {{0, 8}, {15, 15}, {15, 0}}, true, 0, 0},
      {L"POTENTIO", 16, 16, {{8, 0}, {7, 0}, {8, 15}, {7, 15}, {15, 7}, {15, 8}}, {{0, 8}, {15, 15}, {15, 0}}, true, 2, -1},
      {L"THERMIS", 16, 16, {{8, 0}, {7, 0}, {8, 15}, {7, 15}}, {{0, 8}, {15, 15}, {15, 0}}, true, 4, 3},
      {L"VARISTANCE", 16, 16, {{8, 0}, {7, 0}, {8, 15}, {7, 15}}, {{0, 8}, {15, 15}, {15, 0}}, true, 5, 4},
      {L"TEMPS", 16, 16, {{8, 0}, {7, 0}, {8, 15}, {7, 15}, {8, 14}, {11, 14}, {12, 10}}, {{0, 8}, {15, 15}, {15, 0}}, true, 6, 5},
      {L"VARIABLE", 29, 29, {{15, 0}, {8, 28}, {21, 28}}, {{0, 28}, {28, 28}, {28, 0}, {14, 28}}, false, -1, 1},
      {L"POTENTIO2", 16, 32,
       {{0, 13}, {0, 22}, {0, 31}, {15, 13}, {15, 22}, {15, 31}, {0, 12}, {15, 12}, {0, 21}, {15, 30}},
       {{15, 0}, {0, 5}, {0, 17}, {15, 26}}, false, -1, 2},
  };
  return all;
}

}  // namespace pictures_expected
