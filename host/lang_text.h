// LangText: the text of an index in the current language (string number LangCode x 1000 +
// index). An unsupported LangCode is replaced by 9 (English) and stored back. The caller
// holds CompoLock. The view points into the module's read-only resources.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovrim {

std::u16string_view LangText(uint16_t index);

// The same lookup as a plain function pointer, for the Win32-free builders.
using TextLookup = std::u16string_view (*)(uint16_t index);

}  // namespace kovrim
