// The GigE camera's frame callback on Netlynx's frame thread while the user-interface thread
// changes what it draws, as the parameter and crossline dialogs do: the crossline list grows
// and changes, the single line moves, the zoom and colour modes switch. Every frame keeps its
// lines inside it; ThreadSanitizer sees the shared state (scripts/test-capture-tsan.sh).
#include "GigEFixture.h"

#include "NetlynxApi.h"

namespace gigetest {
namespace {

class GigEFrameRace : public GigEFixture {};

TEST_F(GigEFrameRace, LinesAreBurntInWhileTheDialogsChangeThem)
{
    CGigECameraDevice* pCamera = Open();
    pCamera->StartPreview(m_pView);
    ASSERT_EQ(pCamera->IsPreviewing(), 1);
    // The horizontal line of the single crossline on row 100 from the top: bottom-up row 379.
    pCamera->EnableCrossLine(1, 5, 100);
    ProbePixel(300, 480 - 100);
    ASSERT_TRUE(WaitFor([] { return ProbedPixel() == 0xFF0000u; })) << std::hex << ProbedPixel();

    const int nStart = FramesSeen();
    for (int n = 0; FramesSeen() < nStart + 12 && n < 2000; ++n) {
        pCamera->SetCrossLineCount(1 + n % 16);
        pCamera->SetCrossLine(n % 16, n, 1, n % 2, 700 + n, n, RGB(n, 255 - n, 9), 0);
        pCamera->EnableCrossLine(1, n % 900, n % 600);
        pCamera->SetCrossLineCentered(n % 3 == 0);
        if (n % 50 == 0) {
            pCamera->SetBlackWhite((n / 50) % 2);
            pCamera->SetZoomMode(0);
        }
        WaitFor([&] { return FramesSeen() > nStart + n / 40; });
    }
    EXPECT_GE(FramesSeen(), nStart + 12) << "frames kept coming";
    pCamera->StopPreview();
    EXPECT_EQ(pCamera->IsPreviewing(), 0);
}

} // namespace
} // namespace gigetest
