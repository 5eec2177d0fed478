// Dialog, menu, accelerator, tool bar, icon and bitmap resources of the language and sample
// modules, found with FindResourceW and read through the parsed forms.
#include "ResourceTestSupport.h"

#include "win32/gdi.h"

namespace {

using namespace platform::user;
using resource_test::ResourceModulesTest;

// WS_CHILD (0x40000000) and WS_VISIBLE (0x10000000) together. The tests compare whole style words,
// so a stray or missing bit fails them.
constexpr DWORD kWsChildVisible = 0x50000000;
constexpr DWORD kWsTabStop = 0x00010000;
constexpr DWORD kWsGroup = 0x00020000;
constexpr DWORD kBsDefPushButton = 0x1;
// The static control types are values of one low field, not separate flags: kSsIcon (0x3) contains
// the bit of kSsCenter (0x1). A type is therefore compared after masking, never tested with a
// single bit.
constexpr DWORD kSsCenter = 0x1;
constexpr DWORD kSsIcon = 0x3;
constexpr DWORD kSsNoPrefix = 0x80;
// DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
constexpr DWORD kModalDialogStyle = 0x80 | 0x40 | 0x80000000 | 0x00C00000 | 0x00080000;

// One row of expected values per language module. Only what differs between the languages is held
// here; layout, styles and ids are expected to be the same and stand in the tests.
struct Language {
    int number;
    const wchar_t* ok;
    const wchar_t* cancel;
    const wchar_t* aboutCaption;
    const wchar_t* file;
};

const Language kLanguages[] = {
    {0, L"OK", L"Cancel", L"About Scopyra Viewer", L"&File"},
    {1, L"\u786E\u5B9A", L"\u53D6\u6D88", L"\u5173\u4E8E Scopyra Viewer", L"\u6587\u4EF6(&F)"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Language. Without it a failing parameter would be shown as raw bytes.
void PrintTo(const Language& language, std::ostream* os)
{
    *os << "Lan_" << language.number;
}

class ResourceLanguageTest : public ResourceModulesTest,
                             public ::testing::WithParamInterface<Language> {
protected:
    // Inside the class, Language names the function inherited from the fixture, which hides the
    // struct of the same name. In the base clause above, it still means the struct.
    HMODULE Module() const { return Language(GetParam().number); }
};

// Position and size are in dialog units, not pixels. The text is left out because it depends on
// the language.
struct ExpectedControl {
    const wchar_t* className;
    int id;
    short x, y, cx, cy;
    DWORD style;
};

// One template holds the buttons for two layouts. Buttons 1 and 2 leave 38 units on either side
// (99 + 50 = 149, 187 - 149 = 38), while button 3 lies across both in the middle, at (187 - 50) /
// 2 = 68. Geometry must match in both languages; only the button texts vary.
TEST_P(ResourceLanguageTest, MessageDialogTemplate)
{
    DialogTemplate dialog;
    ASSERT_TRUE(LoadDialogTemplate(Module(), MAKEINTRESOURCEW(157), &dialog));
    EXPECT_EQ(dialog.style, kModalDialogStyle);
    EXPECT_EQ(dialog.cx, 187);
    EXPECT_EQ(dialog.cy, 51);
    EXPECT_EQ(dialog.caption, L"");
    EXPECT_EQ(dialog.fontFace, L"MS Sans Serif");
    EXPECT_EQ(dialog.pointSize, 8);
    const ExpectedControl expected[] = {
        {L"BUTTON", 1, 38, 30, 50, 14, kWsChildVisible | kWsTabStop | kBsDefPushButton},
        {L"BUTTON", 2, 99, 30, 50, 14, kWsChildVisible | kWsTabStop},
        {L"STATIC", 1081, 18, 9, 150, 18, kWsChildVisible | kSsCenter},
        {L"BUTTON", 3, 68, 30, 50, 14, kWsChildVisible | kWsTabStop | kBsDefPushButton},
    };
    // An assertion rather than an expectation, because the loop and the text checks below index
    // the items without a further bound check.
    ASSERT_EQ(dialog.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        EXPECT_EQ(item.className, expected[i].className) << i;
        EXPECT_EQ(item.id, expected[i].id) << i;
        EXPECT_EQ(item.x, expected[i].x) << i;
        EXPECT_EQ(item.y, expected[i].y) << i;
        EXPECT_EQ(item.cx, expected[i].cx) << i;
        EXPECT_EQ(item.cy, expected[i].cy) << i;
        EXPECT_EQ(item.style, expected[i].style) << i;
    }
    EXPECT_EQ(dialog.items[0].text, GetParam().ok);
    EXPECT_EQ(dialog.items[1].text, GetParam().cancel);
    EXPECT_EQ(dialog.items[2].text, L"");
    EXPECT_EQ(dialog.items[3].text, GetParam().ok);
}

// Follows the link from a control to another resource: the icon control carries an ordinal instead
// of a text, and that ordinal must name an icon in the same module. Controls are found by ordinal
// or id, so their order in the template doesn't matter.
TEST_P(ResourceLanguageTest, AboutDialogWithItsIcon)
{
    DialogTemplate dialog;
    ASSERT_TRUE(LoadDialogTemplate(Module(), MAKEINTRESOURCEW(224), &dialog));
    EXPECT_EQ(dialog.caption, GetParam().aboutCaption);
    const DialogItemTemplate* icon = nullptr;
    const DialogItemTemplate* version = nullptr;
    const DialogItemTemplate* name = nullptr;
    const DialogItemTemplate* ok = nullptr;
    for (const DialogItemTemplate& item : dialog.items) {
        if (item.textOrdinal)
            icon = &item;
        if (item.id == 1123)
            version = &item;
        if (item.id == 1124)
            name = &item;
        if (item.id == 1)
            ok = &item;
    }
    // The pointers refer to elements of dialog.items, so dialog must not be reloaded or changed
    // while they are in use.
    ASSERT_TRUE(icon && version && name && ok);
    // The mask keeps the five type bits and drops the other style bits, which this check leaves
    // open.
    EXPECT_EQ(icon->style & 0x1F, kSsIcon);
    EXPECT_EQ(version->style, kWsChildVisible | kSsNoPrefix);
    EXPECT_EQ(name->text, L"Scopyra Viewer");
    EXPECT_EQ(ok->text, GetParam().ok);
    EXPECT_EQ(ok->style, kWsChildVisible | kWsGroup | kWsTabStop | kBsDefPushButton);

    IconResource image;
    ASSERT_TRUE(LoadIconResource(Module(), MAKEINTRESOURCEW(icon->textOrdinal), &image));
    EXPECT_EQ(image.format, IconResource::Format::Png);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    // A PNG signature alone takes 8 bytes, so an image must have more than that.
    EXPECT_GT(image.size, 8u);
}

// The ids of a menu tree, depth first, with 0 for popups and separators.
void CollectIds(const std::vector<MenuItemTemplate>& items, std::vector<UINT>& ids)
{
    for (const MenuItemTemplate& item : items) {
        // The parent goes in before its children. Popups and separators both give 0, so equal
        // lists show the same commands in the same order but don't tell those two kinds apart.
        ids.push_back(item.id);
        CollectIds(item.items, ids);
    }
}

TEST_P(ResourceLanguageTest, MainMenuTree)
{
    MenuTemplate menu;
    ASSERT_TRUE(LoadMenuTemplate(Module(), MAKEINTRESOURCEW(128), &menu));
    ASSERT_EQ(menu.items.size(), 9u);
    for (const MenuItemTemplate& popup : menu.items)
        EXPECT_TRUE(popup.IsPopup());
    const MenuItemTemplate& file = menu.items[0];
    EXPECT_EQ(file.text, GetParam().file);
    // Twenty items here also guarantee that the list of ids below has the six elements its prefix
    // check reads.
    ASSERT_EQ(file.items.size(), 20u);
    EXPECT_TRUE(file.items[4].IsSeparator());
    // The shortcut label stays in the item text, after a tab.
    EXPECT_NE(file.items[0].text.find(L"\tCtrl+O"), std::wstring::npos);
    // Both languages have the same commands in the same places.
    std::vector<UINT> ids;
    CollectIds(menu.items, ids);
    // The first 0 is the File popup itself, the four ids are its items 0 to 3, and the last 0 is
    // the separator at item 4.
    EXPECT_EQ(std::vector<UINT>(ids.begin(), ids.begin() + 6),
              (std::vector<UINT>{0, 37010, 37011, 37012, 37009, 0}));
    MenuTemplate englishMenu;
    ASSERT_TRUE(LoadMenuTemplate(Language(0), MAKEINTRESOURCEW(128), &englishMenu));
    std::vector<UINT> englishIds;
    CollectIds(englishMenu.items, englishIds);
    EXPECT_EQ(ids, englishIds);
}

TEST_P(ResourceLanguageTest, AcceleratorTable)
{
    AcceleratorTable table;
    ASSERT_TRUE(LoadAcceleratorTable(Module(), MAKEINTRESOURCEW(128), &table));
    ASSERT_EQ(table.entries.size(), 7u);
    // Exact equality, so an added Shift or Alt flag would fail. For letters the virtual key code
    // equals the capital's character code, hence 'O'. Command 37010 is also the first File item,
    // whose text shows Ctrl+O.
    EXPECT_EQ(table.entries[0].fVirt, kAccelVirtKey | kAccelControl);
    EXPECT_EQ(table.entries[0].key, 'O');
    EXPECT_EQ(table.entries[0].cmd, 37010);
    EXPECT_EQ(table.entries[4].fVirt, kAccelVirtKey);
    EXPECT_EQ(table.entries[4].key, 0x70); // VK_F1
    EXPECT_EQ(table.entries[4].cmd, 57670);
    // The video commands: Ctrl+Q opens live video, Ctrl+W closes it.
    EXPECT_EQ(table.entries[5].fVirt, kAccelVirtKey | kAccelControl);
    EXPECT_EQ(table.entries[5].key, 'Q');
    EXPECT_EQ(table.entries[5].cmd, 35000);
    EXPECT_EQ(table.entries[6].key, 'W');
    EXPECT_EQ(table.entries[6].cmd, 35001);
}

INSTANTIATE_TEST_SUITE_P(Languages, ResourceLanguageTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& param) {
                             // Names the instances Lan_0 and Lan_1 instead of by index. GoogleTest
                             // accepts only letters, digits and underscores here, and each name
                             // must be unique.
                             return "Lan_" + std::to_string(param.param.number);
                         });

class ResourceFindTest : public ResourceModulesTest {};

TEST_F(ResourceFindTest, FindLoadLockAndSizeAgree)
{
    HRSRC found = FindResourceW(m_english.Get(), MAKEINTRESOURCEW(157), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    // "#157" is the string spelling of the integer id 157, and must lead to the very same handle.
    EXPECT_EQ(FindResourceW(m_english.Get(), L"#157", RT_DIALOG), found);
    HGLOBAL loaded = LoadResource(m_english.Get(), found);
    ASSERT_NE(loaded, nullptr);
    const void* bytes = LockResource(loaded);
    EXPECT_EQ(bytes, loaded);
    DWORD size = SizeofResource(m_english.Get(), found);
    EXPECT_GT(size, 0u);
    DialogTemplate dialog;
    // Parsing the raw bytes by hand must give the same four controls that LoadDialogTemplate
    // finds.
    EXPECT_TRUE(ParseDialogTemplate(bytes, size, &dialog));
    EXPECT_EQ(dialog.items.size(), 4u);
}

// Separates three failures: the name is missing, the type is missing, or the module has no
// resources at all. The null module stands for the test program itself.
TEST_F(ResourceFindTest, MissingResourcesGiveTheirErrors)
{
    struct Case {
        HMODULE module;
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    };
    const Case cases[] = {
        {m_english.Get(), MAKEINTRESOURCEW(999), RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
        {m_english.Get(), L"ABOUTBOX", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
        {m_english.Get(), MAKEINTRESOURCEW(4711), RT_TOOLBAR, ERROR_RESOURCE_NAME_NOT_FOUND},
        {m_english.Get(), MAKEINTRESOURCEW(128), L"CUSTOM", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEW(157), RT_DIALOG, ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Several cases in a row expect the same code, so without the reset an error left by the
        // previous case could satisfy the check.
        SetLastError(0);
        EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr) << c.error;
        EXPECT_EQ(GetLastError(), c.error);
    }
    DialogTemplate dialog;
    dialog.caption = L"stale";
    EXPECT_FALSE(LoadDialogTemplate(m_chinese.Get(), MAKEINTRESOURCEW(999), &dialog));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(dialog.caption, L""); // a failed load empties its output
}

// Both language modules have a dialog 157, so the refusal can only come from the handle belonging
// to the other module, not from a missing resource.
TEST_F(ResourceFindTest, ResourceOfAnotherModuleIsRefused)
{
    HRSRC english = FindResourceW(m_english.Get(), MAKEINTRESOURCEW(157), RT_DIALOG);
    ASSERT_NE(english, nullptr);
    SetLastError(0);
    EXPECT_EQ(LoadResource(m_chinese.Get(), english), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SizeofResource(m_chinese.Get(), english), 0u);
    EXPECT_EQ(LoadResource(m_chinese.Get(), nullptr), nullptr);
}

TEST_F(ResourceFindTest, ToolbarAndBitmapOfTheSampleModule)
{
    ToolbarTemplate toolbar;
    ASSERT_TRUE(LoadToolbarTemplate(m_sample.Get(), MAKEINTRESOURCEW(300), &toolbar));
    EXPECT_EQ(toolbar.width, 16);
    EXPECT_EQ(toolbar.height, 15);
    // The 0 between the two commands is a separator.
    EXPECT_EQ(toolbar.items, (std::vector<WORD>{100, 0, 101}));

    BitmapResource dib;
    ASSERT_TRUE(LoadBitmapResource(m_sample.Get(), MAKEINTRESOURCEW(200), &dib));
    EXPECT_EQ(dib.width, 4);
    EXPECT_EQ(dib.height, 3);
    EXPECT_EQ(dib.bitCount, 8);
    // Bottom-up: the first row in memory is the picture's last row, indices 1 1 1 1.
    EXPECT_EQ(dib.bits[0], 1);
    // Rows are padded to 4 bytes, and four 8-bit pixels fill exactly that. The top row is the
    // third in memory and starts at byte 8, so bytes 9 and 11 hold indices 1 and 3.
    EXPECT_EQ(dib.bits[2 * dib.stride + 1], 1); // top row 0 1 2 3
    EXPECT_EQ(dib.bits[2 * dib.stride + 3], 3);

    // The same picture as a GDI bitmap: GetPixel counts rows from the top and returns colours, so
    // this covers both the row order and the palette lookup.
    HBITMAP bitmap = LoadBitmapW(m_sample.Get(), MAKEINTRESOURCEW(200));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    // The top-left pixel is palette entry 0 (black), the next one entry 1 (red).
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 3, 0), RGB(0, 0, 255));
    // The bitmap has to be out of the device context before it is deleted, since GDI doesn't
    // delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(m_sample.Get(), MAKEINTRESOURCEW(201)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

} // namespace
