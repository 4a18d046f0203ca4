// Appending a destruction message to the host's buffer within MsgMax, including buffers
// whose text has no null within MsgMax: nothing may be read or written past them (the
// native build runs this under AddressSanitizer).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "simulation/destruction_message.h"

using namespace kovrim::sim;

namespace {

TCompoRec Instance(const char16_t* name, uint16_t number) {
  TCompoRec c;
  std::memset(&c, 0x5A, sizeof c);
  size_t i = 0;
  for (; i < 10 && name[i]; ++i) c.Name[i] = name[i];
  if (i < 10) c.Name[i] = 0;
  c.Number = number;
  return c;
}

const MessagePieces kEnglish{u"Resistor ", u" was destroyed (P) ", u"."};
const std::u16string kRes1 = u"Resistor Res1 was destroyed (P) 1.50e0;";

TEST(SimulationMessageBuffer, AppendsWithinMsgMax) {
  const struct Case {
    std::u16string existing;
    int32_t msgMax;
    std::u16string result;
  } cases[] = {
      {u"", 100, kRes1},
      {u"A;", 100, u"A;" + kRes1},
      {u"A;", 2 + 10, u"A;" + kRes1.substr(0, 10)},
      {u"A;", 2, u"A;"},
      {u"A;", 1, u"A;"},
      {u"", 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msgMax);
    std::u16string buffer(200, u'#');
    std::copy(c.existing.begin(), c.existing.end(), buffer.begin());
    buffer[c.existing.size()] = u'\0';
    AppendDestructionMessage(&buffer[0], c.msgMax, Instance(u"Res", 1), 1.5L, kEnglish);
    EXPECT_EQ(std::u16string(buffer.c_str()), c.result);
    for (size_t i = c.result.size() + 1; i < buffer.size(); ++i) {
      if (i == c.existing.size()) continue;  // the old null, taken by the message
      ASSERT_EQ(buffer[i], u'#') << i;
    }
  }
}

TEST(SimulationMessageBuffer, NoNullWithinMsgMaxIsAFullBuffer) {
  // Exactly msgMax units and no null: the length scan must stop at msgMax.
  for (int32_t msgMax : {1, 7, 64}) {
    std::unique_ptr<char16_t[]> buffer(new char16_t[msgMax]);
    for (int32_t i = 0; i < msgMax; ++i) buffer[i] = u'x';
    AppendDestructionMessage(buffer.get(), msgMax, Instance(u"Res", 1), 1.5L, kEnglish);
    for (int32_t i = 0; i < msgMax; ++i) ASSERT_EQ(buffer[i], u'x');
  }
}

TEST(SimulationMessageBuffer, FillingToMsgMaxWritesTheNullAtMsgMax) {
  // The buffer holds msgMax + 1 units; the last one takes the null.
  const int32_t msgMax = 12;
  std::unique_ptr<char16_t[]> buffer(new char16_t[msgMax + 1]);
  buffer[0] = u'\0';
  AppendDestructionMessage(buffer.get(), msgMax, Instance(u"Res", 1), 1.5L, kEnglish);
  EXPECT_EQ(std::u16string(buffer.get(), msgMax), kRes1.substr(0, msgMax));
  EXPECT_EQ(buffer[msgMax], u'\0');
}

TEST(SimulationMessageBuffer, InstanceNameWithoutNullIsTenCharacters) {
  std::u16string buffer(100, u'\0');
  AppendDestructionMessage(&buffer[0], 99, Instance(u"0123456789", 65535), 0.0123L,
                           {u"<", u">", u","});
  EXPECT_EQ(std::u16string(buffer.c_str()), u"<012345678965535>1,23e-2;");
}

}  // namespace
