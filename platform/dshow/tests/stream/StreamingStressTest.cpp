// Running, stopping and tearing down graphs while frames stream, with the controls changed and
// the callback replaced from the test's thread meanwhile: the checks of this program are the
// thread sanitizer's (scripts/test-capture-tsan.sh runs it), besides the frames arriving.
#include "../DshowTestSupport.h"

#include <atomic>
#include <thread>

namespace {

using dshowtest::ComPtr;
using dshowtest::Create;

// Keeps just the interfaces the test calls. The graph holds its own references to the filters
// added to it, so the tee, renderer and null sink outlive Build.
struct PreviewTopology {
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source;
    ComPtr<ISampleGrabber> grabber;
};

// Source feeds tee; one tee output goes through the grabber to the video renderer, the other to
// the null renderer. Failures are reported with EXPECT because ASSERT macros cannot be used in a
// function that returns a value.
PreviewTopology Build()
{
    PreviewTopology topology;
    topology.graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    const ComPtr<ICaptureGraphBuilder2> builder =
        Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    // Must come before RenderStream, so that the builder connects filters in this graph and not in
    // one it creates itself.
    builder->SetFiltergraph(topology.graph.Get());
    topology.source = dshowtest::FirstSource();
    const ComPtr<IBaseFilter> tee = Create<IBaseFilter>(CLSID_SmartTee);
    const ComPtr<IBaseFilter> grabber = Create<IBaseFilter>(CLSID_SampleGrabber);
    const ComPtr<IBaseFilter> renderer = Create<IBaseFilter>(CLSID_VideoRenderer);
    const ComPtr<IBaseFilter> sink = Create<IBaseFilter>(CLSID_NullRenderer);
    topology.graph->AddFilter(topology.source.Get(), L"Source");
    topology.graph->AddFilter(tee.Get(), L"Tee");
    topology.graph->AddFilter(grabber.Get(), L"Grabber");
    topology.graph->AddFilter(renderer.Get(), L"Renderer");
    topology.graph->AddFilter(sink.Get(), L"Null");
    EXPECT_EQ(topology.graph->Connect(dshowtest::PinNamed(topology.source.Get(), L"Capture").Get(),
                                      dshowtest::PinNamed(tee.Get(), L"Input").Get()),
              S_OK);
    EXPECT_EQ(builder->RenderStream(nullptr, nullptr, tee.Get(), grabber.Get(), renderer.Get()),
              S_OK);
    // The branch above has already taken one tee output, so this call connects the one still free.
    EXPECT_EQ(builder->RenderStream(nullptr, nullptr, tee.Get(), nullptr, sink.Get()), S_OK);
    topology.grabber = grabber.As<ISampleGrabber>();
    return topology;
}

TEST(StreamingStressTest, RunStopAndTeardownWhileFramesStream)
{
    dshowtest::ScopedSources sources("sizes=32x32,fps=240");
    // Six rounds pair each remainder of 2 with each remainder of 3 once: round 0 pauses and stops,
    // round 3 pauses and is torn down while running.
    for (int round = 0; round < 6; ++round) {
        PreviewTopology topology = Build();
        auto first = ComPtr<dshowtest::RecordingCallback>::Adopt(new dshowtest::RecordingCallback);
        auto second = ComPtr<dshowtest::RecordingCallback>::Adopt(new dshowtest::RecordingCallback);
        topology.grabber->SetCallback(first.Get(), 0);
        // Buffering has to be on for GetCurrentBuffer below to have a frame to report.
        topology.grabber->SetBufferSamples(TRUE);
        // Declared after topology, so it is released first; the graph pointer, as the first member
        // of topology, goes last.
        const ComPtr<IMediaControl> control = topology.graph.As<IMediaControl>();
        const ComPtr<IKsPropertySet> properties = topology.source.As<IKsPropertySet>();
        ASSERT_EQ(control->Run(), S_OK);
        // Makes sure frames are flowing before the controls change, so the eight exposure writes,
        // 100 to 800, overlap with streaming.
        ASSERT_TRUE(first->WaitForFrames(2));
        for (LONG exposure = 100; exposure < 900; exposure += 100)
            properties->Set(platform::dshow::kDefaultVendorSet, platform::dshow::kPropExposure,
                            &exposure, 4, &exposure, 4);
        // Even rounds ask for SampleCB (0), odd ones for BufferCB (1). The second callback gets
        // frames only if the swap took effect on the running graph.
        topology.grabber->SetCallback(second.Get(), round % 2);
        ASSERT_TRUE(second->WaitForFrames(2));
        long bytes = 0;
        // A null buffer asks for the size alone. A row of 32 pixels at 3 bytes is 96 bytes,
        // already a multiple of 4, so the 3072 bytes include no padding.
        EXPECT_EQ(topology.grabber->GetCurrentBuffer(&bytes, nullptr), S_OK);
        EXPECT_EQ(bytes, 32 * 32 * 3);
        if (round % 3 == 0) {
            ASSERT_EQ(control->Pause(), S_OK);
            ASSERT_EQ(control->Run(), S_OK);
            // Asks for one frame beyond those already counted, so earlier frames cannot satisfy
            // the wait after the pause.
            ASSERT_TRUE(second->WaitForFrames(second->Count() + 1));
        }
        // Odd rounds release the running graph without stopping it: its teardown stops it.
        if (round % 2 == 0) {
            ASSERT_EQ(control->Stop(), S_OK);
        }
    }
}

} // namespace
