// 1920 x 1080 RGB24 frames through the preview topology of the DirectShow camera: a source, a
// tee, a grabber whose callback reads each frame, and two sinks (the video renderer, without a
// window, after the grabber; the null renderer on the tee's second branch), against the same
// topology in GStreamer (appsrc ! tee ! identity with a handoff ! fakesink, tee ! fakesink).
// Both sources copy the same prepared frames, one per buffer, into buffers of a pool, and both
// deliver on a streaming thread of their own (the media layer's source copies on it; appsrc is
// fed by a pusher thread, so GStreamer's copy runs beside its delivery); rounds interleaved,
// with the frame rates and their ratio.
#include "BenchSupport.h"

#include "core/ComObject.h"
#include "dshow/SimulatedSources.h"
#include "dshow/SourcePattern.h"
#include "win32/dshow.h"

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::core::ComPtr;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFramesPerRound = 30;
constexpr size_t kPreparedFrames = 4;

size_t FrameBytes()
{
    return platform::dshow::PatternStride(kWidth) * kHeight;
}

// Four frames of the sources' pattern, the same for both pipelines.
const std::vector<std::vector<BYTE>>& PreparedFrames()
{
    static const std::vector<std::vector<BYTE>> frames = [] {
        std::vector<std::vector<BYTE>> prepared(kPreparedFrames, std::vector<BYTE>(FrameBytes()));
        for (size_t i = 0; i < kPreparedFrames; ++i)
            platform::dshow::RenderPattern(static_cast<uint32_t>(i * 7), kWidth, kHeight,
                                           prepared[i].data());
        return prepared;
    }();
    return frames;
}

// Counts the frames the grabber saw and reads a byte of each, so that the frame is touched
// as a snapshot would touch it.
class FrameCounter {
public:
    void Seen(const BYTE* data, size_t bytes)
    {
        m_checksum.fetch_add(data[bytes / 2], std::memory_order_relaxed);
        {
            std::lock_guard lock(m_mutex);
            ++m_count;
        }
        m_arrived.notify_all();
    }
    // Waits until count more frames than at the call were seen; false after a deadline.
    bool WaitForMore(long count)
    {
        std::unique_lock lock(m_mutex);
        const long target = m_count + count;
        return m_arrived.wait_for(lock, std::chrono::seconds(30),
                                  [&] { return m_count >= target; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    long m_count = 0;
    std::atomic<unsigned> m_checksum{0};
};

class GrabberCallback final : public platform::core::ComObject<ISampleGrabberCB> {
public:
    explicit GrabberCallback(FrameCounter& counter) : m_counter(counter) {}
    HRESULT SampleCB(double, IMediaSample* sample) override
    {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        m_counter.Seen(data, static_cast<size_t>(sample->GetActualDataLength()));
        return S_OK;
    }
    HRESULT BufferCB(double, BYTE*, long) override { return S_OK; }

private:
    FrameCounter& m_counter;
};

template <typename Interface>
ComPtr<Interface> Create(const CLSID& clsid)
{
    ComPtr<Interface> object;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(object.Put()));
    return object;
}

ComPtr<IPin> PinNamed(IBaseFilter* filter, const wchar_t* name)
{
    ComPtr<IPin> pin;
    filter->FindPin(name, pin.Put());
    return pin;
}

// The preview graph on an unpaced source that copies the prepared frames; false when a part
// cannot be made.
bool BuildGraph(const ComPtr<IGraphBuilder>& graph, ISampleGrabberCB* callback)
{
    const auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    const auto devices = Create<ICreateDevEnum>(CLSID_SystemDeviceEnum);
    ComPtr<IEnumMoniker> list;
    IMoniker* moniker = nullptr;
    if (!builder || !devices ||
        devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, list.Put(), 0) != S_OK ||
        list->Next(1, &moniker, nullptr) != S_OK)
        return false;
    ComPtr<IBaseFilter> source;
    moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(source.Put()));
    moniker->Release();
    const auto tee = Create<IBaseFilter>(CLSID_SmartTee);
    const auto grabber = Create<IBaseFilter>(CLSID_SampleGrabber);
    const auto renderer = Create<IBaseFilter>(CLSID_VideoRenderer);
    const auto sink = Create<IBaseFilter>(CLSID_NullRenderer);
    if (!source || !tee || !grabber || !renderer || !sink)
        return false;
    builder->SetFiltergraph(graph.Get());
    graph->AddFilter(source.Get(), L"Source");
    graph->AddFilter(tee.Get(), L"Smart Tee");
    graph->AddFilter(grabber.Get(), L"Sample Grabber");
    graph->AddFilter(renderer.Get(), L"Video Renderer");
    graph->AddFilter(sink.Get(), L"Null Renderer");
    AM_MEDIA_TYPE rgb{};
    rgb.majortype = MEDIATYPE_Video;
    rgb.subtype = MEDIASUBTYPE_RGB24;
    grabber.As<ISampleGrabber>()->SetMediaType(&rgb);
    grabber.As<ISampleGrabber>()->SetCallback(callback, 0);
    return SUCCEEDED(graph->Connect(PinNamed(source.Get(), L"Capture").Get(),
                                    PinNamed(tee.Get(), L"Input").Get())) &&
           SUCCEEDED(
               builder->RenderStream(nullptr, nullptr, tee.Get(), grabber.Get(), renderer.Get())) &&
           SUCCEEDED(builder->RenderStream(nullptr, nullptr, tee.Get(), nullptr, sink.Get()));
}

