// Surroundings for the tests of the GigE camera object.
#include "GigEFixture.h"

#include "CameraBackendLoaders.h"
#include "NetlynxApi.h"

#include "camsim/CamSimTesting.h"
#include "testsupport/MessagePump.h"
#include "win32/profile.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace gigetest {
namespace {

using namespace std::chrono_literals;

// The function-local static builds the loader on the first call only and is not deleted here, so
// later tests in the same process reuse the same binding.
void BindNetlynx()
{
    static const CNetlynxLoader* const s_pLoader = new CNetlynxLoader(L"Netlynx.dll");
    (void)s_pLoader;
}

cameratest::CallLog g_log;
// Copy of the API table taken before the log functions are put in. They forward through this copy;
// going through NetlynxApi would make them call themselves.
NetlynxApiTable g_real;
// Three cases per camera index: no entry asks Netlynx, an entry holding nullopt makes the query
// fail, and an entry with a value is reported as the type.
std::map<int, std::optional<int>> g_types;
std::vector<BYTE> g_record;

int WINAPI LogType(int index, int* type)
{
    const auto it = g_types.find(index);
    if (it == g_types.end())
        return g_real.QMGE_GetCameraType(index, type);
    // A non-zero result signals failure, and *type is left as the caller set it.
    if (!it->second)
        return 21;
    *type = *it->second;
    return 0;
}

int WINAPI LogInfo(int index, BYTE* record)
{
    if (g_record.empty())
        return g_real.QMGE_GetCameraInfo(index, record);
    // The vector's size alone sets the length copied, so a test's record must fit the caller's
    // buffer. The index is ignored.
    std::memcpy(record, g_record.data(), g_record.size());
    return 0;
}

int WINAPI LogGain(int index, int gain)
{
    g_log.Add("QMGE_SetGain_A", {index, gain});
    return g_real.QMGE_SetGain_A(index, gain);
}

int WINAPI LogAwbRegion(int index, int apply, int measure, GigEAutoAdjustDoneProc done,
                        void* context, int x1, int y1, int x2, int y2)
{
    // Only the rectangle is logged, so args[0] is x1 here and not the camera index as in the other
    // entries.
    g_log.Add("QMGE_SetDoAWBInRegion", {x1, y1, x2, y2});
    return g_real.QMGE_SetDoAWBInRegion(index, apply, measure, done, context, x1, y1, x2, y2);
}

int WINAPI LogCaptureStart(int index, LPCWSTR path)
{
    // The call is made before logging, because its result is part of the entry.
    const int result = g_real.QMGE_CaptureStart(index, path);
    g_log.Add("QMGE_CaptureStart", {index, result});
    return result;
}

int WINAPI LogCaptureStop(int index)
{
    g_log.Add("QMGE_CaptureStop", {index});
    return g_real.QMGE_CaptureStop(index);
}

int WINAPI LogPackageSize(int index, int size)
{
    g_log.Add("QMGE_SetPackageSize", {index, size});
    return g_real.QMGE_SetPackageSize(index, size);
}

int WINAPI LogColorMode(int index, int mode)
{
    const int result = g_real.QMGE_SetColorMode(index, mode);
    // The result goes last, which keeps the mode in args[1], where the dialog tests look for a
    // call's value.
    g_log.Add("QMGE_SetColorMode", {index, mode, result});
    return result;
}

int WINAPI LogHdr(int index, int on)
{
    const int result = g_real.QMGE_HDR_Enable(index, on);
    g_log.Add("QMGE_HDR_Enable", {index, on, result});
    return result;
}

int WINAPI LogExposure(int index, int value)
{
    g_log.Add("QMGE_SetExposure", {index, value});
    return g_real.QMGE_SetExposure(index, value);
}

int WINAPI LogContrast(int index, int value)
{
    g_log.Add("QMGE_SetContrast", {index, value});
    return g_real.QMGE_SetContrast(index, value);
}

// The frames the camera's callback was handed, counted after it burnt its lines in, with the
// colour of one chosen pixel of the last 24-bit frame.
std::atomic<int> g_frames{0};
// -1 means no pixel is watched. These are atomic because frames arrive on Netlynx's thread while
// the test thread sets and reads them.
std::atomic<int> g_probeX{-1}, g_probeY{-1};
std::atomic<unsigned> g_probe{0};
GigEFrameCallBackProc g_cameraCallback = nullptr;

void CALLBACK CountFrame(const unsigned char* image, const GigEFrameInfo* info, void* user)
{
    // Runs first, so that the probe below sees the pixel after the lines are drawn.
    g_cameraCallback(image, info, user);
    const int x = g_probeX, y = g_probeY;
    if (info->bitsPerPixel == 24 && x >= 0 && y >= 0 && x < info->width && y < info->height) {
        // Rows are taken as width * 3 bytes without padding. For a width of 752, pixel (300, 380)
        // starts at byte (380 * 752 + 300) * 3 = 858180.
        const unsigned char* p = image + (static_cast<size_t>(y) * info->width + x) * 3;
        g_probe = static_cast<unsigned>(p[0] | (p[1] << 8) | (p[2] << 16));
    }
    // Counted last, so a test that sees the new count also finds this frame's probe value stored.
    ++g_frames;
}

int WINAPI LogFrameCallback(int index, GigEFrameCallBackProc callback, void* user)
{
    // Stored before registering, so that the first frame to reach CountFrame finds it. A null
    // callback is passed on as null, which keeps CountFrame from being registered without a
    // target.
    g_cameraCallback = callback;
    return g_real.QMGE_SetFrameCallBack(index, callback != nullptr ? &CountFrame : nullptr, user);
}

void InstallLog()
{
    // The table must hold the real functions at this point. TearDown puts them back after each
    // test; otherwise this copy would pick up the log functions and they would recurse.
    g_real = NetlynxApi;
    NetlynxApi.QMGE_GetCameraType = &LogType;
    NetlynxApi.QMGE_GetCameraInfo = &LogInfo;
    NetlynxApi.QMGE_SetGain_A = &LogGain;
    NetlynxApi.QMGE_SetDoAWBInRegion = &LogAwbRegion;
    NetlynxApi.QMGE_CaptureStart = &LogCaptureStart;
    NetlynxApi.QMGE_CaptureStop = &LogCaptureStop;
    NetlynxApi.QMGE_SetPackageSize = &LogPackageSize;
    NetlynxApi.QMGE_SetColorMode = &LogColorMode;
    NetlynxApi.QMGE_HDR_Enable = &LogHdr;
    NetlynxApi.QMGE_SetExposure = &LogExposure;
    NetlynxApi.QMGE_SetContrast = &LogContrast;
    NetlynxApi.QMGE_SetFrameCallBack = &LogFrameCallback;
}

} // namespace

