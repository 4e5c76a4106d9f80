// Helpers for a driver's dialog windows and process: the help key, and the
// process working-set size where the system offers it.
#pragma once

#include <windows.h>

namespace Quilab {
namespace Camera {

// F1 or WM_HELP opens the host's administration help at `topic`; 1 when the
// message was the help key (shown or not), 0 otherwise or for topic 0.
unsigned short ProcessHelpMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, unsigned long topic);

// 0 (and zeroed outputs) when the system lacks the call.
BOOL GetWorkingSetSize(HANDLE process, SIZE_T& minimum, SIZE_T& maximum);
BOOL SetWorkingSetSize(HANDLE process, SIZE_T minimum, SIZE_T maximum);

} // namespace Camera
} // namespace Quilab
