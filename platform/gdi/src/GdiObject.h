// The table of GDI object handles and the base of every object a handle names.
#pragma once

#include "win32/gdi_types.h"

#include <memory>

namespace platform::gdi {

enum class ObjectKind { Pen, Brush, Font, Bitmap, Region, Palette, DC, MemoryDC };

// Base of pens, brushes, fonts, bitmaps, regions, palettes and DCs. Objects are shared: the
// handle holds one reference, a DC holds one for every object selected into it, and a
// caller holds one for the duration of its call.
class GdiObject {
public:
    explicit GdiObject(ObjectKind kind) : m_kind(kind) {}
    virtual ~GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    ObjectKind Kind() const { return m_kind; }
    // The handle the object was registered under (kept after the handle is deleted).
    HGDIOBJ Handle() const { return m_handle; }
    // Stock objects are never deleted.
    bool IsStock() const { return m_stock; }
    void MarkStock() { m_stock = true; }
    // The OBJ_* value of the kind.
    DWORD ObjectType() const;

private:
    friend HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
    ObjectKind m_kind;
    HGDIOBJ m_handle = nullptr;
    bool m_stock = false;
};

// Registers an object and returns its new handle: an odd value above 0x10000 that fits in
// 32 bits and is never reused. nullptr (ERROR_NOT_ENOUGH_MEMORY) when the values are used up.
// Thread-safe, like the two functions below.
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle);
// Removes a handle; false when it named nothing.
bool UnregisterObject(HGDIOBJ handle);

// The object a handle names when it has type T; nullptr (and ERROR_INVALID_HANDLE as last
// error) otherwise.
template <class T>
std::shared_ptr<T> LookupAs(const void* handle);

void SetInvalidHandleError();

template <class T>
std::shared_ptr<T> LookupAs(const void* handle)
{
    auto typed = std::dynamic_pointer_cast<T>(LookupObject(const_cast<void*>(handle)));
    if (!typed)
        SetInvalidHandleError();
    return typed;
}

} // namespace platform::gdi
