/* The smallest C host of Kovrim.dll, for mingw-w64: the public header and the import library
 * alone. It binds the plug-in to the math library, reads the catalogue and its picture,
 * checks a values text and sets up a new instance, checking each result. Prints
 * "N passed, M failed"; exits 1 on a failure, 8 on a crash.
 *
 * Build and run (KIT: the unpacked kit; Wine or Windows):
 *   i686-w64-mingw32-gcc -std=c11 -pedantic -Wall -I KIT/include c_host.c \
 *       KIT/lib/libKovrim.dll.a -lgdi32 -o c_host.exe
 *   copy KIT/bin/Kovrim.dll and the math library (KIT/tools/numlib.dll) beside c_host.exe
 *   c_host.exe
 */
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "kovrim.h"

static int passed, failed;

static void Check(int ok, const char *what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

static LONG WINAPI ExitOnUncaughtException(EXCEPTION_POINTERS *exception) {
  printf("FAILED: exception 0x%08lX reached the top of the host\n",
         exception->ExceptionRecord->ExceptionCode);
  fflush(stdout);
  ExitProcess(8);
}

/* Host arrays: reference count and element count, then the elements; the host keeps the
 * address of element 0 in a variable and passes the address of that variable. */
static struct { TKovArrayHeader Header; TModuleEntry Items[1]; } modules;
static struct { TKovArrayHeader Header; TCompoRec Items[1]; } compos;

int main(void) {
  TModuleEntry *moduleList = modules.Items;
  TCompoRec *compoList = compos.Items;
  HMODULE numlib;
  HBITMAP picture = NULL;
  BITMAP info;
  wchar_t text[128], values[64] = L"4k7;0.25;E12;100;;;;";
  uint8_t unused[4][4], version[8];

  SetUnhandledExceptionFilter(ExitOnUncaughtException);
  modules.Header.RefCount = compos.Header.RefCount = 1;
  modules.Header.Count = compos.Header.Count = 1;

  /* Bind: the host's list of loaded modules names its math library. */
  numlib = LoadLibraryW(L"numlib.dll");
  Check(numlib != NULL, "numlib.dll loads");
  memcpy(modules.Items[0].ModName, L"numlib.dll", sizeof L"numlib.dll");
  modules.Items[0].ModHandle = (uint32_t)(uintptr_t)numlib;
  PElectro(NULL, NULL, 9, &moduleList, 0);

  Check(RInCompo(0, 0, 0, 0) == 5 && GetTypOp() == 2, "RInCompo gives 5, GetTypOp 2");
  Identity(unused[0], 0, unused[1], 0, version, 7, unused[2], 0, unused[3], 0);
  Check(version[0] == 5 && memcmp(version + 1, "V16.0", 5) == 0, "Identity gives the version");

  /* The catalogue: the page, then one item per kind; French descriptors. */
  GetCompo(text, 127, 9, 0);
  Check(wcsncmp(text, L"PResistors;IStandard;", 21) == 0, "GetCompo gives the English catalogue");
  GetValCompo(text, 127, 99, 12);
  Check(wcscmp(text, L"Valeur;ft1k;Ohm;Puissance;ft0;Watts;S\u00e9rie;stE24;Sans dimension;") == 0,
        "GetValCompo gives the French common descriptor");

  /* The thermistor's picture: a bitmap the host owns and gives back. */
  ImagCompo(4, (void **)&picture, 0);
  Check(picture != NULL && GetObjectW(picture, sizeof info, &info) == sizeof info &&
            info.bmWidth == 16 && info.bmHeight == 16,
        "ImagCompo gives a 16 x 16 picture");
  SupImage((void **)&picture);
  Check(picture == NULL, "SupImage deletes it and clears the variable");

  /* The typed values of a standard resistor, mended: 4k7 and 0.25 W in the math library's
   * form, 100 ppm/degC kept (a plain number above 0), the empty fields their defaults. */
  CtlValCompo(values, 63, rkStandard, 9, 0, 0, 0);
  Check(wcscmp(values, L"4.7k;250m;E12;100;0;0;0;") == 0, "CtlValCompo mends the values text");

  /* A new potentiometer: its name, symbol size and six connection points. */
  compos.Items[0].Kind = rkPotentiometer;
  compos.Items[0].Number = 1;
  MakeCompo(0, 0, &compoList, 0, 0, 0, 9);
  Check(memcmp(compos.Items[0].Name, L"Res", sizeof L"Res") == 0 &&
            compos.Items[0].SymWidth == 16 && compos.Items[0].SymHeight == 32 &&
            compos.Items[0].PointCount == 6 && compos.Items[0].Points[5].X == 15 &&
            compos.Items[0].Points[5].Y == 31,
        "MakeCompo sets up the potentiometer");

  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
