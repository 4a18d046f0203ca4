// LangText over the module's string-table resource. LoadStringW with a zero buffer size hands
// out the resource text itself, which stays valid while the module is loaded; each text is
// looked up once and remembered, since a descriptor alone takes some twenty texts per call.
#include <windows.h>

#include "host/compo_lock_win32.h"
#include "host/lang_text.h"
#include "host/languages.h"
#include "host/module_state.h"

namespace kovrim {

namespace {

constexpr int kLanguageCount = sizeof kSupportedLanguages / sizeof kSupportedLanguages[0];
constexpr uint16_t kCachedIndexes = text::kDestroyedAfter + 1;

struct CachedText {
  const char16_t* text = nullptr;
  uint32_t length = 0;
  bool loaded = false;
};

// Written and read only under CompoLock, like LangCode.
CachedText g_cache[kLanguageCount][kCachedIndexes];

std::u16string_view Load(uint16_t lang, uint16_t index) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(ModuleInstance(), StringNumber(lang, index),
                                 reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return {};
  return {reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length)};
}

constexpr int LanguageSlot(uint16_t lang) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kSupportedLanguages[i] == lang) return i;
  return -1;
}

// The slot of the language last looked up (a descriptor asks for some twenty texts in a
// row); under CompoLock too.
uint16_t g_lastLang = kEnglish;
int g_lastSlot = LanguageSlot(kEnglish);

}  // namespace

std::u16string_view LangText(uint16_t index) {
  ModuleState& state = State();
  if (state.langCode != g_lastLang) {
    int slot = LanguageSlot(state.langCode);
    if (slot < 0) {
      state.langCode = kEnglish;
      slot = LanguageSlot(kEnglish);
    }
    g_lastLang = state.langCode;
    g_lastSlot = slot;
  }
  const int slot = g_lastSlot;
  if (index >= kCachedIndexes) return Load(state.langCode, index);
  CachedText& cached = g_cache[slot][index];
  if (!cached.loaded) {
    const std::u16string_view text = Load(state.langCode, index);
    cached.text = text.data();
    cached.length = static_cast<uint32_t>(text.size());
    cached.loaded = true;
  }
  return {cached.text, cached.length};
}

}  // namespace kovrim
