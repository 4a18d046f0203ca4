// Initialising a new instance and resetting its name.
#include "catalogue/new_instance.h"

#include <algorithm>
#include <iterator>

#include "catalogue/symbol.h"
#include "host/host_array.h"

namespace kovrim {

Refusal InstanceAt(TCompoRec* const* compos, uint32_t index, TCompoRec*& instance) {
  // The mask drops the high half before the bounds check, so 0x10002 finds instance 2 instead of
  // being refused.
  return HostArray<TCompoRec>::ByReference(compos).Find(index & 0xFFFFu, instance);
}

void ResetName(TCompoRec& compo) {
  static constexpr KovUtf16 kPrefix[] = {u'R', u'e', u's'};
  // The fill must precede the copy, which writes three letters and no terminator of its own.
  std::fill(std::begin(compo.Name), std::end(compo.Name), KovUtf16{0});
  std::copy(std::begin(kPrefix), std::end(kPrefix), std::begin(compo.Name));
}

void InitialiseInstance(TCompoRec& compo) {
  WriteSymbol(compo);
  ResetName(compo);
}

}  // namespace kovrim
