// The capture filter of a simulated source and its capture pin.
#include "SourceFilter.h"

#include "filters/Filters.h"

#include "core/ComClasses.h"
#include "dshow/SourcePattern.h"

#include <algorithm>
#include <cstring>

namespace platform::dshow {
namespace {

// Produces numbered frames at the pin's frame interval and answers for the source's formats and
// vendor properties. The pin keeps one current format, which it alone proposes and accepts, so a
// size or rate has to be chosen through SetFormat before connecting. While streaming, NextFrameDue
// gives the time of the next frame and DeliverDue skips the frames already missed, paints one,
// stamps it and sends it on. Vendor properties go through a common check into the camera controls,
// which DeliverDue reads afresh for each rendered frame. Test overrides, shared by all filters
// under a mutex, can replace the painter or switch off pacing.
constexpr REFERENCE_TIME kMinFrameInterval = kReferenceTimePerSecond / kMaxSourceFps;
// The bounds swap over: the lowest frame rate gives the longest interval.
constexpr REFERENCE_TIME kMaxFrameInterval = kReferenceTimePerSecond / kMinSourceFps;
constexpr size_t kDroppedKept = 100;

std::mutex g_overridesMutex;
SourceOverrides g_overrides;

// Returns a copy, so the mutex is not held while a painter runs.
SourceOverrides CurrentOverrides()
{
    std::lock_guard lock(g_overridesMutex);
    return g_overrides;
}

// A page list of one page in task memory.
HRESULT OnePage(const CLSID& page, CAUUID* pages)
{
    if (pages == nullptr)
        return E_POINTER;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (pages->pElems == nullptr) {
        // A zero count keeps a caller from walking the missing array.
        pages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    pages->pElems[0] = page;
    pages->cElems = 1;
    return S_OK;
}

} // namespace

void SetSourceOverridesForTesting(SourceOverrides overrides)
{
    std::lock_guard lock(g_overridesMutex);
    g_overrides = std::move(overrides);
}

// Needs at least one size and a nonzero rate, since it takes the first size and divides by fps.
// The SourceFilter constructor sees to both before it creates the pin.
CapturePin::CapturePin(SourceFilter& filter, const SourceModel& model)
    : OutputPin(filter, L"Capture", &PIN_CATEGORY_CAPTURE), m_sizes(model.sizes),
      m_defaultInterval(kReferenceTimePerSecond / model.fps),
      m_format(MakeRgbVideoType(MEDIASUBTYPE_RGB24, model.sizes.front().cx, model.sizes.front().cy,
                                m_defaultInterval))
{}

HRESULT CapturePin::QueryPinInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IAMStreamConfig)
        *ppv = static_cast<IAMStreamConfig*>(this);
    else if (riid == IID_IAMDroppedFrames)
        *ppv = static_cast<IAMDroppedFrames*>(this);
    else if (riid == IID_ISpecifyPropertyPages)
        *ppv = static_cast<ISpecifyPropertyPages*>(this);
    else
        return OutputPin::QueryPinInterface(riid, ppv);
    // Counts the reference for the three interfaces handled above; the base call has already
    // returned by then and answers for its own.
    AddRef();
    return S_OK;
}

