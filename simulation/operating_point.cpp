// Clearing the operating-point record and filling in the element's resistance.
#include "simulation/operating_point.h"

#include <cstring>

#include "host/extended.h"
#include "simulation/laws.h"

namespace kovrim::sim {

namespace {

template <class T>
void Put(TOperaRec* op, size_t offset, T value) {
  std::memcpy(reinterpret_cast<char*>(op) + offset, &value, sizeof value);
}

void Clear(TOperaRec* op) {
  for (size_t i = 0; i < 8; ++i) Put(op, offsetof(TOperaRec, OpValues) + i * sizeof(double), 0.0);
  Put<uint16_t>(op, offsetof(TOperaRec, AuxWord), 0);
  Put(op, offsetof(TOperaRec, AuxValueA), 0.0);
  Put<int32_t>(op, offsetof(TOperaRec, AuxIndexA), -1);
  Put(op, offsetof(TOperaRec, AuxValueB), 0.0);
  Put<int32_t>(op, offsetof(TOperaRec, AuxIndexB), -1);
}

}  // namespace

void CalculateOperatingPoint(const OperatingPointArguments& args) {
  Clear(args.op);
  const TElemRec& record = args.elems.At(args.elemIndex);
  int32_t compoIndex;
  std::memcpy(&compoIndex, &record.CompoIndex, sizeof compoIndex);
  double p[10];
  std::memcpy(p, &record.ParVal, sizeof p);

  long double resistance;
  switch (record.ElemKind) {
    case KOVRIM_ELEM_STANDARD:
      resistance = StandardResistance(p[0], p[2], ReadExtended(args.temps.At(compoIndex)),
                                      args.ambientTemp, kStepScale);
      break;
    case KOVRIM_ELEM_THERMISTOR:
      resistance = ThermistorResistance(p[0], p[2], ReadExtended(args.temps.At(compoIndex)),
                                        args.ambientTemp);
      break;
    case KOVRIM_ELEM_VARISTOR:
      resistance = VaristorResistance(ReadExtended(args.voltages.At(args.branch)), p[0], p[2]);
      break;
    case KOVRIM_ELEM_TIME_VARIABLE:
      resistance = TimeVariableResistance(p[0], p[2], ReadExtended(args.temps.At(compoIndex)),
                                          args.ambientTemp, kStepScale, args.simTime, p[6], p[7]);
      break;
    default:
      return;  // not an element of ours at the operating point: the record stays cleared
  }
  Put(args.op, offsetof(TOperaRec, OpValues), static_cast<double>(resistance));
}

}  // namespace kovrim::sim
