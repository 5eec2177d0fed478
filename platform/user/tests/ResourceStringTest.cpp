// LoadStringW and CString::LoadString over the language and sample modules.
#include "ResourceTestSupport.h"

#include "mfc/CString.h"

#include <memory>

namespace {

using resource_test::ResourceModulesTest;

class ResourceStringTest : public ResourceModulesTest {};

TEST_F(ResourceStringTest, UnitStringsInBothLanguages)
{
    for (int language : {0, 1}) {
        WCHAR buffer[16];
        EXPECT_EQ(LoadStringW(Language(language), 47000, buffer, 16), 2);
        EXPECT_STREQ(buffer, L"cm");
        EXPECT_EQ(LoadStringW(Language(language), 47001, buffer, 16), 2);
        EXPECT_STREQ(buffer, L"mm");
        // Micrometre with U+03BC, not the micro sign U+00B5.
        EXPECT_EQ(LoadStringW(Language(language), 47002, buffer, 16), 2);
        EXPECT_STREQ(buffer, L"\u03BCm");
    }
}

TEST_F(ResourceStringTest, CopyIsTruncatedToTheBufferAndTerminated)
{
    struct Case {
        int bufferMax;
        int copied;
        const wchar_t* text;
    };
    // "first of block 2" has 16 characters.
    const Case cases[] = {{1, 0, L""},
                          {2, 1, L"f"},
                          {16, 15, L"first of block "},
                          {17, 16, L"first of block 2"},
                          {64, 16, L"first of block 2"}};
    for (const Case& c : cases) {
        // Exactly the size asked for, so that a write past it is caught.
        auto buffer = std::make_unique<WCHAR[]>(static_cast<size_t>(c.bufferMax));
        EXPECT_EQ(LoadStringW(m_sample.Get(), 16, buffer.get(), c.bufferMax), c.copied)
            << c.bufferMax;
        EXPECT_STREQ(buffer.get(), c.text) << c.bufferMax;
    }
}

TEST_F(ResourceStringTest, StringsAtTheEdgesOfBlocks)
{
    WCHAR buffer[32];
    EXPECT_EQ(LoadStringW(m_sample.Get(), 15, buffer, 32), 15);
    EXPECT_STREQ(buffer, L"last of block 1");
    EXPECT_EQ(LoadStringW(m_sample.Get(), 65535, buffer, 32), 10);
    EXPECT_STREQ(buffer, L"highest id");
}

TEST_F(ResourceStringTest, MissingStringGivesZeroAndAnEmptyBuffer)
{
    struct Case {
        HMODULE module;
        UINT id;
        DWORD error;
    };
    const Case cases[] = {
        {m_sample.Get(), 14, ERROR_RESOURCE_NAME_NOT_FOUND},               // empty slot of a block
        {m_sample.Get(), 40, ERROR_RESOURCE_NAME_NOT_FOUND},               // no such block
        {m_english.Get(), 59999, ERROR_RESOURCE_NAME_NOT_FOUND},           // an id no table uses
        {GetModuleHandleW(nullptr), 47000, ERROR_RESOURCE_DATA_NOT_FOUND}, // no table at all
    };
    for (const Case& c : cases) {
        WCHAR buffer[8] = L"junk";
        SetLastError(0);
        EXPECT_EQ(LoadStringW(c.module, c.id, buffer, 8), 0) << c.id;
        EXPECT_EQ(GetLastError(), c.error) << c.id;
        EXPECT_STREQ(buffer, L"") << c.id;
    }
}

TEST_F(ResourceStringTest, ZeroBufferSizeGivesAPointerToTheStringItself)
{
    const WCHAR* text = nullptr;
    EXPECT_EQ(LoadStringW(m_chinese.Get(), 47002, reinterpret_cast<LPWSTR>(&text), 0), 2);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text, 2), L"\u03BCm");
    EXPECT_EQ(text[2], L'\0');
    // The same string each time: it is the resource, not a copy.
    const WCHAR* again = nullptr;
    LoadStringW(m_chinese.Get(), 47002, reinterpret_cast<LPWSTR>(&again), 0);
    EXPECT_EQ(again, text);

    const WCHAR* missing = L"junk";
    EXPECT_EQ(LoadStringW(m_chinese.Get(), 59999, reinterpret_cast<LPWSTR>(&missing), 0), 0);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(ResourceStringTest, NullBufferIsRefused)
{
    SetLastError(0);
    EXPECT_EQ(LoadStringW(m_english.Get(), 47000, nullptr, 10), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A handle freed and given out again for another library reads that library's strings.
TEST(ResourceReload, AModuleLoadedAfterAFreeReadsItsOwnTable)
{
    WCHAR buffer[32];
    HMODULE sample = LoadLibraryW(L"ResourceSample.dll");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(LoadStringW(sample, 16, buffer, 32), 16);
    EXPECT_STREQ(buffer, L"first of block 2");
    FreeLibrary(sample);
    HMODULE english = LoadLibraryW(L"Lan_0.dll");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(LoadStringW(english, 16, buffer, 32), 0);
    EXPECT_EQ(LoadStringW(english, 47001, buffer, 32), 2);
    EXPECT_STREQ(buffer, L"mm");
    FreeLibrary(english);
}

// CString::LoadString reads the class library's resource module.
class ResourceHandleTest : public ResourceModulesTest {
protected:
    void TearDown() override { AfxSetResourceHandle(nullptr); }
};

TEST_F(ResourceHandleTest, CStringLoadsFromTheResourceHandle)
{
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
    CStringW text(L"unchanged");
    EXPECT_FALSE(text.LoadString(47000)); // the program has no resources
    EXPECT_EQ(text, L"unchanged");

    AfxSetResourceHandle(m_chinese.Get());
    EXPECT_EQ(AfxGetResourceHandle(), m_chinese.Get());
    EXPECT_TRUE(text.LoadString(47002));
    EXPECT_EQ(text, L"\u03BCm");
    CStringA narrow;
    EXPECT_TRUE(narrow.LoadString(47002));
    EXPECT_EQ(narrow, "\xCE\xBCm"); // UTF-8, the ANSI code page here
    EXPECT_FALSE(text.LoadString(59999));
    EXPECT_EQ(text, L"\u03BCm");
}

} // namespace
