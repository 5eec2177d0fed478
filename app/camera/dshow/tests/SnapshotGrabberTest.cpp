// The snapshot grabber on its own: a frame smaller than the armed size leaves it armed, the next
// full one is written, and its path goes to the notices as a copy.
#include "CSnapshotGrabber.h"
#include "SnapshotNotices.h"

#include "core/ComObject.h"
#include "testsupport/MessagePump.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// A sample of the bytes the test gives.
class Sample final : public platform::core::ComObject<IMediaSample> {
public:
    // The vector's length is both the buffer size and the valid length, so Sample(299) reports
    // exactly 299 usable bytes.
    explicit Sample(long actual) : m_data(static_cast<size_t>(actual), 0x40) {}
    HRESULT GetPointer(BYTE** ppBuffer) override
    {
        *ppBuffer = m_data.data();
        return S_OK;
    }
    long GetSize() override { return static_cast<long>(m_data.size()); }
    HRESULT GetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return VFW_E_SAMPLE_TIME_NOT_SET; }
    HRESULT SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return S_OK; }
    HRESULT IsSyncPoint() override { return S_OK; }
    HRESULT SetSyncPoint(BOOL) override { return S_OK; }
    long GetActualDataLength() override { return static_cast<long>(m_data.size()); }
    HRESULT SetActualDataLength(long) override { return S_OK; }
    HRESULT IsDiscontinuity() override { return S_FALSE; }
    HRESULT SetDiscontinuity(BOOL) override { return S_OK; }
    HRESULT GetMediaTime(LONGLONG*, LONGLONG*) override { return VFW_E_MEDIA_TIME_NOT_SET; }
    HRESULT SetMediaTime(LONGLONG*, LONGLONG*) override { return S_OK; }

private:
    std::vector<BYTE> m_data;
};

// Hands the grabber one sample the way the filter graph would. The callback has to answer 0 in
// every case, whether the sample is ignored, too short or written. The smart pointer takes over
// the new sample's reference, so the sample is released when Feed returns.
void Feed(CSnapshotGrabber& grabber, long bytes)
{
    const auto sample = platform::core::ComPtr<IMediaSample>::Adopt(new Sample(bytes));
    EXPECT_EQ(grabber.SampleCB(0.0, sample.Get()), 0);
}

TEST(SnapshotGrabberTest, AShortSampleLeavesItArmedAndTheNextFullOneIsWritten)
{
    ASSERT_NE(platform::user::EnsureApplication(), nullptr);
    testsupport::TempDir folder;
    std::vector<std::wstring> reported;
    // The callback holds a reference to the list, so the list is declared first and outlives the
    // notices.
    dshowcam::SnapshotNotices notices([&](const CString& path) { reported.emplace_back(path); });
    CSnapshotGrabber grabber;
    grabber.SetNotices(&notices);
    const CString path = folder.WidePath("shot.bmp").c_str();
    Feed(grabber, 100); // nothing armed: ignored
    grabber.Arm(1, 10, 10, path);
    EXPECT_TRUE(grabber.IsArmed());
    struct Step {
        long bytes;
        bool armedAfter;
    };
    // A 10 x 10 picture at three bytes per pixel takes 300 bytes. 299 is one short and 0 is an
    // empty sample, so both leave the grabber armed; 320, the size with each 30-byte row padded to
    // 32, disarms it.
    for (const Step step : {Step{299, true}, Step{0, true}, Step{320, false}}) {
        Feed(grabber, step.bytes);
        EXPECT_EQ(grabber.IsArmed(), step.armedAfter) << step.bytes;
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "shot.bmp"));
    // The notice is still queued here, because the callback runs only once messages are pumped.
    EXPECT_EQ(notices.Waiting(), 1u);
    Feed(grabber, 320); // disarmed: no second file or notice
    ASSERT_TRUE(
        testsupport::PumpMessagesUntil([&] { return !reported.empty(); }, std::chrono::seconds(5)));
    // A second notice would need another round of messages to arrive; without this pump the count
    // below could pass too early.
    testsupport::PumpPendingMessages();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], std::wstring(path.GetString()));
}

TEST(SnapshotGrabberTest, ItIsNotCountedAndAnswersOnlyItsCallbackInterface)
{
    CSnapshotGrabber grabber;
    // The grabber lives on the stack, so Release must not delete it.
    EXPECT_EQ(grabber.AddRef(), 2u);
    EXPECT_EQ(grabber.Release(), 1u);
    void* found = nullptr;
    EXPECT_EQ(grabber.QueryInterface(IID_ISampleGrabberCB, &found), S_OK);
    EXPECT_EQ(found, static_cast<ISampleGrabberCB*>(&grabber));
    // found still holds the pointer from the successful query, so the null check after this proves
    // that a refusal clears it.
    EXPECT_EQ(grabber.QueryInterface(IID_IMediaSample, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(grabber.BufferCB(0.0, nullptr, 0), 0);
    EXPECT_EQ(grabber.GetImageType(), 2) << "JPEG to start with";
}

TEST(SnapshotGrabberTest, AnUnwritableTargetIsNotReported)
{
    ASSERT_NE(platform::user::EnsureApplication(), nullptr);
    dshowcam::SnapshotNotices notices([](const CString&) {});
    CSnapshotGrabber grabber;
    grabber.SetNotices(&notices);
    grabber.Arm(2, 10, 10, L"/nonexistent-folder/shot.jpg");
    // 300 bytes are just enough, so the grabber takes the sample and disarms even though the
    // folder does not exist; a failed write is not tried again with the next frame.
    Feed(grabber, 300);
    EXPECT_FALSE(grabber.IsArmed());
    EXPECT_EQ(notices.Waiting(), 0u);
    grabber.Arm(7, 10, 10, L"/tmp/unknown-type");
    Feed(grabber, 300);
    EXPECT_EQ(notices.Waiting(), 0u) << "an image type of no format writes nothing";
}

} // namespace
