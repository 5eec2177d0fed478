// Creation of the graph objects the layer serves by class id: the filter graph, the capture
// graph builder and the system device enumerator.
#pragma once

#include "win32/com.h"

namespace platform::dshow {

HRESULT CreateFilterGraph(REFIID riid, void** ppv);
HRESULT CreateCaptureGraphBuilder(REFIID riid, void** ppv);
HRESULT CreateSystemDeviceEnum(REFIID riid, void** ppv);

} // namespace platform::dshow
