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
uint16_t Add16(uint32_t base, uint32_t step) {
  const uint32_t sum = base + step;
  if (sum > 0xFFFF) RefuseOverflow();
  return static_cast<uint16_t>(sum);
}

// Begins an element: the slot must exist and its number must fit before anything is written.
TElemRec& BeginElement(const EmissionTarget& target, uint16_t slot) {
  TElemRec& element = target.elems.At(slot);
  const uint16_t number = Add16(*target.elemCounter, 1);
  for (int j = 0; j < 10; ++j) element.ParVal[j] = 0.0;
  *target.elemCounter = number;
  return element;
}

// The kind as an exact match of entry 0, or -1: 2.5 and 6 are no kind.
int32_t KindOf(double entry0) {
  for (int32_t kind = rkStandard; kind <= rkTimeVariable; ++kind)
    if (entry0 == static_cast<double>(kind)) return kind;
  return -1;
}

void FillElement(TElemRec& element, const ElementShape& shape, int32_t kind, bool chain,
                 const HostArray<const double>& values, const EmissionTarget& target,
                 uint16_t counterOnEntry) {
  const uint32_t code =
      chain ? KOVRIM_CHAIN_ELEM_CODE : target.compos.At(target.index).CompoCode;
  element.ElemCode = code;
  element.ElemKind = chain ? static_cast<uint16_t>(KOVRIM_ELEM_CHAIN) : static_cast<uint16_t>(kind);
  element.CompoIndex = static_cast<int32_t>(target.index);
  element.ElemReserved = 0;
  element.ElemNumber = *target.elemCounter;
  element.PinCount = 2;
  element.LinkACode = code;
  element.LinkANumber = Add16(counterOnEntry, shape.linkA);
  element.LinkAPin = 1;
  element.LinkBCode = code;
  element.LinkBNumber = Add16(counterOnEntry, shape.linkB);
  element.LinkBPin = 0;
  element.PointA = shape.pointA;
  element.PointB = shape.pointB;
  // Slot i of the kind is entry i + 1; values are copied as they are, without scaling.
  const KindRow& table = KindRowFor(kind);
  for (int slot = 0; slot < table.slotCount; ++slot) {
    const ParValPosition parVal = table.slots[slot].parVal;
    if (parVal != kNoParVal) element.ParVal[parVal] = values.At(slot + 1);
  }
  element.ParVal[kParChainHalf] = shape.chainHalf;
}

}  // namespace

void EmitElements(const HostArray<const double>& values, const EmissionTarget& target) {
  const uint16_t firstSlot = *target.elemSlot;
  const uint16_t counterOnEntry = *target.elemCounter;
  uint16_t slot = firstSlot;

  TElemRec* element = &BeginElement(target, slot);
  const int32_t kind = KindOf(values.At(0));
  if (kind >= 0) {
    const KindElements elements = ElementsOf(kind);
    for (int i = 0; i < elements.count; ++i) {
      if (i > 0) {
        slot = Add16(slot, 1);
        element = &BeginElement(target, slot);
      }
      FillElement(*element, elements.shapes[i], kind, elements.chain, values, target,
                  counterOnEntry);
    }
  }
  // The slot of the last element written, not the next free one.
  *target.elemSlot = slot;
}

}  // namespace kovrim
