// Storage of the process-wide values.
#include "host/module_state.h"

namespace kovrim {

ModuleState& State() {
  static ModuleState state;
  return state;
}

}  // namespace kovrim