void BM_MediaLayerPreview(benchmark::State& state)
{
    const std::string sources = "sizes=" + std::to_string(kWidth) + "x" + std::to_string(kHeight);
    setenv(platform::dshow::kSourcesVariable, sources.c_str(), 1);
    platform::dshow::SourceOverrides overrides;
    overrides.unpaced = true;
    overrides.painter = [](uint32_t n, int, int, BYTE* frame, size_t stride) {
        const std::vector<BYTE>& prepared = PreparedFrames()[n % kPreparedFrames];
        std::memcpy(frame, prepared.data(), std::min(prepared.size(), stride * kHeight));
    };
    platform::dshow::SetSourceOverridesForTesting(overrides);
    FrameCounter counter;
    const auto callback = ComPtr<GrabberCallback>::Adopt(new GrabberCallback(counter));
    const auto graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    if (!graph || !BuildGraph(graph, callback.Get())) {
        state.SkipWithError("the preview graph cannot be built");
        return;
    }
    const ComPtr<IMediaControl> control = graph.As<IMediaControl>();
    control->Run();
    counter.WaitForMore(2); // the first frames, before the timing starts
    for (auto _ : state) {
        if (!counter.WaitForMore(kFramesPerRound)) {
            state.SkipWithError("the frames stopped");
            break;
        }
    }
    control->Stop();
    platform::dshow::SetSourceOverridesForTesting({});
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFramesPerRound);
}

// GStreamer: a pusher thread copies the prepared frames into buffers of a pool and hands them to
// appsrc, whose streaming thread runs them through the tee to the identity's handoff and the
// two fakesinks (without queues, as the media layer's branches; the sinks do not wait for a
// preroll, which would hold the tee's only thread).
class GstPreview {
public:
    bool Start(FrameCounter& counter)
    {
        gst_init(nullptr, nullptr);
        GError* error = nullptr;
        m_pipeline = gst_parse_launch(
            "appsrc name=src is-live=false format=time max-bytes=0 max-buffers=4 block=true ! "
            "tee name=t ! identity name=grab signal-handoffs=true ! fakesink sync=false "
            "async=false "
            "t. ! fakesink sync=false async=false",
            &error);
        if (m_pipeline == nullptr) {
            if (error != nullptr)
                g_error_free(error);
            return false;
        }
        m_source = gst_bin_get_by_name(GST_BIN(m_pipeline), "src");
        GstElement* grab = gst_bin_get_by_name(GST_BIN(m_pipeline), "grab");
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", "width",
                                            G_TYPE_INT, kWidth, "height", G_TYPE_INT, kHeight,
                                            "framerate", GST_TYPE_FRACTION, 0, 1, nullptr);
        g_object_set(m_source, "caps", caps, nullptr);
        g_signal_connect(grab, "handoff", G_CALLBACK(&GstPreview::Handoff), &counter);
        gst_object_unref(grab);
        m_pool = gst_buffer_pool_new();
        GstStructure* config = gst_buffer_pool_get_config(m_pool);
        gst_buffer_pool_config_set_params(config, caps, static_cast<guint>(FrameBytes()), 4, 8);
        gst_buffer_pool_set_config(m_pool, config);
        gst_buffer_pool_set_active(m_pool, TRUE);
        gst_caps_unref(caps);
        if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            return false;
        m_pusher = std::thread([this] { Push(); });
        return true;
    }
    void Stop()
    {
        m_stop = true;
        if (m_pusher.joinable()) {
            // A push blocked on a full appsrc ends when the pipeline leaves PLAYING.
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            m_pusher.join();
        }
        if (m_pool != nullptr) {
            gst_buffer_pool_set_active(m_pool, FALSE);
            gst_object_unref(m_pool);
        }
        if (m_source != nullptr)
            gst_object_unref(m_source);
        if (m_pipeline != nullptr) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
        }
        m_pool = nullptr;
        m_source = nullptr;
        m_pipeline = nullptr;
    }

