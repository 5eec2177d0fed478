// libPixlynx.so as a host binds it: by its Windows name and by export names, decorated ones
// included.
#include "pixlynx/Pixlynx.h"

#include "win32/module.h"

#include <gtest/gtest.h>

namespace pixlynx::library::test {
namespace {

class SharedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryW(L"Pixlynx.dll");
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { FreeLibrary(module); }

    template <class Function>
    Function Bind(const char* name)
    {
        // The cast is unchecked: Function has to match the export's parameters and calling
        // convention before the result may be called.
        return reinterpret_cast<Function>(GetProcAddress(module, name));
    }

    HMODULE module = nullptr;
};

TEST_F(SharedLibraryTest, DecoratedNamesBindLikeThePlainOnes)
{
    using Int2 = int(WINAPI*)(int, int);
    using Int1 = int(WINAPI*)(int);
    using Int0 = int(WINAPI*)();
    using Live = int(WINAPI*)(HANDLE, int, int);
    // The number after @ is the stdcall count of argument bytes on 32-bit Windows: two ints give
    // 8, one gives 4, a handle and two ints give 12. Here it is only part of the name looked up.
    auto initCamera = Bind<Int2>("_QM_InitCamera@8");
    auto unInitCamera = Bind<Int1>("_QM_UnInitCamera@4");
    auto liveStart = Bind<Live>("_QM_LiveStart@12");
    ASSERT_NE(initCamera, nullptr);
    ASSERT_NE(unInitCamera, nullptr);
    ASSERT_NE(liveStart, nullptr);
    EXPECT_EQ(initCamera(1, 2), -1);
    EXPECT_EQ(unInitCamera(3), 0);
    // No camera is opened in this test, so 0x99 matches no handle and the call is refused with 1.
    EXPECT_EQ(liveStart(reinterpret_cast<HANDLE>(0x99), 0, 0), 1);
    // Compares addresses without calling: both names have to lead to the same function.
    EXPECT_EQ(Bind<Int0>("_QM_InitCameraCount@0"), Bind<Int0>("QM_InitCameraCount"));
    for (const char* name :
         {"_QM_SetAWB_Range@8", "_QM_SetBufToCamera@8", "_QM_SetCameraIndex@8", "_QM_LiveStop@4"}) {
        // Int0 is not the signature of these exports; it serves only for the null check, so the
        // pointers must not be called through it.
        EXPECT_NE(Bind<Int0>(name), nullptr) << name;
    }
}

TEST_F(SharedLibraryTest, StopViewAndLiveStopAreOneFunction)
{
    using Stop = int(WINAPI*)(HANDLE);
    auto stopView = Bind<Stop>("QM_StopView");
    ASSERT_NE(stopView, nullptr);
    EXPECT_EQ(Bind<Stop>("QM_LiveStop"), stopView);
    EXPECT_EQ(Bind<Stop>("_QM_LiveStop@4"), stopView);
}

TEST_F(SharedLibraryTest, OnlyTheExportsAreVisible)
{
    EXPECT_EQ(GetProcAddress(module, "QM_LiveStartDecorated"), nullptr);
    // The mangled name of a CBaseDevice constructor, standing for the library's internal C++
    // symbols, which must stay hidden.
    EXPECT_EQ(GetProcAddress(module, "_ZN11CBaseDeviceC2Ev"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "QM_NoSuchExport"), nullptr);
}

} // namespace
} // namespace pixlynx::library::test
