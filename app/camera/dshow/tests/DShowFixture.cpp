// Surroundings for the tests of the DirectShow camera object.
#include "DShowFixture.h"

#include "dshow/SimulatedSources.h"
#include "testsupport/MessagePump.h"
#include "win32/profile.h"
#include "win32/window.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace dshowcamtest {
namespace {

using namespace std::chrono_literals;

} // namespace

void DShowFixture::SetUp()
{
    ASSERT_TRUE(m_language.Loaded());
    // Gives resolution 0 as 64x48 and resolution 1 as 128x96. A test that needs other sizes plugs
    // its own list before it makes a camera.
    PlugSources("name=Sim Camera,sizes=64x48|128x96,fps=60");
    m_host = std::make_unique<cameratest::CameraTestHost>();
    ASSERT_TRUE(m_host->Create());
    m_pFrame = m_host->frame;
    m_pView = m_host->view;
}

void DShowFixture::TearDown()
{
    // The cameras go before the host, because they work with its view and frame.
    m_objects.Clear();
    m_host.reset();
    // The environment outlives the test within the process, so the list is taken out for the next
    // one.
    unsetenv(platform::dshow::kSourcesVariable);
}

void DShowFixture::PlugSources(const std::string& list)
{
    setenv(platform::dshow::kSourcesVariable, list.c_str(), 1);
}

CDShowCameraDevice* DShowFixture::MakeCamera()
{
    // m_objects keeps the ownership; the pointer is good until Destroy or TearDown.
    return m_objects.Keep(std::make_unique<CDShowCameraDevice>());
}

void DShowFixture::Destroy(CDShowCameraDevice* pCamera)
{
    m_objects.Destroy(pCamera);
}

void DShowFixture::StartLive(CDShowCameraDevice* pCamera)
{
    pCamera->StartPreview(m_pView);
    // A failed ASSERT leaves this helper but not the calling test, which goes on.
    ASSERT_EQ(pCamera->IsPreviewing(), 1);
    const long start = Delivered(pCamera);
    // With 3 frames at the start the wait ends at 5, so two new frames have arrived.
    ASSERT_TRUE(WaitFor([&] { return Delivered(pCamera) > start + 1; }));
}

int DShowFixture::ReadConfig(const wchar_t* pszSection, const wchar_t* pszKey, int nDefault) const
{
    return m_app.ReadConfigInt(pszSection, pszKey, nDefault);
}

std::wstring DShowFixture::ReadConfigText(const wchar_t* pszSection, const wchar_t* pszKey) const
{
    // A missing key gives empty text; a value longer than 255 characters is cut.
    WCHAR text[256] = {};
    ::GetPrivateProfileStringW(pszSection, pszKey, L"", text, 256, ConfigPath());
    return text;
}

void DShowFixture::WriteConfig(const wchar_t* pszSection, const wchar_t* pszKey,
                               const wchar_t* pszValue)
{
    ::WritePrivateProfileStringW(pszSection, pszKey, pszValue, ConfigPath());
}

VIDEOINFOHEADER DShowFixture::PinFormat(CDShowCameraDevice* pCamera) const
{
    // Without a graph or a stream configuration the zeroed header is returned, so a comparison
    // with a real size fails.
    VIDEOINFOHEADER info{};
    CCaptureGraph* pGraph = pCamera->GetGraph();
    IAMStreamConfig* pConfig = nullptr;
    if (pGraph == nullptr ||
        FAILED(CCaptureGraph::FindPinInterface(pGraph->GetCaptureFilter(), IID_PPV_ARGS(&pConfig))))
        return info;
    AM_MEDIA_TYPE* pmt = nullptr;
    if (SUCCEEDED(pConfig->GetFormat(&pmt))) {
        // Copied by value, because the block is freed on the next line.
        info = *reinterpret_cast<VIDEOINFOHEADER*>(pmt->pbFormat);
        DeleteMediaType(pmt);
    }
    pConfig->Release();
    return info;
}

long DShowFixture::Delivered(CDShowCameraDevice* pCamera)
{
    // Gives 0 as well when there is no graph or the pin does not count its frames.
    CCaptureGraph* pGraph = pCamera->GetGraph();
    IAMDroppedFrames* pDropped = nullptr;
    long nDelivered = 0;
    if (pGraph == nullptr || FAILED(CCaptureGraph::FindPinInterface(pGraph->GetCaptureFilter(),
                                                                    IID_PPV_ARGS(&pDropped))))
        return 0;
    pDropped->GetNumNotDropped(&nDelivered);
    pDropped->Release();
    return nDelivered;
}

bool DShowFixture::WaitFor(const std::function<bool()>& done)
{
    // Pumping also lets posted snapshot notices reach their handler on this thread.
    return testsupport::PumpMessagesUntil(done, 10s);
}

// Notices are delivered through this thread's message queue, so one posted during this wait stays
// undelivered while the streaming thread carries on. Yielding leaves the processor to that thread.
bool DShowFixture::WaitWithoutPumping(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace dshowcamtest
