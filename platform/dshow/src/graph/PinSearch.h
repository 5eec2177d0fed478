// Finding pins of any filter through its interfaces: by direction, connection, category and
// media type.
#pragma once

#include "core/ComObject.h"
#include "win32/strmif.h"

#include <vector>

namespace platform::dshow {

using platform::core::ComPtr;

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter);
std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter, PIN_DIRECTION direction);
bool IsPinConnected(IPin* pin);
ComPtr<IPin> ConnectedPeer(IPin* pin);
ComPtr<IBaseFilter> FilterOf(IPin* pin);
// The first pin of that direction that is not connected; null when there is none.
ComPtr<IPin> FirstUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction);
// Whether the pin answers the category through its pin-category property.
bool PinHasCategory(IPin* pin, const GUID& category);
// Whether the pin's connection, or one of the types it offers, has the major type.
bool PinHasMajorType(IPin* pin, const GUID& majorType);

} // namespace platform::dshow
