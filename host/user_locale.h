// The user's number format, as the control panel sets it.
#pragma once

#include <string_view>

namespace kovrim {

// The decimal separator of the user's number format, read at each call so that a change in
// the control panel applies at once; "." when the system gives none. Up to 7 characters,
// stored in `storage`.
std::u16string_view UserDecimalSeparator(char16_t (&storage)[8]);

}  // namespace kovrim
