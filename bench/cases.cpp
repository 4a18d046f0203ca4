// The benchmark's cases, by subsystem.
#include "bench/cases.h"

#include <array>
#include <cstring>
#include <cwchar>

#include "refhost/sample_circuit.h"

using namespace refhost;

namespace bench {

namespace {

template <class T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything a simulation call writes: output, arrays, status and message.
bool SameWrites(SampleCircuit& a, SampleCircuit& b) {
  return SameBytes(a.OutValue(), b.OutValue()) && a.Currents().Bytes() == b.Currents().Bytes() &&
         a.LastVoltages().Bytes() == b.LastVoltages().Bytes() &&
         a.Temps().Bytes() == b.Temps().Bytes() && a.Status() == b.Status() &&
         std::wcscmp(a.Message(), b.Message()) == 0;
}

const char16_t* const kStandardTexts[7] = {u"1k", u"0.5", u"E24", u"100", u"2", u"10", u"0.01"};
const double kStandardValues[8] = {0, 1000, 0.5, 0, 100, 2, 10, 0.01};
const wchar_t kValues0[] = L"4k7;250m;E24;100;2;10;0.01;";
const wchar_t kValues5[] = L"4k7;250m;E24;100;2;10;0.01;5;false;";

// The goals: the step calls within 1.1 times their floors, every other export within 1.5.
constexpr double kStepGoal = 1.1;
constexpr double kEditGoal = 1.5;

// One calculated element on the export's records and on the floor's. The floor writes on its
// own records for the check of its bytes, and is then timed on the export's: a step's cost
// depends on where its records lie (swapping the two sets of records between export and floor
// moved a ratio by up to 0.17), and on the same records both evolve the same state, since
// both write the same bytes from the same state.
struct StepPair {
  SampleCircuit dll, inlined;
  SampleCircuit* floorRecords = &inlined;
  explicit StepPair(uint16_t kind) : dll(SampleOfKind(kind)), inlined(SampleOfKind(kind)) {}
  void FloorOnExportRecords() { floorRecords = &dll; }
};

}  // namespace

struct Workloads::Records {
  std::vector<std::unique_ptr<StepPair>> steps;
  // The exports' table with the floors of CalCompo and CalOpera, at each of their placements.
  std::array<Exports, kFloorPlacements> floorApis;
  TOperaRec opDll{}, opInline{};

  HostArrayOf<TCompoRec> compos{1};
  HostArrayOf<TElemRec> elems{1};
  HostArrayOf<TElemRec> inlineElems{1};  // laid out as the export's: the stores cost the same
  HostArrayOf<double> values{8};
  uint16_t slot = 0, counter = 0, inlineCounter = 0;

  wchar_t ctlText[256] = {}, ctlInline[256] = {};

  wchar_t text[512] = {}, textInline[512] = {};
  TExtended lineA{}, lineB{}, inlineLineA{}, inlineLineB{};
  uint8_t endFlag = 0, inlineEndFlag = 0;
  uint8_t identity[5][256] = {}, identityInline[5][256] = {};
  volatile uint32_t shortStringMax = 255;  // the host's, not known when either is compiled

  HostArrayOf<TCompoRec> instance{1};
  TCompoRec instanceInline{};
  TCompoRec visualCompo{};
  TVisualRec visual{}, visualInline{};
  int32_t visualResult = 0, visualInlineResult = 0;
  void* bitmap = nullptr;
  bool gotBitmap = false;

  HostArrayOf<TModuleEntry> modules{1};
  int32_t constant = 0, constantInline = 0;

