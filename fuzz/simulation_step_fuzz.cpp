// Step and operating-point calls on host arrays of fuzzed sizes, indexes and contents: every
// array lives in its own exact-size block, so any access past an entry, past the message
// buffer or past the operating-point record is caught by AddressSanitizer. A bad index must
// end as a Refusal, nothing else.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "simulation/operating_point.h"
#include "simulation/step_calculation.h"

using namespace kovrim;

namespace {

// A host array in one heap block: the 32-bit values 1 and `count` fill the 8 bytes before the
// first entry. A count of 0 leaves `first` null. Since `first` points into `bytes`, the vector
// must not be resized, nor the struct copied, while the pointer is in use.
template <class T>
struct ExactArray {
  explicit ExactArray(int32_t count) : bytes(8 + sizeof(T) * static_cast<size_t>(count)) {
    const int32_t header[2] = {1, count};
    std::memcpy(bytes.data(), header, sizeof header);
    first = count > 0 ? reinterpret_cast<T*>(bytes.data() + 8) : nullptr;
  }
  std::vector<uint8_t> bytes;
  T* first;
};

std::u16string_view Text(uint16_t index) {
  return index == 105 ? u"Resistor " : u" was destroyed (P) ";
}
// The view points into the caller's storage, so it is valid only as long as that array lives.
std::u16string_view Separator(char16_t (&storage)[8]) {
  storage[0] = u',';
  return {storage, 1};
}

const uint16_t kKinds[] = {0, 3, 4, 5, 23, 1};

// Each double is widened to long double and its 10 value bytes are copied, without the padding.
// The provider yields finite numbers, so no NaN or infinity gets in this way. With a count of 0
// the loop never touches the null `first`.
void FillExtended(FuzzedDataProvider& in, ExactArray<TExtended>& a, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const long double v = in.ConsumeFloatingPoint<double>();
    std::memcpy(a.first[i].Bytes, &v, 10);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // The counts are drawn separately, so one array may be shorter than another used with the same
  // index. The indexes drawn later run from -1 to 3: with 2 entries, 0 and 1 hit the array while
  // -1, 2 and 3 miss it.
  const int32_t nCompos = in.ConsumeIntegralInRange<int32_t>(0, 2);
  const int32_t nElems = in.ConsumeIntegralInRange<int32_t>(0, 3);
  const int32_t nVolt = in.ConsumeIntegralInRange<int32_t>(0, 3);
  const int32_t nCurr = in.ConsumeIntegralInRange<int32_t>(0, 3);
  const int32_t nLast = in.ConsumeIntegralInRange<int32_t>(0, 3);
  const int32_t nTemps = in.ConsumeIntegralInRange<int32_t>(0, 3);

  ExactArray<TCompoRec> compos(nCompos);
  for (int32_t i = 0; i < nCompos; ++i) {
    // Fewer than 64 bytes come back once the input runs dry; the resize brings them to the
    // record's size with zeros, so the copy reads a whole record.
    std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(64);
    bytes.resize(sizeof(TCompoRec));
    std::memcpy(&compos.first[i], bytes.data(), sizeof(TCompoRec));
  }
  ExactArray<TElemRec> elems(nElems);
  for (int32_t i = 0; i < nElems; ++i) {
    TElemRec& e = elems.first[i];
    std::memset(&e, 0, sizeof e);
    e.ElemKind = in.PickValueInArray(kKinds);
    e.CompoIndex = in.ConsumeIntegralInRange<int32_t>(-1, 3);
    // Ten doubles go in by byte offset: the last, k = 9, fills bytes 72 to 79 counted from ParVal.
    for (size_t k = 0; k < 10; ++k) {
      const double p = in.ConsumeFloatingPoint<double>();
      std::memcpy(reinterpret_cast<uint8_t*>(&e) + offsetof(TElemRec, ParVal) + 8 * k, &p, 8);
    }
  }
  // `currents` and `lastVoltages` are not filled below, so their entries start as zero bytes.
  ExactArray<TExtended> voltages(nVolt), currents(nCurr), lastVoltages(nLast), temps(nTemps);
  FillExtended(in, voltages, nVolt);
  FillExtended(in, temps, nTemps);

  // The host's message buffer holds msgMax + 1 units; its text may lack a null.
  const int32_t msgMax = in.ConsumeIntegralInRange<int32_t>(-2, 48);
  // A negative limit still gets one unit: -2 and 0 both give 1, 48 gives 49.
  const size_t units = msgMax >= 0 ? static_cast<size_t>(msgMax) + 1 : 1;
  std::unique_ptr<char16_t[]> msg(new char16_t[units]);
  for (size_t i = 0; i < units; ++i) msg[i] = in.ConsumeBool() ? u'\0' : u'x';
  auto out = std::make_unique<TExtended>();
  auto status = std::make_unique<uint16_t>();

  sim::StepArguments args;
  args.mode = in.ConsumeIntegralInRange<uint16_t>(0, 8);
  args.compos = HostArray<const TCompoRec>::ByReference(&compos.first);
  args.elems = HostArray<const TElemRec>::ByReference(&elems.first);
  args.elemIndex = in.ConsumeIntegralInRange<int32_t>(-1, 3);
  args.currents = HostArray<TExtended>::ByReference(&currents.first);
  args.lastVoltages = HostArray<TExtended>::ByReference(&lastVoltages.first);
  args.outValue = out.get();
  args.voltages = HostArray<TExtended>::ByReference(&voltages.first);
  args.branch = in.ConsumeIntegralInRange<int32_t>(-1, 3);
  args.temps = HostArray<TExtended>::ByReference(&temps.first);
  TExtendedSlot times[3] = {};
  for (TExtendedSlot& slot : times) {
    const long double value = in.ConsumeFloatingPoint<double>();
    std::memcpy(slot.Bytes, &value, 10);
  }
  args.simTime = &times[0];
  args.ambientTemp = &times[1];
  args.timeStep = &times[2];
  args.msgBuf = msg.get();
  args.msgMax = msgMax;
  args.stepStatus = status.get();
  sim::StepResult result = sim::StepResult::kDone;
  // The trap is reached only through a refusal; an accepted call passes whatever `result` holds.
  if (const Refusal r = sim::CalculateStep(args, {&Text, &Separator}, result))
    if (r.code != KOVRIM_E_RANGE) __builtin_trap();

  // This call runs even after a refused step, and on the same arrays, so it works on whatever the
  // step left in them.
  auto op = std::make_unique<TOperaRec>();
  sim::OperatingPointArguments opArgs;
  opArgs.elems = args.elems;
  opArgs.voltages = HostArray<const TExtended>::ByReference(&voltages.first);
  opArgs.elemIndex = args.elemIndex;
  opArgs.op = op.get();
  opArgs.branch = args.branch;
  opArgs.simTime = args.simTime;
  opArgs.ambientTemp = args.ambientTemp;
  opArgs.temps = HostArray<const TExtended>::ByReference(&temps.first);
  if (const Refusal r = sim::CalculateOperatingPoint(opArgs))
    if (r.code != KOVRIM_E_RANGE) __builtin_trap();
  return 0;
}
