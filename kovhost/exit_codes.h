// Exit codes of kovhost, for scripts: each failure class has its own.
#pragma once

#include "refhost/crash_exit.h"

namespace kovhost {

enum ExitCode : int {
  kExitOk = 0,
  kExitStrict = 1,         // --strict: a field was replaced by its default or cut off
  kExitUsage = 2,          // bad or missing arguments; one line names the fault
  kExitUnavailable = 3,    // an export or helper this command needs is missing
  kExitNotConverged = 4,   // the engine found no solution at a point
  kExitFileError = 5,      // an output file could not be written
  kExitRefused = 6,        // the DLL refused a call with a structured exception
  kExitLoadError = 7,      // Kovrim.dll or numlib.dll could not be loaded
  kExitCrashed = KOVRIM_CRASH_EXIT_STATUS,  // 8: an unhandled exception; code and address on stderr
};

}  // namespace kovhost
