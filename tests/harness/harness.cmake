# The test of the test harness: a crashing program must be reported failed by ctest, with the
# crash filter (by its status) and without it (by its missing summary).
add_executable(harness_thread_then_fault ${CMAKE_SOURCE_DIR}/tests/harness/thread_then_fault.c)
target_link_libraries(harness_thread_then_fault PRIVATE kovrim_crash_exit)
target_link_options(harness_thread_then_fault PRIVATE ${KOVRIM_STATIC_LINK})
add_test(NAME harness_crash_fails
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/harness/check_crash_fails.sh
          ${CMAKE_COMMAND} ${CMAKE_CTEST_COMMAND} ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/harness ${KOVRIM_TEST_RUNNER} $<TARGET_FILE:harness_thread_then_fault>)
set_tests_properties(harness_crash_fails PROPERTIES ENVIRONMENT "${KOVRIM_WINE_ENV}" TIMEOUT 300)

# The holder of Wine's desktop for a session of tests (started by scripts/wine-env.sh).
add_executable(desktop_session ${CMAKE_SOURCE_DIR}/tests/harness/desktop_session.c)
target_link_libraries(desktop_session PRIVATE user32)
target_link_options(desktop_session PRIVATE ${KOVRIM_STATIC_LINK})
