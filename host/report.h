// ReportHostError: hands one error text to a host window by three synchronous messages.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovrim {

// To `window` (HostWnd, or the HostWindow argument inside PElectro). When the host answers
// the buffer request with no buffer, nothing is copied and no further message is sent.
void ReportHostError(uintptr_t window, std::u16string_view text);

// The same, to HostWnd.
void ReportHostError(std::u16string_view text);

}  // namespace kovrim