// Compares with the current format only. Another size from the capabilities is refused until
// SetFormat makes it current.
HRESULT CapturePin::CheckMediaType(const AM_MEDIA_TYPE& mt)
{
    return SameMediaType(mt, m_format) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

bool CapturePin::GetMediaType(int position, MediaType* mt)
{
    if (position != 0)
        return false;
    *mt = m_format;
    return true;
}

REFERENCE_TIME CapturePin::FrameInterval() const
{
    return m_format.VideoInfo()->AvgTimePerFrame;
}

// Capabilities carry the source's default interval, not the one last set through SetFormat.
MediaType CapturePin::CapabilityType(size_t index) const
{
    return MakeRgbVideoType(MEDIASUBTYPE_RGB24, m_sizes[index].cx, m_sizes[index].cy,
                            m_defaultInterval);
}

// Takes size and interval from the caller and rebuilds everything else. The format can change only
// while unconnected and stopped, because DeliverDue reads it without a lock. Any refusal leaves
// the old format in place.
HRESULT CapturePin::SetFormat(AM_MEDIA_TYPE* pmt)
{
    if (pmt == nullptr)
        return E_POINTER;
    if (IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    if (const HRESULT hr = CheckStopped(); FAILED(hr))
        return hr;
    // GUID_NULL as major type or subtype counts as unspecified and passes. The format block must
    // be large enough before the copy below reads it.
    if ((pmt->majortype != MEDIATYPE_Video && pmt->majortype != GUID_NULL) ||
        (pmt->subtype != MEDIASUBTYPE_RGB24 && pmt->subtype != GUID_NULL) ||
        pmt->formattype != FORMAT_VideoInfo || pmt->pbFormat == nullptr ||
        pmt->cbFormat < sizeof(VIDEOINFOHEADER))
        return VFW_E_INVALIDMEDIATYPE;
    VIDEOINFOHEADER info;
    std::memcpy(&info, pmt->pbFormat, sizeof info);
    // Width and height must both equal an offered size, sign included, so a negative height does
    // not match a positive one.
    const bool offered = std::any_of(m_sizes.begin(), m_sizes.end(), [&](const SIZE& size) {
        return size.cx == info.bmiHeader.biWidth && size.cy == info.bmiHeader.biHeight;
    });
    // An interval of zero means no preference and keeps the current rate.
    REFERENCE_TIME interval = info.AvgTimePerFrame == 0 ? FrameInterval() : info.AvgTimePerFrame;
    if (!offered || info.bmiHeader.biBitCount != 24 || info.bmiHeader.biCompression != BI_RGB ||
        interval < kMinFrameInterval || interval > kMaxFrameInterval)
        return VFW_E_INVALIDMEDIATYPE;
    // The image and sample sizes follow from the frame, whatever the caller left in them.
    m_format = MakeRgbVideoType(MEDIASUBTYPE_RGB24, info.bmiHeader.biWidth, info.bmiHeader.biHeight,
                                interval);
    return S_OK;
}

HRESULT CapturePin::GetFormat(AM_MEDIA_TYPE** ppmt)
{
    if (ppmt == nullptr)
        return E_POINTER;
    *ppmt = m_format.ToTaskMemory();
    return *ppmt != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CapturePin::GetNumberOfCapabilities(int* piCount, int* piSize)
{
    if (piCount == nullptr || piSize == nullptr)
        return E_POINTER;
    *piCount = static_cast<int>(m_sizes.size());
    *piSize = sizeof(VIDEO_STREAM_CONFIG_CAPS);
    return S_OK;
}

// An index past the end gives S_FALSE with a null type, which ends an enumeration without an
// error; a negative one is an error. The caller owns the returned type, and its buffer must have
// the size reported by GetNumberOfCapabilities.
HRESULT CapturePin::GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC)
{
    if (ppmt == nullptr || pSCC == nullptr)
        return E_POINTER;
    *ppmt = nullptr;
    if (iIndex < 0)
        return E_INVALIDARG;
    if (static_cast<size_t>(iIndex) >= m_sizes.size())
        return S_FALSE;
    const SIZE size = m_sizes[static_cast<size_t>(iIndex)];
    VIDEO_STREAM_CONFIG_CAPS caps{};
    caps.guid = FORMAT_VideoInfo;
    // Minimum and maximum are the same size throughout, since a capability stands for one fixed
    // frame size without cropping or scaling.
    caps.InputSize = caps.MinCroppingSize = caps.MaxCroppingSize = size;
    caps.MinOutputSize = caps.MaxOutputSize = size;
    caps.CropGranularityX = caps.CropGranularityY = 1;
    caps.OutputGranularityX = caps.OutputGranularityY = 1;
    caps.MinFrameInterval = kMinFrameInterval;
    caps.MaxFrameInterval = kMaxFrameInterval;
    const LONG bits = size.cx * size.cy * 24;
    caps.MinBitsPerSecond = bits * kMinSourceFps;
    // The product is formed in 64 bits and capped at the largest value a LONG holds.
    caps.MaxBitsPerSecond = static_cast<LONG>(
        std::min<long long>(static_cast<long long>(bits) * kMaxSourceFps, 0x7FFFFFFF));
    std::memcpy(pSCC, &caps, sizeof caps);
    *ppmt = CapabilityType(static_cast<size_t>(iIndex)).ToTaskMemory();
    return *ppmt != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CapturePin::GetNumDropped(long* plDropped)
{
    if (plDropped == nullptr)
        return E_POINTER;
    *plDropped = m_dropped.load(std::memory_order_relaxed);
    return S_OK;
}

HRESULT CapturePin::GetNumNotDropped(long* plNotDropped)
{
    if (plNotDropped == nullptr)
        return E_POINTER;
    *plNotDropped = m_delivered.load(std::memory_order_relaxed);
    return S_OK;
}

HRESULT CapturePin::GetDroppedInfo(long lSize, long* plArray, long* plNumCopied)
{
    if (plArray == nullptr || plNumCopied == nullptr)
        return E_POINTER;
    std::lock_guard lock(m_droppedMutex);
    // A negative lSize gives a negative count: the loop copies nothing and the caller is told
    // zero.
    const long count = std::min(lSize, static_cast<long>(m_lastDropped.size()));
    for (long i = 0; i < count; ++i)
        plArray[i] = m_lastDropped[static_cast<size_t>(i)];
    *plNumCopied = count < 0 ? 0 : count;
    return S_OK;
}

HRESULT CapturePin::GetAverageFrameSize(long* plAverageSize)
{
    if (plAverageSize == nullptr)
        return E_POINTER;
    *plAverageSize = static_cast<long>(m_format.lSampleSize);
    return S_OK;
}

HRESULT CapturePin::GetPages(CAUUID* pPages)
{
    return OnePage(CLSID_StreamFormatPropertyPage, pPages);
}

// The total grows by the full count, while the list takes no more than the latest kDroppedKept
// numbers of the gap.
void CapturePin::CountDropped(uint32_t firstFrame, uint32_t count)
{
    m_dropped.fetch_add(static_cast<long>(count), std::memory_order_relaxed);
    std::lock_guard lock(m_droppedMutex);
    for (uint32_t i = 0; i < count && i < kDroppedKept; ++i) {
        // Counts down from the end of the gap, so a long one keeps its latest frames. A gap of 3
        // from frame 10 adds 12, 11, 10; a gap of 250 from frame 0 adds 249 down to 150.
        m_lastDropped.push_back(static_cast<long>(firstFrame + count - 1 - i));
        if (m_lastDropped.size() > kDroppedKept)
            m_lastDropped.pop_front();
    }
}

SourceFilter::SourceFilter(const SourceModel& model)
    : BaseFilter(CLSID_SimulatedVideoSource), m_model(model)
{
    // The model copy is completed before the pin is built, because the pin's constructor relies on
    // it. An empty size list becomes 640 by 480, and the rate is brought into the allowed range.
    if (m_model.sizes.empty())
        m_model.sizes.push_back(SIZE{640, 480});
    m_model.fps = std::clamp(m_model.fps, kMinSourceFps, kMaxSourceFps);
    // The filter owns the pin through AddPin; m_pin is a plain pointer for quick access.
    m_pin = static_cast<CapturePin*>(AddPin(std::make_unique<CapturePin>(*this, m_model)));
}

HRESULT SourceFilter::QueryFilterInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IKsPropertySet)
        return Give(static_cast<IKsPropertySet*>(this), ppv);
    if (riid == IID_ISpecifyPropertyPages)
        return Give(static_cast<ISpecifyPropertyPages*>(this), ppv);
    if (riid == IID_IStreamSource)
        return Give(static_cast<IStreamSource*>(this), ppv);
    if (riid == IID_IVendorSetInfo)
        return Give(static_cast<IVendorSetInfo*>(this), ppv);
    return E_NOINTERFACE;
}

HRESULT SourceFilter::OnPause()
{
    // Numbering restarts only when leaving the stopped state. Pausing a running filter keeps the
    // frame number, so the stamps continue where they were.
    if (State() == State_Stopped)
        m_nextFrame = 0;
    return S_OK;
}

// Shared by Set and Get; the set is checked first, then the id, then the buffer. A buffer larger
// than the value is accepted, a smaller one is not, which is what makes the fixed-size copies in
// both callers fit.
HRESULT SourceFilter::CheckProperty(REFGUID set, DWORD id, LPVOID data, DWORD bytes) const
{
    if (!m_model.answersVendorSet || set != m_model.vendorSet)
        return E_PROP_SET_UNSUPPORTED;
    if (!CameraControls::IsKnown(id))
        return E_PROP_ID_UNSUPPORTED;
    if (data == nullptr)
        return E_POINTER;
    return bytes < CameraControls::ValueBytes(id) ? E_INVALIDARG : S_OK;
}

HRESULT SourceFilter::Set(REFGUID guidPropSet, DWORD dwPropID, LPVOID /*pInstanceData*/,
                          DWORD /*cbInstanceData*/, LPVOID pPropData, DWORD cbPropData)
{
    if (const HRESULT hr = CheckProperty(guidPropSet, dwPropID, pPropData, cbPropData); FAILED(hr))
        return hr;
    if (dwPropID == kPropSerialNumber) {
        m_controls.SetSerialNumber(static_cast<const BYTE*>(pPropData));
        return S_OK;
    }
    // Copied bytewise, as the caller's buffer need not be aligned for a LONG.
    LONG value = 0;
    std::memcpy(&value, pPropData, sizeof value);
    m_controls.SetValue(dwPropID, value);
    return S_OK;
}

HRESULT SourceFilter::Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID /*pInstanceData*/,
                          DWORD /*cbInstanceData*/, LPVOID pPropData, DWORD cbPropData,
                          DWORD* pcbReturned)
{
    if (const HRESULT hr = CheckProperty(guidPropSet, dwPropID, pPropData, cbPropData); FAILED(hr))
        return hr;
    // An id can be known yet not readable: Set takes it, Get refuses it, and QuerySupported
    // reports only the set flag.
    if (!CameraControls::IsReadable(dwPropID))
        return E_PROP_ID_UNSUPPORTED;
    if (dwPropID == kPropSerialNumber) {
        BYTE serial[kSerialNumberBytes];
        m_controls.SerialNumber(serial);
        std::memcpy(pPropData, serial, sizeof serial);
    } else {
        const LONG value = m_controls.Value(dwPropID);
        std::memcpy(pPropData, &value, sizeof value);
    }
    if (pcbReturned != nullptr)
        *pcbReturned = CameraControls::ValueBytes(dwPropID);
    return S_OK;
}

