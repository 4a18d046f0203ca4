// Parameter decoding and element emission with random instances, values, slots, counters and
// array sizes. Properties: the call returns 1, returns 0 with error 6, or is refused with a
// range or overflow error; nothing outside the instance's element slots is written, nor the
// host's bytes inside them; the instances and the caller's values stay as they were, its
// reference count included; the slot variable changes only on success, to the last slot.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "elements/init_par_compo.h"
#include "fuzz/fuzz_text.h"
#include "host/refusal.h"
#include "numlib/notation.h"

namespace {

constexpr uint8_t kCanary = 0xA5;

long double ToFloat(const char16_t* text) { return numlib::ReadNotation(text); }

int reports = 0;
void Report(std::u16string_view) { ++reports; }

// A host array: reference count, count, then the elements, allocated to the byte so that the
// sanitizer sees any access past it.
template <class T>
struct Array {
  std::vector<uint8_t> bytes;
  T* first = nullptr;
  explicit Array(int32_t count, uint8_t fill = kCanary)
      : bytes(8 + sizeof(T) * size_t(count), fill) {
    const int32_t header[2] = {1, count};
    std::memcpy(bytes.data(), header, 8);
    if (count > 0) first = reinterpret_cast<T*>(bytes.data() + 8);
  }
  int32_t RefCount() const {
    int32_t r;
    std::memcpy(&r, bytes.data(), 4);
    return r;
  }
};

// Elements an instance of value-kind k occupies: 1, a chain of 2, or two chains of 4.
int ElementsOf(double kind) { return kind == 1.0 ? 2 : kind == 2.0 ? 4 : 1; }

// Entries of the values array that kind k reads.
int EntriesOf(double kind) {
  if (kind == 0.0) return 8;
  if (kind == 1.0 || kind == 2.0 || kind == 3.0) return 6;
  if (kind == 4.0) return 4;
  if (kind == 5.0) return 10;
  return 1;
}

bool HostBytesIntact(const TElemRec& e) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&e);
  for (int i : {20, 21, 22, 23, 31, 32, 33, 34, 35, 43})
    if (b[i] != kCanary) return false;
  for (int i = 48; i < 72; ++i)
    if (b[i] != kCanary) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const int32_t instances = data.ConsumeIntegralInRange<int32_t>(0, 3);
  const int32_t elements = data.ConsumeIntegralInRange<int32_t>(0, 8);
  const uint16_t index = data.ConsumeIntegralInRange<uint16_t>(0, 4);
  uint16_t slot = data.ConsumeIntegralInRange<uint16_t>(0, 9);
  uint16_t counter = data.ConsumeBool() ? data.ConsumeIntegral<uint16_t>()
                                        : data.ConsumeIntegralInRange<uint16_t>(65530, 65535);
  const bool given = data.ConsumeBool();

  Array<TCompoRec> compos(instances);
  for (int32_t i = 0; i < instances; ++i) {
    compos.first[i].Kind = data.ConsumeIntegralInRange<uint16_t>(0, 7);
    for (auto& field : compos.first[i].ParText) {
      const std::u16string t = fuzz::ConsumeText(data, data.ConsumeBool() ? 16 : 4);
      std::memset(field, 0, sizeof field);
      std::memcpy(field, t.data(), 2 * t.size());  // 16 units leave no null: read within the field
    }
  }
  static const double kKinds[] = {0, 1, 2, 3, 4, 5, 2.5, 6, -1, NAN, 1e300};
  const double kindValue = kKinds[data.ConsumeIntegralInRange<int>(0, 10)];
  const int32_t entries = data.ConsumeBool() ? EntriesOf(kindValue)
                                             : data.ConsumeIntegralInRange<int32_t>(0, 12);
  Array<double> values(entries, 0);
  for (int32_t i = 0; i < entries; ++i)
    values.first[i] = i == 0 ? kindValue : data.ConsumeFloatingPoint<double>();
  Array<TElemRec> elems(elements);

  const std::vector<uint8_t> composBefore = compos.bytes, valuesBefore = values.bytes;
  const std::vector<uint8_t> elemsBefore = elems.bytes;
  const uint16_t slotBefore = slot, counterBefore = counter;
  uint16_t langCode = 7;
  reports = 0;

  const kovrim::InitParArgs args{index, &slot, &compos.first, &elems.first, &counter, 12,
                                 values.first, given};
  const kovrim::InitParHost host{&ToFloat, &Report, &langCode};
  int result = -1;
  uint8_t written = 0;
  if (const kovrim::Refusal r = kovrim::RunInitParCompo(args, host, written)) {
    if (r.code != KOVRIM_E_RANGE && r.code != KOVRIM_E_OVERFLOW) std::abort();
    if (slot != slotBefore || reports != 0) std::abort();
  } else {
    result = written;
  }
  if (compos.bytes != composBefore || values.bytes != valuesBefore) std::abort();
  if (values.RefCount() != 1) std::abort();

  // Which kind decided the elements, and the slots they may occupy.
  double kind = given ? (entries > 0 ? kindValue : NAN) : NAN;
  if (!given && index < instances) kind = compos.first[index].Kind;
  const int occupied = ElementsOf(kind);
  for (int32_t i = 0; i < elements; ++i) {
    const bool mayWrite = i >= slotBefore && i < slotBefore + occupied;
    if (!mayWrite && std::memcmp(&elems.first[i], elemsBefore.data() + 8 + sizeof(TElemRec) * i,
                                 sizeof(TElemRec)) != 0)
      std::abort();
    if (!HostBytesIntact(elems.first[i])) std::abort();
  }

  if (result == 0) {  // error 6: a caller's empty array; nothing written
    if (!(given && entries == 0) || reports != 1 || elems.bytes != elemsBefore) std::abort();
    if (slot != slotBefore || counter != counterBefore || langCode != 7) std::abort();
  }
  if (result == 1) {
    if (reports != 0 || langCode != 12) std::abort();
    if (slot != slotBefore + occupied - 1) std::abort();
    if (counter != uint16_t(counterBefore + occupied)) std::abort();
    for (int j = 0; j < occupied; ++j) {
      const TElemRec& e = elems.first[slotBefore + j];
      const bool known = kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 5;
      if (e.ParVal[8] != 0.0) std::abort();
      if (!known) break;  // only the zeroed values
      if (e.ElemNumber != counterBefore + 1 + j || e.PinCount != 2 || e.LinkAPin != 1 ||
          e.LinkBPin != 0 || e.ElemReserved != 0 || e.CompoIndex != index)
        std::abort();
      if (e.LinkACode != e.ElemCode || e.LinkBCode != e.ElemCode) std::abort();
    }
  }
  return 0;
}
