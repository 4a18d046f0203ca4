// Names the user types (kinds, languages) compared as the platform folds case, for every
// script: ESPAÑOL, русский and Standard match Español, Русский and standard.
#pragma once

#include <string>

namespace kovhost {

// The text in the platform's lower case (LCMapStringEx, invariant locale, linguistic casing).
std::string FoldCase(const std::string& utf8);
bool SameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace kovhost
