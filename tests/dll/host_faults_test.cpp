// A fault inside an export (a bad pointer from the host) reaches the host as the access
// violation it is; when the host catches it and goes on, CompoLock is free for every other
// thread, the host's x87 control word is its own again, its x87 register stack is empty, and
// the next valid call gives the same bytes as a call that no fault preceded.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "refhost/bad_memory.h"
#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/sample_circuit.h"
#include "refhost/seh.h"
#include "refhost/x87_state.h"

using namespace refhost;

namespace {

constexpr uint32_t kAccessViolation = EXCEPTION_ACCESS_VIOLATION;
constexpr uint16_t kHostControlWord = 0x1332;  // a host that runs with exceptions unmasked

// The records of one valid call of every export; a case replaces one pointer argument.
struct Records {
  HWND window;
  ModuleList modules;
  wchar_t text[512] = {};
  HostArrayOf<TCompoRec> compos{1};
  HostArrayOf<TElemRec> elems{2};
  HostArrayOf<TElemRec> initElems{2};  // InitParCompo's, apart from the element of the step
  HostArrayOf<TExtended> voltages{1}, currents{1}, lastVoltages{1}, temps{1};
  HostArrayOf<double> values{10};
  TExtended out{}, lineA{}, lineB{};
  uint8_t endFlag = 0;
  uint16_t status = 0, slot = 0, counter = 0;
  wchar_t msg[401] = {};
  TOperaRec op{};
  void* bitmap = nullptr;
  TVisualRec visual{};

