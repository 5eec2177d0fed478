// CCaptureGraph: pins and connections, the video window, running and stopping, property pages,
// and taking the graph apart.
#include "CCaptureGraph.h"

#include "win32/window.h"

namespace {

// Walks filters through their pins to connect them, to find an interface, or to take apart the
// chain behind a filter. ConnectFilters picks a free output pin and passes it to
// ConnectPinToFilter, which picks the free input; both searches go through FindUnconnectedPin.
// DownstreamOf recurses along connected output pins, and TearDown relies on it before it releases
// the interfaces held by the object. Pins, enumerators and filters obtained on the way carry a
// reference, which is released here or passed on to the caller.
bool PinIsFree(IPin* pPin, PIN_DIRECTION direction)
{
    PIN_DIRECTION given = PINDIR_INPUT;
    IPin* pPeer = nullptr;
    if (FAILED(pPin->QueryDirection(&given)) || given != direction)
        return false;
    if (SUCCEEDED(pPin->ConnectedTo(&pPeer))) {
        pPeer->Release();
        return false;
    }
    return true;
}

// The filter a pin belongs to (one reference); null on failure.
IBaseFilter* OwnerOf(IPin* pPin)
{
    PIN_INFO info{};
    return SUCCEEDED(pPin->QueryPinInfo(&info)) ? info.pFilter : nullptr;
}

} // namespace

// The first free pin in enumeration order wins, and its reference passes to the caller, who must
// release it. With no free pin the result is E_FAIL and *ppPin stays null.
HRESULT CCaptureGraph::FindUnconnectedPin(IBaseFilter* pFilter, PIN_DIRECTION direction,
                                          IPin** ppPin)
{
    if (pFilter == nullptr || ppPin == nullptr)
        return E_POINTER;
    *ppPin = nullptr;
    IEnumPins* pPins = nullptr;
    if (FAILED(pFilter->EnumPins(&pPins)))
        return E_FAIL;
    IPin* pPin = nullptr;
    // *ppPin is tested before Next, so no further pin is fetched, and no reference leaked, once
    // one is found.
    while (*ppPin == nullptr && pPins->Next(1, &pPin, nullptr) == S_OK) {
        if (PinIsFree(pPin, direction))
            *ppPin = pPin;
        else
            pPin->Release();
    }
    pPins->Release();
    return *ppPin != nullptr ? S_OK : E_FAIL;
}

HRESULT CCaptureGraph::ConnectPinToFilter(IGraphBuilder* pGraph, IPin* pOut, IBaseFilter* pFilter)
{
    if (pGraph == nullptr || pOut == nullptr)
        return E_POINTER;
    IPin* pIn = nullptr;
    // A null pFilter is not checked above because this call answers it with E_POINTER.
    HRESULT hr = FindUnconnectedPin(pFilter, PINDIR_INPUT, &pIn);
    if (FAILED(hr))
        return hr;
    // Connect may insert intermediate filters when the two pins do not agree on a type directly,
    // so success does not mean that they are neighbours.
    hr = pGraph->Connect(pOut, pIn);
    pIn->Release();
    return hr;
}

HRESULT CCaptureGraph::ConnectFilters(IGraphBuilder* pGraph, IBaseFilter* pSource,
                                      IBaseFilter* pTarget)
{
    if (pGraph == nullptr || pSource == nullptr || pTarget == nullptr)
        return E_POINTER;
    IPin* pOut = nullptr;
    HRESULT hr = FindUnconnectedPin(pSource, PINDIR_OUTPUT, &pOut);
    if (FAILED(hr))
        return hr;
    hr = ConnectPinToFilter(pGraph, pOut, pTarget);
    pOut->Release();
    return hr;
}

