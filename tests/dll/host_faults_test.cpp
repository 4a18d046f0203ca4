// A fault inside an export (a bad pointer from the host) reaches the host as the access
// violation it is; when the host catches it and goes on, CompoLock is free for every other
// thread, the host's x87 control word is its own again, its x87 register stack is empty, and
// the next valid call gives the same bytes as a call that no fault preceded.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "refhost/bad_memory.h"
#include "refhost/export_calls.h"
#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/sample_circuit.h"
#include "refhost/seh.h"
#include "refhost/x87_state.h"

using namespace refhost;

namespace {

constexpr uint32_t kAccessViolation = EXCEPTION_ACCESS_VIOLATION;
constexpr uint16_t kHostControlWord = 0x1332;  // a host that runs with exceptions unmasked

}  // namespace

TEST(BindingFaults, ABadPointerToAnyLockedExportLeavesTheLockFreeAndTheX87StateTheHosts) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const Exports& api = plugin.Api();
  Records records(plugin, window.Handle());
  const uint16_t saved = ControlWord();

  for (const PointerCase& c : PointerCases()) {
    SCOPED_TRACE(std::string(c.call) + " " + c.argument);
    // The valid call completes: the fault below comes from the one argument replaced.
    ASSERT_EQ(Refused([&] { c.run(api, records, kValidPointer); }), 0u);
    const struct {
      const char* name;
      void* address;
      uint32_t code;
    } bad[] = {{"null", nullptr, c.nullCode}, {"unmapped", UnmappedAddress(), kAccessViolation}};
    for (const auto& b : bad) {
      SCOPED_TRACE(b.name);
      SetControlWord(kHostControlWord);
      const uint16_t host = ControlWord();
      EXPECT_EQ(Refused([&] { c.run(api, records, Pick{b.address, false}); }), b.code);
      EXPECT_EQ(ControlWord(), host);
      EXPECT_EQ(TagWord(), 0xFFFF);
      SetControlWord(saved);
      EXPECT_TRUE(plugin.LockIsFree(1000));
    }
  }
  // Only the null array of values is reported (error 6); no fault sends anything.
  EXPECT_EQ(window.Reports(), std::vector<std::u16string>{u"0101;Kovrim.dll; Assign TVal, error = 6"});
}

namespace {

constexpr DWORD kWindowException = 0xE0005A5A;

// A host window procedure that fails with two operands of its own still on the x87 stack.
[[noreturn]] void RaiseWithOperandsOnTheStack() {
  __asm__ __volatile__("fld1\n\tfldpi" : : : "st", "st(1)");
  RaiseException(kWindowException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  for (;;) {
  }
}

template <class T>
std::vector<uint8_t> BytesOf(const T& value) {
  const auto* b = reinterpret_cast<const uint8_t*>(&value);
  return {b, b + sizeof value};
}

}  // namespace

// The calculations run on the x87 register stack; a fault may strike with operands on it. The
// host must get the stack back empty, or the next calculations overflow it and give NaN.
TEST(BindingFaults, AfterFaultsInACalculationTheNextCallGivesTheSameBytesAsWithoutThem) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const Exports& api = plugin.Api();
  const SampleParameters thermistor = SampleOfKind(KOVRIM_ELEM_THERMISTOR);

  // Reports fail in the window procedure; the valid calls report nothing.
  window.OnBufferRequest(&RaiseWithOperandsOnTheStack);

  const struct {
    const char* name;
    std::function<void()> fault;
    std::function<std::vector<uint8_t>()> valid;
  } cases[] = {
      {"CalCompo mode 2, null OutValue",
       [&] {
         SampleCircuit c(thermistor);
         api.CalCompo(2, c.Compos().Variable(), c.Elems().Variable(), 9, 0, 0,
                      c.Currents().Variable(), c.LastVoltages().Variable(), nullptr,
                      c.Voltages().Variable(), 0, 0, c.Temps().Variable(), ExtendedSlot(0),
                      ExtendedSlot(25), ExtendedSlot(1e-3L), 0, nullptr, 0, 0, nullptr,
                      TUnused8{});
       },
       [&] {
         SampleCircuit c(thermistor);
         c.CalCompo(api, 5);
         std::vector<uint8_t> bytes = BytesOf(c.OutValue());
         for (const auto* a : {&c.Currents().Bytes(), &c.Temps().Bytes()})
           bytes.insert(bytes.end(), a->begin(), a->end());
         bytes.push_back(static_cast<uint8_t>(c.Status()));
         return bytes;
       }},
      {"CalOpera, temperatures that cannot be read",
       [&] {
         SampleCircuit c(thermistor);
         ArrayOfUnreadableElements<TExtended> temps(1);
         TOperaRec op{};
         api.CalOpera(0, c.Elems().Variable(), c.Voltages().Variable(), 0, 9, 0, 0, 0, &op, 0,
                      0, ExtendedSlot(0), ExtendedSlot(25), TUnused24{}, temps.Variable());
       },
       [&] {
         SampleCircuit c(thermistor);
         TOperaRec op{};
         c.CalOpera(api, &op);
         return BytesOf(op);
       }},
      {"CtlValCompo, the window procedure fails in the report of error 7",
       [&] {
         plugin.BindWithoutConversions(window.Handle(), 9);
         wchar_t text[64] = L"4k7;0.25;E12;";
         api.CtlValCompo(text, 60, 0, 9, 0, 0, 0);
       },
       [&] {
         plugin.Bind(window.Handle(), 9);
         wchar_t text[64] = L"4.71k;0.3;E12;1e3;2;10;0.01;";
         api.CtlValCompo(text, 60, 0, 9, 0, 0, 0);
         return BytesOf(text);
       }},
      {"InitParCompo, the window procedure fails in the report of error 6",
       [&] {
         HostArrayOf<TCompoRec> compos(1);
         HostArrayOf<TElemRec> elems(1);
         uint16_t slot = 0, counter = 0;
         api.InitParCompo(0, 0, &slot, compos.Variable(), elems.Variable(), 0, &counter, 0, 9,
                          nullptr, 1);
       },
       [&] {
         HostArrayOf<TCompoRec> compos(1);
         compos[0].Kind = rkThermistor;
         SetField(compos[0].ParText[0], u"4.7k");
         SetField(compos[0].ParText[3], u"3977.5");
         HostArrayOf<TElemRec> elems(1);
         uint16_t slot = 0, counter = 0;
         api.InitParCompo(0, 0, &slot, compos.Variable(), elems.Variable(), 0, &counter, 0, 9,
                          nullptr, 0);
         return elems.Bytes();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> withoutFault = c.valid();
    for (int fault = 0; fault < 4; ++fault) {  // four faults would fill the stack
      EXPECT_NE(Refused([&] { c.fault(); }), 0u);
      EXPECT_EQ(TagWord(), 0xFFFF);
    }
    EXPECT_EQ(c.valid(), withoutFault);
    EXPECT_TRUE(plugin.LockIsFree(1000));
  }
}
