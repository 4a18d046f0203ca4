// LangText over the module's string-table resource. LoadStringW with a zero buffer size hands
// out the resource text itself, so fetching a text allocates nothing.
#include <windows.h>

#include "host/compo_lock_win32.h"
#include "host/lang_text.h"
#include "host/languages.h"
#include "host/module_state.h"

namespace kovrim {

std::u16string_view LangText(uint16_t index) {
  ModuleState& state = State();
  if (!IsSupportedLanguage(state.langCode)) state.langCode = kEnglish;
  const wchar_t* text = nullptr;
  const int length = LoadStringW(ModuleInstance(), StringNumber(state.langCode, index),
                                 reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return {};
  return {reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length)};
}

}  // namespace kovrim