HRESULT CCaptureGraph::FindPinInterface(IBaseFilter* pFilter, REFIID riid, void** ppv)
{
    if (pFilter == nullptr || ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    IEnumPins* pPins = nullptr;
    if (FAILED(pFilter->EnumPins(&pPins)))
        return E_FAIL;
    IPin* pPin = nullptr;
    HRESULT hr = E_NOINTERFACE;
    // hr starts as a failure to let the loop begin, and the first pin that answers ends it. The
    // interface found has its own reference, so the pin can be released at once.
    while (FAILED(hr) && pPins->Next(1, &pPin, nullptr) == S_OK) {
        hr = pPin->QueryInterface(riid, ppv);
        pPin->Release();
    }
    pPins->Release();
    return hr;
}

// Needs the video window interface. Each step runs only if the one before succeeded, and the first
// failure is returned, leaving the earlier steps in effect.
HRESULT CCaptureGraph::SetVideoWindow(HWND hOwner, long left, long top, long right, long bottom)
{
    if (m_videoWindow == nullptr)
        return E_UNEXPECTED;
    HRESULT hr = m_videoWindow->put_Owner(reinterpret_cast<OAHWND>(hOwner));
    if (SUCCEEDED(hr))
        hr = m_videoWindow->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS);
    // The edges become a width and a height: left 10 and right 650 give 640.
    if (SUCCEEDED(hr))
        hr = m_videoWindow->SetWindowPosition(left, top, right - left, bottom - top);
    // This replaces the whole style set above instead of adding to it.
    if (SUCCEEDED(hr))
        hr = m_videoWindow->put_WindowStyle(WS_CHILD | WS_CLIPCHILDREN);
    // Mouse and keyboard messages of the video window are passed on to the owner.
    if (SUCCEEDED(hr))
        hr = m_videoWindow->put_MessageDrain(reinterpret_cast<OAHWND>(hOwner));
    if (SUCCEEDED(hr))
        hr = m_videoWindow->put_Visible(OATRUE);
    return hr;
}

bool CCaptureGraph::IsRunning()
{
    // Preset to the opposite of the state asked for. GetState waits at most 10 milliseconds for a
    // pending change; a paused graph, or one without media control, is neither running nor
    // stopped.
    OAFilterState state = State_Stopped;
    return m_mediaControl != nullptr && SUCCEEDED(m_mediaControl->GetState(10, &state)) &&
           state == State_Running;
}

bool CCaptureGraph::IsStopped()
{
    OAFilterState state = State_Running;
    return m_mediaControl != nullptr && SUCCEEDED(m_mediaControl->GetState(10, &state)) &&
           state == State_Stopped;
}

bool CCaptureGraph::Run()
{
    // SUCCEEDED also accepts S_FALSE, which Run returns while filters are still changing state, so
    // true does not prove that frames already flow.
    return IsRunning() || (m_mediaControl != nullptr && SUCCEEDED(m_mediaControl->Run()));
}

bool CCaptureGraph::Stop()
{
    return IsStopped() || (m_mediaControl != nullptr && SUCCEEDED(m_mediaControl->Stop()));
}

void CCaptureGraph::ShowFilterProperties(IBaseFilter* pFilter, HWND hOwner)
{
    ISpecifyPropertyPages* pPages = nullptr;
    if (pFilter == nullptr || FAILED(pFilter->QueryInterface(IID_PPV_ARGS(&pPages))))
        return;
    CAUUID pages{};
    if (SUCCEEDED(pPages->GetPages(&pages))) {
        IUnknown* objects[] = {pFilter};
        OleCreatePropertyFrame(hOwner, 0, 0, L"", 1, objects, pages.cElems, pages.pElems, 0, 0,
                               nullptr);
        // GetPages allocated the array for the caller. The property frame is modal, so the array
        // is no longer in use here.
        CoTaskMemFree(pages.pElems);
    }
    pPages->Release();
}