WORD UniqueStreamPort(int nIndex)
{
    // Neighbouring process ids lie two ports apart, which leaves room for two cameras each.
    // Process id 14005 gives 20011 for camera 0 and 20012 for camera 1.
    return static_cast<WORD>(20000 + (getpid() % 14000) * 2 + 1 + nIndex);
}

GigEFixture::GigEFixture(int nCameras, const char* model, int nWidth, int nHeight)
    : m_nCameras(nCameras), m_model(model), m_nWidth(nWidth), m_nHeight(nHeight)
{}

GigEFixture::~GigEFixture() = default;

void GigEFixture::SetUp()
{
    // The environment is set before the library is bound and its back end initialized.
    setenv("QMGE_ADAPTERS", "lo", 1);
    setenv("QMGE_GVCP_RETRY_MS", "200", 1);
    setenv("QMGE_GVCP_RETRIES", "2", 1);
    setenv("QMGE_DISCOVERY_WINDOW_MS", "500", 1);
    std::string addresses;
    for (int i = 0; i < m_nCameras; ++i) {
        camsim::CamSimProfile profile;
        profile.model = m_model;
        profile.sensorWidth = static_cast<uint32_t>(m_nWidth);
        profile.sensorHeight = static_cast<uint32_t>(m_nHeight);
        profile.frameIntervalMs = 40;
        // Gives each simulated camera a MAC address of its own: the last byte is 1 for the first,
        // 2 for the second.
        profile.mac[5] = static_cast<uint8_t>(i + 1);
        camsim::ApplyModelFamily(&profile);
        const uint32_t ip = camsim::UniqueLoopbackAddress(static_cast<uint32_t>(30 + i));
        m_sims.push_back(std::make_unique<camsim::CamSimServer>(profile));
        ASSERT_TRUE(m_sims.back()->Start(ip));
        addresses += (i != 0 ? "," : "") + camsim::AddressText(ip);
    }
    // The comma-separated list is complete only after the loop, and must be in place before
    // InitializeBackend looks for cameras.
    setenv("QMGE_CAMERAS", addresses.c_str(), 1);
    BindNetlynx();
    ASSERT_EQ(CNetlynxLoader::IsLoaded(), 1);
    ASSERT_TRUE(m_language.Loaded());
    InstallLog();
    // The log and the replacements are globals that outlive a fixture, so what an earlier test
    // left is dropped here.
    ClearCalls();
    g_types.clear();
    g_record.clear();
    CGigECameraDevice::InitializeBackend();
    int nCount = 0;
    ASSERT_EQ(NetlynxApi.QMGE_GetCameraCount(&nCount), 0);
    ASSERT_EQ(nCount, m_nCameras);
    for (int i = 0; i < m_nCameras; ++i)
        ASSERT_EQ(NetlynxApi.QMGE_ResetCameraPort(i, UniqueStreamPort(i)), 0);
    m_host = std::make_unique<cameratest::CameraTestHost>();
    ASSERT_TRUE(m_host->Create());
    m_pFrame = m_host->frame;
    m_pView = m_host->view;
}

