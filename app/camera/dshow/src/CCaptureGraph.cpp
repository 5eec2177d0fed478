// CCaptureGraph: creating the graph and its filters, the devices and compressors by friendly
// name, and the Sample Grabber.
#include "CCaptureGraph.h"

#include <cwchar>

namespace {

// The friendly name in the moniker's property bag, at most nChars - 1 characters kept.
bool ReadFriendlyName(IMoniker* pMoniker, WCHAR* pszName, size_t nChars)
{
    // The name is emptied first, so a caller that ignores the result still reads a terminated
    // string.
    pszName[0] = L'\0';
    IPropertyBag* pBag = nullptr;
    if (FAILED(pMoniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&pBag))))
        return false;
    VARIANT name;
    VariantInit(&name);
    // The type set before Read tells the property bag to deliver the value as a BSTR, which makes
    // name.bstrVal valid after success.
    name.vt = VT_BSTR;
    const bool bRead = SUCCEEDED(pBag->Read(L"FriendlyName", &name, nullptr));
    if (bRead) {
        // wcsncpy writes no terminator when the source fills the count, so the last element is set
        // by hand. With nChars = 120, a name of 150 characters keeps its first 119 and index 119
        // holds the zero.
        std::wcsncpy(pszName, name.bstrVal, nChars - 1);
        pszName[nChars - 1] = L'\0';
    }
    VariantClear(&name);
    pBag->Release();
    return bRead;
}

// The monikers of a device category; null (S_FALSE) when it has none.
HRESULT CategoryEnumerator(const CLSID& category, IEnumMoniker** ppList)
{
    *ppList = nullptr;
    // CreateClassEnumerator answers an empty category with S_FALSE and a null list. S_FALSE passes
    // SUCCEEDED, so callers must compare with S_OK before they use the list.
    ICreateDevEnum* pDevices = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&pDevices));
    if (FAILED(hr))
        return hr;
    hr = pDevices->CreateClassEnumerator(category, ppList, 0);
    pDevices->Release();
    return hr;
}

} // namespace

CCaptureGraph::CCaptureGraph() = default;

CCaptureGraph::~CCaptureGraph()
{
    // A graph that was torn down explicitly, as in CDShowCameraDevice::EnumerateDevices, comes
    // through TearDown a second time here, so TearDown has to cope with members already cleared.
    TearDown();
}

HRESULT CCaptureGraph::CreateFilter(const CLSID& clsid, IBaseFilter** ppFilter)
{
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(ppFilter));
}

bool CCaptureGraph::CreateFilters()
{
    // The result is kept in a variable so that the Null Renderer can be tried in between without
    // its outcome counting. A failure leaves the filters created so far in their members, for
    // TearDown to release.
    const bool bCreated = SUCCEEDED(CreateFilter(CLSID_SmartTee, &m_smartTee)) &&
                          SUCCEEDED(CreateFilter(CLSID_VideoRenderer, &m_videoRenderer));
    // The Null Renderer is optional: the preview graph renders its second branch with it.
    CreateFilter(CLSID_NullRenderer, &m_nullRenderer);
    // CreateGraphBuilder comes last in this chain, so m_graph exists once the test is passed and
    // the AddFilter calls below can use it.
    if (!bCreated || FAILED(CreateFilter(CLSID_AviDest, &m_aviMux)) ||
        FAILED(CreateFilter(CLSID_FileWriter, &m_fileWriter)) || FAILED(CreateGraphBuilder()))
        return false;
    m_graph->AddFilter(m_smartTee, L"Smart Tee DX");
    m_graph->AddFilter(m_videoRenderer, L"Video Render DX");
    m_graph->AddFilter(m_aviMux, L"Avi Mux DX");
    m_graph->AddFilter(m_fileWriter, L"Filter Writer DX");
    if (m_nullRenderer != nullptr)
        m_graph->AddFilter(m_nullRenderer, L"NullRender DX");
    return true;
}

HRESULT CCaptureGraph::CreateGraphBuilder()
{
    // The builder and the graph are separate objects; SetFiltergraph ties them together, so that
    // the builder works on m_graph and not on a graph of its own.
    HRESULT hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&m_builder));
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&m_graph));
    if (SUCCEEDED(hr))
        hr = m_builder->SetFiltergraph(m_graph);
    return hr;
}

HRESULT CCaptureGraph::QueryGraphInterfaces()
{
    if (m_graph == nullptr)
        return E_UNEXPECTED;
    // Each query adds a reference that the member owns. The chain stops at the first failure, and
    // the members after it are not filled.
    HRESULT hr = m_graph->QueryInterface(IID_PPV_ARGS(&m_mediaControl));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_PPV_ARGS(&m_videoWindow));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_PPV_ARGS(&m_mediaEvent));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_PPV_ARGS(&m_basicVideo));
    // The file sink is an interface of the File Writer filter, not of the graph, so it is asked
    // for only when that filter was created.
    if (SUCCEEDED(hr) && m_fileWriter != nullptr)
        hr = m_fileWriter->QueryInterface(IID_PPV_ARGS(&m_fileSink));
    return hr;
}

