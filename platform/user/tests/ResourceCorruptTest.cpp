// Malformed resource tables and resources are refused without reading past their end. The
// probe module hands the loader a table the test builds from a good one; every table is held in
// a buffer of exactly its size, so that a read past it is caught by the address checker.
#include "ResourceTestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace platform::user;
using resource_test::LoadedModule;

using SetTableFn = void (*)(const unsigned char*, size_t);
using TableFn = const unsigned char* (*)(size_t*);

constexpr size_t kHeaderSize = 16;
constexpr size_t kEntrySize = 12;

class ResourceCorruptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_probe.Get(), nullptr);
        ASSERT_NE(m_english.Get(), nullptr);
        m_setTable =
            reinterpret_cast<SetTableFn>(GetProcAddress(m_probe.Get(), "ResourceProbeSetTable"));
        auto table =
            reinterpret_cast<TableFn>(GetProcAddress(m_english.Get(), "ScopyraResourceTable"));
        ASSERT_TRUE(m_setTable && table);
        size_t size = 0;
        const unsigned char* bytes = table(&size);
        m_good.assign(bytes, bytes + size);
    }

    void TearDown() override
    {
        if (m_setTable)
            m_setTable(nullptr, 0);
    }

    // Hands the probe a copy of bytes, held in an exactly sized buffer.
    void Install(const std::vector<unsigned char>& bytes, size_t shift = 0)
    {
        m_buffer = std::make_unique<unsigned char[]>(bytes.size() + shift);
        if (!bytes.empty())
            std::memcpy(m_buffer.get() + shift, bytes.data(), bytes.size());
        m_setTable(m_buffer.get() + shift, bytes.size());
    }

    static void Put32(std::vector<unsigned char>& bytes, size_t at, uint32_t value)
    {
        std::memcpy(bytes.data() + at, &value, 4);
    }
    static uint32_t Get32(const std::vector<unsigned char>& bytes, size_t at)
    {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
    static uint16_t Get16(const std::vector<unsigned char>& bytes, size_t at)
    {
        uint16_t value = 0;
        std::memcpy(&value, bytes.data() + at, 2);
        return value;
    }

    // The directory position of (type, name) in the good table.
    size_t EntryOf(uint16_t type, uint16_t name) const
    {
        uint32_t count = Get32(m_good, 8);
        for (size_t i = 0; i < count; ++i) {
            size_t at = kHeaderSize + i * kEntrySize;
            if (Get16(m_good, at) == type && Get16(m_good, at + 2) == name)
                return at;
        }
        ADD_FAILURE() << "no entry " << type << "/" << name;
        return 0;
    }

    // Reads everything the window layer reads; a refused read leaves its output empty.
    void ReadEverything() const
    {
        HMODULE probe = m_probe.Get();
        WCHAR text[8];
        LoadStringW(probe, 47002, text, 8);
        const WCHAR* pointer = nullptr;
        LoadStringW(probe, 47002, reinterpret_cast<LPWSTR>(&pointer), 0);
        DialogTemplate dialog;
        if (!LoadDialogTemplate(probe, MAKEINTRESOURCEW(157), &dialog)) {
            EXPECT_TRUE(dialog.items.empty());
        }
        MenuTemplate menu;
        if (!LoadMenuTemplate(probe, MAKEINTRESOURCEW(128), &menu)) {
            EXPECT_TRUE(menu.items.empty());
        }
        AcceleratorTable accelerators;
        LoadAcceleratorTable(probe, MAKEINTRESOURCEW(128), &accelerators);
        IconResource icon;
        LoadIconResource(probe, MAKEINTRESOURCEW(128), &icon);
        if (HRSRC found = FindResourceW(probe, MAKEINTRESOURCEW(224), RT_DIALOG)) {
            const auto* bytes = static_cast<const unsigned char*>(LoadResource(probe, found));
            DWORD size = SizeofResource(probe, found);
            ASSERT_NE(bytes, nullptr);
            volatile unsigned char last = size ? bytes[size - 1] : 0; // inside the table
            (void)last;
        }
    }

    LoadedModule m_probe{L"ResourceProbe.dll"};
    LoadedModule m_english{L"Lan_0.dll"};
    SetTableFn m_setTable = nullptr;
    std::vector<unsigned char> m_good;
    std::unique_ptr<unsigned char[]> m_buffer;
};

