// Writing texts into buffers of a fixed size: pieces appended as far as a limit allows, the
// text always ending with a null.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace kovrim {

// Appends pieces to the text in `dest` while it stays within `limit` characters, and writes
// the null after each. The buffer holds `limit` + 1 units; `length` characters are already
// there (a message appended to the host's earlier ones).
class CappedText {
 public:
  CappedText(char16_t* dest, int32_t limit, int32_t length = 0)
      : dest_(dest), limit_(limit), length_(length) {}

  void Append(std::u16string_view piece) {
    const int64_t room = std::max<int64_t>(0, int64_t{limit_} - length_);
    const int64_t count = std::min<int64_t>(room, static_cast<int64_t>(piece.size()));
    std::copy_n(piece.data(), count, dest_ + length_);
    length_ += static_cast<int32_t>(count);
    dest_[length_] = u'\0';
  }
  void Append(char16_t c) { Append(std::u16string_view(&c, 1)); }
  void AppendAscii(const char* text) {
    for (; *text != '\0'; ++text) Append(static_cast<char16_t>(*text));
  }

  // A later piece may use more room than the first (the MaxLen rule below).
  void SetLimit(int32_t limit) { limit_ = limit; }
  int32_t Length() const { return length_; }

 private:
  char16_t* dest_;
  int32_t limit_;
  int32_t length_;
};

// A text in a host buffer under the MaxLen rule: the first piece is copied with at most
// MaxLen - 1 characters, each further piece is appended as far as the whole stays within
// MaxLen characters. The buffer holds MaxLen + 1 units.
class BoundedText {
 public:
  // `maxLen` must be at least 1; callers refuse smaller values before writing anything.
  BoundedText(char16_t* dest, int32_t maxLen) : text_(dest, maxLen - 1), maxLen_(maxLen) {}

  void Append(std::u16string_view piece) {
    text_.Append(piece);
    text_.SetLimit(maxLen_);
  }

  int32_t Length() const { return text_.Length(); }

 private:
  CappedText text_;
  int32_t maxLen_;
};

// Length of a null-terminated text, scanning at most `limit` units.
inline int32_t BoundedLength(const char16_t* text, int32_t limit) {
  int32_t n = 0;
  while (n < limit && text[n] != u'\0') ++n;
  return n;
}

}  // namespace kovrim
