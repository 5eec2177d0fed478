// Writing private-profile files: creation, in-place edits that keep every other byte, deletes,
// failures that leave the file alone, encodings and malformed input.
#include "win32/error.h"
#include "win32/profile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

// Goes through the public read function, so edits are checked as a program would see them. The
// default text tells a missing key from an empty value, and values longer than 255 characters
// would be cut.
std::wstring ReadValue(const std::wstring& file, LPCWSTR section, LPCWSTR key)
{
    WCHAR buffer[256];
    GetPrivateProfileStringW(section, key, L"<missing>", buffer, 256, file.c_str());
    return buffer;
}

// Counts all directory entries, so a temporary file left next to the profile shows up whatever its
// name is.
size_t FilesIn(const std::filesystem::path& folder)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(ProfileWrite, CreatesFileAndSectionsInWindowsLayout)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WidePath("Config.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(L"Option", L"LAN", L"1", file.c_str()));
    EXPECT_EQ(dir.ReadFile("Config.ini"), "[Option]\r\nLAN=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(L"ShowBar", L"Ruler", L"0", file.c_str()));
    // "option" finds the existing [Option] and keeps its spelling. The key goes to the end of that
    // section, before [ShowBar], not to the end of the file.
    ASSERT_TRUE(WritePrivateProfileStringW(L"option", L"PicF", L"/data/Photos/", file.c_str()));
    EXPECT_EQ(dir.ReadFile("Config.ini"),
              "[Option]\r\nLAN=1\r\nPicF=/data/Photos/\r\n[ShowBar]\r\nRuler=0\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "no temporary file is left behind";
}

TEST(ProfileWrite, EditsChangeOnlyTheirLines)
{
    testsupport::TempDir dir;
    // Line ends are mixed and the last one is missing, so an edit that rewrote the whole file in
    // one style would be noticed.
    const std::string original = "; settings\n"
                                 "[A]\n"
                                 "x = 1\n"
                                 "y=2   ; stays part of the value\n"
                                 "\n"
                                 "; about B\n"
                                 "[B]\r\n"
                                 "z=3"; // no line end at the end of the file
    const std::wstring file = dir.WriteFile("edit.ini", original);

    // The line is written anew without the blanks around '=', but the key keeps the spelling x
    // from the file and the line its plain LF.
    ASSERT_TRUE(WritePrivateProfileStringW(L"a", L"X", L"9", file.c_str()));
    EXPECT_EQ(dir.ReadFile("edit.ini"), "; settings\n[A]\nx=9\ny=2   ; stays part of the value\n"
                                        "\n; about B\n[B]\r\nz=3");

    // A new key follows the last key of its section, so the blank line and the comment in front of
    // [B] stay where they are. The added line ends in CR LF even between LF lines.
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"q", L"new", file.c_str()));
    // The last line has no end, so one must be added first, or the result would be z=3w=4.
    ASSERT_TRUE(WritePrivateProfileStringW(L"B", L"w", L"4", file.c_str()));
    EXPECT_EQ(dir.ReadFile("edit.ini"), "; settings\n[A]\nx=9\ny=2   ; stays part of the value\n"
                                        "q=new\r\n\n; about B\n[B]\r\nz=3\r\nw=4\r\n");
    // A semicolon starts a comment only at the beginning of a line; after a value it is part of
    // the text.
    EXPECT_EQ(ReadValue(file, L"A", L"y"), L"2   ; stays part of the value");

    // A null value removes the whole line together with its line end, so no empty line remains.
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"x", nullptr, file.c_str()));
    EXPECT_EQ(dir.ReadFile("edit.ini"), "; settings\n[A]\ny=2   ; stays part of the value\n"
                                        "q=new\r\n\n; about B\n[B]\r\nz=3\r\nw=4\r\n");
    // A null key removes everything from the header up to the next header. That includes "; about
    // B", which by position belongs to [A], while "; settings" stands before any header and stays.
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(dir.ReadFile("edit.ini"), "; settings\n[B]\r\nz=3\r\nw=4\r\n");
    EXPECT_EQ(ReadValue(file, L"A", L"y"), L"<missing>");
}

