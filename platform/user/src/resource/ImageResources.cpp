// Bitmap and icon resources, and LoadBitmapW.
#include "ByteReader.h"
#include "TemplateLoad.h"
#include "user/ResourceFormat.h"

#include "gdi/Dib.h"
#include "win32/gdi_bitmap.h"
#include "win32/gdi_dc.h"

#include <cstring>

namespace platform::user {

// Checks bitmap and icon resources and describes them in place: the results point into the
// resource bytes, so those must outlive them. An icon takes two lookups, first the group, which
// gives size and image id, then the image itself. LoadBitmapW goes one step further and makes a
// GDI bitmap from the parsed resource.
bool ParseBitmapResource(const void* data, size_t size, BitmapResource* out)
{
    if (!out)
        return false;
    *out = BitmapResource{};
    platform::gdi::DibLayout layout;
    if (!data || !platform::gdi::CheckPackedDib(data, size, &layout))
        return RejectResource(out);
    out->packedDib = static_cast<const BYTE*>(data);
    out->size = size;
    out->width = layout.width;
    out->height = layout.height;
    out->topDown = layout.topDown;
    out->bitCount = layout.bitCount;
    // The pixels begin right after the layout's header bytes.
    out->bits = out->packedDib + layout.headerBytes;
    out->stride = layout.stride;
    return true;
}

bool LoadBitmapResource(HINSTANCE module, LPCWSTR name, BitmapResource* out)
{
    return LoadParsed(module, resfmt::kTypeBitmap, name, out, ParseBitmapResource);
}

namespace {

// What is kept of an icon group: the description of its first image and the id under which that
// image is stored.
struct IconEntry {
    WORD width = 0;
    WORD height = 0;
    WORD bitCount = 0;
    WORD iconName = 0;
};

bool ParseIconGroup(const void* data, size_t size, IconEntry* out)
{
    ByteReader reader(static_cast<const BYTE*>(data), size);
    DWORD count = reader.U32();
    out->width = reader.U16();
    out->height = reader.U16();
    out->bitCount = reader.U16();
    out->iconName = reader.U16();
    // The first entry has already been read here, so the bytes left need to hold only the others:
    // three entries of 8 bytes leave 16, and 16 / 8 + 1 = 3.
    if (!reader.Ok() || count == 0 || count > reader.Remaining() / resfmt::kIconEntrySize + 1 ||
        out->iconName == 0)
        return RejectResource(out);
    return true;
}

// The image must be what the group says it is: a PNG file of that size, or a packed DIB.
bool ParseIconImage(const BYTE* data, size_t size, const IconEntry& entry, IconResource* out)
{
    // The size is tested first so that memcmp does not read past a short resource.
    if (size >= sizeof resfmt::kPngSignature &&
        std::memcmp(data, resfmt::kPngSignature, sizeof resfmt::kPngSignature) == 0) {
        out->format = IconResource::Format::Png;
    } else {
        platform::gdi::DibLayout layout;
        // A DIB whose size differs from the group's entry is rejected, because the result reports
        // the entry's size.
        if (!platform::gdi::CheckPackedDib(data, size, &layout) || layout.width != entry.width ||
            layout.height != entry.height)
            return RejectResource(out);
        out->format = IconResource::Format::Dib;
    }
    out->data = data;
    out->size = size;
    out->width = entry.width;
    out->height = entry.height;
    out->bitCount = entry.bitCount;
    return true;
}

} // namespace

bool LoadIconResource(HINSTANCE module, LPCWSTR name, IconResource* out)
{
    IconEntry entry;
    // A null result pointer fails before any lookup. Otherwise the result is emptied, so the
    // caller finds no old data after a failure.
    if (!out || !LoadParsed(module, resfmt::kTypeGroupIcon, name, &entry, ParseIconGroup)) {
        if (out)
            *out = IconResource{};
        return false;
    }
    ResourceData image;
    if (!FindResourceData(module, resfmt::kTypeIcon, entry.iconName, &image)) {
        *out = IconResource{};
        SetLastError(ERROR_INVALID_DATA); // the group names an image the module lacks
        return false;
    }
    return ParseIconImage(image.data, image.size, entry, out);
}

} // namespace platform::user

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName)
{
    platform::user::BitmapResource bitmap;
    // The error code is left as the loading set it.
    if (!platform::user::LoadBitmapResource(hInstance, lpBitmapName, &bitmap))
        return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bitmap.packedDib);
    // The header is copied out: resource bytes need not be aligned for the record.
    BITMAPINFOHEADER header;
    std::memcpy(&header, bitmap.packedDib, sizeof header);
    // A bitmap compatible with the screen, made through a memory DC of the screen.
    HDC screen = CreateCompatibleDC(nullptr);
    // CBM_INIT copies the pixels into the new bitmap, which then no longer depends on the resource
    // bytes. The colour table is read through info.
    HBITMAP handle =
        screen ? CreateDIBitmap(screen, &header, CBM_INIT, bitmap.bits, info, DIB_RGB_COLORS)
               : nullptr;
    // The DC serves only the creation; the bitmap outlives it and belongs to the caller.
    if (screen)
        DeleteDC(screen);
    // Covers both a missing DC and a failed creation, replacing whatever error they set.
    if (!handle)
        SetLastError(ERROR_INVALID_DATA);
    return handle;
}
