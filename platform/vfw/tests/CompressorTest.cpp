// The installed-compressor list and the compressor choice with and without a dialog hook.
#include "vfw/CompressorChoice.h"
#include "win32/vfw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the video compressor calls from lookup to compressed data, with Motion JPEG as the one
// installed compressor. The list tests look it up and open it by code, and the choice tests let
// the library or an installed hook fill a COMPVARS. The frame test then takes one handle through
// query, format, size, begin, compress, end and close, in that order. A handle opened here stays
// usable until ICClose or ICCompressorFree, or until a choice of full frames closes it; after that
// the calls must report a bad handle. The hook outlives a single call, so the choice tests share a
// fixture that clears it.
constexpr DWORD kMjpg = mmioFOURCC('M', 'J', 'P', 'G');

// The height is positive, so rows run bottom-up, and the zeroed biCompression means uncompressed
// RGB. The tests pass 24 bits for a format the compressor takes and 16 for one it refuses.
BITMAPINFO Input(int bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 640;
    info.bmiHeader.biHeight = 480;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    return info;
}

class CompressorChoiceTest : public testing::Test {
protected:
    // A hook may capture a test's locals by reference, so it has to be gone before another test
    // makes a choice, or that choice would call into a finished frame.
    void TearDown() override { platform::vfw::SetCompressorChooseHook({}); }
};

TEST(CompressorListTest, EnumeratesByIndexAndFindsByHandlerInAnyCase)
{
    ICINFO info{};
    ASSERT_TRUE(ICInfo(ICTYPE_VIDEO, 0, &info));
    EXPECT_EQ(info.fccHandler, kMjpg);
    EXPECT_EQ(info.fccType, ICTYPE_VIDEO);
    EXPECT_EQ(info.dwSize, sizeof(ICINFO));
    EXPECT_EQ(std::wstring(info.szDescription), L"Motion JPEG");
    // A small number in the handler argument is an index. Index 0 gives Motion JPEG and index 1
    // must fail, which pins the list to one entry.
    EXPECT_FALSE(ICInfo(ICTYPE_VIDEO, 1, &info));
    // Type 0 matches without naming a type, and the lower-case code must still find the entry.
    EXPECT_TRUE(ICInfo(0, mmioFOURCC('m', 'j', 'p', 'g'), &info));
    EXPECT_FALSE(ICInfo(ICTYPE_VIDEO, mmioFOURCC('X', 'V', 'I', 'D'), &info));
    EXPECT_FALSE(ICInfo(mmioFOURCC('a', 'u', 'd', 'c'), 0, &info));
}

TEST(CompressorListTest, OpenedCompressorDescribesItselfUntilClosed)
{
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, mmioFOURCC('X', 'V', 'I', 'D'), ICMODE_COMPRESS), nullptr);
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, comptypeDIB, ICMODE_COMPRESS), nullptr);
    HIC hic = ICOpen(ICTYPE_VIDEO, kMjpg, ICMODE_COMPRESS);
    ASSERT_NE(hic, nullptr);
    ICINFO info{};
    EXPECT_EQ(ICGetInfo(hic, &info, sizeof(info)), static_cast<LRESULT>(sizeof(info)));
    EXPECT_EQ(std::wstring(info.szName), L"MJPEG");
    ICINFO part{};
    // Twelve bytes cover dwSize, fccType and fccHandler, three DWORDs. The call returns the count
    // it copied, and dwFlags, the next field, must keep its initial zero.
    EXPECT_EQ(ICGetInfo(hic, &part, 12), 12);
    EXPECT_EQ(part.fccHandler, kMjpg);
    EXPECT_EQ(part.dwFlags, 0u);
    EXPECT_EQ(ICClose(hic), ICERR_OK);
    // The variable still holds the old value, so a second close must be detected from the handle
    // itself.
    EXPECT_EQ(ICClose(hic), ICERR_BADHANDLE);
    EXPECT_EQ(ICGetInfo(hic, &info, sizeof(info)), 0);
}

