// A structured exception that left one of the host's own functions (its math library) while
// the module called it. Inside the module it travels as this C++ exception, so the call's
// lock and buffers are released on the way; the export shell then raises it again to the
// caller with its own code.
#pragma once

#include <cstdint>

namespace kovrim {

struct HostFault {
  uint32_t code;
};

}  // namespace kovrim
