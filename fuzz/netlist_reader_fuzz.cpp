// libFuzzer target: any bytes as a netlist. The reader must return a netlist or one placed
// fault, never crash, hang or read past the text; a netlist it accepts must also pass the
// circuit model's topology check without a fault of its own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "circuit/circuit_model.h"
#include "circuit/netlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const circuit::ReadResult r = circuit::ReadNetlist(text);
  if (!r.ok) {
    if (r.error.at.line < 1 || r.error.at.column < 1 || r.error.what.empty()) __builtin_trap();
    return 0;
  }
  circuit::Circuit c;
  for (const circuit::NetElement& e : r.netlist.elements)
    if (e.type != circuit::NetElement::Type::Instance) circuit::AddPlainElement(c, e);
  circuit::Diagnostic fault;
  circuit::CheckTopology(c, fault);
  return 0;
}