TEST_F(CompressorChoiceTest, WithoutADialogTheFirstCompressorForTheInputIsChosen)
{
    BITMAPINFO input = Input(24);
    COMPVARS settings{};
    settings.cbSize = sizeof(settings);
    ASSERT_TRUE(ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME, &input, nullptr, &settings,
                                   "Video Compressor"));
    EXPECT_EQ(settings.fccHandler, kMjpg);
    EXPECT_EQ(settings.fccType, ICTYPE_VIDEO);
    EXPECT_NE(settings.hic, nullptr);
    EXPECT_TRUE(settings.dwFlags & ICMF_COMPVARS_VALID);
    // Keep a copy, because ICCompressorFree nulls settings.hic and the closed handle could not be
    // tested afterwards.
    HIC hic = settings.hic;
    ICCompressorFree(&settings);
    EXPECT_EQ(settings.hic, nullptr);
    EXPECT_EQ(ICClose(hic), ICERR_BADHANDLE);

    // A format no compressor takes leaves full frames.
    BITMAPINFO sixteen = Input(16);
    COMPVARS other{};
    other.cbSize = sizeof(other);
    // Finding no compressor is still a successful choice: the result is TRUE with comptypeDIB and
    // no open handle.
    ASSERT_TRUE(ICCompressorChoose(nullptr, 0, &sixteen, nullptr, &other, nullptr));
    EXPECT_EQ(other.fccHandler, comptypeDIB);
    EXPECT_EQ(other.hic, nullptr);
}

TEST_F(CompressorChoiceTest, TheHookSeesTheRequestAndItsAnswerIsApplied)
{
    platform::vfw::CompressorChoiceRequest seen;
    DWORD answer = comptypeDIB;
    bool confirm = true;
    // The lambda reads answer and confirm by reference when it is called, so the test changes the
    // outcome of later choices by assigning to them, without installing the hook again.
    platform::vfw::SetCompressorChooseHook(
        [&](const platform::vfw::CompressorChoiceRequest& request,
            platform::vfw::CompressorChoiceResult& result) {
            seen = request;
            result.fccHandler = answer;
            result.quality = 7500;
            result.keyFrameEvery = 15;
            return confirm;
        });
    BITMAPINFO input = Input(24);
    COMPVARS settings{};
    // The size is a literal 64 here instead of sizeof(settings), and the choice must still accept
    // the structure and fill it.
    settings.cbSize = 64;
    settings.fccHandler = kMjpg;
    settings.hic = ICOpen(ICTYPE_VIDEO, kMjpg, ICMODE_COMPRESS);
    HIC opened = settings.hic;

    ASSERT_TRUE(ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME, &input, nullptr, &settings,
                                   "Video Compressor"));
    EXPECT_EQ(seen.title, "Video Compressor");
    EXPECT_EQ(seen.flags, ICMF_CHOOSE_KEYFRAME);
    EXPECT_EQ(seen.currentHandler, kMjpg);
    // Pointer equality shows that the hook is handed the caller's own header. It stays valid here
    // because input outlives the call.
    ASSERT_EQ(seen.input, &input.bmiHeader);
    ASSERT_EQ(seen.entries.size(), 2u);
    EXPECT_EQ(seen.entries[0].fccHandler, comptypeDIB);
    EXPECT_EQ(seen.entries[1].fccHandler, kMjpg);
    EXPECT_TRUE(seen.entries[1].takesInput);
    // Full frames: the open compressor is closed.
    EXPECT_EQ(settings.fccHandler, comptypeDIB);
    EXPECT_EQ(settings.hic, nullptr);
    EXPECT_EQ(settings.lQ, 7500);
    EXPECT_EQ(settings.lKey, 15);
    EXPECT_EQ(ICClose(opened), ICERR_BADHANDLE);

    // A cancelled choice leaves the settings as they were.
    confirm = false;
    // This differs from the current comptypeDIB, so an answer applied despite the cancel would
    // show up in fccHandler.
    answer = kMjpg;
    const COMPVARS before = settings;
    EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &input, nullptr, &settings, "Video Compressor"));
    EXPECT_EQ(settings.fccHandler, before.fccHandler);
    EXPECT_EQ(settings.hic, before.hic);

    // An answer that names no compressor is refused.
    confirm = true;
    answer = mmioFOURCC('X', 'V', 'I', 'D');
    EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &input, nullptr, &settings, nullptr));
    EXPECT_EQ(settings.fccHandler, comptypeDIB);
    EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &input, nullptr, nullptr, nullptr));
}

