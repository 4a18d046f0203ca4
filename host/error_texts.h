// The texts of the numbered errors reported to the host window. Every text has the shape
// "0101;", the module file name, "; ", a short detail, ", error = " and the code.
#pragma once

#include <string_view>

namespace kovrim::errors {

inline constexpr std::u16string_view kHandleZero = u"0101;Kovrim.dll; Handle=0, error = 1";
inline constexpr std::u16string_view kVisualNoStrKyvToFloat =
    u"0101;Kovrim.dll; StrKyvToFloat=nil, error = 2";
inline constexpr std::u16string_view kInitNoStrKyvToFloat =
    u"0101;Kovrim.dll; StrKyvToFloat=nil, error = 5";
inline constexpr std::u16string_view kInitNoValues = u"0101;Kovrim.dll; Assign TVal, error = 6";
inline constexpr std::u16string_view kCheckNoStrKyvToFloat =
    u"0101;Kovrim.dll; StrKyvToFloat=nil, error = 7";
inline constexpr std::u16string_view kCheckNoStrToStrKyv =
    u"0101;Kovrim.dll; StrToStrKyv=nil, error = 8";
inline constexpr std::u16string_view kCurrentElse = u"0101;Kovrim.dll; Else, error = 10";
inline constexpr std::u16string_view kStepElse = u"0101;Kovrim.dll; Else, error = 11";

}  // namespace kovrim::errors