TEST_F(ResourceCorruptTest, GoodCopyReadsLikeTheModule)
{
    Install(m_good);
    WCHAR text[8];
    EXPECT_EQ(LoadStringW(m_probe.Get(), 47002, text, 8), 2);
    DialogTemplate dialog;
    EXPECT_TRUE(LoadDialogTemplate(m_probe.Get(), MAKEINTRESOURCEW(157), &dialog));
    EXPECT_EQ(dialog.items.size(), 4u);
}

// Every truncation, once with the header's size as it was (the table is refused as a whole)
// and once with the size field cut to match (entries then point past the end).
// The lengths a table is cut at: every length through the header, the entry table and the first
// bytes of data, where each byte changes what the reader sees; through the rest of the data (the
// language module's bitmaps) a spread of lengths, and the last bytes again one by one.
static std::vector<size_t> CutLengths(const std::vector<unsigned char>& table, size_t entriesEnd)
{
    std::vector<size_t> lengths;
    const size_t dense = std::min(table.size(), entriesEnd + 512);
    const size_t tail = table.size() > 64 ? table.size() - 64 : 0;
    const size_t stride = std::max<size_t>(1, table.size() / 2048);
    for (size_t length = 0; length < table.size(); ++length) {
        if (length < dense || length >= tail || (length - dense) % stride == 0)
            lengths.push_back(length);
    }
    return lengths;
}

TEST_F(ResourceCorruptTest, TruncatedTablesAreRefusedWithoutOverRead)
{
    const size_t entriesEnd = kHeaderSize + Get32(m_good, 8) * kEntrySize;
    for (size_t length : CutLengths(m_good, entriesEnd)) {
        std::vector<unsigned char> cut(m_good.begin(), m_good.begin() + length);
        Install(cut);
        SetLastError(0);
        EXPECT_EQ(FindResourceW(m_probe.Get(), MAKEINTRESOURCEW(157), RT_DIALOG), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << length;
        ReadEverything();
        if (length >= kHeaderSize) {
            Put32(cut, 12, static_cast<uint32_t>(length));
            Install(cut);
            ReadEverything();
        }
    }
}

TEST_F(ResourceCorruptTest, BadHeadersAreRefused)
{
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"magic", 0, 0x12345678},
        {"version", 4, 2},
        {"entry count past the end", 8, 0x10000000},
        {"total size larger", 12, static_cast<uint32_t>(m_good.size() + 4)},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bad = m_good;
        if (c.at == 4)
            bad[4] = static_cast<unsigned char>(c.value);
        else
            Put32(bad, c.at, c.value);
        Install(bad);
        SetLastError(0);
        WCHAR text[8] = L"x";
        EXPECT_EQ(LoadStringW(m_probe.Get(), 47002, text, 8), 0) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.name;
        EXPECT_STREQ(text, L"") << c.name;
    }
}

TEST_F(ResourceCorruptTest, BadEntryOffsetsAreRefused)
{
    size_t dialog = EntryOf(5, 157);
    uint32_t offset = Get32(m_good, dialog + 4);
    const size_t directoryEnd = kHeaderSize + Get32(m_good, 8) * kEntrySize;
    struct Case {
        const char* name;
        uint32_t offset;
        uint32_t size;
    };
    const Case cases[] = {
        {"offset past the end", static_cast<uint32_t>(m_good.size() + 4), 4},
        {"size past the end", offset, static_cast<uint32_t>(m_good.size())},
        {"size wraps around", offset, 0xFFFFFFFC},
        {"misaligned offset", offset + 1, 8},
        {"offset inside the directory", static_cast<uint32_t>(directoryEnd - 4), 4},
        {"offset inside the header", 0, 4},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bad = m_good;
        Put32(bad, dialog + 4, c.offset);
        Put32(bad, dialog + 8, c.size);
        Install(bad);
        SetLastError(0);
        EXPECT_EQ(FindResourceW(m_probe.Get(), MAKEINTRESOURCEW(157), RT_DIALOG), nullptr)
            << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.name;
        DialogTemplate parsed;
        EXPECT_FALSE(LoadDialogTemplate(m_probe.Get(), MAKEINTRESOURCEW(157), &parsed)) << c.name;
        // Other resources of the table still read.
        WCHAR text[8];
        EXPECT_EQ(LoadStringW(m_probe.Get(), 47000, text, 8), 2) << c.name;
    }
}