TEST(FrameCompressTest, CompressesFramesOfAnInputItTakes)
{
    HIC hic = ICOpen(ICTYPE_VIDEO, kMjpg, ICMODE_COMPRESS);
    ASSERT_NE(hic, nullptr);
    BITMAPINFO input = Input(24);
    BITMAPINFO odd = Input(16);
    EXPECT_EQ(ICCompressQuery(hic, &input.bmiHeader, nullptr), ICERR_OK);
    EXPECT_EQ(ICCompressQuery(hic, &odd.bmiHeader, nullptr), ICERR_BADFORMAT);

    // With a null output the call returns the number of bytes the format needs; with a buffer, as
    // below, it fills it and returns ICERR_OK.
    ASSERT_EQ(ICCompressGetFormat(hic, &input.bmiHeader, nullptr),
              static_cast<LRESULT>(sizeof(BITMAPINFOHEADER)));
    BITMAPINFOHEADER output{};
    ASSERT_EQ(ICCompressGetFormat(hic, &input.bmiHeader, &output), ICERR_OK);
    EXPECT_EQ(output.biCompression, kMjpg);
    EXPECT_EQ(output.biWidth, 640);
    EXPECT_EQ(output.biHeight, 480);
    const DWORD room = ICCompressGetSize(hic, &input.bmiHeader, &output);
    EXPECT_GE(room, 640u * 480u * 3u);
    EXPECT_EQ(ICCompressBegin(hic, &input.bmiHeader, &output), ICERR_OK);

    // A grey ramp, bottom-up rows without padding (640 * 3 is a multiple of 4).
    std::vector<BYTE> frame(640 * 480 * 3);
    // The three bytes of a pixel share i / 3, which makes it grey. The column, 0 to 639, is scaled
    // to 0 to 255: column 320 gives 320 * 255 / 639 = 127.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<BYTE>((i / 3) % 640 * 255 / 639);
    std::vector<BYTE> data(room);
    // biSizeImage works both ways: going in it is the room in data, coming back it is the length
    // of the compressed image.
    output.biSizeImage = room;
    DWORD flags = 0;
    ASSERT_EQ(ICCompress(hic, 0, &output, data.data(), &input.bmiHeader, frame.data(), nullptr,
                         &flags, 0, 0, 9000, nullptr, nullptr),
              ICERR_OK);
    EXPECT_EQ(flags, static_cast<DWORD>(AVIIF_KEYFRAME));
    ASSERT_GT(output.biSizeImage, 4u);
    EXPECT_LT(output.biSizeImage, 640u * 480u * 3u / 4u) << "a smooth ramp compresses well";
    EXPECT_EQ(data[0], 0xFF);
    EXPECT_EQ(data[1], 0xD8) << "a JPEG image";
    // A JPEG ends with the bytes FF D9, so finding them just before biSizeImage shows that the
    // returned length is exact.
    EXPECT_EQ(data[output.biSizeImage - 2], 0xFF);
    EXPECT_EQ(data[output.biSizeImage - 1], 0xD9);

    // A copy keeps output intact for the later calls. Sixteen bytes cannot hold the image, and the
    // failed call must leave the size field unchanged.
    BITMAPINFOHEADER tight = output;
    tight.biSizeImage = 16;
    EXPECT_EQ(ICCompress(hic, 0, &tight, data.data(), &input.bmiHeader, frame.data(), nullptr,
                         nullptr, 1, 0, 9000, nullptr, nullptr),
              ICERR_BADSIZE);
    EXPECT_EQ(tight.biSizeImage, 16u);
    EXPECT_EQ(ICCompress(hic, 0, &output, data.data(), &odd.bmiHeader, frame.data(), nullptr,
                         nullptr, 1, 0, 9000, nullptr, nullptr),
              ICERR_BADFORMAT);
    EXPECT_EQ(ICCompressEnd(hic), ICERR_OK);
    EXPECT_EQ(ICClose(hic), ICERR_OK);
    EXPECT_EQ(ICCompressQuery(hic, &input.bmiHeader, nullptr), ICERR_BADHANDLE);
    EXPECT_EQ(ICCompress(hic, 0, &output, data.data(), &input.bmiHeader, frame.data(), nullptr,
                         nullptr, 2, 0, 9000, nullptr, nullptr),
              ICERR_BADHANDLE);
}

} // namespace
