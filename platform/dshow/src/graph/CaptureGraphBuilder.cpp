// The capture graph builder: finding the pins and interfaces of capture filters by category
// and media type, rendering a stream through an optional compressor, and the file output of a
// capture graph. It holds a reference on the graph it builds.
#include "GraphObjects.h"
#include "PinSearch.h"

#include "filters/Filters.h"

#include "core/ComClasses.h"
#include "win32/control.h"

#include <functional>
#include <set>

namespace platform::dshow {
namespace {

// Helps a client build a capture graph from filters it already has: it picks pins by category and
// major type, connects streams through the graph set by SetFiltergraph, and creates the mux and
// writer pair for a file. PinMatches is the shared test, in which a null category or type matches
// any pin. RenderStream is built from StreamStart and ConnectToFilter, and leaves the actual
// connecting to the graph. SetFiltergraph has to come before RenderStream and SetOutputFileName,
// while the searches work without a graph.
bool PinMatches(IPin* pin, const GUID* category, const GUID* type)
{
    return (category == nullptr || PinHasCategory(pin, *category)) &&
           (type == nullptr || PinHasMajorType(pin, *type));
}

class CaptureGraphBuilder final : public platform::core::ComObject<ICaptureGraphBuilder2> {
public:
    HRESULT SetFiltergraph(IGraphBuilder* pfg) override
    {
        if (pfg == nullptr)
            return E_POINTER;
        // The graph can be set once; a second call fails, even with the same graph.
        if (m_graph)
            return E_UNEXPECTED;
        m_graph = pfg;
        return S_OK;
    }
    HRESULT GetFiltergraph(IGraphBuilder** ppfg) override
    {
        if (ppfg == nullptr)
            return E_POINTER;
        *ppfg = nullptr;
        if (!m_graph)
            return E_UNEXPECTED;
        *ppfg = m_graph.Get();
        (*ppfg)->AddRef();
        return S_OK;
    }
    HRESULT SetOutputFileName(const GUID* pType, LPCOLESTR lpstrFile, IBaseFilter** ppf,
                              IFileSinkFilter** ppSink) override;
    HRESULT FindInterface(const GUID* pCategory, const GUID* pType, IBaseFilter* pf, REFIID riid,
                          void** ppint) override;
    HRESULT RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource,
                         IBaseFilter* pfCompressor, IBaseFilter* pfRenderer) override;
    HRESULT FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory,
                    const GUID* pType, BOOL fUnconnected, int num, IPin** ppPin) override;

private:
    // The output pin a stream starts at: the source itself when it is a pin, otherwise its
    // first unconnected output pin of the category and type.
    ComPtr<IPin> StreamStart(IUnknown* source, const GUID* category, const GUID* type);
    HRESULT ConnectToFilter(IPin* out, IBaseFilter* filter);
    // Searches pf and, following its connected outputs, the filters downstream of it.
    HRESULT FindDownstream(IBaseFilter* pf, REFIID riid, void** ppint,
                           std::set<IBaseFilter*>& seen);

    ComPtr<IGraphBuilder> m_graph;
};

// Counts matching pins from zero, and pins that fail a test do not use up a number. With outputs
// A, B and C, A connected, fUnconnected set and num 1, A is skipped, B lowers num to 0 and C is
// returned. A num past the last match, or a negative one, ends in E_FAIL.
HRESULT CaptureGraphBuilder::FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory,
                                     const GUID* pType, BOOL fUnconnected, int num, IPin** ppPin)
{
    if (pSource == nullptr || ppPin == nullptr)
        return E_POINTER;
    *ppPin = nullptr;
    ComPtr<IBaseFilter> filter;
    // The source must be a filter here; StreamStart deals with the case of a pin.
    if (FAILED(pSource->QueryInterface(IID_PPV_ARGS(filter.Put()))))
        return E_INVALIDARG;
    for (ComPtr<IPin>& pin : PinsOf(filter.Get(), pindir)) {
        if (!PinMatches(pin.Get(), pCategory, pType) || (fUnconnected && IsPinConnected(pin.Get())))
            continue;
        if (num-- == 0) {
            *ppPin = pin.Detach();
            return S_OK;
        }
    }
    return E_FAIL;
}

ComPtr<IPin> CaptureGraphBuilder::StreamStart(IUnknown* source, const GUID* category,
                                              const GUID* type)
{
    ComPtr<IPin> pin;
    // A pin given by the caller is taken as it is: category, type and any existing connection are
    // not looked at.
    if (SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(pin.Put()))))
        return pin;
    if (FAILED(FindPin(source, PINDIR_OUTPUT, category, type, TRUE, 0, pin.Put())))
        return nullptr;
    return pin;
}

// Uses the first free input of the filter. The graph's Connect may put another filter of the graph
// in between, so the two need not end up joined directly. Callers must have checked m_graph.
HRESULT CaptureGraphBuilder::ConnectToFilter(IPin* out, IBaseFilter* filter)
{
    const ComPtr<IPin> in = FirstUnconnectedPin(filter, PINDIR_INPUT);
    if (!in)
        return VFW_E_NOT_FOUND;
    return m_graph->Connect(out, in.Get());
}

