// Surroundings for the tests of the UVC camera object.
#include "UvcFixture.h"

#include "CameraBackendLoaders.h"
#include "ClasslynxApi.h"

#include "testsupport/MessagePump.h"
#include "win32/profile.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace uvctest {
namespace {

using namespace std::chrono_literals;

void BindClasslynx()
{
    // Constructed by the first test's call only and never deleted, so the loader outlives each
    // fixture and later tests reuse it.
    static const CClasslynxLoader* const s_pLoader = new CClasslynxLoader(L"Classlynx.dll");
    (void)s_pLoader;
}

std::mutex g_logLock;
std::vector<std::pair<int, int>> g_setParams;
std::vector<std::vector<int>> g_viewWindows;
ClasslynxApiTable g_real;
int g_failingRead = -1;

int WINAPI LogSetParam(HANDLE h, int id, int value)
{
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        g_setParams.emplace_back(id, value);
    }
    return g_real.QM_SetParam(h, id, value);
}

int WINAPI FailingGetParam(HANDLE h, int id, int* value)
{
    if (id == g_failingRead)
        return 1;
    return g_real.QM_GetParam(h, id, value);
}

int WINAPI LogViewWin(HANDLE h, int x, int y, int width, int height)
{
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        g_viewWindows.push_back({x, y, width, height});
    }
    return g_real.QM_SetViewWin(h, x, y, width, height);
}

} // namespace

UvcFixture::UvcFixture(const char* cameras) : m_cameras(cameras) {}

UvcFixture::~UvcFixture() = default;

void UvcFixture::SetUp()
{
    setenv("LUMIVUE_UVC_CAMERAS", m_cameras.c_str(), 1);
    BindClasslynx();
    ASSERT_EQ(CClasslynxLoader::IsLoaded(), 1);
    ASSERT_TRUE(m_language.Loaded());
    // Must precede the three replacements: a copy taken after them would make each wrapper call
    // itself without end.
    g_real = ClasslynxApi;
    ClasslynxApi.QM_SetParam = &LogSetParam;
    ClasslynxApi.QM_GetParam = &FailingGetParam;
    ClasslynxApi.QM_SetViewWin = &LogViewWin;
    g_failingRead = -1;
    ClearCalls();
    m_host = std::make_unique<cameratest::CameraTestHost>();
    ASSERT_TRUE(m_host->Create());
    m_pFrame = m_host->frame;
    m_pView = m_host->view;
}

void UvcFixture::TearDown()
{
    // Cameras go first, while the view they were opened with still exists and the wrappers are
    // still in the table.
    m_objects.Clear();
    m_host.reset();
    // GoogleTest runs TearDown even when an assertion in SetUp failed; if that came before the
    // table was saved, g_real may still be empty and must not overwrite ClasslynxApi.
    if (g_real.QM_Initialize != nullptr)
        ClasslynxApi = g_real;
    unsetenv("LUMIVUE_UVC_CAMERAS");
}

CUvcCameraDevice* UvcFixture::Open(int nDevice)
{
    // m_objects owns the camera; the returned pointer is valid only until TearDown clears it.
    return m_objects.Keep(std::make_unique<CUvcCameraDevice>(m_pView, nDevice));
}

CString UvcFixture::ConfigPath() const
{
    return m_app.ConfigPath();
}

void UvcFixture::WriteConfig(const wchar_t* pszKey, int nValue) const
{
    m_app.WriteConfigInt(L"UVC", pszKey, nValue);
}

std::vector<std::pair<int, int>> UvcFixture::SetParams()
{
    // The copy is made under the lock, so a test can examine it while further calls are logged.
    std::lock_guard<std::mutex> lock(g_logLock);
    return g_setParams;
}

std::vector<std::vector<int>> UvcFixture::ViewWindows()
{
    std::lock_guard<std::mutex> lock(g_logLock);
    return g_viewWindows;
}

void UvcFixture::ClearCalls()
{
    std::lock_guard<std::mutex> lock(g_logLock);
    g_setParams.clear();
    g_viewWindows.clear();
}

void UvcFixture::FailReadsOf(int nId)
{
    g_failingRead = nId;
}

bool UvcFixture::WaitFor(const std::function<bool()>& done)
{
    return testsupport::PumpMessagesUntil(done, 10s);
}

} // namespace uvctest
