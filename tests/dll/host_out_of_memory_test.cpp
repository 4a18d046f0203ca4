// Out of memory. A heap with no room left: the shipped DLL's own import of malloc answered from
// a full heap, so that the module's allocation gets null from the heap itself. And through the
// test build of the DLL (bin/allocation-faults/Kovrim.dll), whose allocator fails every
// allocation from the k-th on when asked. For every export and k = 1,
// 2, ...: the call either completes with the bytes of a call without the hook, or is refused
// with KOVRIM_E_INTERNAL and every record of the host as it was. The refusal is raised when the
// DLL holds nothing any more: a host handler that leaves it without an unwind (a vectored
// handler that jumps out) finds CompoLock free, its own x87 control word in force and the
// thread's exception chain as it was before the call.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/import_slot.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"
#include "refhost/x87_state.h"

using namespace refhost;

namespace {

constexpr uint16_t kHostControlWord = 0x1332;  // a host that runs with exceptions unmasked
// Long enough for any export's allocations: the sweep ends when a call needs fewer.
constexpr int kMostAllocations = 64;

// The test build of the DLL, with its one extra export.
class FaultingPlugin {
 public:
  FaultingPlugin() : plugin_(ExecutableFolder() + L"\\allocation-faults", ExecutableFolder()) {
    failFrom_ = reinterpret_cast<LONG(__cdecl*)(LONG)>(
        reinterpret_cast<void*>(plugin_.Address("KovrimTestFailAllocationsFrom")));
  }
  Plugin& Get() { return plugin_; }
  bool HasHook() const { return failFrom_ != nullptr; }
  // From now on allocation k and every later one fail (0: none); the allocations made since the
  // previous call.
  LONG FailFrom(LONG k) const { return failFrom_(k); }

 private:
  Plugin plugin_;
  LONG(__cdecl* failFrom_)(LONG) = nullptr;
};

// Every record an export of the cases below writes.
struct Records {
  wchar_t text[12001];
  HostArrayOf<TCompoRec> compos{1};
  HostArrayOf<TElemRec> elems{4};
  HostArrayOf<double> values{10};
  HostArrayOf<TExtended> voltages{1}, currents{1}, lastVoltages{1}, temps{1};
  TExtended out{}, lineA{}, lineB{};
  uint8_t endFlag = 0;
  uint16_t status = 0, slot = 0, counter = 0;
  wchar_t msg[401] = {};
  TOperaRec op{};
  TVisualRec visual{};
  uint8_t identity[5][256];

