// A script using every kind of resource, compiled and read back through the loader's parsers.
#include "ResourceCompiler.h"
#include "ResourceTable.h"
#include "user/ResourceFormat.h"
#include "win32/error.h"
#include "win32/resource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace fmt = platform::user::resfmt;
using platform::user::ResourceData;
using platform::user::ResourceTable;

// Compiles one script that uses each resource statement, then checks the resulting table through
// the parsers the loader uses. The fixture compiles the script afresh for each test, and its
// lookup helpers turn a type and name, or a string id, into the stored bytes. Each test then
// parses one resource kind and compares it with the values written in the script, so a change to
// the script needs a matching change in the test for that kind. The last test leaves the script
// aside and checks the emitted module source as text.
const char kScript[] = R"(# every statement once
version
    fileversion 2.10.300.4000
    productversion 5.6.7.8
end

strings
    1     "first"
    17    "tab\there, quote \" and backslash \\"
    47002 "μm"    # U+03BC, written in UTF-8
    47003 "\u{1F52C} 显微镜"
end

menu 128
    popup "&File"
        item 57600 "&New\tCtrl+N"
        separator
        popup "&Recent"
            item 57616 "1 file" grayed
        end
        item 57665 "E&xit" checked disabled
    end
    item 57670 "&Help" help
end

accelerators 128
    Ctrl+N          57600
    Ctrl+Shift+VK_F5 32771
    Alt+VK_DELETE   32790
    VK_NUMPAD7      32772
end

dialog 157 at 1 2 size 187 51
    style DS_MODALFRAME WS_POPUP WS_CAPTION WS_EX_TOOLWINDOW
    style WS_SYSMENU
    caption "Caption"
    font "MS Sans Serif" 8
    control BUTTON 1 "OK" at 38 30 size 50 14 style BS_DEFPUSHBUTTON WS_TABSTOP
    control EDIT 1055 "" at 5 6 size 70 12 style ES_AUTOHSCROLL WS_EX_CLIENTEDGE !WS_VISIBLE
    control STATIC -1 @128 at 11 17 size 20 20 style SS_ICON
    control msctls_trackbar32 1200 "" at 0 0 size 100 15 style TBS_AUTOTICKS TBS_BOTH
    control "MyCustomClass" 1201 "custom" at -5 -6 size 7 8 style 0x0001
    control SysListView32 1202 "" at 0 40 size 80 10 style LVS_REPORT LVS_SINGLESEL WS_BORDER
end

toolbar 132 size 16 15
    32771 32772 0
    32773
end

bitmap 136 "mono.bmp"
bitmap 137 "rgb.bmp"
icon 128 "icon.png"
icon 129 "rgb.bmp"
)";

// GoogleTest builds a new fixture object for every test, so no test sees a table that another one
// used.
class RcRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_result = rc::CompileText(kScript, "every.rcs", RC_TEST_DATA);
        // The diagnostics are reported before the assertion below, so a script error shows its own
        // text and not just a failed Ok().
        for (const rc::Diagnostic& error : m_result.errors)
            ADD_FAILURE() << error.Format();
        ASSERT_TRUE(m_result.Ok());
        // A fatal failure in SetUp keeps the test body from running, so the tests can take a
        // parsed table for granted.
        ASSERT_TRUE(
            ResourceTable::FromBytes(m_result.table.data(), m_result.table.size(), &m_table));
    }

    // Looks a resource up and resolves its directory entry to data. It uses EXPECT because the
    // ASSERT macros return without a value and so need a void function; after a failed lookup the
    // caller gets a default ResourceData.
    ResourceData Find(WORD type, WORD name)
    {
        ResourceData data;
        const BYTE* entry = m_table.Find(type, name);
        EXPECT_NE(entry, nullptr) << "type " << type << " name " << name;
        if (entry) {
            EXPECT_TRUE(m_table.Data(entry, &data));
        }
        return data;
    }

    // String ids are grouped in blocks of sixteen, with block names counted from 1. Id 47002 gives
    // 47002 / 16 + 1 = 2938 as the block and 47002 % 16 = 10 as the slot.
    std::wstring String(WORD id)
    {
        ResourceData block = Find(fmt::kTypeString, static_cast<WORD>(id / 16 + 1));
        size_t pos = 0;
        // Slots have variable length, so the wanted one is reached by walking over those before
        // it. The slot sought is at most 15, which ends the loop.
        for (WORD slot = 0;; ++slot) {
            DWORD length = 0;
            std::memcpy(&length, block.data + pos, 4);
            // The length counts wchar_t units, not bytes, and the text begins right after the
            // 4-byte length.
            if (slot == id % 16)
                return std::wstring(reinterpret_cast<const wchar_t*>(block.data + pos + 4), length);
            // TextSize covers the length field as well as the text, so pos lands on the next
            // slot's length. An empty slot still has a length field and must be stepped over.
            pos += fmt::TextSize(length);
        }
    }

    // Declared before m_table so that it is destroyed after it: the data pointers that m_table
    // hands out lie inside m_result.table.
    rc::CompileResult m_result;
    ResourceTable m_table;
};

