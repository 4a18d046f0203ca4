// The main of every GoogleTest executable of the Windows build: a test that crashes ends the
// process with the crash status instead of whatever Wine would report.
#include <gtest/gtest.h>

#include "refhost/crash_exit.h"

int main(int argc, char** argv) {
  InstallCrashExit();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
