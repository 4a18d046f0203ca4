// The benchmark's cases, by subsystem.
#include "bench/cases.h"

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

// One calculated element on the export's records and on the floor's.
struct StepPair {
  SampleCircuit dll, inlined;
  explicit StepPair(uint16_t kind) : dll(SampleOfKind(kind)), inlined(SampleOfKind(kind)) {}
};

}  // namespace

struct Workloads::Records {
  std::vector<std::unique_ptr<StepPair>> steps;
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

  StepPair* NewPair(uint16_t kind) {
    steps.push_back(std::make_unique<StepPair>(kind));
    return steps.back().get();
  }
};

Workloads::Workloads(const Exports& api) : records_(new Records) {
  AddSimulation(api);
  AddElements(api);
  AddChecking(api);
  AddTexts(api);
}

Workloads::~Workloads() = default;

void Workloads::AddSimulation(const Exports& api) {
  Records& r = *records_;
  const struct { const char* name; uint16_t kind; } stepKinds[] = {
      {"CalCompo mode 5, kind 0", 0}, {"CalCompo mode 5, kind 3", 3},
      {"CalCompo mode 5, kind 4", 4}, {"CalCompo mode 5, kind 5", 5}};
  for (const auto& k : stepKinds) {
    StepPair* p = r.NewPair(k.kind);
    cases_.push_back({k.name, 1.3, [p, &api] { p->dll.CalCompo(api, 5); },
                      [p] { FloorCalCompoStep(p->inlined); },
                      [p] { return SameWrites(p->dll, p->inlined); }});
  }
  for (int mode : {1, 2}) {
    StepPair* p = r.NewPair(KOVRIM_ELEM_THERMISTOR);
    cases_.push_back({mode == 1 ? "CalCompo mode 1, kind 3" : "CalCompo mode 2, kind 3", 1.3,
                      [p, &api, mode] { p->dll.CalCompo(api, mode); },
                      [p, mode] { FloorCalCompoThermistor(p->inlined, mode); },
                      [p] { return SameWrites(p->dll, p->inlined); }});
  }
  StepPair* opera = r.NewPair(KOVRIM_ELEM_STANDARD);
  cases_.push_back({"CalOpera, kind 0", 1.3, [opera, &api, &r] { opera->dll.CalOpera(api, &r.opDll); },
                    [opera, &r] { FloorCalOpera(opera->inlined, &r.opInline); },
                    [&r] { return SameBytes(r.opDll, r.opInline); }});
}

// InitParCompo of a standard resistor, decoding its texts or taking the caller's values.
void Workloads::AddElements(const Exports& api) {
  Records& r = *records_;
  r.compos[0].Kind = rkStandard;
  r.compos[0].CompoCode = 77;
  for (int i = 0; i < 7; ++i) SetField(r.compos[0].ParText[i], kStandardTexts[i]);
  for (int i = 0; i < 8; ++i) r.values[i] = kStandardValues[i];
  auto same = [&r] { return SameBytes(r.elems[0], r.inlineElems[0]) && r.counter == r.inlineCounter; };
  cases_.push_back({"InitParCompo, decoding", 2.0,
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
  cases_.push_back({"InitParCompo, caller values", 2.0,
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
    cases_.push_back({kind == 0 ? "CtlValCompo, kind 0" : "CtlValCompo, kind 5", 2.0,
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
  cases_.push_back({"GetValCompo, kind 0", 2.0, [&api, &r] { api.GetValCompo(r.text, 500, 0, 9); },
                    [&r] { FloorGetVal(r.textInline, 500); },
                    [&r] { return std::wcscmp(r.text, r.textInline) == 0; }});
  cases_.push_back({"PrintCompo, line 3", 2.0,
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
}

}  // namespace bench
