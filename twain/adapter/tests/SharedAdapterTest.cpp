// libPixtwain.so as the data source binds it: loaded by its Windows name, the adapter made and
// released through the two exports on the default simulated camera, the decorated
// open-by-handle export, and the camera library never loaded beside it.
#include "twain/CTWAIN.h"

#include "device/CapInfo.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"

#include "win32/error.h"
#include "win32/module.h"
#include "win32/registry.h"

#include <gtest/gtest.h>

#include <link.h>

#include <cstdlib>
#include <string>

namespace {

// Each test resolves the library's exports by name and checks what they return, so a missing
// export shows as a null pointer, not a link error. The fixture points the registry at a temporary
// folder and makes the application object before loading the library, then unloads it after the
// body. This constant's initializer removes a camera setting inherited from the shell before the
// tests start.
const bool kDefaultCamera = [] {
    unsetenv("LUMIVUE_USB_CAMERAS");
    return true;
}();

// Whether a loaded object's file name ends with name.
bool IsLoaded(const std::string& name)
{
    struct Search {
        std::string name;
        // The leading slash makes the match cover a whole file name: "/libPixlynx.so" ends
        // "/usr/lib/libPixlynx.so" but not "/usr/lib/xlibPixlynx.so".
        bool found = false;
    } search{"/" + name};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            // The length test comes first because the unsigned subtraction below would wrap for a
            // path shorter than the name.
            if (path.size() >= s->name.size() &&
                path.compare(path.size() - s->name.size(), s->name.size(), s->name) == 0) {
                s->found = true;
            }
            // Zero lets the walk go on; a later object never clears a match.
            return 0;
        },
        &search);
    return search.found;
}

class SharedAdapter : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SCOPYRA_REGISTRY_FILE", (m_dir.Path() / "registry").c_str(), 1);
        platform::user::EnsureApplication();
        m_module = LoadLibraryW(L"Pixtwain.dll");
        // A fatal failure here skips the test body but not TearDown, which therefore checks the
        // handle again.
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override
    {
        if (m_module != nullptr) {
            FreeLibrary(m_module);
        }
        unsetenv("SCOPYRA_REGISTRY_FILE");
    }

    testsupport::TempDir m_dir;
    HMODULE m_module = nullptr;
};

TEST_F(SharedAdapter, TheAdapterIsMadeAndReleasedThroughTheExports)
{
    auto make = reinterpret_cast<RegsterKTTwainProc>(GetProcAddress(m_module, "RegsterKTTwain"));
    auto release =
        reinterpret_cast<UnRegsterKTTwainProc>(GetProcAddress(m_module, "UnRegsterKTTwain"));
    ASSERT_NE(make, nullptr);
    ASSERT_NE(release, nullptr);
    for (const char* absent : {"QM_Initialize", "QM_GetDeviceHandle", "QM_GetRgbFrame"}) {
        EXPECT_EQ(GetProcAddress(m_module, absent), nullptr) << absent;
    }
    // Releasing null before an adapter exists must simply return.
    release(nullptr);
    CTWAIN* adapter = make();
    ASSERT_NE(adapter, nullptr);
    LONG width = 0;
    EXPECT_EQ(adapter->GetParam(TwainParamId::Width, &width), 1);
    // The shift binds first, so both 16-bit halves hold 1280: 1280 * 65536 + 1280 = 83887360.
    EXPECT_EQ(width, 1280 | 1280 << 16);
    TwainResolution* list = nullptr;
    int count = 0;
    ASSERT_EQ(adapter->GetResolutionList(&list, &count), 1);
    EXPECT_STREQ(list[count - 1].Name, "1280 * 1024");
    // The release comes before the registry check because the adapter saves its settings when it
    // is released.
    release(adapter);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\PixCam130\\CAPINFO", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD sizeMode = 0;
    DWORD size = sizeof sizeMode;
    EXPECT_EQ(RegQueryValueExW(key, L"SizeMode", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(&sizeMode), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(sizeMode, 3u);
    RegCloseKey(key);
    EXPECT_FALSE(IsLoaded("libPixlynx.so")) << "the adapter loaded the camera library";
    EXPECT_EQ(GetModuleHandleW(L"Pixlynx.dll"), nullptr);
}

TEST_F(SharedAdapter, TheDecoratedOpenByHandleExportOpensTheCamera)
{
    using Open = HANDLE(WINAPI*)(LPCSTR, int*, CapInfo*);
    // In stdcall decoration the suffix counts argument bytes: three 4-byte arguments on 32-bit
    // Windows make 12.
    auto open = reinterpret_cast<Open>(GetProcAddress(m_module, "_QM_GetDeviceHandle@12"));
    ASSERT_NE(open, nullptr);
    CapInfo info;
    info.Width = 640;
    info.Height = 480;
    info.Exposure = 100;
    int index = 2;
    EXPECT_EQ(open("test", &index, &info), nullptr); // one camera only
    index = 1;
    EXPECT_EQ(open("test", nullptr, &info), nullptr);
    EXPECT_NE(open("test", &index, &info), nullptr);
    EXPECT_FALSE(IsLoaded("libPixlynx.so"));
}

} // namespace
