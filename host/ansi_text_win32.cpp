// Widening through the default code page.
#include <windows.h>

#include "host/ansi_text.h"

namespace kovrim {

std::u16string WidenFromAnsiCodePage(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // Without an output buffer the call only returns the length needed. The explicit size covers no
  // terminating null, so the length counts none; a failure returns 0.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::u16string wide(static_cast<size_t>(length), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                      length);
  return wide;
}

}  // namespace kovrim
