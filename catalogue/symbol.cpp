// Writing an instance's symbol size and connection points from its kind's table.
#include "catalogue/symbol.h"

#include "catalogue/kind_table.h"

namespace kovrim {

void WriteSymbol(TCompoRec& compo) {
  if (!IsResistorKind(compo.Kind)) return;
  const KindSpec& spec = KindSpecFor(compo.Kind);
  compo.SymWidth = spec.symWidth;
  compo.SymHeight = spec.symHeight;
  compo.PointCount = static_cast<uint16_t>(spec.pointCount);
  for (int k = 0; k < spec.pointCount; ++k) {
    compo.Points[k].X = spec.points[k].x;
    compo.Points[k].Y = spec.points[k].y;
    compo.Points[k].Flag = 0;
  }
}

}  // namespace kovrim