HRESULT SourceFilter::QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport)
{
    if (!m_model.answersVendorSet || guidPropSet != m_model.vendorSet)
        return E_PROP_SET_UNSUPPORTED;
    if (!CameraControls::IsKnown(dwPropID))
        return E_PROP_ID_UNSUPPORTED;
    if (pTypeSupport != nullptr)
        *pTypeSupport = KSPROPERTY_SUPPORT_SET |
                        (CameraControls::IsReadable(dwPropID) ? KSPROPERTY_SUPPORT_GET : 0u);
    return S_OK;
}

HRESULT SourceFilter::GetPages(CAUUID* pPages)
{
    return OnePage(CLSID_CameraControlPropertyPage, pPages);
}

bool SourceFilter::VendorSet(GUID* set)
{
    if (!m_model.answersVendorSet)
        return false;
    *set = m_model.vendorSet;
    return true;
}

// An unconnected pin is never unpaced, matching NextFrameDue, which then has no frame due.
bool SourceFilter::Unpaced()
{
    return m_pin->IsConnected() && CurrentOverrides().unpaced;
}

REFERENCE_TIME SourceFilter::NextFrameDue()
{
    if (!m_pin->IsConnected())
        return kNoFrameDue;
    // Widened to 64 bits before multiplying; at an interval of 333333, frame 13000 is already past
    // the 32-bit range.
    return static_cast<REFERENCE_TIME>(m_nextFrame) * m_pin->FrameInterval();
}