TEST_F(RcRoundTripTest, StringsKeepTheirTextInBlocksOfSixteen)
{
    EXPECT_EQ(String(1), L"first");
    EXPECT_EQ(String(17), L"tab\there, quote \" and backslash \\");
    EXPECT_EQ(String(47002), L"\u03BCm");
    EXPECT_EQ(String(47003), L"\U0001F52C \u663E\u5FAE\u955C");
    EXPECT_EQ(String(0), L"");                             // the empty slot beside string 1
    EXPECT_EQ(m_table.Find(fmt::kTypeString, 3), nullptr); // no strings 32..47
}

TEST_F(RcRoundTripTest, MenuTreeKeepsItsShapeFlagsAndTexts)
{
    ResourceData data = Find(fmt::kTypeMenu, 128);
    platform::user::MenuTemplate menu;
    ASSERT_TRUE(platform::user::ParseMenuTemplate(data.data, data.size, &menu));
    // The sizes are asserted fatally here and below because the following lines index into the
    // vectors.
    ASSERT_EQ(menu.items.size(), 2u);
    const auto& file = menu.items[0];
    EXPECT_TRUE(file.IsPopup());
    EXPECT_EQ(file.text, L"&File");
    ASSERT_EQ(file.items.size(), 4u);
    EXPECT_EQ(file.items[0].id, 57600u);
    EXPECT_EQ(file.items[0].text, L"&New\tCtrl+N");
    EXPECT_TRUE(file.items[1].IsSeparator());
    ASSERT_EQ(file.items[2].items.size(), 1u);
    // Comparing the whole flags value also shows that no other bit is set on the item.
    EXPECT_EQ(file.items[2].items[0].flags, platform::user::kMenuItemGrayed);
    EXPECT_EQ(file.items[3].flags,
              platform::user::kMenuItemChecked | platform::user::kMenuItemDisabled);
    EXPECT_EQ(menu.items[1].flags, platform::user::kMenuItemHelp);
    EXPECT_EQ(menu.items[1].id, 57670u);
}

TEST_F(RcRoundTripTest, AcceleratorsAreVirtualKeysWithModifiers)
{
    ResourceData data = Find(fmt::kTypeAccelerator, 128);
    platform::user::AcceleratorTable table;
    ASSERT_TRUE(platform::user::ParseAcceleratorTable(data.data, data.size, &table));
    using namespace platform::user;
    struct Expected {
        BYTE fVirt;
        WORD key;
        WORD cmd;
    };
    // Letters have their upper-case character code as virtual key. The numeric keys are VK_F5
    // (0x74), VK_DELETE (0x2E) and VK_NUMPAD7 (0x67), in the order of the script.
    const Expected expected[] = {
        {kAccelVirtKey | kAccelControl, 'N', 57600},
        {kAccelVirtKey | kAccelControl | kAccelShift, 0x74, 32771},
        {kAccelVirtKey | kAccelAlt, 0x2E, 32790},
        {kAccelVirtKey, 0x67, 32772},
    };
    ASSERT_EQ(table.entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.entries[i].fVirt, expected[i].fVirt) << i;
        EXPECT_EQ(table.entries[i].key, expected[i].key) << i;
        EXPECT_EQ(table.entries[i].cmd, expected[i].cmd) << i;
    }
}