private:
    static void Handoff(GstElement*, GstBuffer* buffer, gpointer data)
    {
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        static_cast<FrameCounter*>(data)->Seen(map.data, map.size);
        gst_buffer_unmap(buffer, &map);
    }
    void Push()
    {
        for (guint64 n = 0; !m_stop; ++n) {
            GstBuffer* buffer = nullptr;
            if (gst_buffer_pool_acquire_buffer(m_pool, &buffer, nullptr) != GST_FLOW_OK)
                return;
            const std::vector<BYTE>& prepared = PreparedFrames()[n % kPreparedFrames];
            gst_buffer_fill(buffer, 0, prepared.data(), prepared.size());
            GST_BUFFER_PTS(buffer) = n * GST_SECOND / 30;
            GstFlowReturn result = GST_FLOW_OK;
            g_signal_emit_by_name(m_source, "push-buffer", buffer, &result);
            gst_buffer_unref(buffer);
            if (result != GST_FLOW_OK)
                return;
        }
    }

    GstElement* m_pipeline = nullptr;
    GstElement* m_source = nullptr;
    GstBufferPool* m_pool = nullptr;
    std::thread m_pusher;
    std::atomic<bool> m_stop{false};
};

void BM_GStreamerPreview(benchmark::State& state)
{
    FrameCounter counter;
    GstPreview preview;
    if (!preview.Start(counter)) {
        preview.Stop();
        state.SkipWithError("the GStreamer pipeline cannot be started");
        return;
    }
    counter.WaitForMore(2);
    for (auto _ : state) {
        if (!counter.WaitForMore(kFramesPerRound)) {
            state.SkipWithError("the frames stopped");
            break;
        }
    }
    preview.Stop();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFramesPerRound);
}

BENCHMARK(BM_MediaLayerPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_GStreamerPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void PrintSummary(const bench::Figures& seconds)
{
    double ratio = 0;
    if (!bench::Ratio(seconds, "BM_GStreamerPreview", "BM_MediaLayerPreview", &ratio))
        return;
    std::printf("%dx%d RGB24 through source, tee, grabber and two sinks: media layer %.1f frames "
                "per second, GStreamer %.1f; media layer / GStreamer = %.2f\n",
                kWidth, kHeight, kFramesPerRound / seconds.at("BM_MediaLayerPreview"),
                kFramesPerRound / seconds.at("BM_GStreamerPreview"), ratio);
}

} // namespace

int main(int argc, char** argv)
{
    PreparedFrames();
    // Rounds of both benchmarks interleaved in random order unless the command line says
    // otherwise; the ratio uses each benchmark's median round.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_display_aggregates_only=true";
    if (argc == 1)
        args.insert(args.end(), {repetitions.data(), interleave.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    bench::Figures seconds;
    return bench::RunBenchmarks(
        count, args.data(),
        [&seconds](const bench::Run& run) {
            if (run.error_occurred)
                return;
            const bool median =
                run.run_type == bench::Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (bench::IsTimedRun(run) && run.repetitions <= 1))
                seconds[run.run_name.function_name] = bench::RealSecondsPerIteration(run);
        },
        [&seconds] { PrintSummary(seconds); });
}
