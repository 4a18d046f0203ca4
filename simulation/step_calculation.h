// The modes of a step call and their writes, in the order the host relies on. Defined here,
// inline, to be inlined into CalCompo: out of line, the step paid a second function frame and
// wrote and read back the argument record, which with the step's 60 to 150 ns was a tenth of
// a call.
#pragma once

#include "simulation/step.h"

#include <cmath>
#include <cstring>

#include "host/extended.h"
#include "host/languages.h"
#include "simulation/destruction_message.h"
#include "simulation/element_record.h"
#include "simulation/laws.h"
#include "kinds/kind_table.h"

namespace kovrim::sim {

namespace step_detail {

[[gnu::always_inline]] inline bool IsCalculatedKind(uint16_t kind) {
  return kind == KOVRIM_ELEM_STANDARD || kind == KOVRIM_ELEM_THERMISTOR ||
         kind == KOVRIM_ELEM_VARISTOR || kind == KOVRIM_ELEM_TIME_VARIABLE;
}

// The element as the step reads it. The law's parameters are read from the host's record in
// place, before the step writes anything; what the step reads after its first write (the
// rating, the heating's parameters, the instance's index) is copied out before that write, so
// that a host whose output slots overlap its element record still gets the results of the
// record as it was at the call.
struct Element {
  const TElemRec* record;
  uint16_t kind;
  double Law(size_t i) const { return ElementParameter(*record, i); }
};

// What the step reads after its first write, copied before it. One by one rather than in a
// block: GCC expands a block copy to `rep movs`, whose start-up costs more than the loads and
// stores; each kind copies only what it reads.
struct AfterWrite {
  int32_t compoIndex;
  double rating;
  double surface;       // S of the Newton heating, or the thermistor's Rth
  double timeConstant;  // tau of the Newton heating
  double newtonRate;    // h of the Newton heating
};

[[gnu::always_inline]] inline AfterWrite CopyAfterWrite(const Element& elem) {
  const TElemRec& record = *elem.record;
  AfterWrite copy;
  copy.compoIndex = record.CompoIndex;
  copy.rating = ElementParameter(record, kParPowerRating);
  switch (elem.kind) {
    case KOVRIM_ELEM_THERMISTOR:
      copy.surface = ElementParameter(record, kParThermalResistance);
      break;
    case KOVRIM_ELEM_VARISTOR:  // does not heat
      break;
    default:
      copy.surface = ElementParameter(record, kParCoolingSurface);
      copy.timeConstant = ElementParameter(record, kParTimeConstant);
      copy.newtonRate = ElementParameter(record, kParNewtonRate);
      break;
  }
  return copy;
}

// The instance's temperature for the kinds with heating (and, for them, the refusal of an
// index outside Temps), with its entry for the heating; the varistor reads none.
[[gnu::always_inline]] inline Refusal TemperatureOf(const Element& elem, const StepArguments& args,
                                                    long double& temperature,
                                                    TExtended*& entry) {
  if (elem.kind == KOVRIM_ELEM_VARISTOR) return kAccepted;
  KOVRIM_PASS_ON(args.temps.Find(elem.record->CompoIndex, entry));
  temperature = ReadExtended(*entry);
  return kAccepted;
}

// The element's current by its law at the voltage in `voltage` (also given back in `v`), at
// the instance's temperature for the kinds with heating. Inlined into both callers: out of
// line, its 80-bit arguments went through the stack, whose stores and loads cost a quarter of
// a step. The time-variable resistor reads its voltage only once its resistance is known:
// with eight x87 registers, the voltage held from the start pushed two of the law's values
// out to the stack and back (80-bit stores and loads, a sixth of its step).
[[gnu::always_inline]] inline long double Current(const Element& elem, const TExtended& voltage,
                                                 long double temperature, long double scale,
                                                 const StepArguments& args, long double& v) {
  switch (elem.kind) {
    case KOVRIM_ELEM_STANDARD:
      v = ReadExtended(voltage);
      return StandardCurrent(v, elem.Law(kParResistance), elem.Law(kParCoefficient), temperature,
                             args.AmbientTemp(), scale);
    case KOVRIM_ELEM_THERMISTOR:
      v = ReadExtended(voltage);
      return ThermistorCurrent(v, elem.Law(kParResistance), elem.Law(kParBConstant), temperature,
                               args.AmbientTemp());
    case KOVRIM_ELEM_VARISTOR:
      v = ReadExtended(voltage);
      return VaristorCurrent(v, elem.Law(kParVaristorK), elem.Law(kParExponent));
    default: {  // KOVRIM_ELEM_TIME_VARIABLE
      const long double r = TimeVariableResistance(
          elem.Law(kParResistance), elem.Law(kParCoefficient), temperature, args.AmbientTemp(),
          scale, args.SimTime(), elem.Law(kParTimeSpan), elem.Law(kParDecreasing));
      v = ReadExtended(voltage);
      return TimeVariableCurrent(v, r);
    }
  }
}

[[gnu::always_inline]] inline void WriteStatus(const StepArguments& args) {
  const uint16_t status = kStepStatusDone;
  std::memcpy(args.stepStatus, &status, sizeof status);
}

// The voltage across the element and the law's current at it, with the mode's scale, before
// anything is written; `temperatureEntry` is the instance's entry in Temps for the kinds with
// heating.
[[gnu::always_inline]] inline Refusal VoltageAndCurrent(const StepArguments& args,
                                                        const Element& elem, long double scale,
                                                        long double& v, long double& i,
                                                        TExtended*& temperatureEntry) {
  TExtended* voltage = nullptr;
  KOVRIM_PASS_ON(args.voltages.Find(args.branch, voltage));
  long double temperature = 0.0L;
  KOVRIM_PASS_ON(TemperatureOf(elem, args, temperature, temperatureEntry));
  i = Current(elem, *voltage, temperature, scale, args, v);
  return kAccepted;
}

[[gnu::always_inline]] inline Refusal CurrentOnly(const StepArguments& args, const Element& elem) {
  long double v = 0.0L, i = 0.0L;
  TExtended* temperatureEntry = nullptr;
  KOVRIM_PASS_ON(VoltageAndCurrent(args, elem, kCurrentModeScale, v, i, temperatureEntry));
  // Nothing of the record is read from here on.
  WriteExtended(*args.outValue, i);  // the law's result; mode 1 replaces it with V below
  TExtended* lastVoltage = nullptr;
  KOVRIM_PASS_ON(args.lastVoltages.Find(args.branch, lastVoltage));
  WriteExtended(*lastVoltage, v);
  TExtended* current = nullptr;
  KOVRIM_PASS_ON(args.currents.Find(args.branch, current));
  WriteExtended(*current, i);
  if (args.mode == kModeCurrentKeepVoltage) WriteExtended(*args.outValue, v);
  return kAccepted;
}

inline Refusal AppendMessage(const StepArguments& args, int32_t compoIndex, long double power,
                             const MessageSource& messages) {
  const TCompoRec* compo = nullptr;
  KOVRIM_PASS_ON(args.compos.Find(compoIndex, compo));
  if (args.msgMax < 0) return RefuseRange();
  char16_t separator[8];
  const MessagePieces pieces{messages.text(text::kDestroyedBefore),
                             messages.text(text::kDestroyedAfter),
                             messages.decimalSeparator(separator)};
  AppendDestructionMessage(args.msgBuf, args.msgMax, *compo, power, pieces);
  return kAccepted;
}

// `stored` is the instance's entry in Temps, found (and checked) when its temperature was read.
[[gnu::always_inline]] inline void Heat(const StepArguments& args, uint16_t kind,
                                        const AfterWrite& copy, TExtended& stored,
                                        long double power) {
  switch (kind) {
    case KOVRIM_ELEM_STANDARD:
    case KOVRIM_ELEM_TIME_VARIABLE: {
      long double temperature = ReadExtended(stored);
      if (NewtonHeating(power, copy.newtonRate, copy.surface, copy.timeConstant,
                        args.TimeStep(), args.AmbientTemp(), temperature))
        WriteExtended(stored, temperature);
      break;
    }
    case KOVRIM_ELEM_THERMISTOR:
      WriteExtended(stored, ThermistorTemperature(power, copy.surface, args.AmbientTemp()));
      break;
    default:  // the varistor does not heat
      break;
  }
}

[[gnu::always_inline]] inline Refusal Step(const StepArguments& args, const Element& elem,
                                           const MessageSource& messages) {
  long double v = 0.0L, i = 0.0L;
  TExtended* temperatureEntry = nullptr;
  KOVRIM_PASS_ON(VoltageAndCurrent(args, elem, kStepScale, v, i, temperatureEntry));
  const AfterWrite copy = CopyAfterWrite(elem);
  // Nothing of the record is read from here on.
  WriteExtended(*args.outValue, i);
  TExtended* current = nullptr;
  KOVRIM_PASS_ON(args.currents.Find(args.branch, current));
  WriteExtended(*current, i);
  const long double power = std::fabs(v * ReadExtended(*current));
  if (ExceedsRating(power, copy.rating))
    KOVRIM_PASS_ON(AppendMessage(args, copy.compoIndex, power, messages));
  if (temperatureEntry) Heat(args, elem.kind, copy, *temperatureEntry, power);
  WriteStatus(args);
  return kAccepted;
}

}  // namespace step_detail

// A bad index or a negative MsgMax is refused at the point where the modes reach it, after
// the writes that come before it.
[[gnu::always_inline]] inline Refusal CalculateStep(const StepArguments& args,
                                                    const MessageSource& messages,
                                                    StepResult& result) {
  using namespace step_detail;
  const TElemRec* record = nullptr;
  KOVRIM_PASS_ON(args.elems.Find(args.elemIndex, record));
  const Element elem{record, record->ElemKind};

  result = StepResult::kDone;
  switch (args.mode) {
    case kModeCurrentKeepVoltage:
    case kModeCurrent:
      if (!IsCalculatedKind(elem.kind)) result = StepResult::kUnknownKind;
      else KOVRIM_PASS_ON(CurrentOnly(args, elem));
      break;
    case kModeZeroA:
    case kModeZeroB:
      WriteExtended(*args.outValue, 0.0L);
      break;
    case kModeStep:
      if (!IsCalculatedKind(elem.kind)) result = StepResult::kUnknownKind;
      else KOVRIM_PASS_ON(Step(args, elem, messages));
      break;
    case kModeStatus:
      WriteStatus(args);
      break;
    default:
      break;
  }
  return kAccepted;
}

}  // namespace kovrim::sim