TEST_F(RcRoundTripTest, DialogKeepsGeometryStylesAndControls)
{
    ResourceData data = Find(fmt::kTypeDialog, 157);
    platform::user::DialogTemplate dialog;
    ASSERT_TRUE(platform::user::ParseDialogTemplate(data.data, data.size, &dialog));
    // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, and DS_SETFONT for the font.
    EXPECT_EQ(dialog.style, 0x80C80080u | 0x40u);
    // WS_EX_TOOLWINDOW stands among the ordinary styles in the script; the compiler has to sort it
    // into the extended style by its name.
    EXPECT_EQ(dialog.exStyle, 0x80u);
    EXPECT_EQ(dialog.x, 1);
    EXPECT_EQ(dialog.y, 2);
    EXPECT_EQ(dialog.cx, 187);
    EXPECT_EQ(dialog.cy, 51);
    EXPECT_EQ(dialog.caption, L"Caption");
    EXPECT_EQ(dialog.fontFace, L"MS Sans Serif");
    EXPECT_EQ(dialog.pointSize, 8);
    ASSERT_EQ(dialog.items.size(), 6u);

    const auto& ok = dialog.items[0];
    EXPECT_EQ(ok.className, L"BUTTON");
    EXPECT_EQ(ok.id, 1);
    EXPECT_EQ(ok.text, L"OK");
    EXPECT_EQ(ok.style, 0x50010001u); // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON
    EXPECT_EQ(ok.x, 38);
    EXPECT_EQ(ok.cy, 14);
    const auto& edit = dialog.items[1];
    EXPECT_EQ(edit.style, 0x40000080u); // WS_VISIBLE taken away
    EXPECT_EQ(edit.exStyle, 0x200u);
    const auto& icon = dialog.items[2];
    EXPECT_EQ(icon.id, -1);
    // The script's @128 is a resource number instead of a caption, so it arrives as an ordinal and
    // the text stays empty.
    EXPECT_EQ(icon.textOrdinal, 128);
    EXPECT_EQ(icon.text, L"");
    EXPECT_EQ(dialog.items[3].className, L"msctls_trackbar32");
    // TBS_AUTOTICKS (1) and TBS_BOTH (8) give 9. The mask leaves the control's own styles in the
    // low word and drops the general WS_ bits.
    EXPECT_EQ(dialog.items[3].style & 0xFFFFu, 0x0009u);
    const auto& custom = dialog.items[4];
    EXPECT_EQ(custom.className, L"MyCustomClass");
    EXPECT_EQ(custom.x, -5);
    EXPECT_EQ(custom.y, -6);
    EXPECT_EQ(custom.style, 0x50000001u);
    // WS_CHILD and WS_VISIBLE make 0x50000000, WS_BORDER adds 0x00800000, and LVS_REPORT (1) with
    // LVS_SINGLESEL (4) adds 5.
    EXPECT_EQ(dialog.items[5].style, 0x50800005u);
}

TEST_F(RcRoundTripTest, ToolbarListsButtonsAndSeparators)
{
    ResourceData data = Find(fmt::kTypeToolbar, 132);
    platform::user::ToolbarTemplate toolbar;
    ASSERT_TRUE(platform::user::ParseToolbarTemplate(data.data, data.size, &toolbar));
    EXPECT_EQ(toolbar.width, 16);
    EXPECT_EQ(toolbar.height, 15);
    // The two script lines run together into one list, in which 0 marks a separator.
    EXPECT_EQ(toolbar.items, (std::vector<WORD>{32771, 32772, 0, 32773}));
}

TEST_F(RcRoundTripTest, OneBitBitmapIsWidenedToEightBitsWithItsPalette)
{
    ResourceData data = Find(fmt::kTypeBitmap, 136);
    platform::user::BitmapResource bitmap;
    ASSERT_TRUE(platform::user::ParseBitmapResource(data.data, data.size, &bitmap));
    EXPECT_EQ(bitmap.width, 13);
    EXPECT_EQ(bitmap.height, 5);
    EXPECT_EQ(bitmap.bitCount, 8);
    EXPECT_FALSE(bitmap.topDown);
    // 13 one-byte pixels are padded to the next multiple of four, 16.
    EXPECT_EQ(bitmap.stride, 16u);
    // The file sets pixel (3i, i) counted from the top; rows are stored bottom-up.
    for (int y = 0; y < 5; ++y) {
        const BYTE* row = bitmap.bits + static_cast<size_t>(4 - y) * bitmap.stride;
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(row[x], x == 3 * y ? 1 : 0) << x << "," << y;
    }
    // Palette entry 1 is white.
    const BYTE* palette = bitmap.packedDib + 40;
    // The colour table follows the 40-byte header with four bytes an entry, so entry 1 starts at
    // byte 4. The AND is 0xFF only if blue, green and red all are.
    EXPECT_EQ(palette[4] & palette[5] & palette[6], 0xFF);
}

