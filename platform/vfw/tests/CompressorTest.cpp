// The installed-compressor list and the compressor choice with and without a dialog hook.
#include "vfw/CompressorChoice.h"
#include "win32/vfw.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD kMjpg = mmioFOURCC('M', 'J', 'P', 'G');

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
    EXPECT_FALSE(ICInfo(ICTYPE_VIDEO, 1, &info));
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
    EXPECT_EQ(ICGetInfo(hic, &part, 12), 12);
    EXPECT_EQ(part.fccHandler, kMjpg);
    EXPECT_EQ(part.dwFlags, 0u);
    EXPECT_EQ(ICClose(hic), ICERR_OK);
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
    HIC hic = settings.hic;
    ICCompressorFree(&settings);
    EXPECT_EQ(settings.hic, nullptr);
    EXPECT_EQ(ICClose(hic), ICERR_BADHANDLE);

    // A format no compressor takes leaves full frames.
    BITMAPINFO sixteen = Input(16);
    COMPVARS other{};
    other.cbSize = sizeof(other);
    ASSERT_TRUE(ICCompressorChoose(nullptr, 0, &sixteen, nullptr, &other, nullptr));
    EXPECT_EQ(other.fccHandler, comptypeDIB);
    EXPECT_EQ(other.hic, nullptr);
}

TEST_F(CompressorChoiceTest, TheHookSeesTheRequestAndItsAnswerIsApplied)
{
    platform::vfw::CompressorChoiceRequest seen;
    DWORD answer = comptypeDIB;
    bool confirm = true;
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
    settings.cbSize = 64;
    settings.fccHandler = kMjpg;
    settings.hic = ICOpen(ICTYPE_VIDEO, kMjpg, ICMODE_COMPRESS);
    HIC opened = settings.hic;

    ASSERT_TRUE(ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME, &input, nullptr, &settings,
                                   "Video Compressor"));
    EXPECT_EQ(seen.title, "Video Compressor");
    EXPECT_EQ(seen.flags, ICMF_CHOOSE_KEYFRAME);
    EXPECT_EQ(seen.currentHandler, kMjpg);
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

} // namespace
