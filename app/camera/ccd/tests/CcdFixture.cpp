// Surroundings for the tests of the CCD camera object.
#include "CcdFixture.h"

#include "CameraBackendLoaders.h"
#include "ChargelynxApi.h"

#include "testsupport/MessagePump.h"
#include "win32/profile.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

namespace ccdtest {
namespace {

using namespace std::chrono_literals;

// Chargelynx, bound once for the test program as Lumivue's loader object binds it, and kept
// loaded to the end of the process.
void BindChargelynx()
{
    // The static pointer is initialised on the first call only, so the SetUp of later tests leaves
    // the bound table alone. Nothing deletes the loader, so its destructor never runs.
    static const CChargelynxLoader* const s_pLoader = new CChargelynxLoader(L"Chargelynx.dll");
    (void)s_pLoader;
}

// The log, and the real entries the logging ones forward to. Calls come from the test's
// thread and from the stream thread, so the log has a lock.
cameratest::CallLog g_log;
// Filled by InstallLog. Until then its entries are null, which is how TearDown can tell whether
// there is a table to put back.
ChargelynxApiTable g_real;
bool g_fakeWhiteBalance = false;
int g_whiteBalance[3] = {};

// The call is logged before it is forwarded, so the entry is there even if done runs inside the
// real call. args[0] is start and args[1] is mode.
int WINAPI LogDoAwb(HANDLE h, int start, int mode, AutoAdjustDoneProc done, void* context)
{
    g_log.Add("QM_SetDoAWB", {start, mode});
    return g_real.QM_SetDoAWB(h, start, mode, done, context);
}

int WINAPI LogDoAe(HANDLE h, int start, int mode, AutoAdjustDoneProc done, void* context)
{
    g_log.Add("QM_SetDoAE", {start, mode});
    return g_real.QM_SetDoAE(h, start, mode, done, context);
}

int WINAPI LogAwbRegion(HANDLE h, int start, int mode, AutoAdjustDoneProc done, void* context,
                        int l, int t, int r, int b)
{
    g_log.Add("QM_SetDoAWBInRegion", {l, t, r, b});
    return g_real.QM_SetDoAWBInRegion(h, start, mode, done, context, l, t, r, b);
}

int WINAPI LogAeRegion(HANDLE h, int start, int mode, AutoAdjustDoneProc done, void* context, int l,
                       int t, int r, int b)
{
    g_log.Add("QM_SetDoAEInRegion", {l, t, r, b});
    return g_real.QM_SetDoAEInRegion(h, start, mode, done, context, l, t, r, b);
}

// The number is logged as the caller passed it, before the real entry gets the pointer and could
// write through it. A null pointer is logged as -1.
int WINAPI LogInitialize(LPCWSTR app, int* number, CapInfo* info, HANDLE* handle)
{
    g_log.Add("QM_Initialize", {number != nullptr ? *number : -1});
    return g_real.QM_Initialize(app, number, info, handle);
}

int WINAPI LogFlip(HANDLE h, int mode)
{
    g_log.Add("QM_SetParamFlip", {mode});
    return g_real.QM_SetParamFlip(h, mode);
}

// Forwards first, unlike the other logging entries, because the result is part of the entry:
// args[0] is the format asked for, args[1] what the library answered.
int WINAPI LogColor(HANDLE h, int format)
{
    const int result = g_real.QM_SetParamColor(h, format);
    g_log.Add("QM_SetParamColor", {format, result});
    return result;
}

int WINAPI LogResetAwb(HANDLE h, int r, int g, int b)
{
    g_log.Add("QM_ReSetAWBVal", {r, g, b});
    return g_real.QM_ReSetAWBVal(h, r, g, b);
}

int WINAPI LogHdr(HANDLE h, int on)
{
    g_log.Add("QM_SetHDR", {on});
    return g_real.QM_SetHDR(h, on);
}

// Forwards to the real entry until ReportWhiteBalance raises the flag. From then on the handle is
// ignored and the three set values are returned with result 0.
int WINAPI FakeGetAwb(HANDLE h, int* r, int* g, int* b)
{
    if (!g_fakeWhiteBalance)
        return g_real.QM_GetAWBVal(h, r, g, b);
    *r = g_whiteBalance[0];
    *g = g_whiteBalance[1];
    *b = g_whiteBalance[2];
    return 0;
}

void InstallLog()
{
    // The copy has to come before the pointers are replaced, and from a table that TearDown has
    // restored. If g_real held the logging entries, each of them would forward to itself without
    // end.
    g_real = ChargelynxApi;
    ChargelynxApi.QM_SetDoAWB = &LogDoAwb;
    ChargelynxApi.QM_SetDoAE = &LogDoAe;
    ChargelynxApi.QM_SetDoAWBInRegion = &LogAwbRegion;
    ChargelynxApi.QM_SetDoAEInRegion = &LogAeRegion;
    ChargelynxApi.QM_Initialize = &LogInitialize;
    ChargelynxApi.QM_SetParamFlip = &LogFlip;
    ChargelynxApi.QM_SetParamColor = &LogColor;
    ChargelynxApi.QM_ReSetAWBVal = &LogResetAwb;
    ChargelynxApi.QM_SetHDR = &LogHdr;
    ChargelynxApi.QM_GetAWBVal = &FakeGetAwb;
}

} // namespace

CcdFixture::CcdFixture(const char* cameras) : m_cameras(cameras) {}

CcdFixture::~CcdFixture() = default;

void CcdFixture::SetUp()
{
    // Set before the library is bound and before a test opens a camera. The final 1 replaces a
    // value already in the environment.
    setenv("LUMIVUE_CCD_CAMERAS", m_cameras.c_str(), 1);
    BindChargelynx();
    // A failed ASSERT here skips the test body, but GoogleTest still calls TearDown, which
    // therefore has to cope with a half-finished setup.
    ASSERT_EQ(CChargelynxLoader::IsLoaded(), 1);
    ASSERT_TRUE(m_language.Loaded());
    InstallLog();
    ClearCalls();
    g_fakeWhiteBalance = false;
    m_host = std::make_unique<cameratest::CameraTestHost>();
    ASSERT_TRUE(m_host->Create());
    m_pFrame = m_host->frame;
    m_pView = m_host->view;
}

void CcdFixture::TearDown()
{
    // The cameras go first, while the view they were given and the logging table still exist; the
    // windows follow, and the table comes last.
    m_objects.Clear();
    m_host.reset();
    // Null when no SetUp has reached InstallLog yet; copying it back then would wipe the bound
    // entries.
    if (g_real.QM_Initialize != nullptr)
        ChargelynxApi = g_real;
    unsetenv("LUMIVUE_CCD_CAMERAS");
}

// m_objects owns the camera. The returned pointer is valid until Destroy or TearDown.
CCcdCameraDevice* CcdFixture::Open(int nDevice)
{
    return m_objects.Keep(std::make_unique<CCcdCameraDevice>(m_pView, nDevice));
}

void CcdFixture::Destroy(CCcdCameraDevice* pCamera)
{
    m_objects.Destroy(pCamera);
}

CString CcdFixture::ConfigPath() const
{
    return m_app.ConfigPath();
}

int CcdFixture::ReadConfig(const wchar_t* pszKey, int nDefault) const
{
    return m_app.ReadConfigInt(L"CCD", pszKey, nDefault);
}

void CcdFixture::WriteConfig(const wchar_t* pszKey, int nValue) const
{
    m_app.WriteConfigInt(L"CCD", pszKey, nValue);
}

std::vector<LoggedCall> CcdFixture::Calls(const std::string& name)
{
    return g_log.Calls(name);
}

void CcdFixture::ClearCalls()
{
    g_log.Clear();
}

void CcdFixture::ReportWhiteBalance(int r, int g, int b)
{
    g_whiteBalance[0] = r;
    g_whiteBalance[1] = g;
    g_whiteBalance[2] = b;
    g_fakeWhiteBalance = true;
}

bool CcdFixture::WaitFor(const std::function<bool()>& done)
{
    return testsupport::PumpMessagesUntil(done, 10s);
}

// Rows are stored bottom-up, three bytes a pixel and without padding between them. In a 640 x 480
// frame, (10, 0) lies at (479 * 640 + 10) * 3 = 919710. The caller keeps x and y inside the frame,
// since nothing is checked here.
Bgr PixelOf(const std::vector<BYTE>& frame, int width, int height, int x, int y)
{
    const size_t at = (static_cast<size_t>(height - 1 - y) * width + x) * 3;
    return {frame[at], frame[at + 1], frame[at + 2]};
}

} // namespace ccdtest