  Records() {
    std::wmemset(text, L'#', 12000);  // what the host had there
    text[12000] = 0;
    std::memset(identity, 0x5A, sizeof identity);
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    const auto add = [&](const void* p, size_t n) {
      bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    add(text, sizeof text);
    for (const auto* a : {&compos.Bytes(), &elems.Bytes(), &values.Bytes(), &voltages.Bytes(),
                          &currents.Bytes(), &lastVoltages.Bytes(), &temps.Bytes()})
      add(a->data(), a->size());
    add(&out, sizeof out);
    add(&lineA, sizeof lineA);
    add(&lineB, sizeof lineB);
    add(&endFlag, 1);
    add(&status, 2);
    add(&slot, 2);
    add(&counter, 2);
    add(msg, sizeof msg);
    add(&op, sizeof op);
    add(&visual, sizeof visual);
    add(identity, sizeof identity);
    return bytes;
  }
};

struct Case {
  std::string name;
  std::function<void(Records&)> prepare;  // the host's inputs
  std::function<void(const Exports&, Records&)> call;
};

void SetText(Records& r, const wchar_t* text) { std::wcscpy(r.text, text); }

// A standard resistor far above its power rating: the step writes a destruction message.
void PrepareStep(Records& r) {
  r.elems[0].ElemKind = KOVRIM_ELEM_STANDARD;
  r.elems[0].CompoIndex = 0;
  const double par[8] = {1000.0, 0.001, 0.0, 2.0, 10.0, 0.01, 0.0, 0.0};
  std::memcpy(r.elems[0].ParVal, par, sizeof par);
  SetExtended(r.voltages[0], 5.0L);
  SetExtended(r.temps[0], 25.0L);
  std::wcscpy(r.msg, L"earlier;");
}

void PrepareInstance(Records& r, int32_t kind) {
  r.compos[0].Kind = kind;
  r.compos[0].CompoCode = 77;
  const char16_t* fields[] = {u"4k7", u"0.25", u"E12", u"50", u"false", u"10", u"0.01", u"5", u"true"};
  for (int i = 0; i < 9; ++i) SetField(r.compos[0].ParText[i], fields[i]);
  for (int i = 0; i < 10; ++i) r.values[i] = i == 0 ? kind : 1.0 + i;
}

std::vector<Case> AllCases() {
  using A = const Exports&;
  using R = Records&;
  const auto none = [](R) {};
  std::vector<Case> cases;
  // The text of the report that found the fault: fields past the rules' that must survive.
  const wchar_t* const issueText = L"4k7;2;E12;-200;x;;;first long field;second long field;";
  for (int32_t kind : {0, 1, 2, 3, 4, 5, 9}) {
    for (int32_t maxLen : {20, 200}) {
      cases.push_back({"CtlValCompo kind " + std::to_string(kind) + " MaxLen " + std::to_string(maxLen),
                       [issueText](R r) { SetText(r, issueText); },
                       [kind, maxLen](A api, R r) { api.CtlValCompo(r.text, maxLen, kind, 9, 0, 0, 0); }});
    }
  }
  // Fields far longer than any bounded buffer on the stack, one of them too long to convert.
  cases.push_back({"CtlValCompo, long fields",
                   [](R r) {
                     std::wstring text = std::wstring(3000, L'1') + L";" + std::wstring(6000, L'2') +
                                         L";E24;" + std::wstring(2000, L'x') + L";0;0;0;tail;";
                     SetText(r, text.c_str());
                   },
                   [](A api, R r) { api.CtlValCompo(r.text, 12000, 0, 9, 0, 0, 0); }});
  for (int32_t kind : {0, 1, 2, 3, 4, 5, 9}) {
    cases.push_back({"GetValCompo kind " + std::to_string(kind), none,
                     [kind](A api, R r) { api.GetValCompo(r.text, 500, kind, 9); }});
  }
  cases.push_back({"GetCompo", none, [](A api, R r) { api.GetCompo(r.text, 500, 9, 0); }});
  // Line 7 is the identity line, 8 lies past it.
  for (int32_t line = 0; line <= 8; ++line) {
    cases.push_back({"PrintCompo line " + std::to_string(line), none, [line](A api, R r) {
                       api.PrintCompo(0, r.text, 500, line, 9, 0, &r.lineA, &r.lineB, &r.endFlag, 0);
                     }});
  }
  cases.push_back({"Identity", none, [](A api, R r) {
                     api.Identity(r.identity[0], 255, r.identity[1], 255, r.identity[2], 255,
                                  r.identity[3], 255, r.identity[4], 255);
                   }});
  for (int32_t kind : {0, 1, 2, 3, 4, 5}) {
    const std::string k = " kind " + std::to_string(kind);
    cases.push_back({"InitParCompo decoding" + k, [kind](R r) { PrepareInstance(r, kind); },
                     [](A api, R r) {
                       api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), r.elems.Variable(), 0,
                                        &r.counter, 0, 9, nullptr, 0);
                     }});
    cases.push_back({"InitParCompo values given" + k, [kind](R r) { PrepareInstance(r, kind); },
                     [](A api, R r) {
                       api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), r.elems.Variable(), 0,
                                        &r.counter, 0, 9, r.values.First(), 1);
                     }});
    cases.push_back({"MakeCompo" + k, [kind](R r) { PrepareInstance(r, kind); },
                     [](A api, R r) { api.MakeCompo(0, 0, r.compos.Variable(), 0, 0, 0, 9); }});
    cases.push_back({"ChangeCompo" + k, [kind](R r) { PrepareInstance(r, kind); },
                     [](A api, R r) { api.ChangeCompo(0, 0, 0, r.compos.Variable(), 0, 0, 9); }});
    cases.push_back({"NumChgCompo" + k, [kind](R r) { PrepareInstance(r, kind); },
                     [](A api, R r) { api.NumChgCompo(0, 0, 0, r.compos.Variable(), 0, 0, 0, 0, 0); }});
    cases.push_back({"TypeCompoVisual" + k, [kind](R r) { PrepareInstance(r, kind); },
                     [](A api, R r) { api.TypeCompoVisual(r.compos[0], &r.visual, 0); }});
  }
  for (uint32_t mode : {1u, 2u, 5u}) {
    cases.push_back({"CalCompo mode " + std::to_string(mode), PrepareStep, [mode](A api, R r) {
                       api.CalCompo(mode, r.compos.Variable(), r.elems.Variable(), 9, 0, 0,
                                    r.currents.Variable(), r.lastVoltages.Variable(), &r.out,
                                    r.voltages.Variable(), 0, 0, r.temps.Variable(), ExtendedSlot(0),
                                    ExtendedSlot(25), ExtendedSlot(1e-3L), 0, r.msg, 400, 0,
                                    &r.status, TUnused8{});
                     }});
  }
  cases.push_back({"CalOpera", PrepareStep, [](A api, R r) {
                     api.CalOpera(0, r.elems.Variable(), r.voltages.Variable(), 0, 9, 0, 0, 0, &r.op,
                                  0, 0, ExtendedSlot(0), ExtendedSlot(25), TUnused24{},
                                  r.temps.Variable());
                   }});
  // The pictures are the system's: only whether the call completes is looked at.
  cases.push_back({"ImagCompo, DonneCompo and SupImage", [](R r) { PrepareInstance(r, 2); },
                   [](A api, R r) {
                     void* bitmap = nullptr;
                     api.ImagCompo(3, &bitmap, 0);
                     api.SupImage(&bitmap);
                     api.DonneCompo(&bitmap, &r.compos[0], 1);
                     api.SupImage(&bitmap);
                   }});
  return cases;
}