HRESULT CCaptureGraph::EnumerateVideoDevices(IMoniker* (&monikers)[kMaxVideoDevices])
{
    // The count goes back to zero before anything can fail, so after an error GetDeviceCount
    // reports no devices and GetDeviceName gives an empty string.
    m_deviceCount = 0;
    IEnumMoniker* pList = nullptr;
    const HRESULT hr = CategoryEnumerator(CLSID_VideoInputDeviceCategory, &pList);
    if (hr != S_OK)
        return hr;
    IMoniker* pMoniker = nullptr;
    // The count is tested before Next is called. With ten devices stored the loop ends without
    // fetching an eleventh moniker, which nobody would release.
    while (m_deviceCount < kMaxVideoDevices && pList->Next(1, &pMoniker, nullptr) == S_OK) {
        // The result is ignored on purpose of the slots: a device without a readable name still
        // takes one, with an empty name, so names and monikers share the same index.
        ReadFriendlyName(pMoniker, m_deviceNames[m_deviceCount], kDeviceNameChars);
        // A moniker from an earlier enumeration is released here, so the caller's array must hold
        // null or owned pointers on entry.
        SafeRelease(monikers[m_deviceCount]);
        // The reference obtained from Next passes to the caller's array, and the caller has to
        // release it.
        monikers[m_deviceCount++] = pMoniker;
    }
    pList->Release();
    return S_OK;
}

const WCHAR* CCaptureGraph::GetDeviceName(int nIndex) const
{
    // The pointer refers to this object's own array: it is valid only as long as the graph object,
    // and a new enumeration overwrites the text.
    return nIndex >= 0 && nIndex < m_deviceCount ? m_deviceNames[nIndex] : L"";
}

HRESULT CCaptureGraph::BindDevice(IMoniker* (&monikers)[kMaxVideoDevices], int nIndex)
{
    // S_FALSE also passes SUCCEEDED, so a caller that must know whether a device was bound has to
    // compare with S_OK.
    if (nIndex < 0 || nIndex >= kMaxVideoDevices || monikers[nIndex] == nullptr)
        return S_FALSE;
    if (m_graph == nullptr)
        return E_UNEXPECTED;
    HRESULT hr = monikers[nIndex]->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&m_captureFilter));
    // The name comes from this object's last enumeration. Monikers enumerated through another
    // CCaptureGraph still bind, but GetDeviceName then returns an empty name for them.
    if (SUCCEEDED(hr))
        hr = m_graph->AddFilter(m_captureFilter, GetDeviceName(nIndex));
    return hr;
}

HRESULT CCaptureGraph::FindCompressor(const CString& strName)
{
    IEnumMoniker* pList = nullptr;
    HRESULT hr = CategoryEnumerator(CLSID_VideoCompressorCategory, &pList);
    if (hr != S_OK)
        return hr;
    IMoniker* pMoniker = nullptr;
    // S_FALSE stands until a name matches, so the caller can tell "no such compressor" from a
    // failed bind.
    hr = S_FALSE;
    // The filter pointer ends the search: the first match that binds is kept, while a match that
    // fails to bind lets the loop go on to the next name.
    while (m_compressorFilter == nullptr && pList->Next(1, &pMoniker, nullptr) == S_OK) {
        WCHAR name[kDeviceNameChars];
        // A part of the name is enough: "Codec" finds "Fast Codec 2" but not "fast codec 2".
        if (ReadFriendlyName(pMoniker, name, kDeviceNameChars) &&
            CString(name).Find(strName) >= 0) {
            hr = pMoniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&m_compressorFilter));
            if (SUCCEEDED(hr) && m_graph != nullptr)
                hr = m_graph->AddFilter(m_compressorFilter, strName.GetString());
        }
        pMoniker->Release();
    }
    pList->Release();
    return hr;
}

HRESULT CCaptureGraph::AddSampleGrabber()
{
    if (m_graph == nullptr)
        return E_UNEXPECTED;
    HRESULT hr = CreateFilter(CLSID_SampleGrabber, &m_sampleGrabberFilter);
    if (SUCCEEDED(hr))
        hr = m_graph->AddFilter(m_sampleGrabberFilter, L"Sample Grabber DX");
    if (SUCCEEDED(hr))
        hr = m_sampleGrabberFilter->QueryInterface(IID_PPV_ARGS(&m_sampleGrabber));
    if (FAILED(hr))
        return hr;
    // Only the major type and subtype are set; the zeroed rest leaves size and format open. The
    // type must be set before the pins are connected, because it decides which connections the
    // Sample Grabber accepts.
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_RGB24;
    hr = m_sampleGrabber->SetMediaType(&mt);
    // Method 0 selects SampleCB, which receives the media sample itself. The callback is a member
    // of this object, so the Sample Grabber must let go of it before this object dies; TearDown
    // detaches it.
    if (SUCCEEDED(hr))
        hr = m_sampleGrabber->SetCallback(&m_snapshotGrabber, 0);
    if (SUCCEEDED(hr))
        hr = m_sampleGrabber->SetBufferSamples(FALSE);
    // One-shot mode would end the stream after the first sample, and the live picture has to go
    // on.
    if (SUCCEEDED(hr))
        hr = m_sampleGrabber->SetOneShot(FALSE);
    return hr;
}

void CCaptureGraph::SetDroppedFrames(IAMDroppedFrames* pDropped)
{
    // The reference passes to this object without an AddRef, so the caller must not release the
    // pointer after the call.
    SafeRelease(m_droppedFrames);
    m_droppedFrames = pDropped;
}

void CCaptureGraph::ReleaseDroppedFrames()
{
    SafeRelease(m_droppedFrames);
}
