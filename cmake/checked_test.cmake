# Tests that run a program under Wine and judge it by its exit status and its printed summary
# together (cmake/run_checked_test.sh): a program that crashes fails, whatever status it ends
# with. Used by the Windows build and by the harness's own test project.
#
# KOVRIM_TEST_RUNNER: the program that runs a Windows executable (Wine).
set(KOVRIM_GTEST_SUMMARY "^\\[  PASSED  \\] [0-9]+ tests?\\.")

# kovrim_add_checked_test(NAME SUMMARY_REGEX PROGRAM [ARGUMENTS...])
function(kovrim_add_checked_test name summary)
  add_test(NAME ${name}
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_checked_test.sh "${summary}"
            ${KOVRIM_TEST_RUNNER} ${ARGN})
endfunction()
