// InitParCompo's order without the Win32 frame: LangCode only after the errors, the caller's
// reference count held for the call, and the text each conversion is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "elements/init_par_compo.h"
#include "host/refusal.h"

using namespace kovrim;

namespace {

std::vector<std::u16string> g_reports;
std::vector<std::u16string> g_converted;
const int32_t* g_watchedRefCount = nullptr;
std::vector<int32_t> g_refCountsSeen;

void RecordReport(std::u16string_view text) {
  g_reports.emplace_back(text);
  if (g_watchedRefCount) g_refCountsSeen.push_back(*g_watchedRefCount);
}

// Reads digits only; records the text it was handed and the watched reference count (which the
// report above records too).
long double KOVRIM_STDCALL FakeConvert(const char16_t* text) {
  g_converted.emplace_back(text);
  if (g_watchedRefCount) g_refCountsSeen.push_back(*g_watchedRefCount);
  long double value = 0;
  if (!*text) return std::numeric_limits<long double>::quiet_NaN();
  for (const char16_t* p = text; *p; ++p) {
    if (*p < u'0' || *p > u'9') return std::numeric_limits<long double>::quiet_NaN();
    value = value * 10 + (*p - u'0');
  }
  return value;
}

// Storage laid out as host arrays: reference count, count, elements.
template <class T>
struct Array {
  std::vector<uint8_t> bytes;
  T* first;
  explicit Array(int32_t count, int32_t refCount = 1)
      : bytes(8 + sizeof(T) * static_cast<size_t>(count), 0) {
    const int32_t header[2] = {refCount, count};
    std::memcpy(bytes.data(), header, sizeof header);
    first = reinterpret_cast<T*>(bytes.data() + 8);
  }
  int32_t RefCount() const {
    int32_t r;
    std::memcpy(&r, bytes.data(), 4);
    return r;
  }
};

struct Harness {
  Array<TCompoRec> compos{1};
  Array<TElemRec> elems{4};
  uint16_t slot = 0;
  uint16_t counter = 0;
  uint16_t langCode = 7;
  InitParArgs Args(double* values, bool given) {
    return InitParArgs{0, &slot, &compos.first, &elems.first, &counter, 12, values, given};
  }
  InitParHost Host(StrKyvToFloatFn convert) { return InitParHost{convert, &RecordReport, &langCode}; }
};

// RunInitParCompo's result; a refusal's code goes to `refusal` (0 when none).
uint8_t Init(const InitParArgs& args, const InitParHost& host, uint32_t* refusal = nullptr) {
  uint8_t result = 0xEE;
  const Refusal r = RunInitParCompo(args, host, result);
  if (refusal) *refusal = r.code;
  return result;
}

void Reset() {
  g_reports.clear();
  g_converted.clear();
  g_watchedRefCount = nullptr;
  g_refCountsSeen.clear();
}

}  // namespace

TEST(ElementsInit, LanguageIsStoredOnlyAfterTheErrors) {
  Reset();
  Harness s;
  Array<double> values(8, 3);
  EXPECT_EQ(Init(s.Args(values.first, true), s.Host(nullptr)), 0);
  EXPECT_EQ(s.langCode, 7);
  EXPECT_EQ(Init(s.Args(nullptr, true), s.Host(&FakeConvert)), 0);
  EXPECT_EQ(s.langCode, 7);
  EXPECT_EQ(g_reports, (std::vector<std::u16string>{u"0101;Kovrim.dll; StrKyvToFloat=nil, error = 5",
                                                   u"0101;Kovrim.dll; Assign TVal, error = 6"}));
  EXPECT_TRUE(g_converted.empty());
  EXPECT_EQ(values.RefCount(), 3);
  EXPECT_EQ(Init(s.Args(values.first, true), s.Host(&FakeConvert)), 1);
  EXPECT_EQ(s.langCode, 12);
  EXPECT_TRUE(g_converted.empty());  // the caller's values: no text read
}

TEST(ElementsInit, CallersReferenceIsHeldForTheCallOnlyWhenGivenAndGivenBackOnARefusal) {
  Reset();
  Harness s;
  Array<double> values(2, 5);  // too short for a standard resistor
  g_watchedRefCount = &reinterpret_cast<const int32_t*>(values.bytes.data())[0];
  // Decoding from the texts: the array that is not given is not touched.
  EXPECT_EQ(Init(s.Args(values.first, false), s.Host(&FakeConvert)), 1);
  ASSERT_EQ(g_refCountsSeen.size(), 20u);
  for (int32_t seen : g_refCountsSeen) EXPECT_EQ(seen, 5);
  EXPECT_EQ(values.RefCount(), 5);
  // Given: the report of a missing conversion sees the raised count.
  g_refCountsSeen.clear();
  EXPECT_EQ(Init(s.Args(values.first, true), s.Host(nullptr)), 0);
  EXPECT_EQ(g_refCountsSeen, std::vector<int32_t>{6});
  EXPECT_EQ(values.RefCount(), 5);
  uint32_t refusal = 0;
  Init(s.Args(values.first, true), s.Host(&FakeConvert), &refusal);
  EXPECT_EQ(refusal, KOVRIM_E_RANGE);
  EXPECT_EQ(values.RefCount(), 5);
  // A constant array (count -1) is never raised or lowered.
  Array<double> constant(8, -1);
  g_watchedRefCount = &reinterpret_cast<const int32_t*>(constant.bytes.data())[0];
  g_refCountsSeen.clear();
  EXPECT_EQ(Init(s.Args(constant.first, true), s.Host(nullptr)), 0);
  EXPECT_EQ(g_refCountsSeen, std::vector<int32_t>{-1});
  EXPECT_EQ(Init(s.Args(constant.first, true), s.Host(&FakeConvert)), 1);
  EXPECT_EQ(constant.RefCount(), -1);
}

TEST(ElementsInit, EachFieldIsHandedAsACopyOfAtMostSixteenCharacters) {
  Reset();
  Harness s;
  TCompoRec& instance = *s.compos.first;
  const char16_t full[] = u"1234567890123456";
  std::memcpy(instance.ParText[19], full, 32);  // no null in the last field
  std::memcpy(instance.ParText[3], full, 32);
  instance.ParText[4][0] = u'7';
  instance.ParText[4][1] = 0;
  EXPECT_EQ(Init(s.Args(nullptr, false), s.Host(&FakeConvert)), 1);
  ASSERT_EQ(g_converted.size(), 20u);
  EXPECT_EQ(g_converted[3], full);
  EXPECT_EQ(g_converted[4], u"7");
  EXPECT_EQ(g_converted[19], full);
  EXPECT_EQ(g_converted[0], u"");
  // Standard resistor: field 3 (entry 4) is ParVal[2], field 4 is ParVal[3].
  EXPECT_EQ(s.elems.first[0].ParVal[2], 1234567890123456.0);
  EXPECT_EQ(s.elems.first[0].ParVal[3], 7.0);
  EXPECT_EQ(s.elems.first[0].ParVal[0], 0.0);  // the empty text has no value
}
