// The filter graph and the capture graph builder: building the preview topology of a capture
// source, running it on the streaming thread, the dropped-frame counts, finding interfaces by
// pin category, names and removal.
#include "DshowTestSupport.h"

#include "dshow/SourcePattern.h"

namespace {

using dshowtest::ComPtr;
using dshowtest::Create;

// Source -> Smart Tee -> Sample Grabber -> Video Renderer, Smart Tee -> Null Renderer.
class PreviewGraph : public testing::Test {
protected:
    // Creates the filters and adds them to the graph but leaves them unconnected; tests that need
    // the topology call Build.
    void SetUp() override
    {
        m_graph = Create<IGraphBuilder>(CLSID_FilterGraph);
        m_builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
        // The builder has to work on this graph, where the filters are added below, for
        // RenderStream and FindInterface to find them.
        ASSERT_EQ(m_builder->SetFiltergraph(m_graph.Get()), S_OK);
        m_source = dshowtest::FirstSource();
        m_tee = Create<IBaseFilter>(CLSID_SmartTee);
        m_grabberFilter = Create<IBaseFilter>(CLSID_SampleGrabber);
        m_renderer = Create<IBaseFilter>(CLSID_VideoRenderer);
        m_null = Create<IBaseFilter>(CLSID_NullRenderer);
        // Create and FirstSource only record a failure, so this stops the test before an empty
        // pointer is used.
        ASSERT_TRUE(m_source && m_tee && m_grabberFilter && m_renderer && m_null);
        m_grabber = m_grabberFilter.As<ISampleGrabber>();
        // Set before anything is connected, because it decides which format the grabber accepts.
        // ReadPatternNumber needs the 3-byte pixels of RGB24.
        AM_MEDIA_TYPE rgb{};
        rgb.majortype = MEDIATYPE_Video;
        rgb.subtype = MEDIASUBTYPE_RGB24;
        ASSERT_EQ(m_grabber->SetMediaType(&rgb), S_OK);
        // Adopt takes over the reference a new object starts with, so the count is not raised
        // twice.
        m_callback = ComPtr<dshowtest::RecordingCallback>::Adopt(new dshowtest::RecordingCallback);
        // The 0 selects SampleCB; 1 would select BufferCB.
        ASSERT_EQ(m_grabber->SetCallback(m_callback.Get(), 0), S_OK);
        // The first element spells out std::pair so that the type of the list can be deduced; the
        // others follow it.
        for (auto [filter, name] : {std::pair{m_source.Get(), L"Source"},
                                    {m_tee.Get(), L"Smart Tee DX"},
                                    {m_grabberFilter.Get(), L"Sample Grabber DX"},
                                    {m_renderer.Get(), L"Video Render DX"},
                                    {m_null.Get(), L"NullRender DX"}})
            ASSERT_EQ(m_graph->AddFilter(filter, name), S_OK);
    }
    // Runs even after an ASSERT has ended the test early, so a graph left running is stopped
    // before the members are released. The graph is empty if SetUp failed at the start.
    void TearDown() override
    {
        if (m_graph)
            m_graph.As<IMediaControl>()->Stop();
    }
    // An ASSERT that fails in here leaves only Build; the calling test goes on.
    void Build()
    {
        const ComPtr<IPin> capture = dshowtest::PinNamed(m_source.Get(), L"Capture");
        const ComPtr<IPin> teeIn = dshowtest::PinNamed(m_tee.Get(), L"Input");
        ASSERT_EQ(m_graph->Connect(capture.Get(), teeIn.Get()), S_OK);
        // The first call takes the tee's Capture output and leads it through the grabber, which
        // leaves Preview for the second call. Swapping the two calls would swap the branches.
        ASSERT_EQ(m_builder->RenderStream(nullptr, nullptr, m_tee.Get(), m_grabberFilter.Get(),
                                          m_renderer.Get()),
                  S_OK);
        ASSERT_EQ(m_builder->RenderStream(nullptr, nullptr, m_tee.Get(), nullptr, m_null.Get()),
                  S_OK);
    }
    // Looks the interface up from the source filter by pin category and media type, so the counts
    // are those of the source's capture pin.
    ComPtr<IAMDroppedFrames> Counters()
    {
        ComPtr<IAMDroppedFrames> counters;
        EXPECT_EQ(m_builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_source.Get(),
                                           IID_PPV_ARGS(counters.Put())),
                  S_OK);
        return counters;
    }

    // Declared first, so the variable is set before SetUp asks for the first source and is
    // restored after the other members are gone. At 200 frames per second the interval is 5 ms,
    // and the first size, 64x48, is the one the frames are expected to have.
    dshowtest::ScopedSources m_sources{"name=Cam,sizes=64x48|32x32,fps=200"};
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<ICaptureGraphBuilder2> m_builder;
    ComPtr<IBaseFilter> m_source;
    ComPtr<IBaseFilter> m_tee;
    ComPtr<IBaseFilter> m_grabberFilter;
    ComPtr<ISampleGrabber> m_grabber;
    ComPtr<IBaseFilter> m_renderer;
    ComPtr<IBaseFilter> m_null;
    ComPtr<dshowtest::RecordingCallback> m_callback;
};

