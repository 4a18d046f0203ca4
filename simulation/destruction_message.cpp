// Building the destruction message straight into the host's buffer, piece by piece.
#include "simulation/destruction_message.h"

#include <cstring>

#include "host/bounded_text.h"
#include "simulation/power_text.h"

namespace kovrim::sim {

namespace {

// The returned view points into the caller's array, so that array must live until the text has
// been appended. A name that fills all ten characters has no null, which is why the scan is
// bounded.
std::u16string_view InstancePrefix(const TCompoRec& compo, char16_t (&name)[10]) {
  std::memcpy(name, compo.Name, sizeof name);  // the record is packed: copy, then read
  size_t length = 0;
  while (length < 10 && name[length] != u'\0') ++length;
  return {name, length};
}

// Digits are written from the end of the array backwards, so 407 fills places 4, 3 and 2 and the
// view starts at 2 with length 3. Five places hold the largest value, 65535.
std::u16string_view Decimal(uint16_t number, char16_t (&digits)[5]) {
  size_t start = 5;
  // The test comes last so that 0 still yields one digit.
  do {
    digits[--start] = static_cast<char16_t>(u'0' + number % 10);
    number /= 10;
  } while (number != 0);
  return {digits + start, 5 - start};
}

}  // namespace

void AppendDestructionMessage(char16_t* buffer, int32_t msgMax, const TCompoRec& compo,
                              long double power, const MessagePieces& pieces) {
  const int32_t length = BoundedLength(buffer, msgMax);
  // A full buffer returns here, before the power is formatted.
  if (msgMax <= length) return;

  char16_t name[10];
  char16_t digits[5];
  uint16_t number;
  std::memcpy(&number, &compo.Number, sizeof number);
  const PowerText powerText = FormatPower(power, pieces.separator);

  // Writing starts behind the existing text, and the order of the calls below is the order of the
  // message.
  CappedText out(buffer, msgMax, length);
  out.Append(pieces.before);
  out.Append(InstancePrefix(compo, name));
  out.Append(Decimal(number, digits));
  out.Append(pieces.after);
  out.Append(powerText.View());
  out.Append(u";");
}

}  // namespace kovrim::sim
