// The simulated capture source: its capabilities and stream format, its vendor property set and
// what the camera controls do to its frames.
#include "DshowTestSupport.h"

#include "base/MediaTypes.h"
#include "dshow/SourcePattern.h"

#include <functional>

namespace {

using dshowtest::ComPtr;
using dshowtest::Create;
using platform::dshow::kDefaultVendorSet;

// A valid GUID that the fixture's source doesn't answer, because its entry has no set= key and so
// uses the default set.
constexpr GUID kOtherSet = platform::core::GuidFromText("1F8D9500-AB21-48FE-BEAB-519EBAED4B67");

// Holds one source with three sizes and the two interfaces the tests work on. The source list is
// declared first, so it is in place when SetUp creates the filter.
class SourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_source = dshowtest::FirstSource();
        ASSERT_TRUE(m_source);
        // The stream format belongs to the capture pin and the vendor properties to the filter, so
        // the interfaces come from different objects.
        m_config = dshowtest::PinNamed(m_source.Get(), L"Capture").As<IAMStreamConfig>();
        m_properties = m_source.As<IKsPropertySet>();
        ASSERT_TRUE(m_config && m_properties);
    }
    // Returns a copy with its own format block and frees the one GetFormat allocated. Tests can
    // edit the result freely; the pin changes only when it is passed to SetFormat.
    platform::dshow::MediaType Format()
    {
        AM_MEDIA_TYPE* mt = nullptr;
        EXPECT_EQ(m_config->GetFormat(&mt), S_OK);
        platform::dshow::MediaType format(*mt);
        DeleteMediaType(mt);
        return format;
    }
    // Passes the same variable as instance data and as property data, each with the size of a
    // LONG. value is a by-value parameter, so its address can be handed out without touching the
    // caller's variable.
    HRESULT SetLong(DWORD id, LONG value, const GUID& set = kDefaultVendorSet)
    {
        return m_properties->Set(set, id, &value, sizeof value, &value, sizeof value);
    }
    // Uses the caller's variable for both the instance data and the result. The returned byte
    // count is dropped here; the serial number test checks it.
    HRESULT GetLong(DWORD id, LONG* value, const GUID& set = kDefaultVendorSet)
    {
        DWORD returned = 0;
        return m_properties->Get(set, id, value, sizeof *value, value, sizeof *value, &returned);
    }

    dshowtest::ScopedSources m_sources{"sizes=640x480|1280x960|800x1200,fps=20"};
    ComPtr<IBaseFilter> m_source;
    ComPtr<IAMStreamConfig> m_config;
    ComPtr<IKsPropertySet> m_properties;
};

TEST_F(SourceTest, OffersOneCapabilityPerSizeInTheSourcesOrder)
{
    int count = 0;
    int size = 0;
    ASSERT_EQ(m_config->GetNumberOfCapabilities(&count, &size), S_OK);
    ASSERT_EQ(count, 3);
    // GetStreamCaps writes through a bare byte pointer, so the struct passed below must have
    // exactly the size the pin reports.
    ASSERT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
    const SIZE expected[] = {{640, 480}, {1280, 960}, {800, 1200}};
    for (int i = 0; i < count; ++i) {
        AM_MEDIA_TYPE* mt = nullptr;
        VIDEO_STREAM_CONFIG_CAPS caps{};
        ASSERT_EQ(m_config->GetStreamCaps(i, &mt, reinterpret_cast<BYTE*>(&caps)), S_OK);
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
        EXPECT_EQ(info->bmiHeader.biWidth, expected[i].cx);
        EXPECT_EQ(info->bmiHeader.biHeight, expected[i].cy);
        EXPECT_EQ(info->AvgTimePerFrame, 500000) << "20 frames per second";
        EXPECT_EQ(caps.MaxOutputSize.cx, expected[i].cx);
        // The range has to include at least 25 frames per second (400000) and 4 frames per second
        // (2500000), on either side of the source's own 20.
        EXPECT_LE(caps.MinFrameInterval, 400000);
        EXPECT_GE(caps.MaxFrameInterval, 2500000);
        DeleteMediaType(mt);
    }
    AM_MEDIA_TYPE* none = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    // Valid indexes are 0 to 2. One past the end gives S_FALSE, which is a success code, so a loop
    // over the capabilities has to test for S_OK.
    EXPECT_EQ(m_config->GetStreamCaps(3, &none, reinterpret_cast<BYTE*>(&caps)), S_FALSE);
    const auto format = Format();
    EXPECT_EQ(format.VideoInfo()->bmiHeader.biWidth, 640) << "the first size to start with";
}

