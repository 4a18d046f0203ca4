// Exports of the host binding: PElectro, and the identity and documentation exports
// RInCompo, GetTypOp, Identity, GetCompo and PrintCompo.
#include <windows.h>

#include <string>

#include "host/ansi_text.h"
#include "host/bounded_text.h"
#include "host/documentation_lines.h"
#include "host/error_texts.h"
#include "host/export_shell_win32.h"
#include "host/identity.h"
#include "host/lang_text.h"
#include "host/languages.h"
#include "host/module_list.h"
#include "host/module_state.h"
#include "host/report.h"
#include "kovrim.h"

using namespace kovrim;

extern "C" void __stdcall PElectro(void* AppHandle, void* HostWindow, uint32_t Lang,
                                   TModuleEntry** Modules, uint32_t /*Unused5*/) {
  Locked([&] {
    const ModuleScan scan = ScanModules(HostArray<const TModuleEntry>::ByReference(Modules));
    if (scan.zeroHandle) {
      // Reported to this call's window; nothing is stored.
      ReportHostError(reinterpret_cast<uintptr_t>(HostWindow), errors::kHandleZero);
      return;
    }
    ModuleState& state = State();
    if (scan.found) state.mathLib = scan.handle;
    state.appHandle = reinterpret_cast<uintptr_t>(AppHandle);
    state.hostWnd = reinterpret_cast<uintptr_t>(HostWindow);
    SetLanguage(Lang);
  });
}

// Two constants the host asks for; the module gives them no other meaning.
extern "C" int32_t __stdcall RInCompo(uint32_t, uint32_t, uint32_t, uint32_t) { return 5; }

extern "C" uint16_t __stdcall GetTypOp() { return 2; }

extern "C" void __stdcall Identity(uint8_t* DescriptionBuf, uint32_t DescriptionMax,
                                   uint8_t* AuthorBuf, uint32_t AuthorMax, uint8_t* VersionBuf,
                                   uint32_t VersionMax, uint8_t* AddressBuf, uint32_t AddressMax,
                                   uint8_t* ModuleBuf, uint32_t ModuleMax) {
  Unlocked([&] {
    WriteShortString(DescriptionBuf, DescriptionMax, kIdentity.description);
    WriteShortString(AuthorBuf, AuthorMax, kIdentity.author);
    WriteShortString(VersionBuf, VersionMax, kIdentity.version);
    WriteShortString(AddressBuf, AddressMax, kIdentity.webAddress);
    WriteShortString(ModuleBuf, ModuleMax, kIdentity.moduleName);
  });
}

namespace {
// GetCompo's body, under CompoLock: stores the language and fetches the catalogue text.
std::u16string_view CatalogueTextLocked(uint32_t lang) {
  SetLanguage(lang);
  return LangText(text::kCatalogue);
}
// The identity line, widened once under CompoLock (the system's default code page does not
// change while the module is loaded) and never changed after: the one block the module keeps,
// taken by the first call that needs it.
std::u16string g_identityLine;
std::u16string_view IdentityLineLocked() {
  if (g_identityLine.empty())
    g_identityLine = WidenFromAnsiCodePage(JoinIdentityLine(IdentityLinePieces()).View());
  return g_identityLine;
}
}  // namespace

extern "C" void __stdcall GetCompo(wchar_t* Dest, int32_t MaxLen, uint32_t Lang,
                                   uint32_t /*Unused4*/) {
  Locked([&] {
    const std::u16string_view catalogue = CatalogueTextLocked(Lang);
    KOVRIM_PASS_ON(RequireAtLeast(MaxLen, 1));
    BoundedText(AsUtf16(Dest), MaxLen).Append(catalogue);
    return kAccepted;
  });
}

// Holds CompoLock only for its fetch of the catalogue text: the language, the string table
// and the identity line are used only there, as GetCompo uses them.
extern "C" uint8_t __stdcall PrintCompo(uint32_t /*Unused1*/, wchar_t* Dest, int32_t MaxLen,
                                        int32_t Line, uint32_t Lang, uint32_t /*Unused6*/,
                                        TExtended* LineValueA, TExtended* LineValueB,
                                        uint8_t* EndFlag, uint32_t /*Unused10*/) {
  // What GetCompo with a limit of 300000 would write; the text stays in the module's
  // resources and the identity line never changes, so the views outlive the lock.
  std::u16string_view catalogue;
  std::u16string_view identityLine;
  return LockedOnlyFor(
      [&] {
        catalogue = CatalogueTextLocked(Lang).substr(0, kCatalogueFetchLimit - 1);
        identityLine = IdentityLineLocked();
      },
      [&]() -> Refusable<uint8_t> {
        KOVRIM_PASS_ON(PrintDocumentationLine(catalogue, MaxLen, Line, identityLine,
                                              {AsUtf16(Dest), LineValueA, LineValueB, EndFlag}));
        return uint8_t{0};
      });
}
