// Reading private-profile files: look-ups, names, defaults, truncation, lists and numbers.
#include "win32/profile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// UTF-8 bytes of the fixture (written with escapes so that the source stays ASCII).
const std::string kFixture = "; leading comment\r\n"
                             "orphan=before any section\r\n"
                             "[Option]\r\n"
                             "LAN=1\r\n"
                             "  Spaced Key   =   spaced value   \r\n"
                             "Quoted=\"  keep inner blanks  \"\r\n"
                             "Single='single'\r\n"
                             "Mismatch=\"half\r\n"
                             "Empty=\r\n"
                             "Dup=first\r\n"
                             "Dup=second\r\n"
                             "NoEquals line\r\n"
                             ";Commented=1\r\n"
                             "Neg=-12\r\n"
                             "Plus=+7\r\n"
                             "Hex=0x1F\r\n"
                             "HexUpper=0XfF\r\n"
                             "NegHex=-0x10\r\n"
                             "Garbage=abc\r\n"
                             "Lead=42abc\r\n"
                             "Overflow=4294967297\r\n"
                             "Big=4294967295\r\n"
                             "Colour=16777215\r\n"
                             "QuotedInt=\"12\"\r\n"
                             "[\xc3\x9cn\xc3\xaf"
                             "code S\xc3\xa9"
                             "ction]\n" // Ünïcode Séction, LF ends
                             "Gr\xc3\xb6\xc3\x9f"
                             "e=\xce\xbcm\n" // Größe=μm
                             "Zweite=2\n"
                             "[Empty Section]\r\n"
                             "[option]\r\n"
                             "Later=from the second option section\r\n"
                             "Dup=third\r\n";

// Each test reads a fresh copy of the fixture from its own temporary folder. Its [Option] section
// appears again at the end as [option], which the duplicate and merge cases depend on.
class ProfileRead : public ::testing::Test {
protected:
    void SetUp() override { m_file = m_dir.WriteFile("fixture.ini", kFixture); }

    // Gives back all size characters of the buffer, not just the text up to the first null, so
    // that callers can check the terminators and lists with nulls inside. The function's own
    // result goes to *result.
    std::wstring Read(LPCWSTR section, LPCWSTR key, LPCWSTR def, DWORD size, DWORD* result)
    {
        // Filled with '#', so a null found later was written by the call and not left from
        // initialisation. One cell more than size keeps the vector from being empty.
        std::vector<WCHAR> buffer(size + 1, L'#');
        *result = GetPrivateProfileStringW(section, key, def, buffer.data(), size, m_file.c_str());
        return std::wstring(buffer.data(), size);
    }

    testsupport::TempDir m_dir;
    std::wstring m_file;
};

// One look-up with its buffer size in characters, the null included.
struct StringCase {
    LPCWSTR section;
    LPCWSTR key;
    LPCWSTR def;
    DWORD size;
    std::wstring expected; // the text before the terminating null
    const char* what;
};

