// Identity: the identity strings as length-prefixed 8-bit strings, cut at each maximum.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "refhost/catalogue_text.h"
#include "refhost/plugin.h"

using namespace refhost;

namespace {

// Calls the plug-in's Identity export on canary-filled buffers, then checks both the text that
// arrived and the bytes behind it. Each test builds its buffers before the call, since the
// canaries only prove something if they were in place first. The expected strings are shared by
// the direct calls and by the reference host's reading of them.
constexpr uint8_t kCanary = 0xA5;

constexpr const char* kDescription = "Composant Resistance";
constexpr const char* kAuthor = "The Kovrim developers";
constexpr const char* kVersion = "V16.0";
constexpr const char* kAddress = "https://kovrim.invalid/";
constexpr const char* kModuleName = "Kovrim";

// A length-prefixed buffer of maximum length 255 and a few bytes beyond it, all canaries.
struct ShortBuffer {
  std::array<uint8_t, 260> bytes;
  ShortBuffer() { bytes.fill(kCanary); }
  uint8_t* Data() { return bytes.data(); }
  // Takes its length from byte 0. A buffer that was never written yields 165 canary characters
  // (0xA5), so it cannot pass for an empty text.
  std::string Text() const { return std::string(reinterpret_cast<const char*>(&bytes[1]), bytes[0]); }
  // True when every byte after the text still holds the canary.
  bool UntouchedAfterText() const {
    // Starts right behind the text: after "V" with maximum 1 it checks from index 2, so a
    // terminating zero or an uncut tail shows up. Even at length 255 it still checks the last four
    // bytes, 256 to 259.
    for (size_t i = 1u + bytes[0]; i < bytes.size(); ++i)
      if (bytes[i] != kCanary) return false;
    return true;
  }
};

}  // namespace

TEST(TextsIdentity, FullLengthStringsWithTheBytesAfterThemUntouched) {
  Plugin plugin;
  ShortBuffer description, author, version, address, module;
  plugin.Api().Identity(description.Data(), 255, author.Data(), 255, version.Data(), 255,
                        address.Data(), 255, module.Data(), 255);
  const struct {
    const ShortBuffer& buffer;
    const char* expected;
    size_t length;
  } cases[] = {
      {description, kDescription, 20}, {author, kAuthor, 21}, {version, kVersion, 5},
      {address, kAddress, 23},         {module, kModuleName, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.buffer.bytes[0], c.length) << c.expected;
    EXPECT_EQ(c.buffer.Text(), c.expected);
    EXPECT_TRUE(c.buffer.UntouchedAfterText()) << c.expected;
  }
}

TEST(TextsIdentity, OnlyTheLowEightBitsOfTheMaximumCount) {
  Plugin plugin;
  // 256 has low byte 0 and gives an empty text, 0x103 gives 3 characters and 0xFFFFFF02 gives 2.
  // Maxima 5 and 6 sit at and just above the full length.
  const struct {
    uint32_t maxLength;
    const char* expected;
  } cases[] = {
      {3, "V16"},   {1, "V"},         {0, ""},         {5, "V16.0"}, {6, "V16.0"},
      {255, "V16.0"}, {256, ""},      {0x103, "V16"},  {0xFFFFFF02u, "V1"},
  };
  for (const auto& c : cases) {
    // Fresh buffers for each case, so that no text from the previous maximum is left behind.
    ShortBuffer description, author, version, address, module;
    plugin.Api().Identity(description.Data(), 255, author.Data(), 255, version.Data(), c.maxLength,
                          address.Data(), 255, module.Data(), 255);
    EXPECT_EQ(version.Text(), c.expected) << "maximum " << c.maxLength;
    EXPECT_TRUE(version.UntouchedAfterText()) << "maximum " << c.maxLength;
    EXPECT_EQ(description.Text(), kDescription);
    EXPECT_EQ(module.Text(), kModuleName);
  }
}

TEST(TextsIdentity, EachBufferTakesItsOwnMaximum) {
  Plugin plugin;
  ShortBuffer description, author, version, address, module;
  // Five different maxima, so a maximum applied to the wrong buffer changes a text.
  plugin.Api().Identity(description.Data(), 4, author.Data(), 3, version.Data(), 2,
                        address.Data(), 1, module.Data(), 0);
  EXPECT_EQ(description.Text(), "Comp");
  EXPECT_EQ(author.Text(), "The");
  EXPECT_EQ(version.Text(), "V1");
  EXPECT_EQ(address.Text(), "h");
  EXPECT_EQ(module.bytes[0], 0);
  for (const ShortBuffer* b : {&description, &author, &version, &address, &module})
    EXPECT_TRUE(b->UntouchedAfterText());
}

TEST(TextsIdentity, ReferenceHostReadsTheSameStrings) {
  Plugin plugin;
  const IdentityTexts identity = IdentityOf(plugin);
  EXPECT_EQ(identity.description, kDescription);
  EXPECT_EQ(identity.author, kAuthor);
  EXPECT_EQ(identity.version, kVersion);
  EXPECT_EQ(identity.webAddress, kAddress);
  EXPECT_EQ(identity.moduleName, kModuleName);
}