HRESULT CaptureGraphBuilder::RenderStream(const GUID* pCategory, const GUID* pType,
                                          IUnknown* pSource, IBaseFilter* pfCompressor,
                                          IBaseFilter* pfRenderer)
{
    if (!m_graph)
        return E_UNEXPECTED;
    if (pSource == nullptr)
        return E_POINTER;
    ComPtr<IPin> out = StreamStart(pSource, pCategory, pType);
    if (!out)
        return E_FAIL;
    if (pfCompressor != nullptr) {
        if (const HRESULT hr = ConnectToFilter(out.Get(), pfCompressor); FAILED(hr))
            return hr;
        // From here on the stream continues at the compressor. Its output is looked up after its
        // input is connected, since a filter may have no type to offer before that.
        out = FirstUnconnectedPin(pfCompressor, PINDIR_OUTPUT);
        if (!out)
            return E_FAIL;
    }
    // Without a renderer the graph picks one; FilterGraph::Render tries filters that are already
    // members and does not create any.
    if (pfRenderer == nullptr)
        return m_graph->Render(out.Get());
    return ConnectToFilter(out.Get(), pfRenderer);
}

HRESULT CaptureGraphBuilder::FindDownstream(IBaseFilter* pf, REFIID riid, void** ppint,
                                            std::set<IBaseFilter*>& seen)
{
    // Visits each filter once. Branches can meet again, as when both outputs of a tee lead to the
    // same mux, and without this the filters behind that point would be searched repeatedly, or
    // endlessly in a loop.
    if (!seen.insert(pf).second)
        return E_NOINTERFACE;
    // Nearest match first: the filter itself, then its pins, and only then the filters behind its
    // outputs, one branch to its end before the next.
    if (SUCCEEDED(pf->QueryInterface(riid, ppint)))
        return S_OK;
    for (const ComPtr<IPin>& pin : PinsOf(pf)) {
        if (SUCCEEDED(pin->QueryInterface(riid, ppint)))
            return S_OK;
    }
    for (const ComPtr<IPin>& pin : PinsOf(pf, PINDIR_OUTPUT)) {
        const ComPtr<IPin> peer = ConnectedPeer(pin.Get());
        const ComPtr<IBaseFilter> next = peer ? FilterOf(peer.Get()) : nullptr;
        if (next && SUCCEEDED(FindDownstream(next.Get(), riid, ppint, seen)))
            return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CaptureGraphBuilder::FindInterface(const GUID* pCategory, const GUID* pType,
                                           IBaseFilter* pf, REFIID riid, void** ppint)
{
    if (pf == nullptr || ppint == nullptr)
        return E_POINTER;
    *ppint = nullptr;
    // Without a category or type the whole stream from pf onwards is searched. With either of
    // them, just the pins of pf are asked, not pf itself and nothing downstream.
    if (pCategory == nullptr && pType == nullptr) {
        std::set<IBaseFilter*> seen;
        return FindDownstream(pf, riid, ppint, seen);
    }
    for (const ComPtr<IPin>& pin : PinsOf(pf)) {
        if (PinMatches(pin.Get(), pCategory, pType) && SUCCEEDED(pin->QueryInterface(riid, ppint)))
            return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CaptureGraphBuilder::SetOutputFileName(const GUID* pType, LPCOLESTR lpstrFile,
                                               IBaseFilter** ppf, IFileSinkFilter** ppSink)
{
    if (pType == nullptr || lpstrFile == nullptr || ppf == nullptr)
        return E_POINTER;
    *ppf = nullptr;
    if (ppSink != nullptr)
        *ppSink = nullptr;
    // AVI is the one file format offered, because the pair built below is the AVI mux and the file
    // writer.
    if (*pType != MEDIASUBTYPE_Avi)
        return E_INVALIDARG;
    if (!m_graph)
        return E_UNEXPECTED;
    ComPtr<IBaseFilter> mux;
    ComPtr<IBaseFilter> writer;
    ComPtr<IFileSinkFilter> sink;
    HRESULT hr = CreateAviMux(IID_PPV_ARGS(mux.Put()));
    if (SUCCEEDED(hr))
        hr = CreateFileWriter(IID_PPV_ARGS(writer.Put()));
    if (SUCCEEDED(hr))
        hr = writer->QueryInterface(IID_PPV_ARGS(sink.Put()));
    // The name is set before the graph is touched, so a refused name leaves it without new
    // members. Each step runs only if the ones before it succeeded, and hr keeps the first
    // failure.
    if (SUCCEEDED(hr))
        hr = sink->SetFileName(lpstrFile, nullptr);
    if (SUCCEEDED(hr))
        hr = m_graph->AddFilter(mux.Get(), L"AVI Mux");
    if (SUCCEEDED(hr))
        hr = m_graph->AddFilter(writer.Get(), L"File Writer");
    if (SUCCEEDED(hr)) {
        const ComPtr<IPin> out = FirstUnconnectedPin(mux.Get(), PINDIR_OUTPUT);
        const ComPtr<IPin> in = FirstUnconnectedPin(writer.Get(), PINDIR_INPUT);
        // Mux and writer belong together, so no other filter may be put between them as Connect
        // could do.
        hr = out && in ? m_graph->ConnectDirect(out.Get(), in.Get(), nullptr) : E_FAIL;
    }
    // Undoes whatever was added. A filter that did not get as far as the graph is simply not found
    // by RemoveFilter, whose result is ignored so that the caller sees the original error.
    if (FAILED(hr)) {
        m_graph->RemoveFilter(mux.Get());
        m_graph->RemoveFilter(writer.Get());
        return hr;
    }
    *ppf = mux.Detach();
    // The caller gets the mux, whose inputs take the streams, and can pass it to RenderStream as
    // the renderer. The sink is optional, and its reference is dropped here if not asked for.
    if (ppSink != nullptr)
        *ppSink = sink.Detach();
    return S_OK;
}

} // namespace

HRESULT CreateCaptureGraphBuilder(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<CaptureGraphBuilder>(riid, ppv);
}

} // namespace platform::dshow
