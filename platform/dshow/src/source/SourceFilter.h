// The capture filter of a simulated video input device: one capture pin, frames of the
// numbered pattern shaped by its camera controls, produced on the graph's streaming thread at
// the pin format's frame interval.
//
// The capture pin (PIN_CATEGORY_CAPTURE) configures its format through IAMStreamConfig (one
// capability per frame size of the source, any frame rate the source allows), counts its
// frames through IAMDroppedFrames and offers the stream format page. The filter answers the
// source's vendor property set through IKsPropertySet and offers the camera control page.
//
// Frame n of a run is stamped n * frame interval. A frame whose time passed while the
// streaming thread was busy is not produced: it counts as dropped, and the next frame takes
// the number of its time, so the pattern's number tells the frame's position.
// Thread context: configuration on the graph's thread while stopped; frames on the streaming
// thread; the counters and controls are thread-safe.
#pragma once

#include "SourceRendering.h"

#include "base/BaseFilter.h"
#include "base/Internal.h"

#include "win32/olectl.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace platform::dshow {

inline constexpr IID IID_IVendorSetInfo =
    platform::core::GuidFromText("FD1B881B-63FC-4C36-B876-FC8EDF147A68");

// The vendor set a source answers, for its camera control page.
struct IVendorSetInfo : IUnknown {
    // False when the source answers none.
    virtual bool VendorSet(GUID* set) = 0;
};

class SourceFilter;

class CapturePin final : public OutputPin,
                         public IAMStreamConfig,
                         public IAMDroppedFrames,
                         public ISpecifyPropertyPages {
public:
    CapturePin(SourceFilter& filter, const SourceModel& model);

    DSHOW_DELEGATE_UNKNOWN(OutputPin)

    HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override;
    bool GetMediaType(int position, MediaType* mt) override;

    HRESULT SetFormat(AM_MEDIA_TYPE* pmt) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** ppmt) override;
    HRESULT GetNumberOfCapabilities(int* piCount, int* piSize) override;
    HRESULT GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) override;

    HRESULT GetNumDropped(long* plDropped) override;
    HRESULT GetNumNotDropped(long* plNotDropped) override;
    HRESULT GetDroppedInfo(long lSize, long* plArray, long* plNumCopied) override;
    HRESULT GetAverageFrameSize(long* plAverageSize) override;

    HRESULT GetPages(CAUUID* pPages) override;

    const MediaType& Format() const { return m_format; }
    REFERENCE_TIME FrameInterval() const;
    void CountDelivered() { m_delivered.fetch_add(1, std::memory_order_relaxed); }
    void CountDropped(uint32_t firstFrame, uint32_t count);

protected:
    HRESULT QueryPinInterface(REFIID riid, void** ppv) override;

private:
    MediaType CapabilityType(size_t index) const;

    std::vector<SIZE> m_sizes;
    REFERENCE_TIME m_defaultInterval;
    MediaType m_format;
    std::atomic<long> m_delivered{0};
    std::atomic<long> m_dropped{0};
    std::mutex m_droppedMutex;
    std::deque<long> m_lastDropped; // numbers of the latest dropped frames
};

class SourceFilter final : public BaseFilter,
                           public IKsPropertySet,
                           public ISpecifyPropertyPages,
                           public IStreamSource,
                           public IVendorSetInfo {
public:
    explicit SourceFilter(const SourceModel& model);

    DSHOW_DELEGATE_UNKNOWN(BaseFilter)

    HRESULT Set(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData,
                LPVOID pPropData, DWORD cbPropData) override;
    HRESULT Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData,
                LPVOID pPropData, DWORD cbPropData, DWORD* pcbReturned) override;
    HRESULT QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) override;

    HRESULT GetPages(CAUUID* pPages) override;

    REFERENCE_TIME NextFrameDue() override;
    void DeliverDue(REFERENCE_TIME streamTime) override;
    bool Unpaced() override;

    bool VendorSet(GUID* set) override;

protected:
    HRESULT QueryFilterInterface(REFIID riid, void** ppv) override;
    HRESULT OnPause() override;

private:
    HRESULT CheckProperty(REFGUID set, DWORD id, LPVOID data, DWORD bytes) const;

    SourceModel m_model;
    CapturePin* m_pin;
    CameraControls m_controls;
    uint32_t m_nextFrame = 0; // streaming thread only
};

} // namespace platform::dshow

PLATFORM_COM_INTERFACE(platform::dshow::IVendorSetInfo, IUnknown,
                       platform::dshow::IID_IVendorSetInfo);
