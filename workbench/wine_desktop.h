// A virtual desktop of Wine for the bench's window, with the bench's exit status reaching the
// caller: `wine explorer /desktop=NAME,WxH kovbench.exe` makes such a desktop too, but
// explorer ends with 0 whatever the program's status was.
#pragma once

#include <string>

namespace workbench {

// "1200x800": true with the width and height, each from 200 to 16384.
bool ReadDesktopSize(const std::string& text, unsigned& width, unsigned& height);

// Under Wine: the bench again, with the same command line less `--desktop WxH`, on a desktop
// "kovbench-PID" of the given size (Wine shows a named desktop of a size as a virtual desktop);
// waits for it and gives its exit status. Elsewhere -1: the caller goes on itself (a new
// desktop on Windows would be invisible).
int RunOnWineDesktop(unsigned width, unsigned height);

// Under Wine without a display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY set,
// or DISPLAY a local display whose X server's socket is not there): why, in one line; empty
// otherwise.
std::string MissingDisplay();

}  // namespace workbench