TEST(ProfileWrite, DuplicatesAreEditedAsTheyAreRead)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WriteFile("dup.ini", "[S]\nk=1\nk=2\n[T]\n[s]\nk=3\nj=4\n");
    // Only the first of the three copies changes, as it is the one a read returns.
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"5", file.c_str()));
    EXPECT_EQ(dir.ReadFile("dup.ini"), "[S]\nk=5\nk=2\n[T]\n[s]\nk=3\nj=4\n");
    // Deleting a key removes every copy, so no older value shows through afterwards.
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", nullptr, file.c_str()));
    EXPECT_EQ(dir.ReadFile("dup.ini"), "[S]\n[T]\n[s]\nj=4\n");
    // Both [S] and [s] go: the names differ only in case and count as one section.
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(dir.ReadFile("dup.ini"), "[T]\n");
}

TEST(ProfileWrite, DeletingWhatIsMissingChangesNothing)
{
    testsupport::TempDir dir;
    const std::string original = "; c\r\n[S]\r\nk=1\r\n[T]\r\nj=2";
    const std::wstring file = dir.WriteFile("same.ini", original);
    // Equal bytes alone would not reveal a file written again with the same content; the unchanged
    // time does.
    const auto stamp = std::filesystem::last_write_time(dir.Path() / "same.ini");
    const struct {
        LPCWSTR section;
        LPCWSTR key;
    } deletes[] = {{L"S", L"missing"}, {L"Nowhere", L"k"}, {L"Nowhere", nullptr}};
    for (const auto& d : deletes) {
        EXPECT_TRUE(WritePrivateProfileStringW(d.section, d.key, nullptr, file.c_str()));
        EXPECT_EQ(dir.ReadFile("same.ini"), original);
    }
    // The key is found despite its case and already has this value, so the call succeeds without
    // writing.
    EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"K", L"1", file.c_str())) << "same value";
    EXPECT_EQ(dir.ReadFile("same.ini"), original);
    EXPECT_EQ(std::filesystem::last_write_time(dir.Path() / "same.ini"), stamp);

    const std::wstring absent = dir.WidePath("absent.ini");
    // Deleting from a file that does not exist succeeds, since what should be gone is already
    // absent, and it must not create an empty file.
    EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"k", nullptr, absent.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(L"S", nullptr, nullptr, absent.c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "absent.ini"));
}