TEST_F(RcRoundTripTest, TwentyFourBitBitmapKeepsItsPixels)
{
    ResourceData data = Find(fmt::kTypeBitmap, 137);
    platform::user::BitmapResource bitmap;
    ASSERT_TRUE(platform::user::ParseBitmapResource(data.data, data.size, &bitmap));
    EXPECT_EQ(bitmap.bitCount, 24);
    // Three pixels of three bytes make 9, padded to 12.
    EXPECT_EQ(bitmap.stride, 12u);
    // Bottom row first: (10,20,30) as blue-green-red bytes 30,20,10.
    EXPECT_EQ(bitmap.bits[0], 30);
    EXPECT_EQ(bitmap.bits[1], 20);
    EXPECT_EQ(bitmap.bits[2], 10);
    EXPECT_EQ(bitmap.bits[12 + 2], 255); // top row starts red
}

TEST_F(RcRoundTripTest, IconGroupsNameTheirImages)
{
    ResourceData group = Find(fmt::kTypeGroupIcon, 128);
    // Four leading bytes and the four words copied below make 12, so this assertion also covers
    // the copy.
    ASSERT_EQ(group.size, 12u);
    WORD header[4];
    std::memcpy(header, group.data + 4, sizeof header);
    EXPECT_EQ(header[0], 16);
    EXPECT_EQ(header[1], 16);
    EXPECT_EQ(header[2], 32);
    // The last word of the group entry is the name of the icon resource that holds the image.
    ResourceData png = Find(fmt::kTypeIcon, header[3]);
    ASSERT_GE(png.size, 8u);
    // The PNG signature at the start shows that the image is stored as PNG and not turned into a
    // DIB.
    EXPECT_EQ(std::memcmp(png.data, fmt::kPngSignature, 8), 0);

    ResourceData bmpGroup = Find(fmt::kTypeGroupIcon, 129);
    std::memcpy(header, bmpGroup.data + 4, sizeof header);
    EXPECT_EQ(header[0], 3);
    EXPECT_EQ(header[2], 24);
    ResourceData dib = Find(fmt::kTypeIcon, header[3]);
    platform::user::BitmapResource image;
    EXPECT_TRUE(platform::user::ParseBitmapResource(dib.data, dib.size, &image));
}

TEST_F(RcRoundTripTest, VersionHoldsFixedFileInfo)
{
    ResourceData data = Find(fmt::kTypeVersion, 1);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The path "\\" asks for the root block, and info then points at the fixed part of the version
    // data.
    ASSERT_TRUE(VerQueryValueW(data.data, L"\\", reinterpret_cast<LPVOID*>(&info), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
    // Each DWORD packs two parts with the earlier one in the high word: 2.10 becomes 0x0002000A.
    EXPECT_EQ(info->dwFileVersionMS, (2u << 16) | 10u);
    EXPECT_EQ(info->dwFileVersionLS, (300u << 16) | 4000u);
    EXPECT_EQ(info->dwProductVersionMS, (5u << 16) | 6u);
    EXPECT_EQ(info->dwProductVersionLS, (7u << 16) | 8u);
}

TEST_F(RcRoundTripTest, DirectoryIsSortedAndInputsListTheImages)
{
    EXPECT_EQ(m_result.inputs.size(), 4u);
    // Entries ascend by (type, name) and their data lies 4-aligned inside the table.
    uint32_t previous = 0;
    DWORD count = 0;
    std::memcpy(&count, m_result.table.data() + 8, 4);
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* entry = m_result.table.data() + fmt::kTableHeaderSize + i * fmt::kEntrySize;
        WORD type = 0, name = 0;
        std::memcpy(&type, entry, 2);
        std::memcpy(&name, entry + 2, 2);
        // Type in the high half and name in the low half make one number that sorts by type first.
        // The strict comparison below rejects duplicates as well as wrong order.
        uint32_t key = (uint32_t{type} << 16) | name;
        EXPECT_GT(key, previous);
        previous = key;
        ResourceData data;
        ASSERT_TRUE(m_table.Data(entry, &data));
        // Alignment is measured from the start of the table, so the address the vector happens to
        // have does not matter.
        EXPECT_EQ(static_cast<size_t>(data.data - m_result.table.data()) % 4, 0u);
    }
}

// Looks for fragments of the generated text: C linkage, the entry point's name, the array size and
// the bytes in lower-case hex.
TEST(RcEmitTest, ModuleSourceHoldsTheTableBytes)
{
    std::string source = rc::EmitModuleSource({0x4c, 0x56, 0xff}, "x.rcs");
    EXPECT_NE(source.find("extern \"C\""), std::string::npos);
    EXPECT_NE(source.find(fmt::kEntryPointName), std::string::npos);
    EXPECT_NE(source.find("kTable[3] = {"), std::string::npos);
    EXPECT_NE(source.find("0x4c, 0x56, 0xff,"), std::string::npos);
}

} // namespace