  StepPair* NewPair(uint16_t kind) {
    steps.push_back(std::make_unique<StepPair>(kind));
    return steps.back().get();
  }
};

Workloads::Workloads(const Exports& api, HWND window, void* numlib) : records_(new Records) {
  AddSimulation(api);
  AddElements(api);
  AddChecking(api);
  AddTexts(api);
  AddCatalogue(api);
  AddBinding(api, window, numlib);
}

Workloads::~Workloads() = default;

// The floors of the step calls go through the same host code as the exports: only the
// export in the table differs.
void Workloads::AddSimulation(const Exports& api) {
  Records& r = *records_;
  for (int k = 0; k < kFloorPlacements; ++k) {
    r.floorApis[k] = api;
    r.floorApis[k].CalCompo = kStepFloors[k].calCompo;
    r.floorApis[k].CalOpera = kStepFloors[k].calOpera;
  }
  // A step case on its pair of records; `floorCall(p, table)` is its floor through a table.
  auto addStep = [this, &r](const char* name, StepPair* p, std::function<void()> call,
                            std::function<bool()> sameBytes, auto floorCall) {
    Case c{name, kStepGoal, std::move(call), [p, floorCall, &r] { floorCall(p, r.floorApis[0]); },
           std::move(sameBytes), [p] { p->FloorOnExportRecords(); }};
    for (int k = 1; k < kFloorPlacements; ++k)
      c.otherPlacements.push_back([p, floorCall, &r, k] { floorCall(p, r.floorApis[k]); });
    cases_.push_back(std::move(c));
  };
  const struct { const char* name; uint16_t kind; } stepKinds[] = {
      {"CalCompo mode 5, kind 0", 0}, {"CalCompo mode 5, kind 3", 3},
      {"CalCompo mode 5, kind 4", 4}, {"CalCompo mode 5, kind 5", 5}};
  for (const auto& k : stepKinds) {
    StepPair* p = r.NewPair(k.kind);
    addStep(k.name, p, [p, &api] { p->dll.CalCompo(api, 5); },
            [p] { return SameWrites(p->dll, p->inlined); },
            [](StepPair* pair, const Exports& floors) { pair->floorRecords->CalCompo(floors, 5); });
  }
  for (int mode : {1, 2}) {
    StepPair* p = r.NewPair(KOVRIM_ELEM_THERMISTOR);
    addStep(mode == 1 ? "CalCompo mode 1, kind 3" : "CalCompo mode 2, kind 3", p,
            [p, &api, mode] { p->dll.CalCompo(api, mode); },
            [p] { return SameWrites(p->dll, p->inlined); },
            [mode](StepPair* pair, const Exports& floors) {
              pair->floorRecords->CalCompo(floors, mode);
            });
  }
  StepPair* opera = r.NewPair(KOVRIM_ELEM_STANDARD);
  addStep("CalOpera, kind 0", opera, [opera, &api, &r] { opera->dll.CalOpera(api, &r.opDll); },
          [&r] { return SameBytes(r.opDll, r.opInline); },
          [&r](StepPair* pair, const Exports& floors) {
            pair->floorRecords->CalOpera(floors, &r.opInline);
          });
}

// InitParCompo of a standard resistor, decoding its texts or taking the caller's values.
void Workloads::AddElements(const Exports& api) {
  Records& r = *records_;
  r.compos[0].Kind = rkStandard;
  r.compos[0].CompoCode = 77;
  for (int i = 0; i < 7; ++i) SetField(r.compos[0].ParText[i], kStandardTexts[i]);
  for (int i = 0; i < 8; ++i) r.values[i] = kStandardValues[i];
  auto same = [&r] { return SameBytes(r.elems[0], r.inlineElems[0]) && r.counter == r.inlineCounter; };
  cases_.push_back({"InitParCompo, decoding", kEditGoal,
                    [&r, &api] {
                      r.slot = 0;
                      r.counter = 0;
                      api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), r.elems.Variable(), 0,
                                       &r.counter, 0, 9, nullptr, 0);
                    },
                    [&r] {
                      r.inlineCounter = 0;
                      FloorInitParDecoding(r.compos[0], r.inlineElems[0], r.inlineCounter);
                    },
                    same});
  cases_.push_back({"InitParCompo, caller values", kEditGoal,
                    [&r, &api] {
                      r.slot = 0;
                      r.counter = 0;
                      api.InitParCompo(0, 0, &r.slot, r.compos.Variable(), r.elems.Variable(), 0,
                                       &r.counter, 0, 9, r.values.First(), 1);
                    },
                    [&r] {
                      r.inlineCounter = 0;
                      FloorInitParGiven(r.values.First(), r.compos[0], r.inlineElems[0], r.inlineCounter);
                    },
                    same});
}