TEST(HostOutOfMemory, TheShippedDllHasNoAllocationHook) {
  Plugin shipped;
  EXPECT_EQ(shipped.Address("KovrimTestFailAllocationsFrom"), nullptr);
  FaultingPlugin test;
  EXPECT_TRUE(test.HasHook());
}

// A heap that has run out: a private heap of at most 64 KiB (HeapCreate with a maximum size,
// so it never grows), filled with small blocks until HeapAlloc gives null. The module's import
// of msvcrt's malloc is pointed at an allocator of that heap, so the module's own allocations
// reach a real heap that has no room and get its null, as in a process out of memory.
HANDLE g_fullHeap = nullptr;
volatile LONG g_asked = 0, g_served = 0;

void* __cdecl MallocFromTheFullHeap(size_t size) {
  InterlockedIncrement(&g_asked);
  void* block = HeapAlloc(g_fullHeap, 0, size != 0 ? size : 1);
  if (block != nullptr) InterlockedIncrement(&g_served);
  return block;
}

class FullHeap {
 public:
  explicit FullHeap(HMODULE module)
      : slot_(ImportSlot(module, "msvcrt.dll", "malloc")), heap_(HeapCreate(0, 0, 64 * 1024)) {
    if (slot_ == nullptr || heap_ == nullptr) return;
    while (HeapAlloc(heap_, 0, 1) != nullptr) {
    }
    g_fullHeap = heap_;
    g_asked = g_served = 0;
    original_ = *slot_;
    WriteImportSlot(slot_, reinterpret_cast<void*>(&MallocFromTheFullHeap));
  }
  ~FullHeap() {
    if (original_ != nullptr) WriteImportSlot(slot_, original_);
    if (heap_ != nullptr && g_served == 0) HeapDestroy(heap_);  // else the module holds a block of it
  }
  FullHeap(const FullHeap&) = delete;
  FullHeap& operator=(const FullHeap&) = delete;
  bool Ready() const { return original_ != nullptr; }
  LONG Asked() const { return g_asked; }   // allocations the module asked the heap for
  LONG Served() const { return g_served; }

