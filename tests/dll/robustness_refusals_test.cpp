// Bad input at the boundary: every refusal raises its structured exception, writes nothing
// after the point of refusal, leaves the bytes it must not touch as they were and frees
// CompoLock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "refhost/canary.h"
#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/sample_circuit.h"
#include "refhost/seh.h"

using namespace refhost;

namespace {

// What one case observed. The two parts are judged separately, so a call can raise the right code
// and still fail for having changed bytes.
struct Outcome {
  uint32_t code;  // the structured exception that left the call, 0 when none
  bool intact;    // every byte the refusal must leave alone is as it was
};

// One bad call and its expected code. The check for the export is a plain function pointer, as it
// captures nothing. The call itself is a std::function, since many cases carry their table row or
// loop value with them; they must hold it by value, because they run after Cases() has returned.
struct RefusalCase {
  const char* name;
  uint32_t expected;
  bool (*present)(const Exports&);
  std::function<Outcome(const Exports&)> run;
};

// A host text buffer of `units` UTF-16 units, all canaries.
std::vector<wchar_t> CanaryText(size_t units) { return std::vector<wchar_t>(units, 0xA5A5); }

// An instance record with canaries everywhere and the given kind.
void CanaryInstance(TCompoRec& c, uint16_t kind) {
  // The fill must come before the kind, or it would overwrite it.
  FillCanary(c);
  c.Kind = kind;
}

// Runs a call on a 64-unit buffer and reports its code and whether the buffer changed. The
// snapshot is taken after the initial text is copied in, so that text and the canaries behind it
// are both part of what must survive.
Outcome TextRefusal(std::function<void(wchar_t*)> call, const wchar_t* initial = nullptr) {
  auto buffer = CanaryText(64);
  if (initial) std::wcscpy(buffer.data(), initial);
  Snapshot before(buffer.data(), buffer.size() * sizeof(wchar_t));
  const uint32_t code = Refused([&] { call(buffer.data()); });
  return {code, before.Intact()};
}

// MakeCompo, ChangeCompo and NumChgCompo on an index the array does not hold.
Outcome InstanceRefusal(const Exports& api, int which, int32_t count, uint32_t index) {
  // The array holds count records filled with canaries, and the snapshot spans them all, so a
  // write to a wrong but existing record is noticed as well. The number in which selects the
  // export: 0 MakeCompo, 1 ChangeCompo, 2 NumChgCompo.
  HostArrayOf<TCompoRec> compos(count, kCanaryByte);
  Snapshot before(compos.Bytes().data(), compos.Bytes().size());
  const uint32_t code = Refused([&] {
    if (which == 0) api.MakeCompo(0, index, compos.Variable(), 0, 0, 0, 9);
    if (which == 1) api.ChangeCompo(0, index, 0, compos.Variable(), 0, 0, 9);
    if (which == 2) api.NumChgCompo(0, index, 0, compos.Variable(), 0, 0, 0, 0, 0);
  });
  return {code, before.Intact()};
}

// The records of one InitParCompo call.
struct InitCall {
  // The arrays are passed as the host would hold them, while slot and counter are passed by
  // address. A case can therefore set both before the call and read afterwards what the export
  // left in them.
  HostArrayOf<TCompoRec> compos;
  HostArrayOf<TElemRec> elems;
  HostArrayOf<double> values;
  uint16_t slot = 0;
  uint16_t counter = 0;
  InitCall(uint16_t kind, int32_t instances, int32_t elements)
      : compos(instances, kCanaryByte), elems(elements, kCanaryByte) {
    // Every text field gets a readable number in place of the canaries, so that a case which
    // expects a range or overflow code is not given unreadable parameter text by accident.
    for (int32_t i = 0; i < instances; ++i) {
      compos[i].Kind = kind;
      for (auto& field : compos[i].ParText) SetField(field, u"1");
    }
  }
  // With given false the export receives a null values pointer and a zero flag, leaving the
  // instance's own texts as the source. With given true it receives the first caller value and a
  // flag of 1.
  uint32_t Call(const Exports& api, uint32_t index, bool given) {
    return Refused([&] {
      api.InitParCompo(0, index, &slot, compos.Variable(), elems.Variable(), 0, &counter, 0, 9,
                       given ? values.First() : nullptr, given ? 1 : 0);
    });
  }
};

// A circuit whose element dissipates more than its rating, so that mode 5 appends a message.
SampleParameters Overloaded() {
  SampleParameters p = SampleOfKind(KOVRIM_ELEM_STANDARD);
  p.parVal[0] = 10.0;  // 5 V across 10 ohm: 2.5 W against a rating of 0.5 W
  return p;
}

// Snapshots of what a CalCompo or CalOpera refusal must leave alone.
struct CircuitSnapshot {
  // Build this after a case has finished its setup, since whatever the circuit holds at that
  // moment counts as the untouched state. The message part spans only the first 8 units of the
  // buffer. Each case picks the members that its refusal must leave alone, because some refusals
  // come after a legitimate write.
  Snapshot out, currents, last, temps, status, msg;
  explicit CircuitSnapshot(SampleCircuit& c)
      : out(c.OutValue()), currents(c.Currents().Bytes().data(), c.Currents().Bytes().size()),
        last(c.LastVoltages().Bytes().data(), c.LastVoltages().Bytes().size()),
        temps(c.Temps().Bytes().data(), c.Temps().Bytes().size()), status(c.StatusWord()),
        msg(c.MessageBuffer(), sizeof(wchar_t) * 8) {}
};

// Only builds the list; no export is called until the test invokes run. Each case creates its own
// records inside run, so none depends on what an earlier one left behind. With the tables as they
// stand the list has 56 entries.
std::vector<RefusalCase> Cases() {
  std::vector<RefusalCase> cases;

  // Lengths below the minimum of the text exports.
  for (int32_t maxLen : {0, -1, INT32_MIN}) {
    cases.push_back({"GetValCompo MaxLen below 1", KOVRIM_E_RANGE,
                     [](const Exports& a) { return a.GetValCompo != nullptr; },
                     [maxLen](const Exports& a) {
                       // The real buffer has 64 units whatever MaxLen claims, so a write at its
                       // start that should not happen lands in owned memory and shows up in the
                       // snapshot.
                       return TextRefusal([&](wchar_t* t) { a.GetValCompo(t, maxLen, 0, 9); });
                     }});
    cases.push_back({"GetCompo MaxLen below 1", KOVRIM_E_RANGE,
                     [](const Exports& a) { return a.GetCompo != nullptr; },
                     [maxLen](const Exports& a) {
                       return TextRefusal([&](wchar_t* t) { a.GetCompo(t, maxLen, 9, 0); });
                     }});
    cases.push_back({"CtlValCompo MaxLen below 1", KOVRIM_E_RANGE,
                     [](const Exports& a) { return a.CtlValCompo != nullptr; },
                     [maxLen](const Exports& a) {
                       // The text starts as three complete fields, because this export reads the
                       // buffer as well as receiving it for output. The refusal must leave those
                       // fields as they were.
                       return TextRefusal([&](wchar_t* t) { a.CtlValCompo(t, maxLen, 9, 9, 0, 0, 0); },
                                          L"1k;0;E24;");
                     }});
  }

  // PrintCompo: a line asked for with MaxLen below 1, and a negative line.
  for (int32_t line : {0, -1, INT32_MIN}) {
    const int32_t maxLen = line == 0 ? 0 : 100;
    cases.push_back({line == 0 ? "PrintCompo line 0 with MaxLen 0" : "PrintCompo negative Line",
                     KOVRIM_E_RANGE, [](const Exports& a) { return a.PrintCompo != nullptr; },
                     [line, maxLen](const Exports& a) {
                       auto text = CanaryText(128);
                       TExtended va, vb;
                       uint8_t end = kCanaryByte;
                       FillCanary(va);
                       FillCanary(vb);
                       // All four places the export could write to are watched: the text, both
                       // extended values and the end flag. The text size is doubled because a
                       // Windows wchar_t takes two bytes.
                       Snapshot t(text.data(), text.size() * 2), sa(va), sb(vb), se(end);
                       const uint32_t code = Refused([&] {
                         a.PrintCompo(0, text.data(), maxLen, line, 9, 0, &va, &vb, &end, 0);
                       });
                       return Outcome{code, t.Intact() && sa.Intact() && sb.Intact() && se.Intact()};
                     }});
  }

  // Instance exports on an index the component array does not hold.
  const char* const instanceNames[] = {"MakeCompo", "ChangeCompo", "NumChgCompo"};
  bool (*const instancePresent[])(const Exports&) = {
      [](const Exports& a) { return a.MakeCompo != nullptr; },
      [](const Exports& a) { return a.ChangeCompo != nullptr; },
      [](const Exports& a) { return a.NumChgCompo != nullptr; }};
  for (int which = 0; which < 3; ++which) {
    // The rows are the first index past three records, the largest 16-bit index, and index 0 of an
    // empty array, where even the lowest index has no record.
    const struct { int32_t count; uint32_t index; } bad[] = {{3, 3}, {3, 0xFFFF}, {0, 0}};
    for (const auto& b : bad)
      cases.push_back({instanceNames[which], KOVRIM_E_RANGE, instancePresent[which],
                       [which, b](const Exports& a) { return InstanceRefusal(a, which, b.count, b.index); }});
  }

  // TypeCompoVisual: a setting that is no 32-bit integer. VisColor, VisHigh, VisLow and
  // VisAux come before the setting; everything after it stays as it was.
  for (const char16_t* setting : {u"abc", u"", u"3e9", u"-3e9"}) {
    // Two ways to fail: "abc" and the empty text are no numbers, whereas 3e9 and -3e9 are numbers
    // outside the range -2147483648 to 2147483647. All four must give the conversion code.
    cases.push_back({"TypeCompoVisual unreadable setting", KOVRIM_E_CONVERT,
                     [](const Exports& a) { return a.TypeCompoVisual != nullptr; },
                     [setting](const Exports& a) {
                       auto compo = std::make_unique<TCompoRec>();
                       CanaryInstance(*compo, rkVariable);
                       SetField(compo->ParText[3], setting);
                       SetField(compo->ParText[4], u"false");
                       TVisualRec visual;
                       FillCanary(visual);
                       // Two snapshots cover the setting itself and everything from VisKind to the
                       // end of the record. The fields written before the setting is read are left
                       // out, as comparing them would fail a correct refusal.
                       Snapshot afterSetting(&visual.VisSetting, 4);
                       Snapshot rest(reinterpret_cast<uint8_t*>(&visual) + offsetof(TVisualRec, VisKind),
                                     sizeof visual - offsetof(TVisualRec, VisKind));
                       const uint32_t code = Refused([&] { a.TypeCompoVisual(*compo, &visual, 0); });
                       return Outcome{code, afterSetting.Intact() && rest.Intact()};
                     }});
  }

  // InitParCompo.
  auto initPresent = [](const Exports& a) { return a.InitParCompo != nullptr; };
  // Slot 0 fits the two elements, so instance index 1 with a single instance is the only fault. An
  // unchanged counter of 7 shows that no element number was taken before the refusal.
  cases.push_back({"InitParCompo Index beyond the instances (decoding)", KOVRIM_E_RANGE, initPresent,
                   [](const Exports& a) {
                     InitCall c(rkStandard, 1, 2);
                     c.slot = 0;
                     c.counter = 7;
                     Snapshot elems(c.elems.Bytes().data(), c.elems.Bytes().size());
                     const uint32_t code = c.Call(a, 1, false);
                     return Outcome{code, elems.Intact() && c.slot == 0 && c.counter == 7};
                   }});
  cases.push_back({"InitParCompo slot beyond the elements", KOVRIM_E_RANGE, initPresent,
                   [](const Exports& a) {
                     InitCall c(rkStandard, 1, 2);
                     // Two elements occupy slots 0 and 1, so 2 is the first slot past the end.
                     // Unlike the chain case below, nothing may be written and the counter must
                     // stay at 7.
                     c.slot = 2;
                     c.counter = 7;
                     Snapshot elems(c.elems.Bytes().data(), c.elems.Bytes().size());
                     const uint32_t code = c.Call(a, 0, false);
                     return Outcome{code, elems.Intact() && c.slot == 2 && c.counter == 7};
                   }});
  cases.push_back({"InitParCompo chain runs past the elements", KOVRIM_E_RANGE, initPresent,
                   [](const Exports& a) {
                     // A variable resistor needs two slots; from slot 1 of two only one exists.
                     InitCall c(rkVariable, 1, 2);
                     c.slot = 1;
                     c.counter = 7;
                     Snapshot first(c.elems[0]);
                     const uint32_t code = c.Call(a, 0, false);
                     // This refusal comes midway. The counter goes from 7 to 8 and slot 1 receives
                     // element number 8; only then is slot 2 found missing. The finished element
                     // and the raised counter stay, while the caller's slot must still read 1 and
                     // element 0 must be untouched.
                     const bool firstWritten = c.elems[1].ElemNumber == 8 && c.elems[1].ElemKind == 23;
                     return Outcome{code, first.Intact() && firstWritten && c.slot == 1 && c.counter == 8};
                   }});
  cases.push_back({"InitParCompo empty element array", KOVRIM_E_RANGE, initPresent,
                   [](const Exports& a) {
                     // Without elements even the default slot 0 is out of range, so the refusal
                     // must come before the counter moves.
                     InitCall c(rkStandard, 1, 0);
                     c.counter = 7;
                     const uint32_t code = c.Call(a, 0, false);
                     return Outcome{code, c.slot == 0 && c.counter == 7};
                   }});
  // The entry counts include the kind itself, which is passed as the first value. For kind 0,
  // seven entries mean the kind and six values, which is still too few.
  const struct { double kind; int32_t entries; } tooShort[] = {
      {0, 7}, {1, 5}, {2, 5}, {3, 5}, {4, 3}, {5, 9}};
  for (const auto& s : tooShort) {
    cases.push_back({"InitParCompo caller values shorter than the kind reads", KOVRIM_E_RANGE, initPresent,
                     [s](const Exports& a) {
                       InitCall c(rkStandard, 1, 4);
                       c.values.Resize(s.entries);
                       c.values[0] = s.kind;
                       // The remaining entries hold their own index, giving ordinary finite
                       // numbers, so that only the length of the array is at fault.
                       for (int32_t i = 1; i < s.entries; ++i) c.values[i] = i;
                       c.counter = 7;
                       c.slot = 0;
                       Snapshot values(c.values.Bytes().data(), c.values.Bytes().size());
                       const uint32_t code = c.Call(a, 0, true);
                       // The reference count is raised for the call and lowered on the way out.
                       return Outcome{code, values.Intact() && c.slot == 0};
                     }});
  }
  cases.push_back({"InitParCompo counter at 65535", KOVRIM_E_OVERFLOW, initPresent,
                   [](const Exports& a) {
                     InitCall c(rkStandard, 1, 2);
                     c.counter = 65535;
                     // 65535 is the largest 16-bit value, so no further element number exists. The
                     // snapshot covers element 1 alone; the case makes no claim about element 0,
                     // where the refusal occurs.
                     Snapshot second(c.elems[1]);
                     const uint32_t code = c.Call(a, 0, false);
                     return Outcome{code, second.Intact() && c.counter == 65535 && c.slot == 0};
                   }});
  cases.push_back({"InitParCompo potentiometer counter passing 65535", KOVRIM_E_OVERFLOW, initPresent,
                   [](const Exports& a) {
                     InitCall c(rkPotentiometer, 1, 4);
                     c.counter = 65533;  // numbers 65534 and 65535 fit, the third would pass
                     Snapshot last(c.elems[3]);
                     const uint32_t code = c.Call(a, 0, false);
                     // Elements 0 and 1 take 65534 and 65535, and the third number is refused. The
                     // counter therefore stays at its last valid value instead of wrapping to 0,
                     // and what was already numbered remains.
                     return Outcome{code, last.Intact() && c.counter == 65535 && c.slot == 0 &&
                                              c.elems[1].ElemNumber == 65535};
                   }});
  cases.push_back({"InitParCompo slot passing 65535", KOVRIM_E_OVERFLOW, initPresent,
                   [](const Exports& a) {
                     // With 65536 elements slot 65535 really exists, so the first element is
                     // written and numbered 1. The second would need slot 65536, which a 16-bit
                     // slot cannot hold; hence the overflow code and not the range code.
                     InitCall c(rkVariable, 1, 65536);
                     c.slot = 65535;
                     const uint32_t code = c.Call(a, 0, false);
                     return Outcome{code, c.slot == 65535 && c.counter == 1 &&
                                              c.elems[65535].ElemNumber == 1};
                   }});

  // CtlValCompo with fewer fields than the kind's rules read: the text stays byte for byte.
  const struct { int32_t kind; const wchar_t* text; } fewFields[] = {
      {0, L"1k;0;E24;1;2;3;"}, {1, L"1k;0;E24;50;"}, {3, L"1k;0;E24;2900;"},
      {4, L"10;0;"},           {5, L"1k;0;E24;0;0;0;0;5;"}, {9, L"1k;0;"},
      {0, L"1k;0;E24;1;2;3;4"},  // a last piece without ";" is no field
  };
  // Fields are counted by their closing semicolons. The last row has six complete fields and an
  // unclosed "4", so it must be refused just like the first row, which has six. MaxLen is 100 in a
  // 128-unit buffer, so the length is not the cause.
  for (const auto& f : fewFields) {
    cases.push_back({"CtlValCompo too few fields", KOVRIM_E_RANGE,
                     [](const Exports& a) { return a.CtlValCompo != nullptr; },
                     [f](const Exports& a) {
                       auto text = CanaryText(128);
                       std::wcscpy(text.data(), f.text);
                       Snapshot before(text.data(), text.size() * 2);
                       const uint32_t code = Refused([&] { a.CtlValCompo(text.data(), 100, f.kind, 9, 0, 0, 0); });
                       return Outcome{code, before.Intact()};
                     }});
  }

  // CalCompo.
  auto calPresent = [](const Exports& a) { return a.CalCompo != nullptr; };
  // Each row spoils one input for one mode. Where an index or branch of 1 is called beyond, it is
  // the first position past the sample circuit's single entry.
  const struct { const char* name; uint32_t mode; int32_t elemIndex; int32_t branch; bool emptyTemps; } calBad[] = {
      {"CalCompo element index beyond, mode 6", 6, 1, 0, false},
      {"CalCompo negative element index, mode 5", 5, -1, 0, false},
      {"CalCompo element index beyond, mode 3", 3, 1, 0, false},
      {"CalCompo branch beyond, mode 1", 1, 0, 1, false},
      {"CalCompo negative branch, mode 5", 5, 0, -1, false},
      {"CalCompo empty temperatures, mode 2", 2, 0, 0, true},
  };
  for (const auto& b : calBad) {
    cases.push_back({b.name, KOVRIM_E_RANGE, calPresent, [b](const Exports& a) {
                       SampleCircuit c(SampleOfKind(KOVRIM_ELEM_STANDARD));
                       c.elemIndex = b.elemIndex;
                       c.branch = b.branch;
                       // The resize, the canaries and the status mark all have to precede the
                       // snapshot, or the test's own preparation would count as a change made by
                       // the export.
                       if (b.emptyTemps) c.Temps().Resize(0);
                       FillCanary(c.OutValue());
                       c.StatusWord() = 0xA5A5;
                       CircuitSnapshot s(c);
                       const uint32_t code = Refused([&] { c.CalCompo(a, b.mode); });
                       // The first message units are in the snapshot too but are not compared
                       // here, since these cases concern the calculation's results and state.
                       return Outcome{code, s.out.Intact() && s.currents.Intact() && s.last.Intact() &&
                                                s.temps.Intact() && s.status.Intact()};
                     }});
  }
  cases.push_back({"CalCompo negative MsgMax with a message due", KOVRIM_E_RANGE, calPresent,
                   [](const Exports& a) {
                     SampleCircuit c(Overloaded(), 16);
                     c.msgMax = -1;
                     c.StatusWord() = 0xA5A5;
                     std::wmemset(c.MessageBuffer(), 0xA5A5, 8);
                     // The zero at unit 3 ends a three-unit text, so the buffer looks like one
                     // that already holds a message. The canaries after it would reveal an append
                     // that went ahead despite the negative limit.
                     c.MessageBuffer()[3] = 0;
                     CircuitSnapshot s(c);
                     const uint32_t code = Refused([&] { c.CalCompo(a, 5); });
                     // The current is written before the destruction test; heating and status after.
                     return Outcome{code, s.msg.Intact() && s.temps.Intact() && s.status.Intact()};
                   }});
  cases.push_back({"CalCompo instance missing for the destruction message", KOVRIM_E_RANGE, calPresent,
                   [](const Exports& a) {
                     SampleCircuit c(Overloaded(), 16);
                     // The overload makes a destruction message due, but the instance record it
                     // needs is gone. The refusal must come before the message, the temperatures
                     // or the status change; the value and the currents are not compared, as in
                     // the case above.
                     c.Compos().Resize(0);
                     c.StatusWord() = 0xA5A5;
                     CircuitSnapshot s(c);
                     const uint32_t code = Refused([&] { c.CalCompo(a, 5); });
                     return Outcome{code, s.msg.Intact() && s.temps.Intact() && s.status.Intact()};
                   }});

  // CalOpera: the record is cleared first, then the refusal.
  auto operaPresent = [](const Exports& a) { return a.CalOpera != nullptr; };
  const struct { const char* name; uint16_t kind; int32_t elemIndex; int32_t branch; bool emptyTemps; } operaBad[] = {
      {"CalOpera element index beyond", KOVRIM_ELEM_STANDARD, 1, 0, false},
      {"CalOpera empty temperatures", KOVRIM_ELEM_THERMISTOR, 0, 0, true},
      {"CalOpera branch beyond for a varistor", KOVRIM_ELEM_VARISTOR, 0, 1, false},
  };
  // Each row pairs an element kind with the input that kind is refused for. Only the varistor row
  // spoils the branch, and only the thermistor row empties the temperatures.
  for (const auto& b : operaBad) {
    cases.push_back({b.name, KOVRIM_E_RANGE, operaPresent, [b](const Exports& a) {
                       SampleCircuit c(SampleOfKind(b.kind));
                       c.elemIndex = b.elemIndex;
                       c.branch = b.branch;
                       if (b.emptyTemps) c.Temps().Resize(0);
                       TOperaRec op;
                       FillCanary(op);
                       const uint32_t code = Refused([&] { c.CalOpera(a, &op); });
                       const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&op);
                       bool hostBytes = true;
                       // The record is cleared before the refusal, so a comparison of all its
                       // bytes would fail. These ten positions are the ones that the clearing must
                       // skip, and they must still hold the canary.
                       for (size_t i : {66, 67, 68, 69, 70, 71, 84, 85, 86, 87})
                         hostBytes = hostBytes && bytes[i] == kCanaryByte;
                       return Outcome{code, hostBytes};
                     }});
  }
  return cases;
}

}  // namespace

// Runs all cases in one process against one plugin, so a lock or state left behind by one refusal
// would meet the next.
TEST(Refusals, EachRaisesItsCodeWritesNothingAfterAndFreesTheLock) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  int ran = 0;
  for (const RefusalCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A missing export fails the test at once instead of being skipped, since calling through its
    // null pointer would crash the run.
    ASSERT_TRUE(c.present(plugin.Api())) << "export missing";
    ++ran;
    const Outcome outcome = c.run(plugin.Api());
    EXPECT_EQ(outcome.code, c.expected) << std::hex << "0x" << outcome.code;
    EXPECT_TRUE(outcome.intact) << "bytes changed after the refusal";
    // This has to be fatal: with the lock still held, later cases would no longer start from a
    // clean state and their results would say little about their own input.
    ASSERT_TRUE(plugin.LockIsFree()) << "CompoLock still held";
  }
  // Looked at once, after all cases, so a failure here does not tell which refusal sent the
  // report.
  EXPECT_TRUE(window.Reports().empty()) << "a refusal is no error report";
  std::printf("refusal cases run: %d\n", ran);
}