void GigEFixture::TearDown()
{
    // The order matters: camera objects go while their view and Netlynx still exist, then the host
    // window, then Netlynx, and the simulators last.
    m_objects.Clear();
    m_host.reset();
    // gtest runs TearDown even when SetUp stopped at a failed assertion. If that happened before
    // the first InstallLog, g_real is still empty and must not be copied back.
    if (g_real.QMGE_Initialize != nullptr) {
        NetlynxApi = g_real;
        NetlynxApi.QMGE_UnInitialize();
    }
    m_sims.clear();
    unsetenv("QMGE_CAMERAS");
}

CGigECameraDevice* GigEFixture::Open(int nIndex)
{
    // m_objects owns the camera; the returned pointer is valid until Destroy or TearDown.
    return m_objects.Keep(std::make_unique<CGigECameraDevice>(nIndex, m_pView));
}

void GigEFixture::Destroy(CGigECameraDevice* pCamera)
{
    m_objects.Destroy(pCamera);
}

CString GigEFixture::ConfigPath() const
{
    return m_app.ConfigPath();
}

int GigEFixture::ReadConfig(const wchar_t* pszSection, const wchar_t* pszKey, int nDefault) const
{
    return m_app.ReadConfigInt(pszSection, pszKey, nDefault);
}

void GigEFixture::WriteConfig(const wchar_t* pszSection, const wchar_t* pszKey, int nValue) const
{
    m_app.WriteConfigInt(pszSection, pszKey, nValue);
}

std::vector<LoggedCall> GigEFixture::Calls(const std::string& name)
{
    return g_log.Calls(name);
}

void GigEFixture::ClearCalls()
{
    g_log.Clear();
}

void GigEFixture::ReportType(int nIndex, std::optional<int> type)
{
    g_types[nIndex] = type;
}

void GigEFixture::ReportRecord(const std::vector<BYTE>& record)
{
    g_record = record;
}

std::string GigEFixture::CameraAddress(int nIndex) const
{
    BYTE record[kGigEDiscoveryRecordSize] = {};
    // Asks Netlynx directly, so a record set with ReportRecord does not hide the real address.
    g_real.QMGE_GetCameraInfo(nIndex, record);
    DWORD dwIp = 0;
    // The address is the four bytes at offset 36, copied because the position in a byte buffer
    // promises no alignment for a DWORD.
    std::memcpy(&dwIp, record + 36, 4);
    return camsim::AddressText(htonl(dwIp));
}

int GigEFixture::FramesSeen()
{
    return g_frames;
}

void GigEFixture::ProbePixel(int x, int y)
{
    // Cleared first so that a colour read for an earlier pixel is not taken for the new one. 0
    // therefore means either black or no frame yet.
    g_probe = 0;
    g_probeX = x;
    g_probeY = y;
}

unsigned GigEFixture::ProbedPixel()
{
    return g_probe;
}

bool GigEFixture::WaitFor(const std::function<bool()>& done)
{
    // Pumps window messages while waiting, so work posted to the test's thread goes on; the wait
    // is limited to 10 seconds.
    return testsupport::PumpMessagesUntil(done, 10s);
}

} // namespace gigetest
