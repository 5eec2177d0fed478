// The resources of one script as the parser has read and checked them, ready to be laid out
// into a table. Texts are held as code points; numbers are already range-checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct StringDef {
    uint16_t id = 0;
    std::u32string text;
    int line = 0;
};

struct MenuItemDef {
    uint32_t flags = 0; // MF_* bits; kMenuPopup for a popup, kMenuSeparator for a separator
    uint16_t id = 0;
    std::u32string text;
    std::vector<MenuItemDef> items; // a popup's items
};

struct MenuDef {
    uint16_t id = 0;
    int line = 0;
    std::vector<MenuItemDef> items;
};

struct AccelDef {
    uint16_t flags = 0; // FVIRTKEY and modifier bits
    uint16_t key = 0;
    uint16_t command = 0;
    int line = 0;
};

struct AcceleratorsDef {
    uint16_t id = 0;
    int line = 0;
    std::vector<AccelDef> entries;
};

struct ControlDef {
    std::u32string className;
    std::u32string text;
    uint16_t textOrdinal = 0; // nonzero: the text names this resource ordinal
    int32_t id = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int line = 0;
};

struct DialogDef {
    uint16_t id = 0;
    int line = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::u32string caption;
    std::u32string fontFace;
    uint16_t pointSize = 0;
    std::vector<ControlDef> controls;
};

struct ToolbarDef {
    uint16_t id = 0;
    int line = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint16_t> items; // command ids, 0 for a separator
};

// A bitmap or icon image read from its file: a packed DIB, or for icons possibly PNG bytes.
struct ImageDef {
    uint16_t id = 0;
    int line = 0;
    std::vector<uint8_t> data;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t bitCount = 0;
};

struct VersionDef {
    bool present = false;
    int line = 0;
    uint16_t file[4] = {0, 0, 0, 0};
    uint16_t product[4] = {0, 0, 0, 0};
    bool productGiven = false;
};

struct ResourceScript {
    std::vector<StringDef> strings;
    std::vector<MenuDef> menus;
    std::vector<AcceleratorsDef> accelerators;
    std::vector<DialogDef> dialogs;
    std::vector<ToolbarDef> toolbars;
    std::vector<ImageDef> bitmaps;
    std::vector<ImageDef> icons;
    VersionDef version;
    // Every file the script reads besides itself, for build dependencies.
    std::vector<std::string> inputs;
};

} // namespace rc
