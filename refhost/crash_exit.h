/* Ending the process with a status of its own when an exception goes unhandled.
 *
 * Under Wine a process that dies of an unhandled exception can exit with status 0 (when one
 * of its threads has already ended), so whatever reads the status of one of our programs
 * would take a crash for success. InstallCrashExit() at the start of main makes every such
 * death print the exception's code and address to standard error and exit with
 * KOVRIM_CRASH_EXIT_STATUS. Plain C, so that C and C++ programs share it. */
#ifndef KOVRIM_REFHOST_CRASH_EXIT_H
#define KOVRIM_REFHOST_CRASH_EXIT_H

#define KOVRIM_CRASH_EXIT_STATUS 8

/* The first words of the line printed: "crashed: unhandled exception 0xC0000005 at 0x...". */
#define KOVRIM_CRASH_EXIT_LINE "crashed: unhandled exception"

#ifdef __cplusplus
extern "C" {
#endif

void InstallCrashExit(void);

#ifdef __cplusplus
}
#endif

#endif