void SourceFilter::DeliverDue(REFERENCE_TIME streamTime)
{
    const REFERENCE_TIME interval = m_pin->FrameInterval();
    // Read once, so pacing and painting of one frame follow the same settings even if a test
    // changes them meanwhile.
    const SourceOverrides overrides = CurrentOverrides();
    if (!overrides.unpaced && streamTime >= 0) {
        const auto frameNow = static_cast<uint32_t>(streamTime / interval);
        // Catches up after a delay. At an interval of 333333, a stream time of 2000000 belongs to
        // frame 6; if frame 3 was next, frames 3, 4 and 5 count as dropped. A frame that is on
        // time or early passes unchanged, and a negative stream time skips nothing.
        if (frameNow > m_nextFrame) {
            m_pin->CountDropped(m_nextFrame, frameNow - m_nextFrame);
            m_nextFrame = frameNow;
        }
    }
    const VIDEOINFOHEADER& info = *m_pin->Format().VideoInfo();
    const int width = info.bmiHeader.biWidth;
    const int height = info.bmiHeader.biHeight;
    ComPtr<IMediaSample> sample = m_pin->GetDeliveryBuffer(info.bmiHeader.biSizeImage);
    if (!sample) {
        // Without a buffer this frame is lost, but its number is still used up, so later frames
        // keep their places in time.
        m_pin->CountDropped(m_nextFrame++, 1);
        return;
    }
    BYTE* frame = nullptr;
    sample->GetPointer(&frame);
    if (overrides.painter)
        overrides.painter(m_nextFrame, width, height, frame, PatternStride(width));
    else
        RenderFrame(m_nextFrame, width, height, m_controls.ForFrame(), frame);
    sample->SetActualDataLength(static_cast<long>(info.bmiHeader.biSizeImage));
    // Stamps come from the frame number, not from the clock, so lateness within a frame does not
    // shift them. Each end equals the next frame's start.
    REFERENCE_TIME start = static_cast<REFERENCE_TIME>(m_nextFrame) * interval;
    REFERENCE_TIME end = start + interval;
    sample->SetTime(&start, &end);
    sample->SetSyncPoint(TRUE);
    ++m_nextFrame;
    m_pin->Deliver(sample.Get());
    m_pin->CountDelivered();
}

HRESULT CreateSourceFilter(const SourceModel& model, REFIID riid, void** ppv)
{
    return platform::core::CreateObject<SourceFilter>(riid, ppv, model);
}

} // namespace platform::dshow
