// Menu templates: a tree of items, each popup's items following it depth first.
#include "ByteReader.h"
#include "TemplateLoad.h"
#include "user/ResourceFormat.h"

namespace platform::user {

static_assert(kMenuItemGrayed == resfmt::kMenuGrayed && kMenuItemChecked == resfmt::kMenuChecked &&
              kMenuItemPopup == resfmt::kMenuPopup &&
              kMenuItemSeparator == resfmt::kMenuSeparator &&
              kMenuItemDisabled == resfmt::kMenuDisabled && kMenuItemHelp == resfmt::kMenuHelp &&
              kMenuItemBreak == resfmt::kMenuBreak && kMenuItemBarBreak == resfmt::kMenuBarBreak);

namespace {

// The smallest item: flags, id, child count and an empty text.
constexpr size_t kMinItemSize = 12 + resfmt::TextSize(0);

bool ReadItems(ByteReader& reader, DWORD count, size_t depth, std::vector<MenuItemTemplate>* items)
{
    if (depth > resfmt::kMaxMenuDepth || count > reader.Remaining() / kMinItemSize)
        return false;
    items->resize(count);
    for (MenuItemTemplate& item : *items) {
        item.flags = reader.U32();
        item.id = reader.U32();
        DWORD children = reader.U32();
        if (!reader.Text(&item.text) || (item.flags & ~resfmt::kMenuKnownFlags) != 0)
            return false;
        // Only popups have items, and a popup's id is no command.
        if (item.IsPopup() ? item.id != 0 : children != 0)
            return false;
        if (children && !ReadItems(reader, children, depth + 1, &item.items))
            return false;
    }
    return reader.Ok();
}

} // namespace

bool ParseMenuTemplate(const void* data, size_t size, MenuTemplate* out)
{
    if (!out)
        return false;
    *out = MenuTemplate{};
    ByteReader reader(static_cast<const BYTE*>(data), size);
    DWORD count = reader.U32();
    if (!reader.Ok() || !ReadItems(reader, count, 1, &out->items))
        return RejectResource(out);
    return true;
}

bool LoadMenuTemplate(HINSTANCE module, LPCWSTR name, MenuTemplate* out)
{
    return LoadParsed(module, resfmt::kTypeMenu, name, out, ParseMenuTemplate);
}

} // namespace platform::user