// CtlValCompo: the text is restored before each call, in the export's case and the floor's.
void Workloads::AddChecking(const Exports& api) {
  Records& r = *records_;
  for (int kind : {0, 5}) {
    const wchar_t* source = kind == 0 ? kValues0 : kValues5;
    cases_.push_back({kind == 0 ? "CtlValCompo, kind 0" : "CtlValCompo, kind 5", kEditGoal,
                      [&api, &r, source, kind] {
                        std::wcscpy(r.ctlText, source);
                        api.CtlValCompo(r.ctlText, 200, kind, 9, 0, 0, 0);
                      },
                      [&r, source, kind] {
                        std::wcscpy(r.ctlInline, source);
                        FloorCtlVal(r.ctlInline, 200, kind);
                      },
                      [&r] { return std::wcscmp(r.ctlText, r.ctlInline) == 0; }});
  }
}

void Workloads::AddTexts(const Exports& api) {
  Records& r = *records_;
  for (int32_t kind : {0, 5}) {
    cases_.push_back({kind == 0 ? "GetValCompo, kind 0" : "GetValCompo, kind 5", kEditGoal,
                      [&api, &r, kind] { api.GetValCompo(r.text, 500, kind, 9); },
                      [&r, kind] { FloorGetVal(r.textInline, 500, kind); },
                      [&r] { return std::wcscmp(r.text, r.textInline) == 0; }});
  }
  cases_.push_back({"GetCompo", kEditGoal, [&api, &r] { api.GetCompo(r.text, 500, 9, 0); },
                    [&r] { FloorGetCompo(r.textInline, 500); },
                    [&r] { return std::wcscmp(r.text, r.textInline) == 0; }});
  cases_.push_back({"PrintCompo, line 3", kEditGoal,
                    [&api, &r] {
                      api.PrintCompo(0, r.text, 500, 3, 9, 0, &r.lineA, &r.lineB, &r.endFlag, 0);
                    },
                    [&r] {
                      FloorPrintLine(r.textInline, 500, 3, &r.inlineLineA, &r.inlineLineB,
                                     &r.inlineEndFlag);
                    },
                    [&r] {
                      return std::wcscmp(r.text, r.textInline) == 0 &&
                             SameBytes(r.lineA, r.inlineLineA) && SameBytes(r.lineB, r.inlineLineB) &&
                             r.endFlag == r.inlineEndFlag;
                    }});
  cases_.push_back({"Identity", kEditGoal,
                    [&api, &r] {
                      const uint32_t m = r.shortStringMax;
                      api.Identity(r.identity[0], m, r.identity[1], m, r.identity[2], m,
                                   r.identity[3], m, r.identity[4], m);
                    },
                    [&r] { FloorIdentity(r.identityInline, r.shortStringMax); },
                    [&r] { return SameBytes(r.identity, r.identityInline); }});
}

