// Splitting and writing back the values text.
#include "checking/values_text.h"

#include <algorithm>
#include <cstring>

#include "host/bounded_text.h"

namespace kovrim {

ValuesFields SplitValuesText(const char16_t* text, int32_t maxLen, int wanted) {
  const int32_t length = maxLen > 0 ? BoundedLength(text, maxLen) : 0;
  wanted = std::min(wanted, kMaxSlotCount);
  ValuesFields fields;
  fields.text = {text, static_cast<size_t>(length)};
  int32_t start = 0;
  int32_t i = 0;
  for (; i < length && fields.count < wanted; ++i) {
    if (text[i] != u';') continue;
    fields.slots[fields.count++] = {text + start, static_cast<size_t>(i - start)};
    start = i + 1;
  }
  int32_t lastSemicolon = length - 1;
  while (lastSemicolon >= start && text[lastSemicolon] != u';') --lastSemicolon;
  if (lastSemicolon >= start) fields.rest = {text + start, static_cast<size_t>(lastSemicolon + 1 - start)};
  return fields;
}

namespace {

// One piece of the text to write: where it goes, how much of it, and where it comes from.
struct Piece {
  int32_t at;
  int32_t length;
  const char16_t* from;
};

// The pieces in text order under the MaxLen rule, at most kMaxSlotCount fields with their ";"
// and the rest.
class Layout {
 public:
  explicit Layout(int32_t maxLen) : limit_(maxLen - 1), maxLen_(maxLen) {}

  void Add(std::u16string_view piece) {
    const int32_t room = std::max(0, limit_ - length_);
    const int32_t count = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(room), piece.size()));
    if (count > 0) pieces_[count_++] = {length_, count, piece.data()};
    length_ += count;
  }
  void EndFirstField() { limit_ = maxLen_; }

  int32_t Length() const { return length_; }
  int Count() const { return count_; }
  const Piece& operator[](int i) const { return pieces_[i]; }

 private:
  Piece pieces_[2 * kMaxSlotCount + 1];
  int count_ = 0;
  int32_t length_ = 0;
  int32_t limit_;
  int32_t maxLen_;
};

}  // namespace

void WriteValuesText(char16_t* text, int32_t maxLen, const ValuesFields& fields) {
  static constexpr char16_t kSemicolon[] = u";";
  Layout layout(maxLen);
  for (int i = 0; i < fields.count; ++i) {
    layout.Add(fields.slots[i]);
    layout.Add(kSemicolon);
    if (i == 0) layout.EndFirstField();
  }
  layout.Add(fields.rest);

  // Pieces taken from the host's text move within it; each is read before anything lands on
  // it. Pieces that move left (or stay) go first, from the front: each lands at or before
  // where it was, so nothing that is still to be read lies under it. Those that move right go
  // next, from the back, for the same reason. Pieces from elsewhere (mended fields) come last.
  const auto fromText = [&](const Piece& p) {
    return !fields.text.empty() && p.from >= fields.text.data() &&
           p.from < fields.text.data() + fields.text.size();
  };
  const auto move = [&](const Piece& p) {
    std::memmove(text + p.at, p.from, sizeof(char16_t) * static_cast<size_t>(p.length));
  };
  for (int i = 0; i < layout.Count(); ++i)
    if (fromText(layout[i]) && text + layout[i].at <= layout[i].from) move(layout[i]);
  for (int i = layout.Count() - 1; i >= 0; --i)
    if (fromText(layout[i]) && text + layout[i].at > layout[i].from) move(layout[i]);
  for (int i = 0; i < layout.Count(); ++i)
    if (!fromText(layout[i])) move(layout[i]);
  text[layout.Length()] = u'\0';
}

}  // namespace kovrim
