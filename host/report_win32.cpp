// Error reports: 1029 asks the host for a text buffer, 1028 and 1030 hand it over.
#include <windows.h>

#include <algorithm>

#include "host/module_state.h"
#include "host/report.h"
#include "kovrim.h"

namespace kovrim {

void ReportHostError(uintptr_t window, std::u16string_view text) {
  const HWND target = reinterpret_cast<HWND>(window);
  const LRESULT buffer = SendMessageW(target, KOVRIM_MSG_BUFFER, 10000, 0);
  if (buffer == 0) return;  // no buffer to write into: writing through 0 would crash the host
  char16_t* dest = reinterpret_cast<char16_t*>(buffer);
  std::copy(text.begin(), text.end(), dest);
  dest[text.size()] = u'\0';
  SendMessageW(target, KOVRIM_MSG_SHOW, static_cast<WPARAM>(buffer), 0);
  SendMessageW(target, KOVRIM_MSG_DONE, static_cast<WPARAM>(buffer), 0);
}

void ReportHostError(std::u16string_view text) { ReportHostError(State().hostWnd, text); }

}  // namespace kovrim