// MakeCompo, ChangeCompo, NumChgCompo and PointCompo on a potentiometer (six points), the
// visual control of a variable resistor, and the pictures.
void Workloads::AddCatalogue(const Exports& api) {
  Records& r = *records_;
  r.instance[0].Kind = rkPotentiometer;
  r.instanceInline = r.instance[0];
  const auto sameInstance = [&r] { return SameBytes(r.instance[0], r.instanceInline); };
  cases_.push_back({"MakeCompo, kind 2", kEditGoal,
                    [&api, &r] { api.MakeCompo(0, 0, r.instance.Variable(), 0, 0, 0, 9); },
                    [&r] { FloorMakeCompo(r.instanceInline); }, sameInstance});
  cases_.push_back({"ChangeCompo", kEditGoal,
                    [&api, &r] { api.ChangeCompo(0, 0, 0, r.instance.Variable(), 0, 0, 9); },
                    [&r] { FloorChangeCompo(r.instanceInline); }, sameInstance});
  cases_.push_back({"NumChgCompo", kEditGoal,
                    [&api, &r] { api.NumChgCompo(0, 0, 0, r.instance.Variable(), 0, 0, 0, 0, 0); },
                    [&r] { FloorChangeCompo(r.instanceInline); }, sameInstance});
  cases_.push_back({"PointCompo, kind 2", kEditGoal, [&api, &r] { api.PointCompo(&r.instance[0]); },
                    [&r] { FloorPointCompo(r.instanceInline); }, sameInstance});

  r.visualCompo.Kind = rkVariable;
  SetField(r.visualCompo.ParText[3], u"37.5");
  SetField(r.visualCompo.ParText[4], u"false");
  cases_.push_back({"TypeCompoVisual, kind 1", kEditGoal,
                    [&api, &r] { r.visualResult = api.TypeCompoVisual(r.visualCompo, &r.visual, 0); },
                    [&r] { r.visualInlineResult = FloorTypeCompoVisual(r.visualCompo, &r.visualInline); },
                    [&r] {
                      return SameBytes(r.visual, r.visualInline) && r.visualResult == r.visualInlineResult;
                    }});

  // Bitmaps are objects of the system's: only that both give one back is compared.
  cases_.push_back({"ImagCompo and SupImage", kEditGoal,
                    [&api, &r] {
                      api.ImagCompo(1, &r.bitmap, 0);
                      r.gotBitmap = r.bitmap != nullptr;
                      api.SupImage(&r.bitmap);
                    },
                    [] { FloorPicture(L"SIMPLE"); }, [&r] { return r.gotBitmap && !r.bitmap; }});
  cases_.push_back({"DonneCompo and SupImage, kind 2", kEditGoal,
                    [&api, &r] {
                      api.DonneCompo(&r.bitmap, &r.instance[0], 1);
                      r.gotBitmap = r.bitmap != nullptr;
                      api.SupImage(&r.bitmap);
                    },
                    [&r] {
                      FloorPicture(L"POTENTIO2");
                      FloorPointCompo(r.instanceInline);
                    },
                    [&r] { return r.gotBitmap && !r.bitmap && SameBytes(r.instance[0], r.instanceInline); }});
}

// PElectro with the host's one-entry module list, and the two constants.
void Workloads::AddBinding(const Exports& api, HWND window, void* numlib) {
  Records& r = *records_;
  r.modules[0].ModHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(numlib));
  SetField(r.modules[0].ModName, u"numlib.dll");
  cases_.push_back({"PElectro", kEditGoal,
                    [&api, &r, window] { api.PElectro(reinterpret_cast<void*>(uintptr_t{0x1234}), window, 9, r.modules.Variable(), 0); },
                    [&r, window] { FloorPElectro(0x1234, window, 9, r.modules.Variable()); },
                    [] { return true; }});  // both keep what they are given; nothing of the host's
  cases_.push_back({"RInCompo", kEditGoal, [&api, &r] { r.constant = api.RInCompo(0, 0, 0, 0); },
                    [&r] { r.constantInline = FloorRInCompo(); },
                    [&r] { return r.constant == r.constantInline; }});
  cases_.push_back({"GetTypOp", kEditGoal, [&api, &r] { r.constant = api.GetTypOp(); },
                    [&r] { r.constantInline = FloorGetTypOp(); },
                    [&r] { return r.constant == r.constantInline; }});
}

}  // namespace bench
