// Writing an instance's symbol size and connection points from its kind's table.
#include "catalogue/symbol.h"

#include "kinds/kind_table.h"

namespace kovrim {

void WriteSymbol(TCompoRec& compo) {
  if (!IsResistorKind(compo.Kind)) return;
  const KindRow& table = KindRowFor(compo.Kind);
  compo.SymWidth = table.symWidth;
  compo.SymHeight = table.symHeight;
  compo.PointCount = static_cast<uint16_t>(table.pointCount);
  for (int k = 0; k < table.pointCount; ++k) {
    compo.Points[k].X = table.points[k].x;
    compo.Points[k].Y = table.points[k].y;
    compo.Points[k].Flag = 0;
  }
}

}  // namespace kovrim
