// The wrapper maps of the drawing objects, shared by the FromHandle of every CGdiObject class.
#pragma once

#include "HandleMap.h"
#include "mfc/CGdiObject.h"

namespace platform::mfc {

void ReleaseTemporaryGdiObject(CGdiObject* pObject);
PermanentHandleMap<CGdiObject>& GdiPermanentMap();
TemporaryHandleMap<CGdiObject, &ReleaseTemporaryGdiObject>& GdiTemporaryMap();

} // namespace platform::mfc

template <class T>
T* CGdiObject::FromHandleAs(HGDIOBJ hObject)
{
    if (!hObject) {
        return nullptr;
    }
    if (T* pOwner = dynamic_cast<T*>(platform::mfc::GdiPermanentMap().Find(hObject))) {
        return pOwner;
    }
    return platform::mfc::GdiTemporaryMap().Find<T>(
        hObject, [](T* pWrapper, void* h) { pWrapper->m_hObject = h; });
}
