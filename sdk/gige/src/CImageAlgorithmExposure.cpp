// CImageAlgorithm: the software auto exposure.
//
// While the running or the continuous flag is set, every frame counts the countdown down and,
// with the marker switch on, makes a box in the top-right corner blink; when the countdown
// reaches 0 (every fourth frame once started) the channel means of the measuring window give
// a new exposure register value, written through the camera, until the brightest mean lies
// in the target band. The run then ends and the callback reports the exposure.
#include "CImageAlgorithm.h"

#include "BayerSites.h"

#include <algorithm>
#include <climits>

namespace netlynx {

namespace {

// The marker box: rows 50 to 99 and columns width - 100 to width - 51, clipped to the frame.
constexpr int kMarkerTop = 50, kMarkerBottom = 100;
constexpr int kMarkerLeftFromEnd = 100, kMarkerRightFromEnd = 51;
// Frames at least this large are measured in their centre window of this size.
constexpr int kCentreWidth = 640, kCentreHeight = 480;
constexpr int kEvaluationPeriod = 4;

template <class Add>
void MarkerBox(int width, int height, const Add& add)
{
    const int x1 = std::max(0, width - kMarkerLeftFromEnd);
    const int x2 = std::min(width, width - kMarkerRightFromEnd + 1);
    for (int y = kMarkerTop; y < std::min(height, kMarkerBottom); ++y)
        for (int x = x1; x < x2; ++x)
            add(static_cast<size_t>(y) * width + x);
}

int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The new register value for the brightest mean m, or false when m lies in the band.
bool ComputeExposure(int exposureRegister, int m, CImageAlgorithm::ExposureBand band,
                     int64_t* result)
{
    if (m >= band.low && m <= band.high)
        return false;
    const int64_t divisor = int64_t{m} + 1;
    const int64_t reg = exposureRegister;
    bool exact = false;
    for (int k = band.low; k < band.high; ++k) {
        if (reg * k % divisor == 0) {
            *result = reg * k / divisor;
            exact = true;
        }
    }
    if (!exact)
        *result = reg * ((band.low + band.high) / 2) / divisor;
    return true;
}

} // namespace

CImageAlgorithm::ExposureBand CImageAlgorithm::BandOf(int targetLevel)
{
    switch (targetLevel) {
    case 0:
        return {230, 245};
    case 2:
        return {85, 125};
    default:
        return {140, 180};
    }
}

int CImageAlgorithm::SetAutoExposure(int exposureRegister, int marker, int on,
                                     GigEAutoAdjustDoneProc callback, void* context)
{
    if (m_measureRequest.load())
        return kBusy;
    m_exposureRegister.store(exposureRegister);
    m_marker.store(marker);
    {
        std::lock_guard lock(m_callbackLock);
        m_callback = callback;
        m_callbackContext = context;
    }
    m_aeRunning.store(on != 0);
    return kOk;
}

void CImageAlgorithm::ClearDoneCallback()
{
    m_aeRunning.store(false);
    std::lock_guard lock(m_callbackLock);
    m_callback = nullptr;
    m_callbackContext = nullptr;
}

void CImageAlgorithm::SetAEParam(int exposureRegister, int continuous, int targetLevel)
{
    m_exposureRegister.store(exposureRegister);
    m_aeContinuous.store(continuous != 0);
    m_targetLevel.store(targetLevel);
    if (continuous == 0) {
        m_aeEvaluations.store(0);
        m_countdown.store(1);
        ReportExposure(exposureRegister);
    }
}

void CImageAlgorithm::SetRegion(int x1, int y1, int x2, int y2)
{
    const int values[4] = {x1, y1, x2, y2};
    for (int i = 0; i < 4; ++i)
        m_region[i].store(values[i]);
}

void CImageAlgorithm::ClearRegion()
{
    SetRegion(-1, -1, -1, -1);
}

void CImageAlgorithm::ReportExposure(int exposureRegister)
{
    IImageAlgorithmCamera* camera = m_camera.load();
    const int exposure = camera ? camera->RegisterToExposure(exposureRegister) : 0;
    GigEAutoAdjustDoneProc callback;
    void* context;
    {
        std::lock_guard lock(m_callbackLock);
        callback = m_callback;
        context = m_callbackContext;
    }
    if (callback)
        callback(exposure, 0, context);
}

void CImageAlgorithm::AutoExposureStep(int width, int height, BYTE* raw)
{
    if (width < 1 || height < 1 || (!m_aeRunning.load() && !m_aeContinuous.load()))
        return;
    const int countdown = m_countdown.fetch_sub(1) - 1;
    if (m_marker.load()) {
        const int add = countdown % 2 == 0 ? 100 : 200;
        MarkerBox(width, height, [&](size_t i) { raw[i] = static_cast<BYTE>(raw[i] + add); });
    }
    AutoExposureFrame(width, height, pixels::Samples8{raw, width}, countdown);
}

void CImageAlgorithm::AutoExposureStep16(int width, int height, BYTE* raw16)
{
    if (width < 1 || height < 1 || (!m_aeRunning.load() && !m_aeContinuous.load()))
        return;
    const int countdown = m_countdown.fetch_sub(1) - 1;
    if (m_marker.load() && width >= kMarkerLeftFromEnd) {
        const int add = countdown % 2 == 0 ? 1024 : 2048;
        MarkerBox(width, height, [&](size_t i) {
            pixels::Samples16::Put(raw16, i, (pixels::Samples16::At(raw16, i) + add) & 0xFFFF);
        });
    }
    // Measured on the 8-bit scale of the sample depth, as the picture shows it.
    const int bits = m_sampleBits.load();
    const int shift = bits == 10 ? 2 : bits == 12 ? 4 : 8;
    const pixels::Samples16 samples{raw16, width};
    AutoExposureFrame(
        width, height, [&](int y, int x) { return samples(y, x) >> shift; }, countdown);
}

template <class Read>
void CImageAlgorithm::AutoExposureFrame(int width, int height, const Read& read, int countdown)
{
    if (countdown > 0 || !pixels::ValidPhase(m_statisticsPhase.load()))
        return;
    m_countdown.store(kEvaluationPeriod);
    m_aeEvaluations.fetch_add(1);
    FinishEvaluation(ExposureMeans(ExposureWindow(width, height), read));
}

bool CImageAlgorithm::RegionWindow(int width, int height, int lowest, Window* window) const
{
    Window region{m_region[0].load(), m_region[1].load(), m_region[2].load(), m_region[3].load()};
    if (region.x1 < lowest || region.y1 < lowest || region.x2 < lowest || region.y2 < lowest)
        return false;
    region.x2 = std::min(region.x2, width);
    region.y2 = std::min(region.y2, height);
    *window = region.x1 < region.x2 && region.y1 < region.y2 ? region : Window{0, 0, width, height};
    return true;
}

CImageAlgorithm::Window CImageAlgorithm::ExposureWindow(int width, int height) const
{
    Window window{0, 0, width, height};
    if (RegionWindow(width, height, 0, &window) || height < kCentreHeight || width < kCentreWidth)
        return window;
    return {width / 2 - kCentreWidth / 2, height / 2 - kCentreHeight / 2,
            width / 2 + kCentreWidth / 2, height / 2 + kCentreHeight / 2};
}

// The blue, red and left-column green sample of every 2 x 2 cell inside the window, over the
// number of cells plus one.
template <class Read>
CImageAlgorithm::Means CImageAlgorithm::ExposureMeans(const Window& window, const Read& read) const
{
    const int phase = m_statisticsPhase.load();
    int64_t red = 0, green = 0, blue = 0, cells = 0;
    for (int y = window.y1; y + 1 < window.y2; y += 2) {
        for (int x = window.x1; x + 1 < window.x2; x += 2) {
            const pixels::BayerWindow cell = pixels::ReadWindow(read, phase, y, x);
            red += cell.red;
            green += cell.greenLeft;
            blue += cell.blue;
            ++cells;
        }
    }
    return {static_cast<int>(red / (cells + 1)), static_cast<int>(green / (cells + 1)),
            static_cast<int>(blue / (cells + 1))};
}

void CImageAlgorithm::FinishEvaluation(const Means& means)
{
    const int brightest = std::max({means.red, means.green, means.blue});
    const int old = m_exposureRegister.load();
    int64_t result = 0;
    IImageAlgorithmCamera* camera = m_camera.load();
    if (!ComputeExposure(old, brightest, BandOf(m_targetLevel.load()), &result)) {
        m_aeRunning.store(false);
    } else {
        const int next = ClampToInt(result == 0 ? int64_t{old} * 2 : result);
        m_exposureRegister.store(next);
        if (camera)
            camera->SetExposure(camera->RegisterToExposure(next));
    }
    if (!m_aeRunning.load() && !m_aeContinuous.load()) {
        m_aeEvaluations.store(0);
        m_countdown.store(1);
        ClearRegion();
        ReportExposure(m_exposureRegister.load());
    }
}

} // namespace netlynx
