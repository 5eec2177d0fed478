// Folder searches: wildcard rules, listing order, records and errors.
#include "FileTestFolder.h"

#include "win32/error.h"

#include <vector>

namespace platform::core::testing {
namespace {

// Tests folder searches in two ways. The wildcard table puts a single file in a fresh folder per
// row and asks whether a pattern lists it, which isolates the matching rules. The fixture below
// uses one fixed set of entries to check listing order, record contents and errors. Both walk a
// search the same way: the first call already delivers a record, further ones follow until the
// next call fails, and then the search is closed.
struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// Whether a search for pattern in a folder holding only name lists that name.
bool Finds(const std::string& pattern, const std::string& name)
{
    TestFolder folder;
    EXPECT_TRUE(folder.Ok());
    folder.WriteFile(name, "");
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(folder.Path(pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        // A pattern without a match gives no empty search but a failed one, and this is the only
        // error accepted for it.
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        return false;
    }
    bool found = false;
    // The first record is already in data, so it has to be looked at before the next one is
    // fetched.
    do {
        // "*" also lists "." and "..", so getting a search handle is not enough: the name itself
        // must turn up.
        found = found || WideToUtf8(data.cFileName) == name;
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return found;
}

class FindWildcard : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FindWildcard, MatchesAsFolderSearchesDo)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(Finds(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// Each row is one test. In the last row the name has a "b" only before its "a", so the parts of
// "*a*b*" cannot match in order, while "xxaxxbxx" has them in order. The bytes in the umlaut row
// are UTF-8, and that row shows that case is ignored beyond ASCII too.
INSTANTIATE_TEST_SUITE_P(
    Find, FindWildcard,
    ::testing::Values(
        MatchCase{"*", "anything.at.all", true}, MatchCase{"*.*", "noext", true},
        MatchCase{"*.*", "a.b.c", true}, MatchCase{"*.bmp", "PIC.BMP", true},
        MatchCase{"*.bmp", "pic.bmpx", false}, MatchCase{"*.bmp", "bmp", false},
        MatchCase{"pic?.bmp", "pic1.bmp", true}, MatchCase{"pic?.bmp", "pic12.bmp", false},
        // '?' also matches nothing before a dot or at the end
        MatchCase{"pic?.bmp", "pic.bmp", true}, MatchCase{"???.txt", "a.txt", true},
        MatchCase{"a?", "a", true}, MatchCase{"a?c", "ac", false}, MatchCase{"a?c", "a.c", false},
        // '.' before a wildcard may match the end of the name
        MatchCase{"readme.*", "README", true}, MatchCase{"readme.*", "readme.md", true},
        MatchCase{"readme.txt", "readme", false},
        MatchCase{"\xC3\x84rger*", "\xC3\xA4rger.txt", true}, // Ä vs ä
        MatchCase{"*a*b*", "xxaxxbxx", true}, MatchCase{"*a*b*", "xxbxxaxx", false}));

// A folder with a known set of entries.
class FindFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Ok());
        // The mixed case of this name tests both matching and sorting, and its five bytes are the
        // size checked later.
        m_folder.WriteFile("Beta.TXT", "12345");
        m_folder.WriteFile("alpha.txt", "1");
        m_folder.WriteFile("noext", "");
        m_folder.WriteFile(".hidden", "");
        m_folder.MakeFolder("sub");
    }
    // The names a search finds, in order, or {"error N"}.
    std::vector<std::string> Names(const std::string& pattern)
    {
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW(m_folder.Path(pattern).c_str(), &data);
        // Turning the error into a list entry lets the table compare successes and failures in the
        // same way.
        if (search == INVALID_HANDLE_VALUE)
            return {"error " + std::to_string(GetLastError())};
        std::vector<std::string> names;
        do {
            names.push_back(WideToUtf8(data.cFileName));
        } while (FindNextFileW(search, &data));
        // The loop ends on any failure, so this makes sure it was the normal end of the listing.
        // It must come before FindClose, which could change the error.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(search));
        return names;
    }
    TestFolder m_folder;
};

TEST_F(FindFiles, PatternsFindTheirEntriesInListingOrder)
{
    const std::string notFound = "error " + std::to_string(ERROR_FILE_NOT_FOUND);
    struct Case {
        std::string pattern;
        std::vector<std::string> expected;
    } cases[] = {
        {"*", {".", "..", ".hidden", "alpha.txt", "Beta.TXT", "noext", "sub"}},
        {"*.*", {".", "..", ".hidden", "alpha.txt", "Beta.TXT", "noext", "sub"}},
        {"*.txt", {"alpha.txt", "Beta.TXT"}},
        {"BETA.*", {"Beta.TXT"}},
        {"?lpha.txt", {"alpha.txt"}},
        {"alpha.txt", {"alpha.txt"}},
        {"sub", {"sub"}},
        {"sub/*", {".", ".."}},
        {"*.bmp", {notFound}},
        {"gone.txt", {notFound}},
        {"sub/", {notFound}}, // a folder path with a trailing '/'
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.pattern), c.expected) << c.pattern;
}

TEST_F(FindFiles, RecordsCarryAttributesAndSizes)
{
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(m_folder.Path("Beta.TXT").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    // The size is split into two 32-bit halves, so a small file leaves the high one at 0.
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(data.cAlternateFileName[0], L'\0');
    // A high half of 0 would be a time within minutes of the start of 1601, so this shows that a
    // real time was filled in.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(search);

    search = FindFirstFileW(m_folder.Path("sub").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // Compared for equality, so a folder must not carry the archive attribute that files have.
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(search);

    search = FindFirstFileW(m_folder.Path(".hidden").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    FindClose(search);
}

TEST_F(FindFiles, MissingFolderAndBadHandlesFail)
{
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW(m_folder.Path("nowhere/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // A file used as a folder counts as a missing path, not as a folder without matches.
    EXPECT_EQ(FindFirstFileW(m_folder.Path("alpha.txt/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(FindNextFileW(INVALID_HANDLE_VALUE, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindClose(nullptr));

    // A search handle is not a file handle and the other way round.
    HANDLE search = FindFirstFileW(m_folder.Path("*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    char byte = 0;
    EXPECT_FALSE(ReadFile(search, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(FindClose(search));
    // Closing ends the handle, so a second close must fail.
    EXPECT_FALSE(FindClose(search));
}

TEST_F(FindFiles, RelativePatternSearchesTheCurrentFolder)
{
    WCHAR saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(m_folder.Path().c_str()));
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(L"alpha.*", &data);
    // Set back before the assertions, so a failing check cannot leave the process in a folder that
    // is about to be removed. The first record is already in data.
    SetCurrentDirectoryW(saved);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, L"alpha.txt");
    FindClose(search);
}

} // namespace
} // namespace platform::core::testing
