// Creation of the layer's property pages.
#pragma once

#include "win32/com.h"

namespace platform::dshow {

HRESULT CreateStreamFormatPage(REFIID riid, void** ppv);
HRESULT CreateCameraControlPage(REFIID riid, void** ppv);

} // namespace platform::dshow
