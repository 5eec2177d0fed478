// Lays out the resources of a checked script as one resource table.
#include "TableWriter.h"

#include "user/ResourceFormat.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace rc {

namespace fmt = platform::user::resfmt;

namespace {

// Growing buffer that writes each number low byte first by shifting, so the table comes out the
// same whatever the byte order of the machine that runs the compiler.
class Bytes {
public:
    void U16(uint16_t v)
    {
        m_data.push_back(static_cast<uint8_t>(v));
        m_data.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    // Writes the character count, the characters as 32-bit units and a closing zero that the count
    // leaves out. "a" takes 12 bytes and an empty text 8, so a text keeps the 4-byte alignment it
    // starts with.
    void Text(const std::u32string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        for (char32_t c : text)
            U32(static_cast<uint32_t>(c));
        U32(0);
    }
    void Raw(const std::vector<uint8_t>& bytes)
    {
        m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    }
    void Pad() { m_data.resize(fmt::PadTo4(m_data.size()), 0); }
    // Overwrites four bytes that are already in the buffer and does not extend it, so a
    // placeholder must have been written at that offset first.
    void PatchU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_data[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
    size_t Size() const { return m_data.size(); }
    // Returns a reference, so the writers below need std::move to hand the buffer over without a
    // copy; the Bytes object is not used after that.
    std::vector<uint8_t>& Data() { return m_data; }

private:
    std::vector<uint8_t> m_data;
};

struct Entry {
    uint16_t type;
    uint16_t name;
    std::vector<uint8_t> data;
};

// Groups the strings into blocks named from 1. With 16 strings to a block, for example, id 35
// would go to block 35 / 16 + 1 = 3, slot 35 % 16 = 3. Only blocks that hold a string are made.
// The slots point into the caller's vector, which must stay unchanged meanwhile.
std::vector<Entry> StringBlocks(const std::vector<StringDef>& strings)
{
    std::map<uint16_t, std::vector<const StringDef*>> blocks;
    for (const StringDef& s : strings) {
        auto& block = blocks[static_cast<uint16_t>(s.id / fmt::kStringsPerBlock + 1)];
        block.resize(fmt::kStringsPerBlock, nullptr);
        block[s.id % fmt::kStringsPerBlock] = &s;
    }
    std::vector<Entry> entries;
    for (const auto& [name, slots] : blocks) {
        Bytes b;
        // A string's id is not stored, only implied by its slot, so gaps must be filled with empty
        // texts to keep later strings in place.
        for (const StringDef* s : slots)
            b.Text(s ? s->text : std::u32string());
        entries.push_back({fmt::kTypeString, name, std::move(b.Data())});
    }
    return entries;
}

// Writes the tree depth first, with each item's child count ahead of its children. The counts
// alone mark where a popup ends; a plain item has count 0 and the recursion stops there.
void MenuItems(Bytes& b, const std::vector<MenuItemDef>& items)
{
    for (const MenuItemDef& item : items) {
        b.U32(item.flags);
        b.U32(item.id);
        b.U32(static_cast<uint32_t>(item.items.size()));
        b.Text(item.text);
        MenuItems(b, item.items);
    }
}

std::vector<uint8_t> Menu(const MenuDef& menu)
{
    Bytes b;
    b.U32(static_cast<uint32_t>(menu.items.size()));
    MenuItems(b, menu.items);
    return std::move(b.Data());
}

std::vector<uint8_t> Accelerators(const AcceleratorsDef& table)
{
    Bytes b;
    b.U32(static_cast<uint32_t>(table.entries.size()));
    for (const AccelDef& entry : table.entries) {
        b.U16(entry.flags);
        b.U16(entry.key);
        b.U16(entry.command);
        b.U16(0);
    }
    return std::move(b.Data());
}

std::vector<uint8_t> Dialog(const DialogDef& dialog)
{
    Bytes b;
    b.U32(dialog.style);
    b.U32(dialog.exStyle);
    b.I16(dialog.x);
    b.I16(dialog.y);
    b.I16(dialog.cx);
    b.I16(dialog.cy);
    b.U16(dialog.pointSize);
    b.U16(static_cast<uint16_t>(dialog.controls.size()));
    b.Text(dialog.caption);
    b.Text(dialog.fontFace);
    for (const ControlDef& control : dialog.controls) {
        b.U32(control.style);
        b.U32(control.exStyle);
        // A negative id keeps its bit pattern: the -1 often given to static controls is stored as
        // 0xFFFFFFFF.
        b.U32(static_cast<uint32_t>(control.id));
        b.I16(control.x);
        b.I16(control.y);
        b.I16(control.cx);
        b.I16(control.cy);
        b.U16(control.textOrdinal);
        // Fills the control's fixed part up to 24 bytes, so that the texts after it start on a
        // 4-byte boundary.
        b.U16(0);
        b.Text(control.className);
        b.Text(control.text);
    }
    return std::move(b.Data());
}

std::vector<uint8_t> Toolbar(const ToolbarDef& toolbar)
{
    Bytes b;
    b.U16(fmt::kToolbarVersion);
    b.U16(toolbar.width);
    b.U16(toolbar.height);
    b.U16(static_cast<uint16_t>(toolbar.items.size()));
    for (uint16_t item : toolbar.items)
        b.U16(item);
    // The header takes 8 bytes and each item 2, so an odd number of items ends off a 4-byte
    // boundary.
    b.Pad();
    return std::move(b.Data());
}

std::vector<uint8_t> Version(const VersionDef& version)
{
    Bytes b;
    b.U16(static_cast<uint16_t>(fmt::kVersionHeaderSize + fmt::kFixedFileInfoSize));
    b.U16(static_cast<uint16_t>(fmt::kFixedFileInfoSize));
    b.U16(0);
    b.U16(0);
    b.U32(fmt::kFixedFileInfoSignature);
    b.U32(fmt::kFixedFileInfoStrucVersion);
    b.U32(static_cast<uint32_t>(version.file[0]) << 16 | version.file[1]);
    b.U32(static_cast<uint32_t>(version.file[2]) << 16 | version.file[3]);
    b.U32(static_cast<uint32_t>(version.product[0]) << 16 | version.product[1]);
    b.U32(static_cast<uint32_t>(version.product[2]) << 16 | version.product[3]);
    for (int i = 0; i < 7; ++i) // flags mask, flags, OS, type, subtype, date (two words)
        b.U32(0);
    return std::move(b.Data());
}

void AddIcons(const std::vector<ImageDef>& icons, std::vector<Entry>& entries)
{
    uint16_t next = 1; // RT_ICON names are numbered in script order
    for (const ImageDef& icon : icons) {
        Bytes group;
        group.U32(1);
        group.U16(icon.width);
        group.U16(icon.height);
        group.U16(icon.bitCount);
        // The group refers to its image by this number, so the counter may only advance in the
        // RT_ICON entry below, which has to get the same one.
        group.U16(next);
        entries.push_back({fmt::kTypeGroupIcon, icon.id, std::move(group.Data())});
        entries.push_back({fmt::kTypeIcon, next++, icon.data});
    }
}

std::vector<Entry> CollectEntries(const ResourceScript& script)
{
    std::vector<Entry> entries = StringBlocks(script.strings);
    for (const MenuDef& menu : script.menus)
        entries.push_back({fmt::kTypeMenu, menu.id, Menu(menu)});
    for (const AcceleratorsDef& table : script.accelerators)
        entries.push_back({fmt::kTypeAccelerator, table.id, Accelerators(table)});
    for (const DialogDef& dialog : script.dialogs)
        entries.push_back({fmt::kTypeDialog, dialog.id, Dialog(dialog)});
    for (const ToolbarDef& toolbar : script.toolbars)
        entries.push_back({fmt::kTypeToolbar, toolbar.id, Toolbar(toolbar)});
    for (const ImageDef& bitmap : script.bitmaps)
        entries.push_back({fmt::kTypeBitmap, bitmap.id, bitmap.data});
    AddIcons(script.icons, entries);
    if (script.version.present)
        entries.push_back({fmt::kTypeVersion, 1, Version(script.version)});
    // Orders the directory by type and then name, whatever the order of collection above.
    // std::sort does not keep equal elements in order, so the result is fixed only while each pair
    // is unique.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.type, a.name) < std::tie(b.type, b.name);
    });
    return entries;
}

} // namespace

