// InitParCompo's order: look-up, values (decoded or the caller's), errors, language, elements.
#include "elements/init_par_compo.h"

#include "elements/decode.h"
#include "elements/emission.h"
#include "elements/values_array.h"
#include "host/error_texts.h"

namespace kovrim {

Refusal RunInitParCompo(const InitParArgs& args, const InitParHost& host, uint8_t& result) {
  result = 0;
  // The caller's array is read, and its reference count touched, only when it is given.
  double* const given = args.valuesGiven ? args.values : nullptr;
  const HostArray<const double> callerValues = HostArray<const double>::ByValue(given);
  const ValuesReference holdCallerValues(given);

  // Looked up whatever ValuesGiven says: a missing function is error 5 in either case.
  if (!host.convert) {
    host.report(errors::kInitNoStrKyvToFloat);
    return kAccepted;
  }
  const HostArray<const TCompoRec> compos = HostArray<const TCompoRec>::ByReference(args.compos);

  DecodedValues decoded;
  HostArray<const double> values = callerValues;
  if (!args.valuesGiven) {
    const TCompoRec* instance = nullptr;
    KOVRIM_PASS_ON(compos.Find(args.index, instance));
    DecodeInstance(*instance, host.convert, decoded);
    values = decoded.View();
  }
  // Only a caller's array can be empty.
  if (!values.First()) {
    host.report(errors::kInitNoValues);
    return kAccepted;
  }
  *host.langCode = args.lang;

  const EmissionTarget target{compos, args.index, HostArray<TElemRec>::ByReference(args.elems),
                              args.elemSlot, args.elemCounter};
  KOVRIM_PASS_ON(EmitElements(values, target));
  result = 1;
  return kAccepted;
}

}  // namespace kovrim
