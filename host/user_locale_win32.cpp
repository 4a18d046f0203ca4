// The user's number format through the system's locale information.
#include "host/user_locale.h"

#include <windows.h>

namespace kovrim {

std::u16string_view UserDecimalSeparator(char16_t (&storage)[8]) {
  wchar_t text[8] = {};
  const int written = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8);
  if (written <= 1) {
    storage[0] = u'.';
    return {storage, 1};
  }
  size_t length = 0;
  for (; length < 7 && text[length] != L'\0'; ++length) storage[length] = static_cast<char16_t>(text[length]);
  return {storage, length};
}

}  // namespace kovrim
