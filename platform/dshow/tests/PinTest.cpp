// Pins: media-type agreement on connection, the format checks every pin applies, and the
// sample checks of input pins.
#include "DshowTestSupport.h"

#include "base/MediaTypes.h"

#include "win32/vfw.h"

#include <functional>

namespace {

using dshowtest::ComPtr;
using dshowtest::Create;
using platform::dshow::MakeRgbVideoType;
using platform::dshow::MediaType;

// Returns a reference into the type's own format block, so a write through it changes the type
// itself. The pointer isn't checked, so a caller must still have its video format block in place.
VIDEOINFOHEADER& Info(MediaType& mt)
{
    return *mt.VideoInfo();
}

// One way to alter a well-formed type and the verdict expected from the pins. The change works in
// place on a type built fresh for that case, so cases don't build on each other.
struct TypeCase {
    const char* name;
    std::function<void(MediaType&)> change;
    bool accepted;
};

// The cases start from 640x480 RGB24, whose image takes 640 * 480 * 3 = 921600 bytes. An image
// size of 0 passes as "not stated", while 921599 and 921601 are both refused. A wrong sample size
// counts only while the samples are declared to be of fixed size.
const TypeCase kTypeCases[] = {
    {"Valid", [](MediaType&) {}, true},
    {"NoImageSize", [](MediaType& mt) { Info(mt).bmiHeader.biSizeImage = 0; }, true},
    {"ImageSizeShort", [](MediaType& mt) { --Info(mt).bmiHeader.biSizeImage; }, false},
    {"ImageSizeLong", [](MediaType& mt) { ++Info(mt).bmiHeader.biSizeImage; }, false},
    {"SampleSizeWrong", [](MediaType& mt) { mt.lSampleSize = 100; }, false},
    {"SampleSizeFree", [](MediaType& mt) { mt.bFixedSizeSamples = FALSE, mt.lSampleSize = 7; },
     true},
    {"FormatBlockShort", [](MediaType& mt) { mt.cbFormat = sizeof(VIDEOINFOHEADER) - 1; }, false},
    {"NoFormatBlock",
     [](MediaType& mt) {
         // The block comes from the task allocator, so it goes back there, and the pointer is
         // cleared so that nobody uses or frees it again. cbFormat keeps its old value: the type
         // then states a length but has no block.
         CoTaskMemFree(mt.pbFormat);
         mt.pbFormat = nullptr;
     },
     false},
    {"ZeroWidth", [](MediaType& mt) { Info(mt).bmiHeader.biWidth = 0; }, false},
    {"ZeroHeight", [](MediaType& mt) { Info(mt).bmiHeader.biHeight = 0; }, false},
    {"HugeWidth", [](MediaType& mt) { Info(mt).bmiHeader.biWidth = 16385; }, false},
    {"HeaderSizeShort", [](MediaType& mt) { Info(mt).bmiHeader.biSize = 39; }, false},
    {"HeaderPastBlock", [](MediaType& mt) { Info(mt).bmiHeader.biSize = 41; }, false},
    {"SixteenBits", [](MediaType& mt) { Info(mt).bmiHeader.biBitCount = 16; }, false},
    {"NegativeFrameTime", [](MediaType& mt) { Info(mt).AvgTimePerFrame = -1; }, false},
    {"CompressedAnySize",
     [](MediaType& mt) {
         // 12345 is far from the 921600 bytes of the uncompressed picture and still passes,
         // because the size of compressed data doesn't follow from width and height. The subtype
         // stays RGB24; what changes is the header and the fixed-size flag.
         Info(mt).bmiHeader.biCompression = mmioFOURCC('M', 'J', 'P', 'G');
         Info(mt).bmiHeader.biSizeImage = 12345;
         mt.bFixedSizeSamples = FALSE;
     },
     true},
};

class TypeCheckTest : public testing::TestWithParam<TypeCase> {};

// The same altered type goes to the input pins of two different filters, so the table pins down
// checks they share, not the taste of one filter.
TEST_P(TypeCheckTest, InputPinsTakeOnlyWellFormedVideoFormats)
{
    MediaType mt = MakeRgbVideoType(MEDIASUBTYPE_RGB24, 640, 480, 333333);
    GetParam().change(mt);
    const ComPtr<IBaseFilter> sink = Create<IBaseFilter>(CLSID_NullRenderer);
    // S_FALSE is a success code, so a SUCCEEDED test would take a refusal for a yes. The results
    // are compared exactly for that reason.
    const HRESULT expected = GetParam().accepted ? S_OK : S_FALSE;
    EXPECT_EQ(dshowtest::PinNamed(sink.Get(), L"In")->QueryAccept(&mt), expected);
    const ComPtr<IBaseFilter> tee = Create<IBaseFilter>(CLSID_SmartTee);
    EXPECT_EQ(dshowtest::PinNamed(tee.Get(), L"Input")->QueryAccept(&mt), expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, TypeCheckTest, testing::ValuesIn(kTypeCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The RGB types here carry a frame time of 0 and still pass, so a format without a stated rate is
// acceptable to this pin.
TEST(PinTest, TheVideoRendererTakesUncompressedRgbOnly)
{
    const ComPtr<IBaseFilter> renderer = Create<IBaseFilter>(CLSID_VideoRenderer);
    const ComPtr<IPin> in = dshowtest::PinNamed(renderer.Get(), L"Input");
    MediaType rgb24 = MakeRgbVideoType(MEDIASUBTYPE_RGB24, 64, 48, 0);
    MediaType rgb32 = MakeRgbVideoType(MEDIASUBTYPE_RGB32, 64, 48, 0);
    // The copy must have a format block of its own: the compression is changed through it below,
    // and rgb24 is still expected to be accepted afterwards.
    MediaType mjpg = rgb24;
    mjpg.subtype = MEDIASUBTYPE_MJPG;
    Info(mjpg).bmiHeader.biCompression = mmioFOURCC('M', 'J', 'P', 'G');
    MediaType stream;
    stream.majortype = MEDIATYPE_Stream;
    EXPECT_EQ(in->QueryAccept(&rgb24), S_OK);
    EXPECT_EQ(in->QueryAccept(&rgb32), S_OK);
    EXPECT_EQ(in->QueryAccept(&mjpg), S_FALSE);
    EXPECT_EQ(in->QueryAccept(&stream), S_FALSE);
}

// Walks one pair of pins through refusal, agreement, refused second connections and disconnection.
// The steps build on each other: the later error codes depend on the capture pin still being
// connected to the grabber.
TEST(PinTest, ConnectionsAgreeOnATypeBothPinsTake)
{
    // The sources must be plugged before FirstSource looks for one.
    dshowtest::ScopedSources sources("sizes=64x48");
    const ComPtr<IBaseFilter> source = dshowtest::FirstSource();
    const ComPtr<IBaseFilter> grabber = Create<IBaseFilter>(CLSID_SampleGrabber);
    const ComPtr<IBaseFilter> tee = Create<IBaseFilter>(CLSID_SmartTee);
    const ComPtr<IPin> capture = dshowtest::PinNamed(source.Get(), L"Capture");
    const ComPtr<IPin> grabberIn = dshowtest::PinNamed(grabber.Get(), L"Input");
    // Zeroed, so the format type and format block stay unset and the type names no more than a
    // major type and a subtype.
    AM_MEDIA_TYPE wanted{};
    wanted.majortype = MEDIATYPE_Video;
    wanted.subtype = MEDIASUBTYPE_RGB32;
    ASSERT_EQ(grabber.As<ISampleGrabber>()->SetMediaType(&wanted), S_OK);
    // The source delivers RGB24 and the grabber now insists on RGB32, so there is no common type.
    // The failed attempt must leave both pins free, or the connection below couldn't succeed.
    EXPECT_EQ(capture->Connect(grabberIn.Get(), nullptr), VFW_E_NO_ACCEPTABLE_TYPES);
    wanted.subtype = MEDIASUBTYPE_RGB24;
    ASSERT_EQ(grabber.As<ISampleGrabber>()->SetMediaType(&wanted), S_OK);
    ASSERT_EQ(capture->Connect(grabberIn.Get(), &wanted), S_OK) << "a partial type is a pattern";
    AM_MEDIA_TYPE agreed{};
    ASSERT_EQ(grabberIn->ConnectionMediaType(&agreed), S_OK);
    EXPECT_EQ(agreed.formattype, FORMAT_VideoInfo);
    EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(agreed.pbFormat)->bmiHeader.biWidth, 64);
    // ConnectionMediaType fills the caller's struct and hands over a format block. FreeMediaType
    // releases that block but not the struct, which lives on the stack here.
    FreeMediaType(agreed);

    EXPECT_EQ(capture->Connect(dshowtest::PinNamed(tee.Get(), L"Input").Get(), nullptr),
              VFW_E_ALREADY_CONNECTED);
    EXPECT_EQ(dshowtest::PinNamed(tee.Get(), L"Capture")
                  ->Connect(dshowtest::PinNamed(tee.Get(), L"Input").Get(), nullptr),
              VFW_E_NO_ACCEPTABLE_TYPES)
        << "the tee's outputs offer nothing before its input is connected";
    // grabberIn is still connected at this point, yet the answer is about direction. Joining two
    // inputs is therefore refused before the existing connection is looked at.
    EXPECT_EQ(grabberIn->Connect(dshowtest::PinNamed(tee.Get(), L"Input").Get(), nullptr),
              VFW_E_INVALID_DIRECTION);
    // Disconnecting one pin doesn't release its peer: the capture pin still answers S_OK
    // afterwards, and S_FALSE once it has nothing left to release.
    EXPECT_EQ(grabberIn->Disconnect(), S_OK);
    EXPECT_EQ(capture->Disconnect(), S_OK);
    EXPECT_EQ(capture->Disconnect(), S_FALSE);
}

// A sample whose buffer size and data length the test chooses.
class TestSample final : public platform::core::ComObject<IMediaSample> {
public:
    // The buffer really has size bytes, but actual is stored unchecked, so a sample can claim more
    // data than it holds, or a negative length. size itself must not be negative, as it is cast to
    // size_t.
    TestSample(long size, long actual) : m_buffer(static_cast<size_t>(size)), m_actual(actual) {}
    HRESULT GetPointer(BYTE** ppBuffer) override
    {
        *ppBuffer = m_buffer.data();
        return S_OK;
    }
    long GetSize() override { return static_cast<long>(m_buffer.size()); }
    // The samples carry no time stamps, so the pin under test has to take untimed samples.
    HRESULT GetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return VFW_E_SAMPLE_TIME_NOT_SET; }
    HRESULT SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return S_OK; }
    HRESULT IsSyncPoint() override { return S_OK; }
    HRESULT SetSyncPoint(BOOL) override { return S_OK; }
    long GetActualDataLength() override { return m_actual; }
    HRESULT SetActualDataLength(long lLen) override
    {
        m_actual = lLen;
        return S_OK;
    }
    HRESULT IsDiscontinuity() override { return S_FALSE; }
    HRESULT SetDiscontinuity(BOOL) override { return S_OK; }
    HRESULT GetMediaTime(LONGLONG*, LONGLONG*) override { return VFW_E_MEDIA_TIME_NOT_SET; }
    HRESULT SetMediaTime(LONGLONG*, LONGLONG*) override { return S_OK; }

private:
    std::vector<BYTE> m_buffer;
    long m_actual;
};

// Takes one input pin from unconnected through connected but stopped to paused, because the state
// is judged before the sample: the same good frame gets a different answer in each state.
TEST(PinTest, InputPinsRefuseSamplesThatDoNotMatchTheirFormat)
{
    dshowtest::ScopedSources sources("sizes=64x48");
    const ComPtr<IBaseFilter> source = dshowtest::FirstSource();
    const ComPtr<IBaseFilter> sink = Create<IBaseFilter>(CLSID_NullRenderer);
    const ComPtr<IPin> in = dshowtest::PinNamed(sink.Get(), L"In");
    const ComPtr<IMemInputPin> input = in.As<IMemInputPin>();
    // 9216 bytes. A row has 64 * 3 = 192 bytes, already a multiple of 4, so no padding is added.
    constexpr long kFrame = 64 * 48 * 3;
    // Builds a new sample per call, so no length carries over from one check to the next.
    const auto receive = [&](long size, long actual) {
        const ComPtr<IMediaSample> sample =
            ComPtr<IMediaSample>::Adopt(new TestSample(size, actual));
        return input->Receive(sample.Get());
    };
    EXPECT_EQ(receive(kFrame, kFrame), VFW_E_NOT_CONNECTED);
    ASSERT_EQ(dshowtest::PinNamed(source.Get(), L"Capture")->Connect(in.Get(), nullptr), S_OK);
    EXPECT_EQ(receive(kFrame, kFrame), VFW_E_WRONG_STATE) << "a stopped filter takes none";
    // Pausing is enough for the pin to take samples; neither a graph nor a clock is needed.
    ASSERT_EQ(sink->Pause(), S_OK);
    EXPECT_EQ(receive(kFrame, kFrame), S_OK);
    EXPECT_EQ(receive(kFrame + 16, kFrame), S_OK) << "a larger buffer is fine";
    EXPECT_EQ(receive(kFrame, kFrame - 1), E_INVALIDARG) << "a short frame";
    // The 9215 bytes do fit their buffer, so this is a frame of the wrong length and not an
    // overflow.
    EXPECT_EQ(receive(kFrame - 1, kFrame - 1), E_INVALIDARG);
    EXPECT_EQ(receive(kFrame, kFrame + 1), VFW_E_BUFFER_OVERFLOW) << "data past the buffer";
    // A negative length gets the same answer as one past the buffer, not the one for a short
    // frame.
    EXPECT_EQ(receive(kFrame, -1), VFW_E_BUFFER_OVERFLOW);
    // The filter is stopped before its pin is disconnected, since DirectShow pins may refuse to
    // disconnect while their filter is active. No graph manages these filters, so both ends are
    // released by hand.
    ASSERT_EQ(sink->Stop(), S_OK);
    in->Disconnect();
    dshowtest::PinNamed(source.Get(), L"Capture")->Disconnect();
}

} // namespace
