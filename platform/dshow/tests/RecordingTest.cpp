// Recording through the AVI Mux and the File Writer, with and without the compressor filter:
// real AVI files as ffprobe and ffmpeg read them, at the format's frame rate, each frame at the
// position of its time.
#include "DshowTestSupport.h"

#include "core/StringConv.h"
#include "testsupport/MessagePump.h"
#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

namespace {

using dshowtest::ComPtr;
using dshowtest::Create;
using namespace std::chrono_literals;

// The stamped number of a decoded frame (packed BGR rows, top row first, 64 wide).
uint32_t DecodedNumber(const std::string& frame)
{
    // The number is stamped as 16 cells of 4 pixels across the 64-pixel width. Cell 0 is bit 0,
    // and a bright cell means 1.
    uint32_t number = 0;
    for (int cell = 0; cell < 16; ++cell) {
        // Takes pixel 2 of the cell in row 2, away from the cell's left edge where compression
        // blurs. Cell 0 is read at byte (128 + 2) * 3 = 390, cell 15 at (128 + 62) * 3 = 570.
        const size_t at = (2 * 64 + cell * 4 + 2) * 3;
        // char may be signed, and a full 255 would then count as -1, so the bytes are cast before
        // they are added.
        const int sum = static_cast<unsigned char>(frame[at]) +
                        static_cast<unsigned char>(frame[at + 1]) +
                        static_cast<unsigned char>(frame[at + 2]);
        // The limit is 381 of at most 765, about half brightness. That leaves room for the small
        // errors of lossy compression.
        if (sum > 3 * 127)
            number |= 1u << cell;
    }
    return number;
}

// The parameter says whether the compressor filter goes between the tee and the mux. Both variants
// share the recording path and the checks.
class RecordingTest : public testing::TestWithParam<bool> {
protected:
    // Records about frames frames into a movie and returns its path.
    std::string Record(long frames)
    {
        const ComPtr<IGraphBuilder> graph = Create<IGraphBuilder>(CLSID_FilterGraph);
        const ComPtr<ICaptureGraphBuilder2> builder =
            Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
        // The builder must get the graph before its other calls, or it would set up a graph of its
        // own, without the filters added here.
        builder->SetFiltergraph(graph.Get());
        const ComPtr<IBaseFilter> source = dshowtest::FirstSource();
        const ComPtr<IBaseFilter> tee = Create<IBaseFilter>(CLSID_SmartTee);
        graph->AddFilter(source.Get(), L"Source");
        graph->AddFilter(tee.Get(), L"Smart Tee DX");
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(graph->Connect(dshowtest::PinNamed(source.Get(), L"Capture").Get(),
                                 dshowtest::PinNamed(tee.Get(), L"Input").Get()),
                  S_OK);
        const std::string path = (m_folder.Path() / "movie.avi").string();
        ComPtr<IBaseFilter> mux;
        // This call puts the mux and the file writer into the graph and connects the two. The mux
        // is needed as the target of RenderStream; the writer isn't, hence the null pointer.
        EXPECT_EQ(builder->SetOutputFileName(&MEDIASUBTYPE_Avi,
                                             platform::core::Utf8ToWide(path).c_str(), mux.Put(),
                                             nullptr),
                  S_OK);
        // Stays null in the uncompressed variant, which RenderStream takes as "no filter in
        // between".
        ComPtr<IBaseFilter> compressor;
        if (GetParam()) {
            const auto compressors = dshowtest::Devices(CLSID_VideoCompressorCategory);
            EXPECT_FALSE(compressors.empty());
            compressor = dshowtest::Bind(compressors[0].Get());
            graph->AddFilter(compressor.Get(), L"MJPEG");
        }
        EXPECT_EQ(builder->RenderStream(nullptr, nullptr, tee.Get(), compressor.Get(), mux.Get()),
                  S_OK);
        // The count comes from the source's pin, so it tells what was delivered and not what has
        // reached the file yet.
        const ComPtr<IAMDroppedFrames> counters =
            dshowtest::PinNamed(source.Get(), L"Capture").As<IAMDroppedFrames>();
        EXPECT_EQ(graph.As<IMediaControl>()->Run(), S_OK);
        // Pumps messages while it waits. At 50 frames per second, 6 frames take about 120 ms; the
        // 10 s are a limit for a graph that doesn't deliver.
        EXPECT_TRUE(testsupport::PumpMessagesUntil(
            [&] {
                long delivered = 0;
                counters->GetNumNotDropped(&delivered);
                // Further frames can arrive before Stop takes effect, so a movie may hold more
                // than asked for. The test therefore checks for at least that many.
                return delivered >= frames;
            },
            10s));
        // The file is complete only after the graph has stopped, because the mux finishes the AVI
        // index then. The path must not be read earlier.
        EXPECT_EQ(graph.As<IMediaControl>()->Stop(), S_OK);
        return path;
    }