TEST(ProfileWrite, ReadOnlyFileIsRefusedAndUnchanged)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WriteFile("ro.ini", "[S]\r\nk=1\r\n");
    // Only the file loses its write permission; the folder stays writable. Replacing the file by
    // renaming another over it would still be possible there, so the refusal has to come from the
    // file's own mode.
    std::filesystem::permissions(dir.Path() / "ro.ini", std::filesystem::perms::owner_read);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"2", file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Deleting a section is refused just like changing a value.
    EXPECT_FALSE(WritePrivateProfileStringW(L"S", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(dir.ReadFile("ro.ini"), "[S]\r\nk=1\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(ProfileWrite, ReadOnlyFolderIsRefusedAndUnchanged)
{
    // Root is not bound by the folder's permission bits, so the writes would succeed and the
    // expectations would not hold.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which may write into a read-only folder";
    testsupport::TempDir dir;
    const std::wstring file = dir.WriteFile("in.ini", "[S]\r\nk=1\r\n");
    // Read and execute still let the file be found and opened, but no entry can be created or
    // replaced in the folder. The file itself remains writable, and the edit must fail all the
    // same.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"2", file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"2", dir.WidePath("new.ini").c_str()));
    // Given back before the contents are checked and the folder goes out of use. The checks above
    // are EXPECT and not ASSERT, so this line is reached even when one of them fails.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(dir.ReadFile("in.ini"), "[S]\r\nk=1\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(ProfileWrite, MissingFolderAndBadArgumentsFail)
{
    testsupport::TempDir dir;
    EXPECT_FALSE(
        WritePrivateProfileStringW(L"S", L"k", L"v", dir.WidePath("no/such/x.ini").c_str()));
    // A folder given as the file cannot be written as a profile.
    EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"v", dir.WideFolder().c_str()));
    EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"v", nullptr));
    // The error code is checked for this last call only, where the section name is null.
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, L"k", L"v", dir.WidePath("x.ini").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(ProfileWrite, SymbolicLinkKeepsPointingAtTheUpdatedFile)
{
    testsupport::TempDir dir;
    dir.WriteFile("real.ini", "[S]\r\nk=1\r\n");
    std::filesystem::create_symlink(dir.Path() / "real.ini", dir.Path() / "link.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"2", dir.WidePath("link.ini").c_str()));
    // A replacement renamed over the link would turn it into an ordinary file and leave the real
    // one with the old value. Both are checked, the link here and the target below.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.ini"));
    EXPECT_EQ(dir.ReadFile("real.ini"), "[S]\r\nk=2\r\n");
}

TEST(ProfileWrite, ChineseAndMicroRoundTripInUtf8)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WidePath("zh.ini");
    const std::wstring section = L"\x6d4b\x91cf";      // 测量
    const std::wstring value = L"\x957f\x5ea6 \x3bcm"; // 长度 μm
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), L"Unit", value.c_str(), file.c_str()));
    // A new file is written as UTF-8 without a byte-order mark; each of the Chinese characters
    // takes three bytes and the micro sign two.
    EXPECT_EQ(dir.ReadFile("zh.ini"), "[\xe6\xb5\x8b\xe9\x87\x8f]\r\n"
                                      "Unit=\xe9\x95\xbf\xe5\xba\xa6 \xce\xbcm\r\n");
    EXPECT_EQ(ReadValue(file, section.c_str(), L"unit"), value);
}

TEST(ProfileWrite, Utf16FileIsReadAndWrittenAsUtf16)
{
    testsupport::TempDir dir;
    // The mark FF FE means little-endian UTF-16, so each ASCII character is followed by a zero
    // byte. The s suffix keeps those zeros in the string.
    const std::string original = "\xff\xfe"s + "[\0S\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0"s;
    const std::wstring file = dir.WriteFile("wide.ini", original);
    EXPECT_EQ(ReadValue(file, L"s", L"K"), L"v");
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"Unit", L"\x3bcm", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"\x6d4b", L"k", L"\x91cf", file.c_str()));
    // Added text must use the encoding of the file, line ends included. The low byte comes first:
    // U+03BC is stored as BC 03 and U+6D4B as 4B 6D.
    EXPECT_EQ(dir.ReadFile("wide.ini"), original + "U\0n\0i\0t\0=\0\xbc\x03m\0\r\0\n\0"s +
                                            "[\0\x4b\x6d]\0\r\0\n\0k\0=\0\xcf\x91\r\0\n\0"s);
    EXPECT_EQ(ReadValue(file, L"S", L"unit"), L"\x3bcm");
    EXPECT_EQ(ReadValue(file, L"\x6d4b", L"k"), L"\x91cf");
}

