// Accelerator tables and tool bars.
#include "ByteReader.h"
#include "TemplateLoad.h"
#include "user/ResourceFormat.h"

namespace platform::user {

// Turns the bytes of accelerator and tool bar resources into tables the program can use. Each Load
// function passes its parser to LoadParsed, and the parsers also work on bytes from elsewhere. A
// parser empties the result, checks the count against the bytes left, reads the entries and ends
// in RejectResource if anything fails. The flags are copied without translation, which holds only
// while the values asserted here agree.
static_assert(kAccelVirtKey == resfmt::kAccelVirtKey && kAccelShift == resfmt::kAccelShift &&
              kAccelControl == resfmt::kAccelControl && kAccelAlt == resfmt::kAccelAlt);

bool ParseAcceleratorTable(const void* data, size_t size, AcceleratorTable* out)
{
    if (!out)
        return false;
    *out = AcceleratorTable{};
    ByteReader reader(static_cast<const BYTE*>(data), size);
    DWORD count = reader.U32();
    // Dividing avoids an overflowing product and bounds the allocation below: 20 bytes left hold
    // at most two entries of 8 bytes.
    if (!reader.Ok() || count > reader.Remaining() / resfmt::kAccelEntrySize)
        return RejectResource(out);
    constexpr WORD kKnownFlags = resfmt::kAccelVirtKey | resfmt::kAccelNoInvert |
                                 resfmt::kAccelShift | resfmt::kAccelControl | resfmt::kAccelAlt;
    out->entries.resize(count);
    for (AcceleratorEntry& entry : out->entries) {
        WORD flags = reader.U16();
        entry.key = reader.U16();
        entry.cmd = reader.U16();
        // Steps over the entry's fourth word, which is not used.
        reader.U16();
        // One unknown flag rejects the whole table.
        if ((flags & ~kKnownFlags) != 0)
            return RejectResource(out);
        entry.fVirt = static_cast<BYTE>(flags);
    }
    return reader.Ok() ? true : RejectResource(out);
}

bool LoadAcceleratorTable(HINSTANCE module, LPCWSTR name, AcceleratorTable* out)
{
    return LoadParsed(module, resfmt::kTypeAccelerator, name, out, ParseAcceleratorTable);
}

bool ParseToolbarTemplate(const void* data, size_t size, ToolbarTemplate* out)
{
    if (!out)
        return false;
    *out = ToolbarTemplate{};
    ByteReader reader(static_cast<const BYTE*>(data), size);
    WORD version = reader.U16();
    out->width = reader.U16();
    out->height = reader.U16();
    WORD count = reader.U16();
    // An item takes two bytes, so 5 bytes left allow at most 2 items.
    if (!reader.Ok() || version != resfmt::kToolbarVersion || count > reader.Remaining() / 2)
        return RejectResource(out);
    out->items.resize(count);
    for (WORD& item : out->items)
        item = reader.U16();
    return reader.Ok() ? true : RejectResource(out);
}

bool LoadToolbarTemplate(HINSTANCE module, LPCWSTR name, ToolbarTemplate* out)
{
    return LoadParsed(module, resfmt::kTypeToolbar, name, out, ParseToolbarTemplate);
}

} // namespace platform::user