void CCaptureGraph::ShowPinProperties(IPin* pPin, HWND hOwner)
{
    ISpecifyPropertyPages* pPages = nullptr;
    if (pPin == nullptr || FAILED(pPin->QueryInterface(IID_PPV_ARGS(&pPages))))
        return;
    PIN_INFO info{};
    // Only the pin's name is wanted, as the caption, but QueryPinInfo also adds a reference to the
    // filter, which would leak if kept.
    if (SUCCEEDED(pPin->QueryPinInfo(&info)))
        SafeRelease(info.pFilter);
    CAUUID pages{};
    if (SUCCEEDED(pPages->GetPages(&pages))) {
        IUnknown* objects[] = {pPin};
        OleCreatePropertyFrame(hOwner, 0, 0, info.achName, 1, objects, pages.cElems, pages.pElems,
                               0, 0, nullptr);
        CoTaskMemFree(pages.pElems);
    }
    pPages->Release();
}

// Works depth first and leaves pFilter itself in the graph. For A -> B -> C, a call on A first
// separates B from C and, with bRemove, removes C; then it does the same for A and B. A null
// filter ends the recursion.
void CCaptureGraph::DownstreamOf(IBaseFilter* pFilter, bool bRemove)
{
    if (pFilter == nullptr || m_graph == nullptr)
        return;
    IEnumPins* pPins = nullptr;
    if (FAILED(pFilter->EnumPins(&pPins)))
        return;
    IPin* pPin = nullptr;
    while (pPins->Next(1, &pPin, nullptr) == S_OK) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        IPin* pPeer = nullptr;
        if (SUCCEEDED(pPin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT &&
            SUCCEEDED(pPin->ConnectedTo(&pPeer))) {
            IBaseFilter* pNext = OwnerOf(pPeer);
            DownstreamOf(pNext, bRemove);
            // Disconnect breaks one side only, so both pins of the connection need a call.
            m_graph->Disconnect(pPeer);
            m_graph->Disconnect(pPin);
            if (bRemove && pNext != nullptr)
                m_graph->RemoveFilter(pNext);
            SafeRelease(pNext);
            pPeer->Release();
        }
        pPin->Release();
    }
    pPins->Release();
}

void CCaptureGraph::RemoveDownstream(IBaseFilter* pFilter)
{
    DownstreamOf(pFilter, true);
}

void CCaptureGraph::DisconnectDownstream(IBaseFilter* pFilter)
{
    DownstreamOf(pFilter, false);
}

void CCaptureGraph::TearDown()
{
    SafeRelease(m_fileSink);
    SafeRelease(m_aviMux);
    // The window is hidden and detached from its owner while the interface is still held, so that
    // it does not stay a child of the view's window.
    if (m_videoWindow != nullptr) {
        m_videoWindow->put_Visible(OAFALSE);
        m_videoWindow->put_Owner(0);
    }
    if (m_captureFilter != nullptr && m_graph != nullptr) {
        // Removes what lies behind the capture filter but not the filter itself, hence the next
        // call. Both need the graph and the capture filter, so they come before the releases.
        RemoveDownstream(m_captureFilter);
        m_graph->RemoveFilter(m_captureFilter);
    }
    // The grabber filter may outlive this object in a graph that is still referenced (the
    // running object table's registration): it must not keep calling into it.
    if (m_sampleGrabber != nullptr)
        m_sampleGrabber->SetCallback(nullptr, 0);
    SafeRelease(m_droppedFrames);
    SafeRelease(m_basicVideo);
    SafeRelease(m_nullRenderer);
    SafeRelease(m_captureFilter);
    SafeRelease(m_smartTee);
    SafeRelease(m_sampleGrabber);
    SafeRelease(m_sampleGrabberFilter);
    SafeRelease(m_videoRenderer);
    SafeRelease(m_fileWriter);
    SafeRelease(m_compressorFilter);
    SafeRelease(m_mediaEvent);
    SafeRelease(m_videoWindow);
    SafeRelease(m_mediaControl);
    SafeRelease(m_builder);
    // The graph is released last, after the interfaces obtained from it or its filters.
    SafeRelease(m_graph);
}
