// Storage of the process-wide values.
#include "host/module_state.h"

namespace kovrim {

ModuleState g_moduleState;

}  // namespace kovrim