std::vector<uint8_t> WriteTable(const ResourceScript& script)
{
    std::vector<Entry> entries = CollectEntries(script);
    Bytes table;
    table.U32(fmt::kTableMagic);
    table.U16(fmt::kTableVersion);
    table.U16(0);
    table.U32(static_cast<uint32_t>(entries.size()));
    table.U32(0); // total size, patched below
    size_t directory = table.Size();
    // Reserves the directory with zero offsets and sizes, since the data positions are known only
    // once its full length is. Each entry takes 2 + 2 + 4 + 4 = 12 bytes, which kEntrySize must
    // equal.
    for (size_t i = 0; i < entries.size(); ++i) {
        table.U16(entries[i].type);
        table.U16(entries[i].name);
        table.U32(0);
        table.U32(0);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t at = directory + i * fmt::kEntrySize;
        // The offset counts from the start of the table and must be taken before the data is
        // appended. With two entries the directory starts at 16, so the first data lies at 16 + 2
        // * 12 = 40. The size recorded next leaves out the padding.
        table.PatchU32(at + 4, static_cast<uint32_t>(table.Size()));
        table.PatchU32(at + 8, static_cast<uint32_t>(entries[i].data.size()));
        table.Raw(entries[i].data);
        table.Pad();
    }
    table.PatchU32(12, static_cast<uint32_t>(table.Size()));
    return std::move(table.Data());
}

} // namespace rc