TEST_F(ProfileRead, ValuesFollowTheWindowsRules)
{
    // The non-ASCII names are split into several literals because a hex escape takes every hex
    // digit that follows: the "c" of "code" would become part of \xef. In \x3bcm the escape ends
    // by itself, as m is no hex digit.
    const StringCase cases[] = {
        {L"Option", L"LAN", L"d", 64, L"1", "plain value"},
        {L"OPTION", L"lan", L"d", 64, L"1", "names ignore case"},
        {L"option", L"spaced key", L"d", 64, L"spaced value", "blanks around name and value"},
        {L"Option", L"Quoted", L"d", 64, L"  keep inner blanks  ", "double quotes removed"},
        {L"Option", L"Single", L"d", 64, L"single", "single quotes removed"},
        {L"Option", L"Mismatch", L"d", 64, L"\"half", "unmatched quote kept"},
        {L"Option", L"Empty", L"d", 64, L"", "empty value is not the default"},
        {L"Option", L"Dup", L"d", 64, L"first", "first duplicate wins"},
        {L"Option", L"NoEquals line", L"d", 64, L"d", "line without '=' is no key"},
        {L"Option", L";Commented", L"d", 64, L"d", "comment line is no key"},
        {L"Option", L"Missing", L"dflt", 64, L"dflt", "missing key gives the default"},
        {L"Option", L"Missing", L"dflt \t ", 64, L"dflt", "trailing blanks of the default go"},
        {L"Option", L"Missing", L"  dflt", 64, L"  dflt", "leading blanks of the default stay"},
        {L"Option", L"Missing", nullptr, 64, L"", "NULL default means empty"},
        {L"Nowhere", L"LAN", L"dflt", 64, L"dflt", "missing section gives the default"},
        {L"", L"orphan", L"dflt", 64, L"dflt", "keys before the first section are in none"},
        {L"\xfcn\xef"
         L"code s\xe9"
         L"ction",
         L"GR\xd6\xdf"
         L"E",
         L"d", 64, L"\x3bcm", "non-ASCII names ignore case"},
        {L"Option", L"Later", L"d", 64, L"from the second option section",
         "a repeated section adds its keys"},
        {L"Option", L"Spaced Key", L"d", 7, L"spaced", "value cut to size - 1"},
        {L"Option", L"Missing", L"abcdef", 4, L"abc", "default cut to size - 1"},
        {L"Option", L"LAN", L"d", 1, L"", "size 1 holds only the null"},
    };
    for (const StringCase& c : cases) {
        DWORD result = 0;
        std::wstring buffer = Read(c.section, c.key, c.def, c.size, &result);
        // One character more than the text is compared, so the null must follow directly. For
        // "spaced value" with size 7 that is "spaced" and its null, which fill the buffer exactly.
        EXPECT_EQ(buffer.substr(0, c.expected.size() + 1), c.expected + L'\0') << c.what;
        // The result counts the characters stored without the null, so a cut value gives size - 1,
        // here 6 for size 7.
        EXPECT_EQ(result, c.expected.size()) << c.what;
    }
}

