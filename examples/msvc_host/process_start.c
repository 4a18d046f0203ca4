/* Process start-up without an MSVC C runtime: none is installed on the build machine, so the
 * host links msvcrt.dll's import library (which initialises itself when loaded) and brings the
 * two pieces of the runtime's start-up code that it needs. A host built with MSVC's own
 * runtime has neither. */
int main(void);
void __cdecl exit(int status); /* msvcrt.dll's: flushes the streams, then ends the process */

/* The compiler marks objects that use floating point with a reference to this symbol. */
int _fltused = 0;

void __cdecl mainCRTStartup(void) { exit(main()); }
