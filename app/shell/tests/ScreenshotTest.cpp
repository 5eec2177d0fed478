// Lumivue's window after start-up as the offscreen platform shows it: saved as
// "lumivue-startup.png" in the working folder and checked not to be blank.
#include "CLumivueView.h"
#include "StartupFixture.h"

#include "user/WindowImage.h"

#include <QImage>

#include <set>

namespace shelltest {
namespace {

TEST_F(StartupFixture, WindowAfterStartUpIsNotBlank)
{
    ASSERT_TRUE(Start(L""));
    CFrameWnd* pFrame = MainFrame();
    ASSERT_NE(pFrame, nullptr);
    pFrame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    pFrame->RecalcLayout();
    View()->UpdateWindow();
    PumpPending();

    const QImage image = platform::user::CaptureWindowImage(pFrame->m_hWnd);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save("lumivue-startup.png"));

    // The empty view's grey background fills most of the window; the bars add other colours.
    std::set<QRgb> colours;
    int nBackground = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y) | 0xFF000000u;
            colours.insert(rgb);
            if (rgb == qRgb(192, 192, 192))
                ++nBackground;
        }
    }
    EXPECT_GT(colours.size(), 3u) << "a blank window has one colour";
    EXPECT_GT(nBackground, image.width() * image.height() / 2) << "the view fills the frame";
}

} // namespace
} // namespace shelltest
