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
  // `rep movs`, whose start-up costs more than the eight loads and stores.
  e.par[0] = ElementParameter(record, 0);
  e.par[1] = ElementParameter(record, 1);
  e.par[2] = ElementParameter(record, 2);
  e.par[3] = ElementParameter(record, 3);
  e.par[4] = ElementParameter(record, 4);
  e.par[5] = ElementParameter(record, 5);
  e.par[6] = ElementParameter(record, 6);
  e.par[7] = ElementParameter(record, 7);
  return e;
}

// The element's current for voltage v by its law; reads Temps only for kinds with heating.
long double Current(const Element& elem, long double v, long double scale,
                    const StepArguments& args) {
  const double* p = elem.par;
  switch (elem.kind) {
    case KOVRIM_ELEM_STANDARD:
      return StandardCurrent(v, p[kParResistance], p[kParCoefficient],
                             ReadExtended(args.temps.At(elem.compoIndex)), args.ambientTemp,
                             scale);
    case KOVRIM_ELEM_THERMISTOR:
      return ThermistorCurrent(v, p[kParResistance], p[kParBConstant],
                               ReadExtended(args.temps.At(elem.compoIndex)), args.ambientTemp);
    case KOVRIM_ELEM_VARISTOR:
      return VaristorCurrent(v, p[kParVaristorK], p[kParExponent]);
    default:  // KOVRIM_ELEM_TIME_VARIABLE
      return TimeVariableCurrent(v, p[kParResistance], p[kParCoefficient],
                                 ReadExtended(args.temps.At(elem.compoIndex)), args.ambientTemp,
                                 scale, args.simTime, p[kParTimeSpan], p[kParDecreasing]);
  }
}

void WriteStatus(const StepArguments& args) {
  const uint16_t status = kStepStatusDone;
  std::memcpy(args.stepStatus, &status, sizeof status);
}

void CurrentOnly(const StepArguments& args, const Element& elem) {
  const long double v = ReadExtended(args.voltages.At(args.branch));
  const long double i = Current(elem, v, kCurrentModeScale, args);
  WriteExtended(*args.outValue, i);  // the law's result; mode 1 replaces it with V below
  WriteExtended(args.lastVoltages.At(args.branch), v);
  WriteExtended(args.currents.At(args.branch), i);
  if (args.mode == kModeCurrentKeepVoltage) WriteExtended(*args.outValue, v);
}

void AppendMessage(const StepArguments& args, int32_t compoIndex, long double power,
                   const MessageSource& messages) {
  const TCompoRec& compo = args.compos.At(compoIndex);
  if (args.msgMax < 0) RefuseRange();
  char16_t separator[8];
  const MessagePieces pieces{messages.text(text::kDestroyedBefore),
                             messages.text(text::kDestroyedAfter),
                             messages.decimalSeparator(separator)};
  AppendDestructionMessage(args.msgBuf, args.msgMax, compo, power, pieces);
}

void Heat(const StepArguments& args, const Element& elem, long double power) {
  const double* p = elem.par;
  switch (elem.kind) {
    case KOVRIM_ELEM_STANDARD:
    case KOVRIM_ELEM_TIME_VARIABLE: {
      TExtended& stored = args.temps.At(elem.compoIndex);
      long double temperature = ReadExtended(stored);
      if (NewtonHeating(power, p[kParNewtonRate], p[kParCoolingSurface], p[kParTimeConstant],
                        args.timeStep, args.ambientTemp, temperature))
        WriteExtended(stored, temperature);
      break;
    }
    case KOVRIM_ELEM_THERMISTOR:
      WriteExtended(args.temps.At(elem.compoIndex),
                    ThermistorTemperature(power, p[kParThermalResistance], args.ambientTemp));
      break;
    default:  // the varistor does not heat
      break;
  }
}

void Step(const StepArguments& args, const Element& elem, const MessageSource& messages) {
  const long double v = ReadExtended(args.voltages.At(args.branch));
  const long double i = Current(elem, v, kStepScale, args);
  WriteExtended(*args.outValue, i);
  TExtended& current = args.currents.At(args.branch);
  WriteExtended(current, i);
  const long double power = std::fabs(v * ReadExtended(current));
  if (ExceedsRating(power, elem.par[kParPowerRating])) AppendMessage(args, elem.compoIndex, power, messages);
  Heat(args, elem, power);
  WriteStatus(args);
}

}  // namespace

StepResult CalculateStep(const StepArguments& args, const MessageSource& messages) {
  const Element elem = ReadElement(args.elems.At(args.elemIndex));

  switch (args.mode) {
    case kModeCurrentKeepVoltage:
    case kModeCurrent:
      if (!IsCalculatedKind(elem.kind)) return StepResult::kUnknownKind;
      CurrentOnly(args, elem);
      break;
    case kModeZeroA:
    case kModeZeroB:
      WriteExtended(*args.outValue, 0.0L);
      break;
    case kModeStep:
      if (!IsCalculatedKind(elem.kind)) return StepResult::kUnknownKind;
      Step(args, elem, messages);
      break;
    case kModeStatus:
      WriteStatus(args);
      break;
    default:
      break;
  }
  return StepResult::kDone;
}

}  // namespace kovrim::sim
