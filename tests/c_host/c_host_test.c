/* A host written in C: it includes only the public header, links the import library, and
 * calls a few exports by their stdcall prototypes. Prints "N passed, N failed". */
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "kovrim.h"
#include "refhost/crash_exit.h"

static int passed, failed;

static void Check(int ok, const char *what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

int main(void) {
  wchar_t text[128];
  uint8_t unused[4][4], version[8];
  TCompoRec compo;
  TModuleEntry *noModules = NULL;

  InstallCrashExit();
  PElectro(0, NULL, 9, &noModules, 0);
  Check(RInCompo(0, 0, 0, 0) == 5, "RInCompo gives 5");
  Check(GetTypOp() == 2, "GetTypOp gives 2");

  Identity(unused[0], 0, unused[1], 0, version, 255, unused[2], 0, unused[3], 0);
  Check(version[0] == 5 && memcmp(version + 1, "V16.0", 5) == 0, "Identity gives the version");

  GetCompo(text, 11, 9, 0);
  Check(wcscmp(text, L"PResistors") == 0, "GetCompo cuts the English catalogue text");

  GetValCompo(text, 127, 99, 12);
  Check(wcscmp(text, L"Valeur;ft1k;Ohm;Puissance;ft0;Watts;S\u00e9rie;stE24;Sans dimension;") == 0,
        "GetValCompo gives the French common descriptor");

  memset(&compo, 0, sizeof compo);
  compo.Kind = rkPotentiometer;
  PointCompo(&compo);
  Check(compo.SymWidth == 16 && compo.SymHeight == 32 && compo.PointCount == 6 &&
            compo.Points[5].X == 15 && compo.Points[5].Y == 31,
        "PointCompo sets the potentiometer's symbol");

  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
