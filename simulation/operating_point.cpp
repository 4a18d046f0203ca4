// Clearing the operating-point record and filling in the element's resistance.
#include "simulation/operating_point.h"

#include <cstring>

#include "host/extended.h"
#include "simulation/element_record.h"
#include "simulation/laws.h"
#include "kinds/kind_table.h"

namespace kovrim::sim {

namespace {

template <class T>
void Put(TOperaRec* op, size_t offset, T value) {
  std::memcpy(reinterpret_cast<char*>(op) + offset, &value, sizeof value);
}

// The eight values are written one by one rather than in a loop: GCC turns such a loop into
// a memset and expands it to `rep stos`, whose start-up costs more than the eight stores.
void Clear(TOperaRec* op) {
  constexpr size_t values = offsetof(TOperaRec, OpValues);
  Put(op, values + 0 * sizeof(double), 0.0);
  Put(op, values + 1 * sizeof(double), 0.0);
  Put(op, values + 2 * sizeof(double), 0.0);
  Put(op, values + 3 * sizeof(double), 0.0);
  Put(op, values + 4 * sizeof(double), 0.0);
  Put(op, values + 5 * sizeof(double), 0.0);
  Put(op, values + 6 * sizeof(double), 0.0);
  Put(op, values + 7 * sizeof(double), 0.0);
  Put<uint16_t>(op, offsetof(TOperaRec, AuxWord), 0);
  Put(op, offsetof(TOperaRec, AuxValueA), 0.0);
  Put<int32_t>(op, offsetof(TOperaRec, AuxIndexA), -1);
  Put(op, offsetof(TOperaRec, AuxValueB), 0.0);
  Put<int32_t>(op, offsetof(TOperaRec, AuxIndexB), -1);
}

}  // namespace

Refusal CalculateOperatingPoint(const OperatingPointArguments& args) {
  Clear(args.op);
  const TElemRec* found = nullptr;
  KOVRIM_PASS_ON(args.elems.Find(args.elemIndex, found));
  const TElemRec& record = *found;
  int32_t compoIndex;
  std::memcpy(&compoIndex, &record.CompoIndex, sizeof compoIndex);

  auto par = [&record](ParValPosition i) { return ElementParameter(record, i); };

  long double resistance;
  long double read = 0.0L;  // the instance's temperature, or the varistor's voltage
  switch (record.ElemKind) {
    case KOVRIM_ELEM_STANDARD:
      KOVRIM_PASS_ON(ReadEntry(args.temps, compoIndex, read));
      resistance = StandardResistance(par(kParResistance), par(kParCoefficient), read,
                                      args.AmbientTemp(), kStepScale);
      break;
    case KOVRIM_ELEM_THERMISTOR:
      KOVRIM_PASS_ON(ReadEntry(args.temps, compoIndex, read));
      resistance = ThermistorResistance(par(kParResistance), par(kParBConstant), read,
                                        args.AmbientTemp());
      break;
    case KOVRIM_ELEM_VARISTOR:
      KOVRIM_PASS_ON(ReadEntry(args.voltages, args.branch, read));
      resistance = VaristorResistance(read, par(kParVaristorK), par(kParExponent));
      break;
    case KOVRIM_ELEM_TIME_VARIABLE:
      KOVRIM_PASS_ON(ReadEntry(args.temps, compoIndex, read));
      resistance = TimeVariableResistance(par(kParResistance), par(kParCoefficient), read,
                                          args.AmbientTemp(), kStepScale, args.SimTime(),
                                          par(kParTimeSpan), par(kParDecreasing));
      break;
    default:
      return kAccepted;  // not an element of ours at the operating point: the record stays cleared
  }
  Put(args.op, offsetof(TOperaRec, OpValues), static_cast<double>(resistance));
  return kAccepted;
}

}  // namespace kovrim::sim