TEST_F(PreviewGraph, StreamsNumberedFramesThroughTheTeeOnItsOwnThread)
{
    Build();
    // The capture output feeds the grabber, the preview output the null renderer.
    ComPtr<IPin> peer;
    ASSERT_EQ(dshowtest::PinNamed(m_tee.Get(), L"Capture")->ConnectedTo(peer.Put()), S_OK);
    EXPECT_EQ(peer.Get(), dshowtest::PinNamed(m_grabberFilter.Get(), L"Input").Get());
    ASSERT_EQ(dshowtest::PinNamed(m_tee.Get(), L"Preview")->ConnectedTo(peer.Put()), S_OK);
    EXPECT_EQ(peer.Get(), dshowtest::PinNamed(m_null.Get(), L"In").Get());
    AM_MEDIA_TYPE connected{};
    ASSERT_EQ(m_grabber->GetConnectedMediaType(&connected), S_OK);
    EXPECT_EQ(connected.subtype, MEDIASUBTYPE_RGB24);
    // Frees the format block that GetConnectedMediaType allocated for the caller.
    FreeMediaType(connected);

    const ComPtr<IMediaControl> control = m_graph.As<IMediaControl>();
    ASSERT_EQ(control->Run(), S_OK);
    OAFilterState state = State_Stopped;
    // Run may return before the change of state is complete, so GetState is given up to 10 ms to
    // see it finish.
    EXPECT_EQ(control->GetState(10, &state), S_OK);
    EXPECT_EQ(state, State_Running);
    ASSERT_TRUE(m_callback->WaitForFrames(5));
    // Stopped before anything is read, so that the frame count, last frame, time stamps and source
    // counters all describe the same finished run.
    ASSERT_EQ(control->Stop(), S_OK);
    const size_t seen = m_callback->Count();
    EXPECT_TRUE(m_callback->OnOtherThread());

    const std::vector<BYTE> last = m_callback->LastFrame();
    // A row of 64 pixels takes 192 bytes, already a multiple of 4, so the rows have no padding and
    // the frame is 9216 bytes.
    ASSERT_EQ(last.size(), 64u * 48u * 3u);
    const uint32_t number =
        platform::dshow::ReadPatternNumber(last.data(), 64, 48, platform::dshow::PatternStride(64));
    const std::vector<double> times = m_callback->Times();
    // Frame n is stamped n frame intervals (5 ms) after the start, so the last stamp gives the
    // number the pattern carries.
    EXPECT_NEAR(times.back(), number * 0.005, 1e-9);
    // Dropped frames leave gaps, so the stamps are only required to rise, not to be one interval
    // apart.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]);

    long delivered = 0;
    long dropped = 0;
    const ComPtr<IAMDroppedFrames> counters = Counters();
    ASSERT_TRUE(counters);
    counters->GetNumNotDropped(&delivered);
    counters->GetNumDropped(&dropped);
    // What the source counts as delivered must match what the callback at the far end of the
    // branch received.
    EXPECT_EQ(static_cast<size_t>(delivered), seen);
    // Frame numbers start at 0: if the last frame carries 6, seven numbers were used, for example
    // 5 delivered and 2 dropped.
    EXPECT_EQ(static_cast<long>(number) + 1, delivered + dropped)
        << "every frame number up to the last was delivered or dropped";
}

TEST_F(PreviewGraph, FindsTheCapturePinsInterfacesByCategoryAndType)
{
    Build();
    ComPtr<IAMDroppedFrames> counters;
    // The category fits the source's pin but the media type does not, so this shows that both have
    // to match.
    EXPECT_NE(m_builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved,
                                       m_source.Get(), IID_PPV_ARGS(counters.Put())),
              S_OK);
    // A failed search must leave the pointer empty, not just return an error.
    EXPECT_FALSE(counters);
    EXPECT_TRUE(Counters());
    ComPtr<IAMStreamConfig> config;
    EXPECT_NE(m_builder->FindInterface(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, m_source.Get(),
                                       IID_PPV_ARGS(config.Put())),
              S_OK)
        << "the source has no preview pin";
    EXPECT_EQ(m_builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_source.Get(),
                                       IID_PPV_ARGS(config.Put())),
              S_OK);
    // Without a category the search goes downstream: the renderer's video window.
    ComPtr<IVideoWindow> window;
    // The source has no window of its own, so success means that the search followed the
    // connections as far as the renderer.
    EXPECT_EQ(
        m_builder->FindInterface(nullptr, nullptr, m_source.Get(), IID_PPV_ARGS(window.Put())),
        S_OK);
}