 private:
  void** slot_;
  HANDLE heap_;
  void* original_ = nullptr;
};

// The shipped DLL, freshly loaded, under a heap with no room left: every call that allocates
// (the first PrintCompo after a load widens its identity line into a block) is refused with
// KOVRIM_E_INTERNAL, the host's records as they were, CompoLock free and the host's control word
// in force; nothing is reported. The other calls complete. With room again, PrintCompo works.
TEST(HostOutOfMemory, AHeapWithNoRoomLeftGetsTheRefusalWithTheHostsRecordsUntouched) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const Exports& api = plugin.Api();
  const uint16_t saved = ControlWord();

  std::vector<std::string> refused, expected;
  {
    FullHeap full(plugin.Module());
    ASSERT_TRUE(full.Ready());
    for (const Case& c : AllCases()) {
      SCOPED_TRACE(c.name);
      if (c.name.rfind("PrintCompo", 0) == 0) expected.push_back(c.name);
      Records r;
      c.prepare(r);
      const std::vector<uint8_t> before = r.Bytes();
      const LONG askedBefore = full.Asked();
      SetControlWord(kHostControlWord);
      const uint16_t host = ControlWord();
      const uint32_t code = Refused([&] { c.call(api, r); });
      EXPECT_EQ(ControlWord(), host);
      SetControlWord(saved);
      if (full.Asked() == askedBefore) {
        EXPECT_NE(code, KOVRIM_E_INTERNAL);
        continue;
      }
      refused.push_back(c.name);
      EXPECT_EQ(code, KOVRIM_E_INTERNAL);
      EXPECT_EQ(r.Bytes(), before);
      EXPECT_TRUE(plugin.LockIsFree(1000));
    }
    EXPECT_EQ(full.Served(), 0);
  }
  EXPECT_EQ(refused, expected);
  EXPECT_TRUE(window.Reports().empty());

  wchar_t line[128];
  TExtended a{}, b{};
  uint8_t end = 0;
  api.PrintCompo(0, line, 127, 7, 9, 0, &a, &b, &end, 0);
  EXPECT_EQ(std::wstring(line).rfind(L"Kovrim ", 0), 0u) << std::string(line, line + std::wcslen(line));
}

TEST(HostOutOfMemory, EveryCallCompletesOrIsRefusedWithTheHostsRecordsUntouched) {
  FaultingPlugin faulting;
  ASSERT_TRUE(faulting.HasHook());
  Plugin& plugin = faulting.Get();
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const Exports& api = plugin.Api();
  const uint16_t saved = ControlWord();

  int refusals = 0;
  std::vector<std::string> allocating;
  for (const Case& c : AllCases()) {
    SCOPED_TRACE(c.name);
    uint32_t completedCode = 0;  // a call may end in a refusal of its own (too few fields)
    std::vector<uint8_t> completed;
    LONG made = 0;
    for (LONG k = 1; k <= kMostAllocations; ++k) {
      Records r;
      c.prepare(r);
      const std::vector<uint8_t> before = r.Bytes();
      SetControlWord(kHostControlWord);
      const uint16_t host = ControlWord();
      faulting.FailFrom(k);
      const uint32_t code = Refused([&] { c.call(api, r); });
      made = faulting.FailFrom(0);
      EXPECT_EQ(ControlWord(), host) << "k " << k;
      SetControlWord(saved);
      if (code == KOVRIM_E_INTERNAL) {
        EXPECT_EQ(r.Bytes(), before) << "k " << k;
        EXPECT_TRUE(plugin.LockIsFree(1000)) << "k " << k;
        ++refusals;
        continue;
      }
      completedCode = code;
      completed = r.Bytes();
      if (made < k) break;  // every allocation the call makes was served
    }
    ASSERT_LT(made, kMostAllocations);
    if (made > 0) allocating.push_back(c.name + " (" + std::to_string(made) + ")");
    // The same outcome as the call has without the hook.
    Records r;
    c.prepare(r);
    EXPECT_EQ(Refused([&] { c.call(api, r); }), completedCode);
    if (c.name.rfind("ImagCompo", 0) != 0) {
      EXPECT_EQ(completed, r.Bytes());
    }
  }
  // The first PrintCompo after a load widens the identity line into the one block the module
  // keeps; nothing else allocates.
  EXPECT_EQ(allocating, std::vector<std::string>{"PrintCompo line 0 (1)"});
  EXPECT_EQ(refusals, 1);
}

