// Exports of the pictures and symbols: ImagCompo, DonneCompo, SupImage, PointCompo.
// The bitmaps are the module's own resources; every call loads a new bitmap object, which
// then belongs to the caller until it comes back through SupImage.
#include <windows.h>

#include "kinds/kind_table.h"
#include "catalogue/symbol.h"
#include "host/export_shell_win32.h"
#include "kovrim.h"

using namespace kovrim;

namespace {

// The bitmap resource of that name, at its own size with default colour handling; 0 when it
// cannot be loaded.
HANDLE LoadPicture(const char16_t* name) {
  return LoadImageW(ModuleInstance(), reinterpret_cast<const wchar_t*>(name), IMAGE_BITMAP, 0, 0, 0);
}

}  // namespace

extern "C" void __stdcall ImagCompo(int32_t Entry, void** Bitmap, uint32_t /*Unused3*/) {
  Unlocked([&] {
    if (const char16_t* name = CataloguePicture(Entry)) *Bitmap = LoadPicture(name);
  });
}

extern "C" void __stdcall DonneCompo(void** Bitmap, TCompoRec* Compo, uint32_t WithPoints) {
  Locked([&] {
    if (const char16_t* name = KindRowFor(Compo->Kind).symbolPicture) *Bitmap = LoadPicture(name);
    if (static_cast<uint8_t>(WithPoints) != 0) WriteSymbol(*Compo);  // a boolean in the low byte
  });
}

extern "C" void __stdcall SupImage(void** Bitmap) {
  Locked([&] {
    DeleteObject(static_cast<HGDIOBJ>(*Bitmap));  // the outcome is not looked at
    *Bitmap = nullptr;
  });
}

extern "C" void __stdcall PointCompo(TCompoRec* Compo) {
  Unlocked([&] { WriteSymbol(*Compo); });
}