// Works through one pin in order: a format that is taken, variants that are refused, a rate that
// is kept, and the lock while connected. The later steps rely on the 800x1200 format set first.
TEST_F(SourceTest, SetFormatTakesACapabilityAndDerivesTheSizes)
{
    auto format = Format();
    format.VideoInfo()->bmiHeader.biWidth = 800;
    format.VideoInfo()->bmiHeader.biHeight = 1200; // image and sample sizes left stale
    // 2500000 units of 100 ns are 4 frames per second, which differs from the source's 20, so the
    // check below proves the rate was taken.
    format.VideoInfo()->AvgTimePerFrame = 2500000;
    ASSERT_EQ(m_config->SetFormat(&format), S_OK);
    const auto now = Format();
    EXPECT_EQ(now.VideoInfo()->bmiHeader.biWidth, 800);
    // 800 * 1200 * 3 = 2880000 bytes. The value passed in still belonged to 640x480, so the pin
    // must have worked it out from the new width and height.
    EXPECT_EQ(now.VideoInfo()->bmiHeader.biSizeImage, 800u * 1200u * 3u);
    EXPECT_EQ(now.lSampleSize, 800u * 1200u * 3u);
    EXPECT_EQ(now.VideoInfo()->AvgTimePerFrame, 2500000);

    struct Refused {
        const char* name;
        std::function<void(platform::dshow::MediaType&)> change;
    };
    // Each entry spoils one property of the accepted format. 40000 would be 250 frames per second,
    // 10000001 is just over one second per frame, and 40 bytes are too few for a VIDEOINFOHEADER.
    const Refused refused[] = {
        {"size not offered", [](auto& mt) { mt.VideoInfo()->bmiHeader.biWidth = 1000; }},
        {"top-down", [](auto& mt) { mt.VideoInfo()->bmiHeader.biHeight = -1200; }},
        {"faster than 240", [](auto& mt) { mt.VideoInfo()->AvgTimePerFrame = 40000; }},
        {"slower than 1", [](auto& mt) { mt.VideoInfo()->AvgTimePerFrame = 10000001; }},
        {"not RGB24", [](auto& mt) { mt.subtype = MEDIASUBTYPE_RGB32; }},
        {"short block", [](auto& mt) { mt.cbFormat = 40; }},
    };
    for (const Refused& one : refused) {
        // A fresh copy per round keeps one change from leaking into the next.
        auto changed = Format();
        one.change(changed);
        EXPECT_EQ(m_config->SetFormat(&changed), VFW_E_INVALIDMEDIATYPE) << one.name;
    }
    EXPECT_EQ(Format().VideoInfo()->bmiHeader.biWidth, 800) << "a refused format changes nothing";
    auto keepRate = Format();
    keepRate.VideoInfo()->AvgTimePerFrame = 0;
    keepRate.VideoInfo()->bmiHeader.biWidth = 640;
    keepRate.VideoInfo()->bmiHeader.biHeight = 480;
    ASSERT_EQ(m_config->SetFormat(&keepRate), S_OK);
    EXPECT_EQ(Format().VideoInfo()->AvgTimePerFrame, 2500000) << "0 keeps the frame time";

    // A connection fixes the type both pins agreed on. Even the format already in use is refused
    // then, so a caller must disconnect before setting one.
    const ComPtr<IBaseFilter> sink = Create<IBaseFilter>(CLSID_NullRenderer);
    const ComPtr<IPin> capture = dshowtest::PinNamed(m_source.Get(), L"Capture");
    ASSERT_EQ(capture->Connect(dshowtest::PinNamed(sink.Get(), L"In").Get(), nullptr), S_OK);
    auto whileConnected = Format();
    EXPECT_EQ(m_config->SetFormat(&whileConnected), VFW_E_ALREADY_CONNECTED);
    // The filters aren't in a graph, so both ends are disconnected by hand.
    dshowtest::PinNamed(sink.Get(), L"In")->Disconnect();
    capture->Disconnect();
}