// The test program stands in for the host's math library: its two conversions forward to
// numlib.dll's, and its first rewrite after `pending` is set checks a values text of its own
// first, through the export that called it, and catches what that check raises.
struct NestedCheck {
  long double(__stdcall* toFloat)(const wchar_t*) = nullptr;
  uint8_t(__stdcall* rewrite)(wchar_t*, int32_t) = nullptr;
  decltype(&::CtlValCompo) check = nullptr;
  bool pending = false;
  wchar_t text[64] = {};
  uint32_t code = 0;  // the inner check's refusal
} g_nested;

}  // namespace

extern "C" __declspec(dllexport) long double __stdcall StrKyvToFloat(const wchar_t* text) {
  return g_nested.toFloat(text);
}

extern "C" __declspec(dllexport) uint8_t __stdcall StrToStrKyv(wchar_t* text, int32_t capacity) {
  if (g_nested.pending) {
    g_nested.pending = false;
    g_nested.code = Refused([] { g_nested.check(g_nested.text, 63, 0, 9, 0, 0, 0); });
  }
  return g_nested.rewrite(text, capacity);
}

namespace {

// A check made from inside the host's conversion, on the same thread, while the outer check
// holds the module's buffers: it takes buffers of its own. When those cannot be had it is
// refused with KOVRIM_E_INTERNAL, which the host's own handler inside its conversion catches
// (the out-of-memory path takes only the inner call's frame off the chain): the inner text
// stays as it was, and the outer check goes on and completes.
TEST(HostOutOfMemory, ACheckMadeFromInsideTheHostsConversionTakesBuffersOfItsOwn) {
  FaultingPlugin faulting;
  ASSERT_TRUE(faulting.HasHook());
  Plugin& plugin = faulting.Get();
  HostWindow window;
  const Exports& api = plugin.Api();
  const wchar_t outer[] = L"4k7;0.25;E12;1e3;2;10;0.01;";
  const wchar_t inner[] = L"1500;x;E6;5;0;0;0;";

  // What each check gives on its own.
  plugin.Bind(window.Handle(), 9);
  wchar_t outerAlone[64], innerAlone[64];
  std::wcscpy(outerAlone, outer);
  std::wcscpy(innerAlone, inner);
  api.CtlValCompo(outerAlone, 63, 0, 9, 0, 0, 0);
  api.CtlValCompo(innerAlone, 63, 0, 9, 0, 0, 0);
  ASSERT_NE(std::wstring(outerAlone), outer);
  ASSERT_NE(std::wstring(innerAlone), inner);

  g_nested.toFloat = reinterpret_cast<decltype(g_nested.toFloat)>(
      reinterpret_cast<void*>(GetProcAddress(plugin.MathLibrary(), "StrKyvToFloat")));
  g_nested.rewrite = reinterpret_cast<decltype(g_nested.rewrite)>(
      reinterpret_cast<void*>(GetProcAddress(plugin.MathLibrary(), "StrToStrKyv")));
  g_nested.check = api.CtlValCompo;
  ModuleList modules;
  modules.Add(u"numlib.dll", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr))));
  modules.Commit();
  api.PElectro(reinterpret_cast<void*>(uintptr_t{0x1234}), window.Handle(), 9, modules.Variable(), 0);

  for (const LONG failFrom : {0, 1}) {
    SCOPED_TRACE(failFrom == 0 ? "buffers from the heap" : "no memory for them");
    wchar_t text[64];
    std::wcscpy(text, outer);
    std::wcscpy(g_nested.text, inner);
    g_nested.pending = true;
    faulting.FailFrom(failFrom);
    const uint32_t code = Refused([&] { api.CtlValCompo(text, 63, 0, 9, 0, 0, 0); });
    const LONG made = faulting.FailFrom(0);
    EXPECT_FALSE(g_nested.pending);
    EXPECT_GE(made, 1);  // the inner check's buffers
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(std::wstring(text), outerAlone);
    if (failFrom == 0) {
      EXPECT_EQ(g_nested.code, 0u);
      EXPECT_EQ(std::wstring(g_nested.text), innerAlone);
    } else {
      EXPECT_EQ(g_nested.code, KOVRIM_E_INTERNAL);
      EXPECT_EQ(std::wstring(g_nested.text), inner);
    }
    EXPECT_TRUE(plugin.LockIsFree(1000));
  }
  EXPECT_TRUE(window.Reports().empty());
}

