// One table per kind: which ParVal entry holds what, as InitParCompo copies the values.
#include "kovhost/element_quantities.h"

#include "kovhost/plot_axis.h"
#include "text/number_text.h"

namespace kovhost {

// Pairs the ParVal entries of a kind with names and units, and formats a single entry for display.
// QuantitiesOfKind returns a reference to a static table, built once and valid until the program
// ends, and an empty one for an unknown kind. QuantityText then takes one row of it together with
// an element.
const std::vector<ElementQuantity>& QuantitiesOfKind(int32_t kind) {
  static const std::vector<ElementQuantity> standard = {
      {0, "R0", "Ω", true}, {1, "rating", "W", true}, {2, "a", "ppm", false},
      {3, "S", "cm²", false}, {4, "τ", "s", true},     {5, "h", "J/cm²", false}};
  static const std::vector<ElementQuantity> variable = {
      {0, "R", "Ω", true}, {1, "rating", "W", true}, {2, "setting", "%", false}, {3, "log law", "", false}};
  static const std::vector<ElementQuantity> thermistor = {
      {0, "R0", "Ω", true}, {1, "rating", "W", true}, {2, "B", "K", false}, {3, "Rth", "°C/W", false}};
  static const std::vector<ElementQuantity> varistor = {{0, "K", "", false}, {1, "rating", "W", true}, {2, "n", "", false}};
  // Starts from a copy of `standard`, so a change there reaches kind 5 too.
  static const std::vector<ElementQuantity> timed = [] {
    std::vector<ElementQuantity> q = standard;
    q.push_back({6, "Ts", "s", true});
    q.push_back({7, "decreasing", "", false});
    return q;
  }();
  static const std::vector<ElementQuantity> none;
  switch (kind) {
    case 0: return standard;
    case 1:
    case 2: return variable;
    case 3: return thermistor;
    case 4: return varistor;
    case 5: return timed;
    default: return none;
  }
}

std::string QuantityText(const ElementQuantity& q, const TElemRec& element) {
  // The index is not checked, so `q` must come from the table of the element's own kind.
  const double v = element.ParVal[q.index];
  if (q.si) return Engineering(v, q.unit);
  return *q.unit ? text::Number(v) + " " + q.unit : text::Number(v);
}

}  // namespace kovhost