// Checks which set, property and size the source answers, with a distinct error for each kind of
// mismatch.
TEST_F(SourceTest, AnswersItsOwnVendorSetOnly)
{
    LONG value = -1;
    ASSERT_EQ(GetLong(platform::dshow::kPropExposure, &value), S_OK);
    EXPECT_EQ(value, platform::dshow::kDefaultExposure);
    // The property exists but the set is wrong, so the error names the set. The next call has the
    // right set and an unknown id, and gets the error for the id.
    EXPECT_EQ(GetLong(platform::dshow::kPropExposure, &value, kOtherSet), E_PROP_SET_UNSUPPORTED);
    EXPECT_EQ(GetLong(17, &value), E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(GetLong(platform::dshow::kPropLightAverageTable, &value), E_PROP_ID_UNSUPPORTED)
        << "the brightness table is set only";
    // Setting works where getting was refused just before, so support is decided separately for
    // each direction.
    EXPECT_EQ(SetLong(platform::dshow::kPropLightAverageTable, 1), S_OK);
    ASSERT_EQ(SetLong(platform::dshow::kPropGamma, 7), S_OK);
    ASSERT_EQ(GetLong(platform::dshow::kPropGamma, &value), S_OK);
    EXPECT_EQ(value, 7);
    BYTE two[2] = {};
    // The property is a LONG, so a block of two bytes is refused and not widened.
    EXPECT_EQ(m_properties->Set(kDefaultVendorSet, platform::dshow::kPropGamma, two, 2, two, 2),
              E_INVALIDARG);
    BYTE serial[64] = {'Q', 'M', '1'};
    ASSERT_EQ(m_properties->Set(kDefaultVendorSet, platform::dshow::kPropSerialNumber, serial, 64,
                                serial, 64),
              S_OK);
    BYTE back[64] = {};
    DWORD returned = 0;
    // A short buffer is an error; the source doesn't return the part that would fit.
    EXPECT_EQ(m_properties->Get(kDefaultVendorSet, platform::dshow::kPropSerialNumber, back, 4,
                                back, 4, &returned),
              E_INVALIDARG)
        << "the serial number takes 64 bytes";
    ASSERT_EQ(m_properties->Get(kDefaultVendorSet, platform::dshow::kPropSerialNumber, back, 64,
                                back, 64, &returned),
              S_OK);
    EXPECT_EQ(returned, 64u);
    // The third byte written above, which shows that the text itself was stored and not just its
    // length.
    EXPECT_EQ(back[2], '1');
    DWORD support = 0;
    EXPECT_EQ(
        m_properties->QuerySupported(kDefaultVendorSet, platform::dshow::kPropBlackWhite, &support),
        S_OK);
    EXPECT_EQ(support, KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET);
}

// Does without the SourceTest fixture, whose source has a vendor set. The interface is still
// there; it just refuses the set.
TEST(SourceWithoutSetTest, AnswersNoVendorSet)
{
    dshowtest::ScopedSources sources("set=none");
    const ComPtr<IKsPropertySet> properties = dshowtest::FirstSource().As<IKsPropertySet>();
    ASSERT_TRUE(properties);
    LONG value = 0;
    EXPECT_EQ(properties->Get(kDefaultVendorSet, platform::dshow::kPropExposure, &value,
                              sizeof value, &value, sizeof value, nullptr),
              E_PROP_SET_UNSUPPORTED);
}

// One frame of a source streamed with the controls set as the case says.
struct ControlCase {
    const char* name;
    // Property ids with their values, set in this order before the graph runs.
    std::vector<std::pair<DWORD, LONG>> controls;
    // Judges frame (bottom-up BGR rows of 64 x 48) against the plain pattern of its number.
    std::function<void(const BYTE* frame, const BYTE* plain)> check;
};

// The rows are stored bottom-up, so row 40 from the top is row 47 - 40 = 7 in memory. The result
// points to blue, then green, then red. It fits frames of 64 x 48 only.
const BYTE* Pixel(const BYTE* frame, int x, int yFromTop)
{
    return frame + (47 - yFromTop) * platform::dshow::PatternStride(64) + 3 * x;
}

// The checks compare with a freshly rendered pattern of the same number, so a difference comes
// from the controls and not from the scene moving on.
const ControlCase kControlCases[] = {
    {"BlackAndWhite",
     {{platform::dshow::kPropBlackWhite, 1}},
     [](const BYTE* frame, const BYTE*) {
         for (int y = 8; y < 48; y += 13)
             for (int x = 0; x < 64; x += 7) {
                 const BYTE* p = Pixel(frame, x, y);
                 ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
             }
     }},
    {"HalfExposure",
     {{platform::dshow::kPropExposure, 250}},
     [](const BYTE* frame, const BYTE* plain) {
         // An exposure of 250 halves the brightness. The tolerance of 1 allows for rounding: 201
         // becomes 100.5, so 100 and 101 both pass.
         for (int x = 0; x < 64; x += 9) {
             const BYTE* p = Pixel(frame, x, 40);
             const BYTE* q = Pixel(plain, x, 40);
             for (int c = 0; c < 3; ++c)
                 EXPECT_NEAR(p[c], q[c] / 2.0, 1.0);
         }
     }},
    {"RedGainOnly",
     {{platform::dshow::kPropGainRed, 200}, {platform::dshow::kPropGainBlue, 0}},
     [](const BYTE* frame, const BYTE* plain) {
         // A gain of 200 doubles red and 0 removes blue, while green stays exact because its gain
         // isn't touched. Doubled values stop at 255: 150 gives 255 and not 300.
         const BYTE* p = Pixel(frame, 10, 30);
         const BYTE* q = Pixel(plain, 10, 30);
         EXPECT_EQ(p[0], 0);
         EXPECT_EQ(p[1], q[1]);
         EXPECT_NEAR(p[2], std::min(255, 2 * q[2]), 1);
     }},
    {"CrossLine",
     {{platform::dshow::kPropCrossLine, 1},
      {platform::dshow::kPropCrossLineFirst, 20},
      {platform::dshow::kPropCrossLineSecond, 30}},
     [](const BYTE* frame, const BYTE* plain) {
         // Two points on column 20 and two on row 30 show that the first value is the column and
         // the second the row from the top. The line is pure red: blue 0, green 0, red 255.
         for (const auto& [x, y] : {std::pair{20, 12}, {20, 40}, {5, 30}, {60, 30}}) {
             const BYTE* p = Pixel(frame, x, y);
             EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 255) << x << "," << y;
         }
         // This pixel lies diagonally beside the crossing, off both lines, so it must still show
         // the scene.
         EXPECT_EQ(Pixel(frame, 21, 31)[1], Pixel(plain, 21, 31)[1]) << "one pixel wide";
     }},
    {"Zoom",
     {{platform::dshow::kPropVideoZoom, 1}},
     [](const BYTE* frame, const BYTE* plain) {
         // Rows 40 and 41 of the zoomed picture show row 12 + 20 of the scene.
         EXPECT_EQ(Pixel(frame, 0, 40)[1], Pixel(plain, 0, 32)[1]);
         // Halving with whole numbers gives 41 / 2 = 20, the same as for row 40, so both rows show
         // scene row 32.
         EXPECT_EQ(Pixel(frame, 0, 41)[1], Pixel(plain, 0, 32)[1]);
     }},
};

