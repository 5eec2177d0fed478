// Dialog templates: the header, caption and font, then the controls.
#include "ByteReader.h"
#include "TemplateLoad.h"
#include "user/ResourceFormat.h"

namespace platform::user {

namespace {

// Reads a dialog template in the order of its bytes: fixed header, caption and font, then the
// controls one after another. Fields have no offsets of their own, so the order of the reads is
// the format, and swapping two of them would shift everything after.
bool ReadItem(ByteReader& reader, DialogItemTemplate* item)
{
    item->style = reader.U32();
    item->exStyle = reader.U32();
    item->id = reader.I32();
    item->x = reader.I16();
    item->y = reader.I16();
    item->cx = reader.I16();
    item->cy = reader.I16();
    item->textOrdinal = reader.U16();
    // Unused word, read only to reach the texts.
    reader.U16();
    return reader.Text(&item->className) && reader.Text(&item->text) && reader.Ok();
}

} // namespace

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out)
{
    if (!out)
        return false;
    *out = DialogTemplate{};
    ByteReader reader(static_cast<const BYTE*>(data), size);
    out->style = reader.U32();
    out->exStyle = reader.U32();
    out->x = reader.I16();
    out->y = reader.I16();
    out->cx = reader.I16();
    out->cy = reader.I16();
    out->pointSize = reader.U16();
    // The count stands before the caption and font, but can be checked only after them, when the
    // bytes left belong to the controls.
    WORD count = reader.U16();
    if (!reader.Text(&out->caption) || !reader.Text(&out->fontFace))
        return RejectResource(out);
    // Each control takes at least its header and two empty texts.
    if (count > reader.Remaining() / (resfmt::kControlHeaderSize + 2 * resfmt::TextSize(0)))
        return RejectResource(out);
    out->items.resize(count);
    for (DialogItemTemplate& item : out->items) {
        // A single unreadable control rejects the whole template.
        if (!ReadItem(reader, &item))
            return RejectResource(out);
    }
    return true;
}

bool LoadDialogTemplate(HINSTANCE module, LPCWSTR name, DialogTemplate* out)
{
    return LoadParsed(module, resfmt::kTypeDialog, name, out, ParseDialogTemplate);
}

} // namespace platform::user