// A host's vectored handler that leaves every refusal by a jump, without an unwind.
void* g_resume[5];
LONG CALLBACK JumpOutOfRefusals(EXCEPTION_POINTERS* info) {
  if ((info->ExceptionRecord->ExceptionCode & 0xFFFFFF00u) == 0xE04B5200u)
    __builtin_longjmp(g_resume, 1);
  return EXCEPTION_CONTINUE_SEARCH;
}

void* ExceptionChainHead() {
  void* head;
  __asm__ __volatile__("movl %%fs:0, %0" : "=r"(head));
  return head;
}

// Out of memory is raised like every other refusal, after the DLL gave everything back.
__attribute__((noinline)) bool LeftByAJump(const std::function<void()>& call) {
  if (__builtin_setjmp(g_resume) == 0) {
    call();
    return false;
  }
  return true;
}

TEST(HostOutOfMemory, AHandlerThatJumpsOutOfTheRefusalFindsNothingOfTheDllsHeld) {
  FaultingPlugin faulting;
  ASSERT_TRUE(faulting.HasHook());
  Plugin& plugin = faulting.Get();
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const Exports& api = plugin.Api();
  const uint16_t saved = ControlWord();
  wchar_t line[128];
  TExtended a{}, b{};
  uint8_t end = 0;

  void* handler = AddVectoredExceptionHandler(1, &JumpOutOfRefusals);
  const struct {
    const char* name;
    LONG failFrom;
    std::function<void()> call;
  } cases[] = {
      {"out of memory: the identity line", 1,
       [&] { api.PrintCompo(0, line, 127, 7, 9, 0, &a, &b, &end, 0); }},
      {"a range refusal: MaxLen 0", 0, [&] { api.GetValCompo(line, 0, 0, 9); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    void* const chain = ExceptionChainHead();
    SetControlWord(kHostControlWord);
    const uint16_t host = ControlWord();
    faulting.FailFrom(c.failFrom);
    const bool jumped = LeftByAJump(c.call);
    const uint16_t controlWord = ControlWord();
    const uint16_t flags = ExceptionFlags();
    faulting.FailFrom(0);
    SetControlWord(saved);
    EXPECT_TRUE(jumped);
    EXPECT_EQ(controlWord, host);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(ExceptionChainHead(), chain);
    EXPECT_TRUE(plugin.LockIsFree(1000));
  }
  RemoveVectoredExceptionHandler(handler);

  // The next call works, and gives what it gives without a refusal before it.
  std::wmemset(line, L'#', 128);
  api.PrintCompo(0, line, 127, 7, 9, 0, &a, &b, &end, 0);
  EXPECT_EQ(std::wstring(line).rfind(L"Kovrim ", 0), 0u) << std::string(line, line + std::wcslen(line));
  EXPECT_EQ(end, 0);
}

}  // namespace
