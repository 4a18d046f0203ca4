// The modes of a step call and their writes, in the order the host relies on.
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

namespace {

bool IsCalculatedKind(uint16_t kind) {
  return kind == KOVRIM_ELEM_STANDARD || kind == KOVRIM_ELEM_THERMISTOR ||
         kind == KOVRIM_ELEM_VARISTOR || kind == KOVRIM_ELEM_TIME_VARIABLE;
}

// The fields read from the host's packed element record, copied out once, before the step
// writes anything.
struct Element {
  uint16_t kind;
  int32_t compoIndex;
  double par[8];  // ParVal[0..7]; no kind of ours has parameters 8 and 9
};

Element ReadElement(const TElemRec& record) {
  Element e;
  e.kind = record.ElemKind;
  std::memcpy(&e.compoIndex, &record.CompoIndex, sizeof e.compoIndex);
  // One by one rather than in one block or a loop: GCC expands a block copy of this size to
  // `rep movs`, whose start-up costs more than the eight loads and stores. The thermistor and
  // the varistor read only the first four.
  e.par[0] = ElementParameter(record, 0);
  e.par[1] = ElementParameter(record, 1);
  e.par[2] = ElementParameter(record, 2);
  e.par[3] = ElementParameter(record, 3);
  if (e.kind == KOVRIM_ELEM_THERMISTOR || e.kind == KOVRIM_ELEM_VARISTOR) return e;
  e.par[4] = ElementParameter(record, 4);
  e.par[5] = ElementParameter(record, 5);
  e.par[6] = ElementParameter(record, 6);
  e.par[7] = ElementParameter(record, 7);
  return e;
}

// The instance's temperature for the kinds with heating (and, for them, the refusal of an
// index outside Temps); the varistor reads none.
[[gnu::always_inline]] inline Refusal TemperatureOf(const Element& elem, const StepArguments& args,
                                                    long double& temperature) {
  if (elem.kind == KOVRIM_ELEM_VARISTOR) return kAccepted;
  return ReadEntry(args.temps, elem.compoIndex, temperature);
}

// The element's current for voltage v by its law, at the instance's temperature for the
// kinds with heating. Inlined into both callers: out of line, its 80-bit arguments went
// through the stack, whose stores and loads cost a quarter of a step.
[[gnu::always_inline]] inline long double Current(const Element& elem, long double v,
                                                 long double temperature, long double scale,
                                                 const StepArguments& args) {
  const double* p = elem.par;
  switch (elem.kind) {
    case KOVRIM_ELEM_STANDARD:
      return StandardCurrent(v, p[kParResistance], p[kParCoefficient], temperature,
                             args.AmbientTemp(), scale);
    case KOVRIM_ELEM_THERMISTOR:
      return ThermistorCurrent(v, p[kParResistance], p[kParBConstant], temperature,
                               args.AmbientTemp());
    case KOVRIM_ELEM_VARISTOR:
      return VaristorCurrent(v, p[kParVaristorK], p[kParExponent]);
    default:  // KOVRIM_ELEM_TIME_VARIABLE
      return TimeVariableCurrent(v, p[kParResistance], p[kParCoefficient], temperature,
                                 args.AmbientTemp(), scale, args.SimTime(), p[kParTimeSpan],
                                 p[kParDecreasing]);
  }
}

void WriteStatus(const StepArguments& args) {
  const uint16_t status = kStepStatusDone;
  std::memcpy(args.stepStatus, &status, sizeof status);
}

// The voltage across the element and the law's current at it, with the mode's scale.
[[gnu::always_inline]] inline Refusal VoltageAndCurrent(const StepArguments& args, const Element& elem,
                                 long double scale, long double& v, long double& i) {
  KOVRIM_PASS_ON(ReadEntry(args.voltages, args.branch, v));
  long double temperature = 0.0L;
  KOVRIM_PASS_ON(TemperatureOf(elem, args, temperature));
  i = Current(elem, v, temperature, scale, args);
  return kAccepted;
}

Refusal CurrentOnly(const StepArguments& args, const Element& elem) {
  long double v = 0.0L, i = 0.0L;
  KOVRIM_PASS_ON(VoltageAndCurrent(args, elem, kCurrentModeScale, v, i));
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

Refusal AppendMessage(const StepArguments& args, int32_t compoIndex, long double power,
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

// Runs after TemperatureOf, which has already refused an index outside Temps.
void Heat(const StepArguments& args, const Element& elem, long double power) {
  const double* p = elem.par;
  switch (elem.kind) {
    case KOVRIM_ELEM_STANDARD:
    case KOVRIM_ELEM_TIME_VARIABLE: {
      TExtended& stored = *args.temps.At(elem.compoIndex);
      long double temperature = ReadExtended(stored);
      if (NewtonHeating(power, p[kParNewtonRate], p[kParCoolingSurface], p[kParTimeConstant],
                        args.TimeStep(), args.AmbientTemp(), temperature))
        WriteExtended(stored, temperature);
      break;
    }
    case KOVRIM_ELEM_THERMISTOR:
      WriteExtended(*args.temps.At(elem.compoIndex),
                    ThermistorTemperature(power, p[kParThermalResistance], args.AmbientTemp()));
      break;
    default:  // the varistor does not heat
      break;
  }
}

Refusal Step(const StepArguments& args, const Element& elem, const MessageSource& messages) {
  long double v = 0.0L, i = 0.0L;
  KOVRIM_PASS_ON(VoltageAndCurrent(args, elem, kStepScale, v, i));
  WriteExtended(*args.outValue, i);
  TExtended* current = nullptr;
  KOVRIM_PASS_ON(args.currents.Find(args.branch, current));
  WriteExtended(*current, i);
  const long double power = std::fabs(v * ReadExtended(*current));
  if (ExceedsRating(power, elem.par[kParPowerRating]))
    KOVRIM_PASS_ON(AppendMessage(args, elem.compoIndex, power, messages));
  Heat(args, elem, power);
  WriteStatus(args);
  return kAccepted;
}

}  // namespace

Refusal CalculateStep(const StepArguments& args, const MessageSource& messages,
                      StepResult& result) {
  const TElemRec* record = nullptr;
  KOVRIM_PASS_ON(args.elems.Find(args.elemIndex, record));
  const Element elem = ReadElement(*record);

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