TEST_F(ProfileRead, SizeZeroCopiesNothing)
{
    WCHAR buffer[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(GetPrivateProfileStringW(L"Option", L"LAN", L"d", buffer, 0, m_file.c_str()), 0u);
    // Not even a terminator may be written when the size is zero, so the filler stays.
    EXPECT_EQ(buffer[0], L'#');
}

// A list is a run of names that each end in a null, with one more null after the last. An empty
// list is therefore two nulls.
struct ListCase {
    LPCWSTR section; // NULL: section names
    DWORD size;
    std::wstring expected; // the whole list, both final nulls included
    DWORD result;
    const char* what;
};

TEST_F(ProfileRead, ListsOfNamesAndTheirTruncation)
{
    using namespace std::string_literals;
    // The s suffix keeps the nulls inside the literal; a plain pointer would end at the first. The
    // length is 7 + 16 + 14 + 1 = 38, and [option] adds nothing because it repeats a section
    // already listed.
    const std::wstring sections = L"Option\0\xdcn\xef"
                                  L"code S\xe9"
                                  L"ction\0Empty Section\0\0"s;
    // A complete list returns its length without the final null, 37 for the sections. A cut one
    // returns size - 2: with size 10, "Option", a null, one letter and two nulls fill the buffer
    // and the result is 8. The two key names give 6 + 7 = 13.
    const ListCase cases[] = {
        {nullptr, 64, sections, static_cast<DWORD>(sections.size() - 1),
         "section names, each once, first spelling"},
        {nullptr, static_cast<DWORD>(sections.size()), sections,
         static_cast<DWORD>(sections.size() - 1), "list that just fits"},
        {nullptr, 10, L"Option\0\xdc\0\0"s, 8, "last name cut, two nulls, size - 2"},
        {nullptr, 8, L"Option\0\0"s, 6, "cut at a name's end"},
        {nullptr, 2, L"\0\0"s, 0, "room for the nulls only"},
        {L"\xdcN\xcf"
         L"CODE S\xc9"
         L"CTION",
         64,
         L"Gr\xf6\xdf"
         L"e\0Zweite\0\0"s,
         13, "key names of a section"},
        {L"Empty Section", 64, L"\0\0"s, 0, "section without keys"},
        {L"Nowhere", 64, L"\0\0"s, 0, "missing section"},
    };
    for (const ListCase& c : cases) {
        DWORD result = 0;
        // Without a section the key must be disregarded, so a real string is passed there; with a
        // section a null key asks for its key names. The default is not used in either kind of
        // list, which is why empty ones stay empty.
        std::wstring buffer =
            Read(c.section, c.section ? nullptr : L"ignored", L"dflt", c.size, &result);
        EXPECT_EQ(buffer.substr(0, c.expected.size()), c.expected) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
    DWORD result = 0;
    std::wstring keys = Read(L"Option", nullptr, L"d", 512, &result);
    // The null in the search text ties the match to the end of a name. Equal first and last
    // positions mean that the three Dup lines do not give three entries.
    EXPECT_EQ(keys.find(L"Dup\0"s), keys.rfind(L"Dup\0"s)) << "a duplicate key is listed once";
    // Keys from the repeated section belong to the same list.
    EXPECT_NE(keys.find(L"Later\0"s), std::wstring::npos);
    EXPECT_EQ(keys.find(L"NoEquals"), std::wstring::npos);

    std::vector<WCHAR> names(64);
    // The dedicated function must give the same list and the same count as the look-up with a null
    // section.
    EXPECT_EQ(GetPrivateProfileSectionNamesW(names.data(), 64, m_file.c_str()),
              sections.size() - 1);
    EXPECT_EQ(std::wstring(names.data(), sections.size()), sections);
}

TEST_F(ProfileRead, IntegersParseSignHexAndWrapTo32Bits)
{
    // Parsing stops at the first character that does not fit, so 42abc gives 42 and abc gives 0,
    // not the default. Only an empty or missing value gives the default. 4294967297 is 2^32 + 1
    // and wraps to 1, while -12 comes back as 4294967284. Quotes are removed before the number is
    // read.
    const struct {
        LPCWSTR key;
        INT def;
        UINT expected;
    } cases[] = {
        {L"LAN", 9, 1u},           {L"Neg", 9, static_cast<UINT>(-12)},
        {L"Plus", 9, 7u},          {L"Hex", 9, 31u},
        {L"HexUpper", 9, 255u},    {L"NegHex", 9, static_cast<UINT>(-16)},
        {L"Garbage", 9, 0u},       {L"Lead", 9, 42u},
        {L"Overflow", 9, 1u},      {L"Big", 9, 4294967295u},
        {L"Colour", 9, 16777215u}, {L"QuotedInt", 9, 12u},
        {L"Empty", 5, 5u},         {L"Missing", -3, static_cast<UINT>(-3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileIntW(L"option", c.key, c.def, m_file.c_str()), c.expected)
            << testing::PrintToString(std::wstring(c.key));
}

TEST(ProfileReadMissing, MissingOrUnopenableFilesReadAsEmpty)
{
    testsupport::TempDir dir;
    // Four ways to have no readable file: one that does not exist, a folder in its place, a
    // missing parent folder and no name at all. None may differ from an empty file.
    const std::wstring paths[] = {dir.WidePath("absent.ini"), dir.WideFolder(),
                                  dir.WidePath("no/such/folder.ini"), L""};
    for (const std::wstring& path : paths) {
        WCHAR buffer[16];
        // The result is the length of the default, 4, just as for a key missing from a file that
        // exists.
        EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"dflt", buffer, 16, path.c_str()), 4u);
        EXPECT_STREQ(buffer, L"dflt");
        EXPECT_EQ(GetPrivateProfileIntW(L"S", L"k", 77, path.c_str()), 77u);
        // Asking for the section list ignores the default even here and stores two nulls, the
        // empty list.
        EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, L"dflt", buffer, 16, path.c_str()),
                  0u);
        EXPECT_EQ(buffer[0], L'\0');
        EXPECT_EQ(buffer[1], L'\0');
    }
}

} // namespace