// A UTF-16 file of odd length: its stray last byte is no part of the last value, which keeps
// its text when an edit puts a new line after it.
TEST(ProfileWrite, Utf16FileOfOddLengthKeepsItsLastValue)
{
    testsupport::TempDir dir;
    // The digits are written as \x31 and \x32 because a digit directly after \0 would be read as
    // part of the same octal escape.
    const std::string lines = "\xff\xfe"s + "[\0S\0]\0\r\0\n\0a\0=\0\x31\0\r\0\n\0b\0=\0\x32\0"s;
    const std::wstring file = dir.WriteFile("odd.ini", lines + "Z");
    EXPECT_EQ(ReadValue(file, L"S", L"b"), L"2");
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"c", L"3", file.c_str()));
    EXPECT_EQ(ReadValue(file, L"S", L"b"), L"2");
    EXPECT_EQ(ReadValue(file, L"S", L"c"), L"3");
    std::string expected = lines;
    // The last value had no line end, so one is added before the new key. The stray byte Z is
    // gone; kept in place, it would shift every following pair of bytes by one.
    expected += "\r\0\n\0c\0=\0\x33\0\r\0\n\0"s;
    EXPECT_EQ(dir.ReadFile("odd.ini"), expected);
}

TEST(ProfileWrite, Utf8ByteOrderMarkIsSkippedAndKept)
{
    testsupport::TempDir dir;
    // Unless the mark is skipped it counts as the start of the first line, and [S] is not seen as
    // a header.
    const std::wstring file = dir.WriteFile("bom.ini", "\xef\xbb\xbf[S]\r\nk=v\r\n");
    EXPECT_EQ(ReadValue(file, L"S", L"k"), L"v");
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"w", file.c_str()));
    EXPECT_EQ(dir.ReadFile("bom.ini"), "\xef\xbb\xbf[S]\r\nk=w\r\n");
}

TEST(ProfileWrite, SectionFunctionsListAndReplaceEntries)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WriteFile("sec.ini", "[S]\r\na = 1\r\n;c\r\nb=\"2\"\r\n\r\n"
                                                       "[T]\r\nt=1\r\n");
    WCHAR buffer[64];
    // The entries take 4 and 6 characters with their nulls, so the result is 10; the final null is
    // the eleventh. Blanks around '=' go, but the quotes stay, unlike in a single look-up, and the
    // comment is left out.
    EXPECT_EQ(GetPrivateProfileSectionW(L"s", buffer, 64, file.c_str()), 10u);
    EXPECT_EQ(std::wstring(buffer, 11), L"a=1\0b=\"2\"\0\0"s);
    // The literal's own null after the last \0 closes the list. All old entries and the comment
    // between them are replaced, while the blank line before [T] stays.
    ASSERT_TRUE(WritePrivateProfileSectionW(L"S", L"x=9\0y=8\0", file.c_str()));
    EXPECT_EQ(dir.ReadFile("sec.ini"), "[S]\r\nx=9\r\ny=8\r\n\r\n[T]\r\nt=1\r\n");
    // A section that does not exist yet is added.
    ASSERT_TRUE(WritePrivateProfileSectionW(L"U", L"u=1\0", file.c_str()));
    EXPECT_EQ(ReadValue(file, L"U", L"u"), L"1");
}

TEST(ProfileWrite, ConcurrentWritersInOneProcessLoseNothing)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WidePath("busy.ini");
    std::vector<std::thread> writers;
    // Four threads write 20 keys each, 80 different ones. Every write has to keep the lines
    // already in the file, so two writers starting from the same old content would lose a key
    // unless the calls take turns. The file does not exist at first, so its creation is contested
    // too.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&file, t] {
            for (int i = 0; i < 20; ++i) {
                std::wstring key = L"k" + std::to_wstring(t) + L"_" + std::to_wstring(i);
                // The result is not checked in the thread; a write that failed shows up as a
                // missing value in the loops below.
                WritePrivateProfileStringW(L"S", key.c_str(), L"v", file.c_str());
            }
        });
    }
    // All writers must be finished before the file is read, and destroying a thread that was not
    // joined would end the program.
    for (std::thread& writer : writers)
        writer.join();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 20; ++i) {
            std::wstring key = L"k" + std::to_wstring(t) + L"_" + std::to_wstring(i);
            EXPECT_EQ(ReadValue(file, L"S", key.c_str()), L"v") << key.size();
        }
    }
}

