// A program with resources of its own: the NULL module and the program file's version, as the
// application reads them for its About box.
#include "win32/error.h"
#include "win32/module.h"
#include "win32/resource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ResourceProgramTest, NullModuleIsTheProgram)
{
    WCHAR text[32];
    EXPECT_EQ(LoadStringW(nullptr, 16, text, 32), 16);
    EXPECT_STREQ(text, L"first of block 2");
    EXPECT_NE(FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(300), RT_TOOLBAR), nullptr);
    // The class library reads the program until a language module is set.
    EXPECT_EQ(LoadStringW(AfxGetResourceHandle(), 65535, text, 32), 10);
}

TEST(ResourceProgramTest, VersionOfTheProgramFile)
{
    WCHAR path[4096];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, 4096), 0u);
    DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_GT(size, 0u) << GetLastError();
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<LPVOID*>(&info), &length));
    EXPECT_EQ(info->dwFileVersionMS, (3u << 16) | 2u);
    EXPECT_EQ(info->dwFileVersionLS, (1u << 16) | 65535u);
}

} // namespace