TEST_F(PreviewGraph, RemovingAFilterBreaksItsConnections)
{
    Build();
    const ComPtr<IMediaControl> control = m_graph.As<IMediaControl>();
    ASSERT_EQ(control->Run(), S_OK);
    // Filters can be removed only while the graph is stopped; the same call succeeds after Stop.
    EXPECT_EQ(m_graph->RemoveFilter(m_null.Get()), VFW_E_NOT_STOPPED);
    ASSERT_EQ(control->Stop(), S_OK);
    ASSERT_EQ(m_graph->RemoveFilter(m_null.Get()), S_OK);
    // The second removal shows that the graph has really let go of the filter.
    EXPECT_EQ(m_graph->RemoveFilter(m_null.Get()), VFW_E_NOT_FOUND);
    ComPtr<IPin> peer;
    // Both ends are asked, since each pin keeps its own record of its peer. The fixture's
    // reference keeps the removed filter alive for the second question.
    EXPECT_EQ(dshowtest::PinNamed(m_tee.Get(), L"Preview")->ConnectedTo(peer.Put()),
              VFW_E_NOT_CONNECTED);
    EXPECT_EQ(dshowtest::PinNamed(m_null.Get(), L"In")->ConnectedTo(peer.Put()),
              VFW_E_NOT_CONNECTED);
    FILTER_INFO info{};
    ASSERT_EQ(m_null->QueryFilterInfo(&info), S_OK);
    // With no graph in the answer there is no reference to release here, unlike in the name test
    // below.
    EXPECT_EQ(info.pGraph, nullptr);
    // The rest still streams.
    ASSERT_EQ(control->Run(), S_OK);
    EXPECT_TRUE(m_callback->WaitForFrames(2));
}

TEST_F(PreviewGraph, NamesAreUniqueAndFilterIsFoundByName)
{
    const ComPtr<IBaseFilter> another = Create<IBaseFilter>(CLSID_NullRenderer);
    // A success code: the filter is added, but under a changed name, which the next lines read
    // back.
    EXPECT_EQ(m_graph->AddFilter(another.Get(), L"NullRender DX"), VFW_S_DUPLICATE_NAME);
    FILTER_INFO info{};
    ASSERT_EQ(another->QueryFilterInfo(&info), S_OK);
    EXPECT_STREQ(info.achName, L"NullRender DX 0001");
    // QueryFilterInfo adds a reference to the graph it returns, and the caller has to drop it.
    info.pGraph->Release();
    // A filter that is already in the graph is refused, even under a name that is free.
    EXPECT_EQ(m_graph->AddFilter(another.Get(), L"again"), E_INVALIDARG);
    ComPtr<IBaseFilter> found;
    ASSERT_EQ(m_graph->FindFilterByName(L"Smart Tee DX", found.Put()), S_OK);
    EXPECT_EQ(found.Get(), m_tee.Get());
    // The whole name has to match; the start of "Smart Tee DX" is not enough.
    EXPECT_EQ(m_graph->FindFilterByName(L"Smart Tee", found.Put()), VFW_E_NOT_FOUND);
}

TEST_F(PreviewGraph, ConnectingNeedsAStoppedGraphAndFiltersOfTheGraph)
{
    Build();
    const ComPtr<IMediaControl> control = m_graph.As<IMediaControl>();
    ASSERT_EQ(control->Run(), S_OK);
    const ComPtr<IBaseFilter> late = Create<IBaseFilter>(CLSID_NullRenderer);
    // While the graph runs, neither its filters nor its connections may change, so adding and
    // disconnecting are both refused.
    EXPECT_EQ(m_graph->AddFilter(late.Get(), L"late"), VFW_E_NOT_STOPPED);
    EXPECT_EQ(dshowtest::PinNamed(m_tee.Get(), L"Capture")->Disconnect(), VFW_E_NOT_STOPPED);
    ASSERT_EQ(control->Stop(), S_OK);
    const ComPtr<IBaseFilter> outside = Create<IBaseFilter>(CLSID_NullRenderer);
    ComPtr<IPin> free = dshowtest::PinNamed(m_tee.Get(), L"Capture");
    free->ConnectedTo(free.Put()); // the grabber's input
    // Disconnect clears only the pin it is called on, so the tee's output and the grabber's input
    // are each disconnected.
    ASSERT_EQ(dshowtest::PinNamed(m_tee.Get(), L"Capture")->Disconnect(), S_OK);
    ASSERT_EQ(free->Disconnect(), S_OK);
    // The graph is stopped and the tee's output is free again, which leaves one reason to refuse:
    // the other filter was never added to this graph.
    EXPECT_EQ(m_graph->ConnectDirect(dshowtest::PinNamed(m_tee.Get(), L"Capture").Get(),
                                     dshowtest::PinNamed(outside.Get(), L"In").Get(), nullptr),
              VFW_E_NOT_IN_GRAPH);
}

} // namespace
