// The counting region dialog's preview as it shows on screen: the engine's picture fitted into
// the preview, and the region's outline over it in the mark colour.
#include "CCountRegionDlg.h"

#include "cximage/CxImage.h"
#include "tallykit/CIMGCount.h"
#include "testsupport/ScopedLanguage.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "user/WindowImage.h"
#include "win32/dialog.h"

#include <gtest/gtest.h>

namespace {

// The test opens the dialog on an engine holding a blue picture and a red region mark, captures
// the preview while the dialog is up, and searches the capture for both colours. Shows compares
// only the low 24 bits, so the alpha byte of a pixel does not matter.
bool Shows(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST(CountRegionDlgPreview, ShowsThePictureAndTheRegionOutline)
{
    platform::user::EnsureApplication();
    testsupport::ScopedLanguage language{0};
    ASSERT_TRUE(language.Loaded());
    platform::user::DialogHookScope hook;
    CxImage picture;
    ASSERT_TRUE(picture.Create(60, 40, 24));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            picture.SetPixelColor(x, y, RGB(0, 0, 200)); // blue
    CIMGCount counter;
    ASSERT_TRUE(counter.Initialize(picture.GetBits(0), 60, 40));
    counter.setMarkColor(RGB(255, 0, 0));
    // The region lies well inside the 60 by 40 picture, so its outline is not cut off at an edge.
    counter.setSelRect(POINT{10, 10}, 20, 15);
    QImage shown;
    // The answer has to be registered before DoModal, which returns only once the dialog is closed
    // by the callback's IDCANCEL.
    platform::user::AnswerDialog(
        CCountRegionDlg::IDD,
        [&shown](HWND hDlg) {
            ::UpdateWindow(hDlg);
            // The capture follows UpdateWindow, so that pending painting is done first.
            shown = platform::user::CaptureWindowImage(
                ::GetDlgItem(hDlg, CCountRegionDlg::IDC_PREVIEW));
            return IDCANCEL;
        },
        1);
    CCountRegionDlg dialog(&counter);
    dialog.DoModal();
    // A null image would fail both colour checks, so a failed capture is reported separately here.
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(Shows(shown, qRgb(0, 0, 200))) << "the picture";
    EXPECT_TRUE(Shows(shown, qRgb(255, 0, 0))) << "the region's outline";
}

} // namespace