class SourceControlTest : public testing::TestWithParam<ControlCase> {};

// Streams through a grabber into a null renderer, keeps the last frame and judges it against the
// plain pattern of the same number.
TEST_P(SourceControlTest, TheControlsActOnTheFrames)
{
    // At 200 frames per second a frame is due every 5 ms, so the wait is short.
    dshowtest::ScopedSources sources("sizes=64x48,fps=200");
    const ComPtr<IBaseFilter> source = dshowtest::FirstSource();
    const ComPtr<IGraphBuilder> graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    const ComPtr<IBaseFilter> grabber = Create<IBaseFilter>(CLSID_SampleGrabber);
    const ComPtr<IBaseFilter> sink = Create<IBaseFilter>(CLSID_NullRenderer);
    graph->AddFilter(source.Get(), L"Source");
    graph->AddFilter(grabber.Get(), L"Grabber");
    graph->AddFilter(sink.Get(), L"Null");
    ASSERT_EQ(graph->Connect(dshowtest::PinNamed(source.Get(), L"Capture").Get(),
                             dshowtest::PinNamed(grabber.Get(), L"Input").Get()),
              S_OK);
    ASSERT_EQ(graph->Connect(dshowtest::PinNamed(grabber.Get(), L"Output").Get(),
                             dshowtest::PinNamed(sink.Get(), L"In").Get()),
              S_OK);
    const auto callback =
        ComPtr<dshowtest::RecordingCallback>::Adopt(new dshowtest::RecordingCallback);
    // 1 selects BufferCB, which passes the frame's bytes, and not SampleCB, which passes the
    // sample.
    grabber.As<ISampleGrabber>()->SetCallback(callback.Get(), 1);
    const ComPtr<IKsPropertySet> properties = source.As<IKsPropertySet>();
    // Set before Run, so the first frame already shows them. The pairs are copied out of the
    // constant table because Set takes a pointer to writable data.
    for (auto [id, value] : GetParam().controls)
        ASSERT_EQ(
            properties->Set(kDefaultVendorSet, id, &value, sizeof value, &value, sizeof value),
            S_OK);
    ASSERT_EQ(graph.As<IMediaControl>()->Run(), S_OK);
    ASSERT_TRUE(callback->WaitForFrames(1));
    // Stops the stream before the frame is fetched, so no later frame replaces it in between.
    graph.As<IMediaControl>()->Stop();
    const std::vector<BYTE> frame = callback->LastFrame();
    ASSERT_EQ(frame.size(), platform::dshow::PatternStride(64) * 48);
    // More than one frame may have arrived, so the number is read from the frame itself. The stamp
    // therefore has to stay readable under each control in the table.
    const uint32_t number = platform::dshow::ReadPatternNumber(frame.data(), 64, 48,
                                                               platform::dshow::PatternStride(64));
    std::vector<BYTE> plain(frame.size());
    platform::dshow::RenderPattern(number, 64, 48, plain.data());
    GetParam().check(frame.data(), plain.data());
}

