// Building a descriptor text from the kind table.
#include "catalogue/descriptor.h"

#include "kinds/kind_table.h"
#include "host/bounded_text.h"
#include "host/refusal.h"

namespace kovrim {

Refusal WriteDescriptor(char16_t* dest, int32_t maxLen, int32_t kind, TextLookup text,
                        int32_t& length) {
  KOVRIM_PASS_ON(RequireAtLeast(maxLen, 1));
  BoundedText out(dest, maxLen);
  const KindRow& table = KindRowFor(kind);
  for (int i = 0; i < table.slotCount; ++i) {
    const SlotRow& slot = table.slots[i];
    out.Append(text(slot.label));
    out.Append(slot.typeAndDefault);
    out.Append(text(slot.unit));
  }
  // Set on the accepted path only: after a refusal above, the caller's length keeps its old value,
  // so it means something only once the result has been checked.
  length = out.Length();
  return kAccepted;
}

}  // namespace kovrim
