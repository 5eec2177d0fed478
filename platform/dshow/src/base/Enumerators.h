// The enumerators of the layer: interface pointers (pins, filters, monikers) and media types,
// each over a snapshot taken when the enumerator is made.
#pragma once

#include "MediaTypes.h"

#include "core/ComEnumerator.h"

namespace platform::dshow {

using platform::core::ComEnumerator;
using platform::core::ComPtr;

// A media type handed out by an enumerator: task memory the caller frees (DeleteMediaType);
// null when it cannot be allocated.
inline AM_MEDIA_TYPE* ItemOut(const MediaType& type)
{
    return type.ToTaskMemory();
}

using MediaTypeEnumerator = ComEnumerator<IEnumMediaTypes, AM_MEDIA_TYPE, MediaType>;

} // namespace platform::dshow