// Resources whose own counts and lengths are too large for their size.
TEST_F(ResourceCorruptTest, ResourcesWithBadInnerSizesAreRefused)
{
    size_t dialogEntry = EntryOf(5, 157);
    size_t dialog = Get32(m_good, dialogEntry + 4);
    size_t menu = Get32(m_good, EntryOf(4, 128) + 4);
    size_t strings = Get32(m_good, EntryOf(6, 47002 / 16 + 1) + 4);
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"dialog caption length", dialog + 20, 0x3FFFFFFF},
        {"dialog caption terminator", dialog + 24, 0x41},
        {"menu item count", menu, 0x00FFFFFF},
        {"menu popup child count", menu + 12, 0x00FFFFFF},
        {"menu flags", menu + 4, 0x80000000},
        {"string length", strings, 0x3FFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bad = m_good;
        Put32(bad, c.at, c.value);
        Install(bad);
        ReadEverything();
        SetLastError(0);
        DialogTemplate parsedDialog;
        MenuTemplate parsedMenu;
        WCHAR text[8];
        bool ok = LoadDialogTemplate(m_probe.Get(), MAKEINTRESOURCEW(157), &parsedDialog) &&
                  LoadMenuTemplate(m_probe.Get(), MAKEINTRESOURCEW(128), &parsedMenu) &&
                  LoadStringW(m_probe.Get(), 47002, text, 8) == 2;
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.name;
    }
}

// Every byte of the dialog, menu and string data set to 0xFF in turn: parsing may succeed or
// fail, but never reads outside the resource.
TEST_F(ResourceCorruptTest, SingleByteDamageNeverOverReads)
{
    const std::pair<uint16_t, uint16_t> resources[] = {
        {5, 157}, {5, 224}, {4, 128}, {9, 128}, {6, 47002 / 16 + 1}, {14, 128}};
    for (auto [type, name] : resources) {
        size_t entry = EntryOf(type, name);
        size_t offset = Get32(m_good, entry + 4);
        size_t size = Get32(m_good, entry + 8);
        for (size_t i = offset; i < offset + size; ++i) {
            std::vector<unsigned char> bad = m_good;
            bad[i] = 0xFF;
            Install(bad);
            ReadEverything();
        }
    }
}

TEST_F(ResourceCorruptTest, MisalignedTableIsNotReadInPlace)
{
    Install(m_good, 1);
    const WCHAR* pointer = L"x";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(m_probe.Get(), 47002, reinterpret_cast<LPWSTR>(&pointer), 0), 0);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    // Copies need no alignment.
    DialogTemplate dialog;
    EXPECT_TRUE(LoadDialogTemplate(m_probe.Get(), MAKEINTRESOURCEW(157), &dialog));
}

// Parsers on hand-made bytes: nesting deeper than menus allow, and counts beyond the data.
TEST(ResourceParseTest, MenuNestingIsBounded)
{
    auto nested = [](int depth) {
        std::vector<uint32_t> words{1}; // one top-level item
        for (int level = 1; level <= depth; ++level) {
            bool popup = level < depth;
            words.insert(words.end(), {popup ? 0x10u : 0u, popup ? 0u : 7u, popup ? 1u : 0u, 0u,
                                       0u}); // flags, id, children, empty text
        }
        return words;
    };
    MenuTemplate menu;
    std::vector<uint32_t> deepest = nested(8);
    EXPECT_TRUE(ParseMenuTemplate(deepest.data(), deepest.size() * 4, &menu));
    std::vector<uint32_t> tooDeep = nested(9);
    EXPECT_FALSE(ParseMenuTemplate(tooDeep.data(), tooDeep.size() * 4, &menu));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_TRUE(menu.items.empty());
}

TEST(ResourceParseTest, CountsBeyondTheDataAreRefused)
{
    const uint16_t toolbar[] = {1, 16, 15, 3, 100, 101}; // three items announced, two present
    ToolbarTemplate bar;
    EXPECT_FALSE(ParseToolbarTemplate(toolbar, sizeof toolbar, &bar));
    const uint32_t accelerators[] = {2, 0x00410009, 0x00000064}; // two announced, one present
    AcceleratorTable table;
    EXPECT_FALSE(ParseAcceleratorTable(accelerators, sizeof accelerators, &table));
    const uint32_t badFlags[] = {1, 0x00410080, 0x00000064};
    EXPECT_FALSE(ParseAcceleratorTable(badFlags, sizeof badFlags, &table));
    BitmapResource bitmap;
    const uint32_t shortDib[] = {40, 4, 4, 0x00180001, 0, 0, 0, 0, 0, 0}; // header, no pixels
    EXPECT_FALSE(ParseBitmapResource(shortDib, sizeof shortDib, &bitmap));
    DialogTemplate dialog;
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 0, &dialog));
}

} // namespace
