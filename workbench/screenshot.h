// A screenshot of a window's client area as the screen shows it (mirrored windows as seen),
// saved as PNG through refhost's encoder.
#pragma once

#include <windows.h>

#include <string>

#include "refhost/picture_pixels.h"

namespace workbench {

refhost::Pixels CaptureClient(HWND window);
bool SaveScreenshot(HWND window, const std::wstring& path);

}  // namespace workbench
