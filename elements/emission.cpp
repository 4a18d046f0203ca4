// Circuit-element emission.
#include "elements/emission.h"

#include "kinds/kind_table.h"
#include "host/refusal.h"

namespace kovrim {

namespace {

// One element of a kind: its terminals' connection points and the element numbers its two
// links name, as offsets from the counter's entry value.
struct ElementShape {
  int16_t pointA;  // -1: terminal 0 is the inner junction of a chain
  int16_t pointB;
  uint16_t linkA;  // terminal 1 of the chain's first element (or of the single element)
  uint16_t linkB;  // terminal 0 of the chain's second element (or of the single element)
  double chainHalf;  // ParVal position kParChainHalf: 1.0 marks the second half of a chain
};

constexpr ElementShape kSingle[] = {{0, 1, 1, 1, 0.0}};
// From point 1 through the junction at point 0 to point 2.
constexpr ElementShape kVariableChain[] = {{1, 0, 1, 2, 0.0}, {-1, 2, 1, 2, 1.0}};
// Points 0 - junction 1 - 2, and points 3 - junction 4 - 5.
constexpr ElementShape kPotentiometerChains[] = {
    {0, 1, 1, 2, 0.0}, {-1, 2, 1, 2, 1.0}, {3, 4, 3, 4, 0.0}, {-1, 5, 3, 4, 1.0}};

struct KindElements {
  const ElementShape* shapes;
  int count;
  bool chain;  // element kind 23 with the chain code, instead of the kind and the CompoCode
};

KindElements ElementsOf(int32_t kind) {
  switch (kind) {
    case rkVariable: return {kVariableChain, 2, true};
    case rkPotentiometer: return {kPotentiometerChains, 4, true};
    default: return {kSingle, 1, false};
  }
}

// The host's numbers and slots are 16 bits wide: one that would pass 65535 is refused.
Refusal Add16(uint32_t base, uint32_t step, uint16_t& sum) {
  const uint32_t wide = base + step;
  if (wide > 0xFFFF) return RefuseOverflow();
  sum = static_cast<uint16_t>(wide);
  return kAccepted;
}

// Begins an element: the slot must exist and its number must fit before anything is written.
Refusal BeginElement(const EmissionTarget& target, uint16_t slot, TElemRec*& element) {
  KOVRIM_PASS_ON(target.elems.Find(slot, element));
  uint16_t number = 0;
  KOVRIM_PASS_ON(Add16(*target.elemCounter, 1, number));
  for (int j = 0; j < 10; ++j) element->ParVal[j] = 0.0;
  *target.elemCounter = number;
  return kAccepted;
}

// The kind as an exact match of entry 0, or -1: 2.5 and 6 are no kind.
int32_t KindOf(double entry0) {
  for (int32_t kind = rkStandard; kind <= rkTimeVariable; ++kind)
    if (entry0 == static_cast<double>(kind)) return kind;
  return -1;
}

Refusal FillElement(TElemRec& element, const ElementShape& shape, int32_t kind, bool chain,
                    const HostArray<const double>& values, const EmissionTarget& target,
                    uint16_t counterOnEntry) {
  uint32_t code = KOVRIM_CHAIN_ELEM_CODE;
  if (!chain) {
    const TCompoRec* compo = nullptr;
    KOVRIM_PASS_ON(target.compos.Find(target.index, compo));
    code = compo->CompoCode;
  }
  element.ElemCode = code;
  element.ElemKind = chain ? static_cast<uint16_t>(KOVRIM_ELEM_CHAIN) : static_cast<uint16_t>(kind);
  element.CompoIndex = static_cast<int32_t>(target.index);
  element.ElemReserved = 0;
  element.ElemNumber = *target.elemCounter;
  element.PinCount = 2;
  element.LinkACode = code;
  uint16_t linkNumber = 0;
  KOVRIM_PASS_ON(Add16(counterOnEntry, shape.linkA, linkNumber));
  element.LinkANumber = linkNumber;
  element.LinkAPin = 1;
  element.LinkBCode = code;
  KOVRIM_PASS_ON(Add16(counterOnEntry, shape.linkB, linkNumber));
  element.LinkBNumber = linkNumber;
  element.LinkBPin = 0;
  element.PointA = shape.pointA;
  element.PointB = shape.pointB;
  // Slot i of the kind is entry i + 1; values are copied as they are, without scaling.
  const KindRow& table = KindRowFor(kind);
  for (int slot = 0; slot < table.slotCount; ++slot) {
    const ParValPosition parVal = table.slots[slot].parVal;
    if (parVal == kNoParVal) continue;
    const double* value = nullptr;
    KOVRIM_PASS_ON(values.Find(slot + 1, value));
    element.ParVal[parVal] = *value;
  }
  element.ParVal[kParChainHalf] = shape.chainHalf;
  return kAccepted;
}

}  // namespace

Refusal EmitElements(const HostArray<const double>& values, const EmissionTarget& target) {
  const uint16_t firstSlot = *target.elemSlot;
  const uint16_t counterOnEntry = *target.elemCounter;
  uint16_t slot = firstSlot;

  TElemRec* element = nullptr;
  KOVRIM_PASS_ON(BeginElement(target, slot, element));
  const double* entry0 = nullptr;
  KOVRIM_PASS_ON(values.Find(0, entry0));
  const int32_t kind = KindOf(*entry0);
  if (kind >= 0) {
    const KindElements elements = ElementsOf(kind);
    for (int i = 0; i < elements.count; ++i) {
      if (i > 0) {
        KOVRIM_PASS_ON(Add16(slot, 1, slot));
        KOVRIM_PASS_ON(BeginElement(target, slot, element));
      }
      KOVRIM_PASS_ON(FillElement(*element, elements.shapes[i], kind, elements.chain, values,
                                 target, counterOnEntry));
    }
  }
  // The slot of the last element written, not the next free one.
  *target.elemSlot = slot;
  return kAccepted;
}

}  // namespace kovrim