  Records(const Plugin& plugin, HWND hostWindow) : window(hostWindow) {
    modules.Add(u"numlib.dll", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(plugin.MathLibrary())));
    modules.Commit();
    compos[0].Kind = rkVariable;  // TypeCompoVisual writes its control
    SetField(compos[0].ParText[0], u"1k");
    SetField(compos[0].ParText[1], u"0.25");
    SetField(compos[0].ParText[3], u"50");
    SetField(compos[0].ParText[4], u"false");
    for (int i = 0; i < 10; ++i) values[i] = 1.0 + i;
    // A standard element far above its power rating: the step writes a destruction message.
    elems[0].ElemKind = KOVRIM_ELEM_STANDARD;
    elems[0].CompoIndex = 0;
    const double par[8] = {1000.0, 0.001, 0.0, 2.0, 10.0, 0.01, 0.0, 0.0};
    std::memcpy(elems[0].ParVal, par, sizeof par);
    // A varistor, the one kind whose operating point reads the voltage.
    elems[1].ElemKind = KOVRIM_ELEM_VARISTOR;
    elems[1].CompoIndex = 0;
    const double varistor[8] = {0.001, 5.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    std::memcpy(elems[1].ParVal, varistor, sizeof varistor);
    SetExtended(voltages[0], 5.0L);
    SetExtended(temps[0], 25.0L);
  }
};

// A pointer argument as the case passes it: the valid one, or the bad address.
struct Pick {
  void* bad;
  bool valid;
  template <class T>
  T* operator()(T* good) const { return valid ? good : static_cast<T*>(bad); }
};

uint8_t Step(const Exports& api, Records& r, uint32_t mode, const Pick& compos,
             const Pick& elems, const Pick& currents, const Pick& lastVoltages, const Pick& out,
             const Pick& voltages, const Pick& temps, const Pick& msg, const Pick& status) {
  return api.CalCompo(mode, compos(r.compos.Variable()), elems(r.elems.Variable()), 9, 0, 0,
                      currents(r.currents.Variable()), lastVoltages(r.lastVoltages.Variable()),
                      out(&r.out), voltages(r.voltages.Variable()), 0, 0,
                      temps(r.temps.Variable()), ExtendedSlot(0), ExtendedSlot(25),
                      ExtendedSlot(1e-3L), 0, msg(r.msg), 400, 0, status(&r.status), TUnused8{});
}

struct Case {
  const char* call;
  const char* argument;
  uint32_t nullCode;  // a null array variable is an empty array: refused, not a fault
  std::function<void(const Exports&, Records&, const Pick&)> run;
};

const Pick kValid{nullptr, true};

std::vector<Case> AllCases() {
  using A = const Exports&;
  using R = Records&;
  using P = const Pick&;
  const Pick& v = kValid;
  return {
      {"PElectro", "Modules", 0, [](A api, R r, P p) { api.PElectro(nullptr, r.window, 9, p(r.modules.Variable()), 0); }},
      {"GetCompo", "Dest", kAccessViolation, [](A api, R r, P p) { api.GetCompo(p(r.text), 500, 9, 0); }},
      {"PrintCompo", "Dest", kAccessViolation, [](A api, R r, P p) {
         api.PrintCompo(0, p(r.text), 500, 1, 9, 0, &r.lineA, &r.lineB, &r.endFlag, 0); }},
      {"PrintCompo", "LineValueA", kAccessViolation, [](A api, R r, P p) {
         api.PrintCompo(0, r.text, 500, 1, 9, 0, p(&r.lineA), &r.lineB, &r.endFlag, 0); }},
      {"PrintCompo", "LineValueB", kAccessViolation, [](A api, R r, P p) {
         api.PrintCompo(0, r.text, 500, 1, 9, 0, &r.lineA, p(&r.lineB), &r.endFlag, 0); }},
      {"PrintCompo", "EndFlag", kAccessViolation, [](A api, R r, P p) {
         api.PrintCompo(0, r.text, 500, 1, 9, 0, &r.lineA, &r.lineB, p(&r.endFlag), 0); }},
      {"GetValCompo", "Dest", kAccessViolation, [](A api, R r, P p) { api.GetValCompo(p(r.text), 500, 0, 9); }},
      {"DonneCompo", "Bitmap", kAccessViolation, [](A api, R r, P p) {
         api.DonneCompo(p(&r.bitmap), &r.compos[0], 1);
         api.SupImage(&r.bitmap); }},
      {"DonneCompo", "Compo", kAccessViolation, [](A api, R r, P p) {
         api.DonneCompo(&r.bitmap, p(&r.compos[0]), 1);
         api.SupImage(&r.bitmap); }},
      {"SupImage", "Bitmap", kAccessViolation, [](A api, R r, P p) {
         api.ImagCompo(0, &r.bitmap, 0);
         api.SupImage(p(&r.bitmap)); }},
      {"MakeCompo", "Compos", KOVRIM_E_RANGE, [](A api, R r, P p) { api.MakeCompo(0, 0, p(r.compos.Variable()), 0, 0, 0, 9); }},
      {"ChangeCompo", "Compos", KOVRIM_E_RANGE, [](A api, R r, P p) { api.ChangeCompo(0, 0, 0, p(r.compos.Variable()), 0, 0, 9); }},
      {"NumChgCompo", "Compos", KOVRIM_E_RANGE, [](A api, R r, P p) { api.NumChgCompo(0, 0, 0, p(r.compos.Variable()), 0, 0, 0, 0, 0); }},
      {"TypeCompoVisual", "Visual", kAccessViolation, [](A api, R r, P p) { api.TypeCompoVisual(r.compos[0], p(&r.visual), 0); }},
      {"InitParCompo", "ElemSlot", kAccessViolation, [](A api, R r, P p) {
         r.slot = 0;
         api.InitParCompo(0, 0, p(&r.slot), r.compos.Variable(), r.initElems.Variable(), 0, &r.counter, 0, 9, nullptr, 0); }},
      {"InitParCompo", "Compos", KOVRIM_E_RANGE, [](A api, R r, P p) {
         r.slot = 0;
         api.InitParCompo(0, 0, &r.slot, p(r.compos.Variable()), r.initElems.Variable(), 0, &r.counter, 0, 9, nullptr, 0); }},
      {"InitParCompo", "Elems", KOVRIM_E_RANGE, [](A api, R r, P p) {
         r.slot = 0;
         api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), p(r.initElems.Variable()), 0, &r.counter, 0, 9, nullptr, 0); }},
      {"InitParCompo", "ElemCounter", kAccessViolation, [](A api, R r, P p) {
         r.slot = 0;
         api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), r.initElems.Variable(), 0, p(&r.counter), 0, 9, nullptr, 0); }},
      {"InitParCompo", "Values", 0, [](A api, R r, P p) {  // null: error 6 is reported
         r.slot = 0;
         api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), r.initElems.Variable(), 0, &r.counter, 0, 9, p(r.values.First()), 1); }},
      {"CtlValCompo", "Text", kAccessViolation, [](A api, R r, P p) {
         std::wcscpy(r.text, L"1k;0.25;E12;50;false;");
         api.CtlValCompo(p(r.text), 500, 1, 9, 0, 0, 0); }},
      {"CalCompo", "Compos", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, p, v, v, v, v, v, v, v, v); }},
      {"CalCompo", "Elems", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, v, p, v, v, v, v, v, v, v); }},
      {"CalCompo", "Currents", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, v, v, p, v, v, v, v, v, v); }},
      {"CalCompo", "LastVoltages", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 2, v, v, v, p, v, v, v, v, v); }},
      {"CalCompo", "OutValue", kAccessViolation, [v](A api, R r, P p) { Step(api, r, 2, v, v, v, v, p, v, v, v, v); }},
      {"CalCompo", "Voltages", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, v, v, v, v, v, p, v, v, v); }},
      {"CalCompo", "Temps", KOVRIM_E_RANGE, [v](A api, R r, P p) { Step(api, r, 5, v, v, v, v, v, v, p, v, v); }},
      {"CalCompo", "MsgBuf", kAccessViolation, [v](A api, R r, P p) {
         r.msg[0] = 0;
         Step(api, r, 5, v, v, v, v, v, v, v, p, v); }},
      {"CalCompo", "StepStatus", kAccessViolation, [v](A api, R r, P p) { Step(api, r, 5, v, v, v, v, v, v, v, v, p); }},
      {"CalOpera", "Elems", KOVRIM_E_RANGE, [](A api, R r, P p) {
         api.CalOpera(0, p(r.elems.Variable()), r.voltages.Variable(), 0, 9, 0, 0, 0, &r.op, 0, 0,
                      ExtendedSlot(0), ExtendedSlot(25), TUnused24{}, r.temps.Variable()); }},
      {"CalOpera", "Voltages", KOVRIM_E_RANGE, [](A api, R r, P p) {
         api.CalOpera(0, r.elems.Variable(), p(r.voltages.Variable()), 0, 9, 0, 1, 0, &r.op, 0, 0,
                      ExtendedSlot(0), ExtendedSlot(25), TUnused24{}, r.temps.Variable()); }},
      {"CalOpera", "Op", kAccessViolation, [](A api, R r, P p) {
         api.CalOpera(0, r.elems.Variable(), r.voltages.Variable(), 0, 9, 0, 0, 0, p(&r.op), 0, 0,
                      ExtendedSlot(0), ExtendedSlot(25), TUnused24{}, r.temps.Variable()); }},
      {"CalOpera", "Temps", KOVRIM_E_RANGE, [](A api, R r, P p) {
         api.CalOpera(0, r.elems.Variable(), r.voltages.Variable(), 0, 9, 0, 0, 0, &r.op, 0, 0,
                      ExtendedSlot(0), ExtendedSlot(25), TUnused24{}, p(r.temps.Variable())); }},
  };
}

}  // namespace

TEST(BindingFaults, ABadPointerToAnyLockedExportLeavesTheLockFreeAndTheX87StateTheHosts) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const Exports& api = plugin.Api();
  Records records(plugin, window.Handle());
  const uint16_t saved = ControlWord();

  for (const Case& c : AllCases()) {
    SCOPED_TRACE(std::string(c.call) + " " + c.argument);
    // The valid call completes: the fault below comes from the one argument replaced.
    ASSERT_EQ(Refused([&] { c.run(api, records, kValid); }), 0u);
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
