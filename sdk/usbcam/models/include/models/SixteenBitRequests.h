// What the frame requests of the 16-bit cameras (the RGB565 cameras and the 16-bit sensor
// camera) share.
#pragma once

#include "win32/types.h"

namespace pixlynx::models {

// The refusals of a frame request, in their order: 1 for a null handle, 6 for a null buffer
// pointer (or one pointing at null), 10 in trigger mode; 0 when the request may go on.
int FrameRequestRefusal(HANDLE hDevice, BYTE** rawFrame, bool triggerMode);

} // namespace pixlynx::models
