// The library-wide state of Netlynx.
#include "NetlynxLibrary.h"

#include "CCameraManager.h"
#include "CNICManager.h"

#include "gigenet/GigENetDriver.h"

#include "core/StringConv.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace netlynx {

namespace {

// Keeps the library's managers, counters and settings in one process-wide object that is reached
// only through State(). While the library loads, a static object at the end of the anonymous
// namespace records the library's folder and installs the network driver, so both are done before
// the host's first call. The accessors below read and change that object; only the AVI compressor
// is atomic, the other members rely on the caller keeping to one thread.
struct LibraryState {
    CCameraManager cameras;
    std::unique_ptr<CNICManager> adapters;
    bool adapterServer = false;
    int adapterCounter = 0;
    int cameraCounter = 0;
    std::atomic<DWORD> aviCompressor{0};
    std::wstring folder;
};

LibraryState& State()
{
    // Built on the first call, so the load-time constructor below can use it whatever the order of
    // static initialisation across source files.
    static LibraryState state;
    return state;
}

std::wstring FindModuleFolder()
{
    Dl_info info{};
    // Looking up this function's own address yields the file of the module that contains it, not
    // that of the host program.
    if (dladdr(reinterpret_cast<void*>(&FindModuleFolder), &info) == 0 ||
        info.dli_fname == nullptr) {
        return L".";
    }
    std::wstring path = platform::core::Utf8ToWide(info.dli_fname);
    const size_t cut = path.find_last_of(L'/');
    path = cut == std::wstring::npos ? L"." : path.substr(0, cut);
    return path.substr(0, 511);
}

// The folder is taken when the library is loaded, as the library's attach does. The network
// driver comes with the library (its module is a dependency of this one), and its device is
// there from then on.
struct LoadTime {
    LoadTime()
    {
        State().folder = FindModuleFolder();
        GigENetInstall();
    }
} g_loadTime;

} // namespace

CCameraManager& CameraManager()
{
    return State().cameras;
}

CNICManager* AdapterManager()
{
    return State().adapters.get();
}

void SetAdapterManager(std::unique_ptr<CNICManager> manager)
{
    State().adapters = std::move(manager);
}

int TakeAdapterNumber()
{
    // Post-increment: after a reset the first caller gets 0, the next one 1.
    return State().adapterCounter++;
}

void ResetAdapterCounter()
{
    State().adapterCounter = 0;
}

int TakeCameraIndex()
{
    return State().cameraCounter++;
}

void ResetCameraCounter()
{
    State().cameraCounter = 0;
}

DWORD LibraryAviCompressor()
{
    return State().aviCompressor.load();
}

void SetLibraryAviCompressor(DWORD fourcc)
{
    State().aviCompressor.store(fourcc);
}

bool AdapterServerUsed()
{
    return State().adapterServer;
}

void SetAdapterServerUsed(bool used)
{
    State().adapterServer = used;
}

void DebugOutput(const char* format, ...)
{
    // Read once, at the first message; setting the variable later in the process has no effect.
    static const bool enabled = std::getenv("QMGE_DEBUG") != nullptr;
    if (!enabled) {
        return;
    }
    std::va_list args;
    va_start(args, format);
    std::fputs("Netlynx: ", stderr);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

const std::wstring& ModuleFolder()
{
    return State().folder;
}

} // namespace netlynx
