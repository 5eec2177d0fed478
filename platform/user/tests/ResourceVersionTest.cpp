// The version resource of module files.
#include "ResourceTestSupport.h"

#include "core/StringConv.h"
#include "testsupport/TempDir.h"

#include <cstdio>
#include <vector>

namespace {

using resource_test::LoadedModule;

// Reads the version of module files without loading them and turns it into text the tests can
// compare. Modules are looked up beside the running test program, by cutting its own path after
// the last '/'; with no '/' in it, rfind gives npos, npos + 1 is 0, and the bare name remains. A
// version is read in three steps that must keep their order: ask for the size, fill a block of
// that size, then query the block.
std::wstring ProgramFolderFile(const wchar_t* name)
{
    WCHAR program[4096];
    DWORD length = GetModuleFileNameW(nullptr, program, 4096);
    std::wstring path(program, length);
    return path.substr(0, path.rfind(L'/') + 1) + name;
}

// The fixed file version as "%d.%d.%d.%d", the way the About box shows it; empty on failure.
std::wstring FileVersionText(const std::wstring& path)
{
    // Starts at 1 so that the check below proves the call wrote 0 into it.
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0)
        return L"";
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return L"";
    // The query points info into block rather than copying, so the text has to be built while
    // block is alive.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<LPVOID*>(&info), &length) ||
        length != sizeof(VS_FIXEDFILEINFO))
        return L"";
    wchar_t text[64];
    // Each 32-bit half carries two 16-bit numbers, high word first: 3.2.1.65535 is 0x00030002 and
    // 0x0001FFFF.
    std::swprintf(text, 64, L"%d.%d.%d.%d", HIWORD(info->dwFileVersionMS),
                  LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                  LOWORD(info->dwFileVersionLS));
    return text;
}

TEST(ResourceVersionTest, LibraryFileVersions)
{
    EXPECT_EQ(FileVersionText(ProgramFolderFile(L"libLan_0.so")), L"1.0.0.0");
    EXPECT_EQ(FileVersionText(ProgramFolderFile(L"libLan_1.so")), L"1.0.0.0");
    // 65535 is the largest value a part can hold; read as a signed 16-bit number it would show as
    // -1.
    EXPECT_EQ(FileVersionText(ProgramFolderFile(L"libResourceSample.so")), L"3.2.1.65535");
}

TEST(ResourceVersionTest, QueryLeavesNoLibraryLoaded)
{
    // Were the module loaded already, the same check after the query would prove nothing.
    ASSERT_EQ(GetModuleHandleW(L"ResourceSample.dll"), nullptr);
    EXPECT_EQ(FileVersionText(ProgramFolderFile(L"libResourceSample.so")), L"3.2.1.65535");
    EXPECT_EQ(GetModuleHandleW(L"ResourceSample.dll"), nullptr);
    // A library loaded already stays loaded.
    LoadedModule sample(L"ResourceSample.dll");
    EXPECT_EQ(FileVersionText(ProgramFolderFile(L"libResourceSample.so")), L"3.2.1.65535");
    // sample still holds its reference here; its destructor frees the module after this check.
    EXPECT_EQ(GetModuleHandleW(L"ResourceSample.dll"), sample.Get());
}

TEST(ResourceVersionTest, FilesWithoutAVersion)
{
    testsupport::TempDir dir;
    std::wstring text = dir.WriteFile("notes.txt", "not a module");
    WCHAR program[4096];
    DWORD length = GetModuleFileNameW(nullptr, program, 4096);
    struct Case {
        std::wstring path;
        DWORD error;
    };
    const Case cases[] = {
        {dir.WidePath("missing.so"), ERROR_FILE_NOT_FOUND},
        {text, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {std::wstring(program, length), ERROR_RESOURCE_TYPE_NOT_FOUND}, // the test program
        {L"", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Clears the error of the case before, so a call that sets none cannot pass on a stale
        // value.
        SetLastError(0);
        EXPECT_EQ(GetFileVersionInfoSizeW(c.path.c_str(), nullptr), 0u)
            << platform::core::WideToUtf8(c.path);
        EXPECT_EQ(GetLastError(), c.error) << platform::core::WideToUtf8(c.path);
    }
}

TEST(ResourceVersionTest, SmallBufferAndOtherQueriesFail)
{
    std::wstring path = ProgramFolderFile(L"libLan_0.so");
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    // Both outputs start with values a failed query must replace, by null and 0.
    LPVOID value = &block;
    UINT length = 7;
    EXPECT_FALSE(
        VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(length, 0u);
    // Flipping all eight bits guarantees a different byte, whatever stood there.
    block[8] ^= 0xFF; // the fixed part's signature
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\", &value, &length));
}

} // namespace