    // The width of 64 is the one DecodedNumber relies on, and the rate is the 50/1 expected from
    // the file.
    dshowtest::ScopedSources m_sources{"sizes=64x48,fps=50"};
    testsupport::TempDir m_folder;
};

TEST_P(RecordingTest, MoviesPlayAtTheFormatsRateWithEachFrameAtItsTime)
{
    // Comes first, so nothing is recorded on a machine without the tools.
    SKIP_WITHOUT_FFMPEG();
    const std::string path = Record(6);
    const auto stream = testsupport::ProbeVideoStream(path);
    EXPECT_EQ(stream.at("codec_name"), GetParam() ? "mjpeg" : "rawvideo");
    EXPECT_EQ(stream.at("width"), "64");
    EXPECT_EQ(stream.at("height"), "48");
    EXPECT_EQ(stream.at("r_frame_rate"), "50/1");
    const std::vector<long> times = testsupport::PacketTimes(path);
    const std::vector<std::string> frames = testsupport::DecodeFrames(path, 64, 48);
    // These two checks guard the code below: front() needs an entry, and the loop uses one index
    // for both lists.
    ASSERT_GE(times.size(), 6u);
    ASSERT_EQ(frames.size(), times.size());
    EXPECT_EQ(times.front(), 0);
    // A frame's stamped number must equal its position in the movie. If frame 3 were lost, the
    // next one would have to sit at position 4 and show 4; moving it up to position 3 would fail
    // here.
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(DecodedNumber(frames[i]), static_cast<uint32_t>(times[i]))
            << "the frame stored at position " << times[i];
}

INSTANTIATE_TEST_SUITE_P(Compression, RecordingTest, testing::Bool(),
                         [](const auto& test) { return test.param ? "Mjpeg" : "FullFrames"; });

// First lets the graph fail to connect, then succeed through the compressor, with the same
// filters. The second part works only if the first has left no pin connected.
TEST(RecordingSetupTest, TheGraphPutsItsCompressorBetweenWhenNoTypeIsTakenDirectly)
{
    dshowtest::ScopedSources sources("sizes=64x48");
    const ComPtr<IGraphBuilder> graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    const ComPtr<IBaseFilter> source = dshowtest::FirstSource();
    const ComPtr<IBaseFilter> grabber = Create<IBaseFilter>(CLSID_SampleGrabber);
    const ComPtr<IBaseFilter> writer = Create<IBaseFilter>(CLSID_FileWriter);
    const ComPtr<IBaseFilter> compressor =
        dshowtest::Bind(dshowtest::Devices(CLSID_VideoCompressorCategory)[0].Get());
    // The compressor joins the graph without being connected, so the graph can use it as a link.
    // Spelling out std::pair once gives the remaining entries their type.
    for (auto [filter, name] : {std::pair{source.Get(), L"Source"},
                                {grabber.Get(), L"Grabber"},
                                {compressor.Get(), L"MJPEG"},
                                {writer.Get(), L"Writer"}})
        graph->AddFilter(filter, name);
    const ComPtr<IPin> capture = dshowtest::PinNamed(source.Get(), L"Capture");
    // A stream pin takes no video, compressed or not.
    EXPECT_EQ(graph->Connect(capture.Get(), dshowtest::PinNamed(writer.Get(), L"in").Get()),
              VFW_E_CANNOT_CONNECT);
    EXPECT_FALSE(dshowtest::IsConnectedPin(capture.Get()));
    EXPECT_FALSE(dshowtest::IsConnectedPin(dshowtest::PinNamed(compressor.Get(), L"Input").Get()))
        << "a failed attempt leaves the compressor free";
    // A grabber that wants Motion JPEG gets it through the compressor.
    AM_MEDIA_TYPE wanted{};
    // The wanted type must be set before connecting, as the grabber judges the offered types by
    // it.
    wanted.majortype = MEDIATYPE_Video;
    wanted.subtype = MEDIASUBTYPE_MJPG;
    grabber.As<ISampleGrabber>()->SetMediaType(&wanted);
    ASSERT_EQ(graph->Connect(capture.Get(), dshowtest::PinNamed(grabber.Get(), L"Input").Get()),
              S_OK);
    ComPtr<IPin> peer;
    // The direct peer of the capture pin has to be the compressor, which proves that the
    // connection wasn't made straight to the grabber.
    ASSERT_EQ(capture->ConnectedTo(peer.Put()), S_OK);
    EXPECT_EQ(peer.Get(), dshowtest::PinNamed(compressor.Get(), L"Input").Get());
    AM_MEDIA_TYPE taken{};
    ASSERT_EQ(grabber.As<ISampleGrabber>()->GetConnectedMediaType(&taken), S_OK);
    EXPECT_EQ(taken.subtype, MEDIASUBTYPE_MJPG);
    FreeMediaType(taken);
}

// Before a name is set the filter reports E_FAIL; afterwards it returns the name as it was given.
// The filter is neither connected nor run here.
TEST(RecordingSetupTest, TheFileSinkKeepsItsNameWhileStopped)
{
    const ComPtr<IFileSinkFilter> sink =
        Create<IBaseFilter>(CLSID_FileWriter).As<IFileSinkFilter>();
    LPOLESTR name = nullptr;
    EXPECT_EQ(sink->GetCurFile(&name, nullptr), E_FAIL);
    ASSERT_EQ(sink->SetFileName(L"/tmp/none.avi", nullptr), S_OK);
    ASSERT_EQ(sink->GetCurFile(&name, nullptr), S_OK);
    EXPECT_STREQ(name, L"/tmp/none.avi");
    // The returned name is a copy from the task allocator that belongs to the caller.
    CoTaskMemFree(name);
}

} // namespace
