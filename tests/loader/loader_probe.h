/* The probe DLL that calls the plug-in from its own DllMain, and what it saw there. */
#pragma once

#include <windows.h>

/* The environment variable that hands the probe its record: the record's address in hex, or
 * "exit" for a probe that calls at the end of the process and prints what it saw. */
#define LOADER_PROBE_VARIABLE L"KOVRIM_LOADER_PROBE"

enum { kProbeAttach = 0, kProbeDetach = 1, kProbePhases = 2 };

typedef struct {
  HWND otherWindow;        /* in: a window of another thread, which pumps its messages */
  int calls[kProbePhases]; /* out, per phase: the calls made, ... */
  int answered[kProbePhases]; /* ... those that answered as they do outside a DllMain, ... */
  char firstFailure[kProbePhases][64]; /* ... and the first that did not */
} LoaderProbeRecord;
