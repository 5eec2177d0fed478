// CCaptureGraph: the DirectShow graph of the DirectShow camera with its filters: it finds the
// video input devices and the video compressors by their friendly names, binds the chosen
// device, holds the Smart Tee, Video Renderer, Null Renderer, AVI Mux, File Writer, Sample
// Grabber (with the embedded snapshot grabber as callback) and optional compressor, places the
// video window, runs and stops the graph and tears it down. The camera connects the filters
// for preview or recording (CDShowCameraDevice::BuildGraph).
//
// Interface pointers are held raw, one reference each, and released by TearDown (and the
// destructor); the graph holds references on the filters added to it.
// Thread context: bound to the user-interface thread; the snapshot grabber's callback runs on
// the graph's streaming thread.
#pragma once

#include "CSnapshotGrabber.h"

#include "mfc/CString.h"
#include "win32/dshow.h"

inline constexpr int kMaxVideoDevices = 10;
inline constexpr int kDeviceNameChars = 120;

class CCaptureGraph {
public:
    CCaptureGraph();
    virtual ~CCaptureGraph();
    CCaptureGraph(const CCaptureGraph&) = delete;
    CCaptureGraph& operator=(const CCaptureGraph&) = delete;

    // The Smart Tee, renderers, AVI Mux and File Writer, the graph and its builder, the filters
    // added as "Smart Tee DX", "Video Render DX", "Avi Mux DX", "Filter Writer DX" and
    // "NullRender DX"; false when any creation but the Null Renderer's fails.
    bool CreateFilters();
    HRESULT CreateGraphBuilder();
    HRESULT QueryGraphInterfaces();
    // Up to ten video input devices: their names (at most 119 characters kept) and monikers.
    HRESULT EnumerateVideoDevices(IMoniker* (&monikers)[kMaxVideoDevices]);
    // The device of the slot becomes the capture filter, added under its name; S_FALSE for an
    // empty slot.
    HRESULT BindDevice(IMoniker* (&monikers)[kMaxVideoDevices], int nIndex);
    // The first compressor whose name contains strName (case-sensitive) becomes the compressor
    // filter, added under strName; none found leaves it empty.
    HRESULT FindCompressor(const CString& strName);
    // The Sample Grabber ("Sample Grabber DX") for RGB24 video, the snapshot grabber its
    // SampleCB callback, buffering and one-shot off.
    HRESULT AddSampleGrabber();

    static HRESULT FindUnconnectedPin(IBaseFilter* pFilter, PIN_DIRECTION direction, IPin** ppPin);
    static HRESULT ConnectPinToFilter(IGraphBuilder* pGraph, IPin* pOut, IBaseFilter* pFilter);
    static HRESULT ConnectFilters(IGraphBuilder* pGraph, IBaseFilter* pSource,
                                  IBaseFilter* pTarget);
    static HRESULT FindPinInterface(IBaseFilter* pFilter, REFIID riid, void** ppv);

    // The video window in owner at the rectangle; stops at the first failing step.
    HRESULT SetVideoWindow(HWND hOwner, long left, long top, long right, long bottom);
    bool IsRunning();
    bool IsStopped();
    bool Run();
    bool Stop();
    void ShowFilterProperties(IBaseFilter* pFilter, HWND hOwner);
    void ShowPinProperties(IPin* pPin, HWND hOwner);
    // Every filter fed by pFilter's connected outputs, depth first: disconnected and removed
    // from the graph (RemoveDownstream) or only disconnected (DisconnectDownstream).
    void RemoveDownstream(IBaseFilter* pFilter);
    void DisconnectDownstream(IBaseFilter* pFilter);
    // Releases the file sink and the mux, takes the video window from its owner, removes
    // everything downstream of the capture filter and the capture filter, detaches the
    // snapshot grabber and releases every remaining interface and filter.
    void TearDown();

    IBaseFilter* GetCaptureFilter() const { return m_captureFilter; }
    IBaseFilter* GetSampleGrabberFilter() const { return m_sampleGrabberFilter; }
    IGraphBuilder* GetGraphBuilder() const { return m_graph; }
    IBaseFilter* GetSmartTee() const { return m_smartTee; }
    IBaseFilter* GetVideoRenderer() const { return m_videoRenderer; }
    ICaptureGraphBuilder2* GetCaptureGraphBuilder() const { return m_builder; }
    IBaseFilter* GetCompressorFilter() const { return m_compressorFilter; }
    IBaseFilter* GetAviMux() const { return m_aviMux; }
    IBaseFilter* GetFileWriter() const { return m_fileWriter; }
    IVideoWindow* GetVideoWindow() const { return m_videoWindow; }
    IBaseFilter* GetNullRenderer() const { return m_nullRenderer; }
    IFileSinkFilter* GetFileSink() const { return m_fileSink; }
    IMediaControl* GetMediaControl() const { return m_mediaControl; }

    int GetDeviceCount() const { return m_deviceCount; }
    const WCHAR* GetDeviceName(int nIndex) const;
    CSnapshotGrabber& GetSnapshotGrabber() { return m_snapshotGrabber; }
    // The capture pin's dropped-frame counts, found when the graph is built (one reference,
    // given to the graph; released with ReleaseDroppedFrames).
    IAMDroppedFrames* GetDroppedFrames() const { return m_droppedFrames; }
    void SetDroppedFrames(IAMDroppedFrames* pDropped);
    void ReleaseDroppedFrames();

private:
    HRESULT CreateFilter(const CLSID& clsid, IBaseFilter** ppFilter);
    void DownstreamOf(IBaseFilter* pFilter, bool bRemove);

    WCHAR m_deviceNames[kMaxVideoDevices][kDeviceNameChars] = {};
    IFileSinkFilter* m_fileSink = nullptr;
    int m_deviceCount = 0;
    IAMDroppedFrames* m_droppedFrames = nullptr;
    CSnapshotGrabber m_snapshotGrabber;
    IBasicVideo* m_basicVideo = nullptr;
    IBaseFilter* m_nullRenderer = nullptr;
    IGraphBuilder* m_graph = nullptr;
    ICaptureGraphBuilder2* m_builder = nullptr;
    IBaseFilter* m_captureFilter = nullptr;
    IBaseFilter* m_smartTee = nullptr;
    IBaseFilter* m_sampleGrabberFilter = nullptr;
    ISampleGrabber* m_sampleGrabber = nullptr;
    IBaseFilter* m_videoRenderer = nullptr;
    IBaseFilter* m_aviMux = nullptr;
    IBaseFilter* m_fileWriter = nullptr;
    IBaseFilter* m_compressorFilter = nullptr;
    IMediaEvent* m_mediaEvent = nullptr;
    IVideoWindow* m_videoWindow = nullptr;
    IMediaControl* m_mediaControl = nullptr;
};

// Releases and clears an interface pointer.
template <typename Interface>
void SafeRelease(Interface*& pInterface)
{
    if (pInterface != nullptr)
        pInterface->Release();
    pInterface = nullptr;
}