INSTANTIATE_TEST_SUITE_P(Controls, SourceControlTest, testing::ValuesIn(kControlCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SourcePatternTest, TheStampedNumberReadsBackAsFarAsTheWidthHoldsIt)
{
    struct Case {
        int width;
        int height;
        uint32_t number;
        uint32_t read;
    };
    // A cell takes 4 pixels of width, so 16 pixels hold 4 bits and 0xFF reads back as 0xF. 21
    // pixels hold 5 bits: 0x25 is 100101 in binary, and its low five bits are 5. From 128 pixels
    // on, all 32 bits fit.
    for (const Case c : {Case{640, 480, 0xDEADBEEFu, 0xDEADBEEFu}, Case{130, 20, 77u, 77u},
                         Case{16, 16, 0xFFu, 0xFu}, Case{21, 17, 0x25u, 0x5u}}) {
        const size_t stride = platform::dshow::PatternStride(c.width);
        // Rows are padded to a multiple of 4 bytes, as bitmaps require. A width of 21 has 63 bytes
        // of pixels and needs a row of 64.
        EXPECT_EQ(stride % 4, 0u);
        std::vector<BYTE> frame(stride * c.height);
        platform::dshow::RenderPattern(c.number, c.width, c.height, frame.data());
        EXPECT_EQ(platform::dshow::ReadPatternNumber(frame.data(), c.width, c.height, stride),
                  c.read)
            << c.width << "x" << c.height;
    }
}

} // namespace
