// Writing a text into a host buffer under the MaxLen rule: the first piece is copied with at
// most MaxLen - 1 characters, each further piece is appended as far as the whole stays within
// MaxLen characters, and the text always ends with a null. The buffer holds MaxLen + 1 units.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace kovrim {

class BoundedText {
 public:
  // `maxLen` must be at least 1; callers refuse smaller values before writing anything.
  BoundedText(char16_t* dest, int32_t maxLen) : dest_(dest), maxLen_(maxLen) {}

  void Append(std::u16string_view piece) {
    const int64_t limit = first_ ? int64_t{maxLen_} - 1 : int64_t{maxLen_};
    first_ = false;
    const int64_t room = std::max<int64_t>(0, limit - length_);
    const int64_t count = std::min<int64_t>(room, static_cast<int64_t>(piece.size()));
    std::copy_n(piece.data(), count, dest_ + length_);
    length_ += static_cast<int32_t>(count);
    dest_[length_] = u'\0';
  }

  int32_t Length() const { return length_; }

 private:
  char16_t* dest_;
  int32_t maxLen_;
  int32_t length_ = 0;
  bool first_ = true;
};

// Length of a null-terminated text, scanning at most `limit` units.
inline int32_t BoundedLength(const char16_t* text, int32_t limit) {
  int32_t n = 0;
  while (n < limit && text[n] != u'\0') ++n;
  return n;
}

}  // namespace kovrim