// The bytes are a std::string because several cases contain nulls.
struct MalformedCase {
    std::string bytes;
    std::wstring expected; // value of [Good] key
    const char* what;
};

TEST(ProfileMalformed, ReadsWhatIsWellFormedAndNothingElse)
{
    const std::string junk = "\x00\xff\xfe\x80\x01[\x00]="s;
    // Damage stays local: text after a null is dropped up to the line end, a bad byte becomes one
    // U+FFFD, and half a UTF-16 character at the end is ignored. A broken header still ends the
    // section before it, so its keys are not counted to [Good], and keys with no valid header
    // above them are not found.
    const MalformedCase cases[] = {
        {junk + "\n[Good]\nkey=ok\n" + junk, L"ok", "binary junk around a section"},
        {"key=ok\nother=1\n", L"<missing>", "no sections at all"},
        {"[Broken\nkey=hidden\n", L"<missing>", "'[' without ']' starts no usable section"},
        {"[Good]\nkey=ok\n[Broken\nkey=hidden\n", L"ok", "broken header ends the section"},
        {"[Good]\nbig=" + std::string(1 << 20, 'x') + "\nkey=ok", L"ok", "a 1 MB line"},
        {"[Good]\nkey=ok\0junk\n"s, L"ok", "NUL ends the line's text"},
        {"[Good]\nkey=o\xffk\n", L"o\xfffdk", "invalid UTF-8 becomes U+FFFD"},
        {"[Good]\nkey=ok\xe6", L"ok\xfffd", "truncated UTF-8 at the end of the file"},
        {"\xff\xfe[\0G\0o\0o\0d\0]\0\n\0k\0e\0y\0=\0o\0k\0\n"s, L"ok", "UTF-16 with odd length"},
        {"\xff\xfe"s, L"<missing>", "only a byte-order mark"},
        {"\xff\xfe\x00\xd8\n\x00"s, L"<missing>", "UTF-16 lone surrogate"},
        {"[Good]\r\r\nkey=ok\r", L"ok", "stray carriage returns"},
    };
    testsupport::TempDir dir;
    for (const MalformedCase& c : cases) {
        // The same file name is used again, so each case replaces the bytes of the one before.
        const std::wstring file = dir.WriteFile("bad.ini", c.bytes);
        EXPECT_EQ(ReadValue(file, L"Good", L"key"), c.expected) << c.what;
        WCHAR names[64];
        // The two lists are requested only to take the parser through the same bytes in its other
        // modes, with a buffer of 64 that may cut them; their content is not compared.
        GetPrivateProfileStringW(nullptr, nullptr, nullptr, names, 64, file.c_str());
        GetPrivateProfileStringW(L"Good", nullptr, nullptr, names, 64, file.c_str());
        EXPECT_EQ(GetPrivateProfileIntW(L"Good", L"missing", 3, file.c_str()), 3u) << c.what;
    }
}

TEST(ProfileMalformed, WritingKeepsUnreadableBytes)
{
    testsupport::TempDir dir;
    const std::string junk = "\x00\xff\xfe\x80 \xc3"s;
    // The same bytes stand before and after the section, so an edit that decoded the file and
    // encoded it again would change them on at least one side.
    const std::wstring file = dir.WriteFile("junk.ini", junk + "\n[Good]\nkey=ok\n" + junk);
    ASSERT_TRUE(WritePrivateProfileStringW(L"Good", L"key", L"new", file.c_str()));
    EXPECT_EQ(dir.ReadFile("junk.ini"), junk + "\n[Good]\nkey=new\n" + junk);
    ASSERT_TRUE(WritePrivateProfileStringW(L"Next", L"k", L"v", file.c_str()));
    // The trailing bytes have no line end, so CR LF comes first; otherwise [Next] would continue
    // their line and not be a header.
    EXPECT_EQ(dir.ReadFile("junk.ini"),
              junk + "\n[Good]\nkey=new\n" + junk + "\r\n[Next]\r\nk=v\r\n");
}

} // namespace
