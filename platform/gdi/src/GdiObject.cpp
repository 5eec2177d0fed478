// The GDI handle table.
#include "GdiObject.h"

#include "core/HandleValueTable.h"
#include "win32/error.h"

namespace platform::gdi {

GdiObject::~GdiObject() = default;

DWORD GdiObject::ObjectType() const
{
    switch (m_kind) {
    case ObjectKind::Pen:
        return OBJ_PEN;
    case ObjectKind::Brush:
        return OBJ_BRUSH;
    case ObjectKind::Font:
        return OBJ_FONT;
    case ObjectKind::Bitmap:
        return OBJ_BITMAP;
    case ObjectKind::Region:
        return OBJ_REGION;
    case ObjectKind::Palette:
        return OBJ_PAL;
    case ObjectKind::DC:
        return OBJ_DC;
    case ObjectKind::MemoryDC:
        return OBJ_MEMDC;
    }
    return 0;
}

namespace {

// Values are 2 * serial + 1: odd, so never a kernel handle (multiples of 4), and above the
// small integers that stand for system colour brushes.
constexpr uint32_t kFirstSerial = 0x8000;
constexpr uint32_t kLastSerial = 0x7FFFFFFF;

struct Table : core::HandleValueTable<GdiObject> {
    uint32_t lastSerial = kFirstSerial;
};

Table& GetTable()
{
    // Never destroyed: objects may still be deleted from static destructors at exit.
    static Table* table = new Table;
    return *table;
}

bool ToValue(const void* handle, uint32_t* value)
{
    auto raw = reinterpret_cast<uintptr_t>(handle);
    if (raw > 0xFFFFFFFFu || (raw & 1u) == 0 || raw < 2u * kFirstSerial)
        return false;
    *value = static_cast<uint32_t>(raw);
    return true;
}

} // namespace

void SetInvalidHandleError()
{
    SetLastError(ERROR_INVALID_HANDLE);
}

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object)
{
    if (!object)
        return nullptr;
    Table& table = GetTable();
    std::lock_guard guard(table.lock);
    if (table.lastSerial >= kLastSerial) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ++table.lastSerial;
    uint32_t value = 2u * table.lastSerial + 1u;
    object->m_handle = reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(value));
    HGDIOBJ handle = object->m_handle;
    table.objects.emplace(value, std::move(object));
    return handle;
}

std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle)
{
    uint32_t value = 0;
    if (!ToValue(handle, &value))
        return nullptr;
    return GetTable().Find(value);
}

bool UnregisterObject(HGDIOBJ handle)
{
    uint32_t value = 0;
    if (!ToValue(handle, &value))
        return false;
    std::shared_ptr<GdiObject> released = GetTable().Take(value);
    if (!released)
        return false;
    // The object is destroyed here, outside the table lock, so its destructor may release
    // objects of its own.
    return true;
}

} // namespace platform::gdi
