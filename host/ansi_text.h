// 8-bit texts of the module widened to UTF-16 through the system's default (ANSI) code page,
// as the host itself would read them.
#pragma once

#include <string>
#include <string_view>

namespace kovrim {

std::u16string WidenFromAnsiCodePage(std::string_view text);

}  // namespace kovrim
