// The stand-in math library reads and writes its notation, whose point is always ".", the same
// whatever C locale the host process has set: under a comma locale "2.5" is still 2.5, and the
// value checking that calls it mends the same texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/plugin.h"

using namespace refhost;

namespace {

using ToFloat = long double(__stdcall*)(const wchar_t*);
using Rewrite = unsigned char(__stdcall*)(wchar_t*, int);

// C locales whose decimal point is a comma, by names this platform's C run-time accepts.
constexpr const char* kCommaLocales[] = {"German", "French_France.1252", "deu"};

bool SameValue(long double a, long double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 10) == 0;
}

class CLocale {
 public:
  explicit CLocale(const char* name) : set_(std::setlocale(LC_ALL, name) != nullptr) {}
  ~CLocale() { std::setlocale(LC_ALL, "C"); }
  bool Set() const { return set_; }

 private:
  bool set_;
};

}  // namespace

TEST(NumlibLocale, ReadingAndWritingIgnoreTheProcessLocale) {
  Plugin plugin;
  const auto toFloat = reinterpret_cast<ToFloat>(
      reinterpret_cast<void*>(GetProcAddress(plugin.MathLibrary(), "StrKyvToFloat")));
  const auto rewrite = reinterpret_cast<Rewrite>(
      reinterpret_cast<void*>(GetProcAddress(plugin.MathLibrary(), "StrToStrKyv")));
  ASSERT_TRUE(toFloat && rewrite);

  const long double nan = std::nanl("");
  const struct {
    const wchar_t* text;
    long double value;      // the nearest 80-bit value, as the compiler reads the literal
    const wchar_t* canonical;  // nullptr: not rewritten
  } cases[] = {
      {L"2.5", 2.5L, L"2.5"},
      {L"-0.125", -0.125L, L"-125m"},
      {L"0.1", 0.1L, L"100m"},
      {L" 12.75 ", 12.75L, L"12.75"},
      {L"4k7", 4700.0L, L"4.7k"},
      {L"3.3k", 3300.0L, L"3.3k"},
      {L"1.5e3", 1500.0L, L"1.5k"},
      {L"470n", 470e-9L, L"470n"},
      {L".5", 0.5L, L"500m"},
      {L"5.", 5.0L, L"5"},
      {L"2500.5", 2500.5L, L"2.5005k"},
      {L"0.000000000000000015", 1.5e-17L, L"1.5e-17"},
      {L"1234567.891e12", 1234567.891e12L, L"1.234567891e+18"},
      {L"999.9999999999999", 999.9999999999999L, L"1k"},
      {L"0", 0.0L, L"0"},
      {L"true", 1.0L, nullptr},
      {L"2,5", nan, nullptr},  // the comma is no point of the notation, in any locale
      {L"E24", nan, nullptr},
  };
  for (const char* locale : {"C", kCommaLocales[0], kCommaLocales[1], kCommaLocales[2]}) {
    SCOPED_TRACE(locale);
    const CLocale set(locale);
    ASSERT_TRUE(set.Set());
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
      EXPECT_TRUE(SameValue(toFloat(c.text), c.value)) << static_cast<double>(toFloat(c.text));
      wchar_t text[64];
      std::wcscpy(text, c.text);
      const unsigned char result = rewrite(text, 64);
      EXPECT_EQ(result, c.canonical ? 0 : 1);
      EXPECT_STREQ(text, c.canonical ? c.canonical : c.text);
    }
  }
}

TEST(NumlibLocale, ValueCheckingMendsTheSameUnderACommaLocale) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const struct {
    int32_t kind;
    const wchar_t* text;
  } cases[] = {
      {rkStandard, L"100;2.5;E12;3900;2;10;0.01;"},
      {rkVariable, L"10k;0.5;E24;33.3;true;"},
      {rkThermistor, L"1k;0.5;E24;3500.5;20;"},
      {rkTimeVariable, L"470;1;E96;50;1;5;0.5;3.5;true;"},
  };
  const auto check = [&](int32_t kind, const wchar_t* text) {
    wchar_t buffer[128];
    std::wcscpy(buffer, text);
    plugin.Api().CtlValCompo(buffer, 120, kind, 9, 0, 0, 0);
    return std::wstring(buffer);
  };
  std::vector<std::wstring> underC;
  for (const auto& c : cases) underC.push_back(check(c.kind, c.text));
  for (const char* locale : kCommaLocales) {
    SCOPED_TRACE(locale);
    const CLocale set(locale);
    ASSERT_TRUE(set.Set());
    for (size_t i = 0; i < underC.size(); ++i)
      EXPECT_EQ(check(cases[i].kind, cases[i].text), underC[i]) << cases[i].text;
  }
  EXPECT_TRUE(window.Messages().empty());
}
