/* Holds Wine's desktop for a session of tests, as the desktop of a logged-in user is there
 * before any program on Windows. Without it the desktop process (explorer.exe) is started by
 * the first test that makes a window, while the tests started beside it make their own first
 * windows, and it ends about a second after the last program on the desktop, to be started
 * again by a later test: each test that starts it also lends it its output pipe.
 *   hold   brings the desktop up with a message-only window, signals that it is ready, then
 *          waits for messages until the wineserver ends (at once if a holder already runs);
 *   wait   returns 0 once a holder is ready, 1 after half a minute without one. */
#include <string.h>
#include <windows.h>

static const wchar_t kReadyEvent[] = L"KovrimDesktopSessionReady";

static int WaitForHolder(void) {
  int tries;
  for (tries = 0; tries < 300; ++tries) {
    HANDLE ready = OpenEventW(SYNCHRONIZE, FALSE, kReadyEvent);
    if (ready) {
      const DWORD waited = WaitForSingleObject(ready, 30000);
      CloseHandle(ready);
      return waited == WAIT_OBJECT_0 ? 0 : 1;
    }
    Sleep(100);
  }
  return 1;
}

int main(int argc, char **argv) {
  HANDLE ready;
  HWND window;
  MSG msg;
  if (argc > 1 && strcmp(argv[1], "wait") == 0) return WaitForHolder();

  ready = CreateEventW(NULL, TRUE, FALSE, kReadyEvent);
  if (!ready) return 1;
  if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
  if (!window) return 1;
  SetEvent(ready);
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
