// The picture commands on a picture: the kit operations and the edge map, and the three dialogs
// answered through the dialog hook (rotation, adjustment with preview, RGB shift).
#include "CAdjustPreviewDlg.h"
#include "CImageAdjustDlg.h"
#include "CPictureProcessor.h"
#include "CRgbAdjustDlg.h"
#include "CRotateDlg.h"
#include "CannyEdgeDetector.h"

#include "cximage/CxImage.h"
#include "mfc/CWnd.h"
#include "testsupport/ScopedLanguage.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::user::AnswerDialog;

// A picture whose neighbouring pixels differ, 8 or 24 bits.
CxImage Busy(long width, long height, int bpp)
{
    CxImage picture;
    picture.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(bpp));
    // The factors make neighbours differ in both directions: pixel (0, 0) is RGB(0, 40, 0), (1, 0)
    // is RGB(37, 40, 5) and (0, 1) is RGB(11, 40, 90). The mask wraps larger values into a byte.
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            picture.SetPixelColor(
                x, y, RGB((x * 37 + y * 11) & 255, (x * y + 40) & 255, (x * 5 + y * 90) & 255));
    return picture;
}

// Joins the pixel rows without the padding that aligns them to four bytes, so two pictures compare
// by their pixels alone. The palette is not included, and the depth must be a multiple of 8, since
// bpp / 8 would be 0 below that.
std::string Bytes(const CxImage& picture)
{
    std::string out;
    for (DWORD y = 0; y < picture.GetHeight(); ++y)
        out.append(reinterpret_cast<const char*>(picture.GetBits(y)),
                   picture.GetWidth() * (picture.GetBpp() / 8u));
    return out;
}

std::wstring Text(HWND hDlg, int nId)
{
    WCHAR text[64] = {};
    ::GetDlgItemTextW(hDlg, nId, text, 64);
    return text;
}

// Acts like a user dragging the thumb. TBM_SETPOS moves it without telling the parent, so the
// WM_HSCROLL is sent by hand; without it the dialog would not notice the new value. The message
// carries the position in 16 bits, so -30 travels as 0xFFE2 and must be read back as signed.
void Slide(HWND hDlg, int nId, int nPos)
{
    HWND hSlider = ::GetDlgItem(hDlg, nId);
    ::SendMessageW(hSlider, TBM_SETPOS, TRUE, nPos);
    ::SendMessageW(hDlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nPos),
                   reinterpret_cast<LPARAM>(hSlider));
}

// CheckDlgButton changes the mark but sends no BN_CLICKED, so the click is reported to the dialog
// separately.
void SetCheck(HWND hDlg, int nId, bool bOn)
{
    ::CheckDlgButton(hDlg, nId, bOn ? BST_CHECKED : BST_UNCHECKED);
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nId)));
}

// Looks only among windows that already have a permanent CWnd, so no temporary wrapper is made.
// The result is null if the window has none or if the dialog is of another class.
const CAdjustPreviewDlg* Dialog(HWND hDlg)
{
    return dynamic_cast<const CAdjustPreviewDlg*>(CWnd::FromHandlePermanent(hDlg));
}

// GoogleTest builds a new fixture for each test, so the language, the dialog hook scope and the
// processor start afresh every time.
class PictureProcessorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        ASSERT_TRUE(m_language.Loaded());
    }

    testsupport::ScopedLanguage m_language{1};
    platform::user::DialogHookScope m_hook;
    CPictureProcessor m_processor;
};

using Operation = bool (CPictureProcessor::*)(CxImage*);

// Runs each operation on its own copy at both depths. The source must not be uniform: a flat
// picture would look the same after a blur or a mirroring, and the last comparison would then fail
// for a working operation.
TEST_F(PictureProcessorTest, KitOperationsChangeThePictureInPlace)
{
    const Operation operations[] = {&CPictureProcessor::Blur,   &CPictureProcessor::Sharpen,
                                    &CPictureProcessor::Emboss, &CPictureProcessor::Mirror,
                                    &CPictureProcessor::Invert, &CPictureProcessor::DetectEdges};
    for (int bpp : {8, 24}) {
        for (size_t i = 0; i < std::size(operations); ++i) {
            // Member pointers do not print usefully, so the trace names the position in the table:
            // 0 is Blur, 5 is DetectEdges.
            SCOPED_TRACE(testing::Message() << bpp << " bits, operation " << i);
            // An odd width gives padded rows at both depths: 13 pixels take 39 bytes of a 40-byte
            // row at 24 bits, and 13 of 16 at 8 bits.
            const CxImage before = Busy(13, 9, bpp);
            CxImage picture(before);
            EXPECT_TRUE((m_processor.*operations[i])(&picture));
            EXPECT_EQ(picture.GetWidth(), 13u);
            EXPECT_EQ(picture.GetBpp(), bpp);
            EXPECT_NE(Bytes(picture), Bytes(before));
        }
    }
}

// Covers both forms of "no picture", an object without pixels and a null pointer. The last three
// operations normally ask the user first, so they must check the picture before opening their
// dialog.
TEST_F(PictureProcessorTest, EmptyPicturesAreRefusedWithoutADialog)
{
    const Operation operations[] = {&CPictureProcessor::Blur,     &CPictureProcessor::Sharpen,
                                    &CPictureProcessor::Emboss,   &CPictureProcessor::Mirror,
                                    &CPictureProcessor::Invert,   &CPictureProcessor::DetectEdges,
                                    &CPictureProcessor::Rotate,   &CPictureProcessor::AdjustLight,
                                    &CPictureProcessor::AdjustRGB};
    for (const Operation operation : operations) {
        CxImage empty;
        EXPECT_FALSE((m_processor.*operation)(&empty));
        EXPECT_FALSE((m_processor.*operation)(nullptr));
    }
    EXPECT_TRUE(platform::user::ShownDialogs().empty());
}

// The edge map of the grey levels (the mean of the three channels), complemented into every
// channel, rows in the stored order.
TEST_F(PictureProcessorTest, DetectEdgesWritesTheComplementOfTheEdgeMap)
{
    for (int bpp : {8, 24}) {
        SCOPED_TRACE(bpp);
        CxImage picture = Busy(21, 15, bpp);
        const long w = 21, h = 15;
        // The detector gets a packed map with no row padding, so pixel (x, y) sits at y * w + x,
        // while the picture's own rows are fetched one by one through GetBits.
        std::vector<unsigned char> grey(static_cast<size_t>(w * h));
        for (long y = 0; y < h; ++y) {
            const BYTE* row = picture.GetBits(static_cast<DWORD>(y));
            // At 24 bits the three bytes are added as int and the division drops the remainder:
            // 37, 40 and 5 give 82 / 3 = 27. The channel order does not matter for a mean. At 8
            // bits the stored byte is taken as it is.
            for (long x = 0; x < w; ++x)
                grey[static_cast<size_t>(y * w + x)] =
                    bpp == 8 ? row[x]
                             : static_cast<unsigned char>(
                                   (row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3);
        }
        std::vector<unsigned char> edges(grey.size());
        // The expected map is computed before DetectEdges runs, because that call overwrites the
        // picture it reads. The three thresholds and factors must equal those the command uses, or
        // the maps differ.
        CannyEdgeDetector(grey.data(), w, h, 0.1, 0.9, 0.76, edges.data());
        ASSERT_TRUE(m_processor.DetectEdges(&picture));
        for (long y = 0; y < h; ++y) {
            const BYTE* row = picture.GetBits(static_cast<DWORD>(y));
            // Here x counts bytes, not pixels, and the division leads back to the pixel: byte 7 of
            // a 24-bit row belongs to pixel 2. All three channels must hold the same value.
            for (long x = 0; x < w * (bpp / 8); ++x)
                ASSERT_EQ(row[x], 255 - edges[static_cast<size_t>(y * w + x / (bpp / 8))])
                    << x << "," << y;
        }
    }
    // With no edges the map is 0 everywhere and its complement is 255, hence 1800 bytes of 0xFF
    // for 30 x 20 pixels of three bytes.
    CxImage black;
    black.Create(30, 20, 24);
    ASSERT_TRUE(m_processor.DetectEdges(&black));
    EXPECT_EQ(Bytes(black), std::string(30 * 20 * 3, '\xff')) << "a uniform picture has no edges";
}

TEST_F(PictureProcessorTest, RotateTurnsByTheChosenAngleOrNotAtAll)
{
    struct Case {
        int nAnswer; // IDOK or IDCANCEL
        int nIndex;
        bool bResult;
    };
    const Case cases[] = {{IDOK, 0, true}, {IDOK, 1, true}, {IDOK, 2, true}, {IDCANCEL, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nIndex);
        std::vector<std::wstring> items;
        // Starts at a value the test rejects, so the check for 0 below also proves that the dialog
        // handler ran.
        int nInitial = -1;
        // The answer is set before Rotate is called, because Rotate does not return until its
        // dialog closes. The handler works on this iteration's locals by reference, which is fine
        // as they outlive that call. CB_SETCURSEL sends no CBN_SELCHANGE, so the handler sends it
        // as well.
        AnswerDialog(
            CRotateDlg::IDD,
            [&](HWND hDlg) {
                HWND hCombo = ::GetDlgItem(hDlg, CRotateDlg::IDC_ANGLE);
                nInitial = static_cast<int>(::SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
                for (int i = 0; i < ::SendMessageW(hCombo, CB_GETCOUNT, 0, 0); ++i) {
                    WCHAR text[16] = {};
                    ::SendMessageW(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                    items.push_back(text);
                }
                ::SendMessageW(hCombo, CB_SETCURSEL, c.nIndex, 0);
                ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(CRotateDlg::IDC_ANGLE, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(hCombo));
                return c.nAnswer;
            },
            1);
        const CxImage before = Busy(640, 480, 24);
        CxImage picture(before);
        EXPECT_EQ(m_processor.Rotate(&picture), c.bResult);
        EXPECT_EQ(nInitial, 0);
        EXPECT_EQ(items, (std::vector<std::wstring>{L"90", L"180", L"270"}));
        // Only quarter turns exchange the sides: 640 x 480 becomes 480 wide at 90 and 270 degrees,
        // and stays 640 wide at 180 or after Cancel.
        const bool bSideways = c.bResult && c.nIndex != 1;
        EXPECT_EQ(picture.GetWidth(), bSideways ? 480u : 640u);
        if (!c.bResult) {
            EXPECT_EQ(Bytes(picture), Bytes(before));
            continue;
        }
        CxImage expected(before);
        // The list counts clockwise: 90 is a turn to the right, and 270 is the same as one turn to
        // the left.
        ASSERT_TRUE(c.nIndex == 0   ? expected.RotateRight()
                    : c.nIndex == 1 ? expected.Rotate180()
                                    : expected.RotateLeft());
        EXPECT_EQ(Bytes(picture), Bytes(expected));
    }
}

// The handler plays a whole session in one dialog: it moves a slider with the preview on, switches
// the preview off, moves another slider and cancels. The checks on the results follow once the
// dialog is gone.
TEST_F(PictureProcessorTest, AdjustmentPreviewsFollowTheSlidersWhileThePreviewIsOn)
{
    const CxImage before = Busy(64, 48, 24);
    CxImage picture(before);
    // Copies of the pixels and texts taken while the dialog is open; its window no longer exists
    // when AdjustLight returns, so they cannot be fetched later.
    std::string pristine, afterBrightness, afterFrozen, canvasDuring;
    std::wstring brightnessText, contrastText;
    AnswerDialog(
        CImageAdjustDlg::IDD,
        [&](HWND hDlg) {
            const CAdjustPreviewDlg* pDlg = Dialog(hDlg);
            pristine = Bytes(*pDlg->GetPristinePreview());
            EXPECT_EQ(Bytes(*pDlg->GetWorkingPreview()), pristine) << "all sliders at 0";
            EXPECT_EQ(::SendDlgItemMessageW(hDlg, CImageAdjustDlg::IDC_HUE, TBM_GETRANGEMIN, 0, 0),
                      -128);
            EXPECT_EQ(
                ::SendDlgItemMessageW(hDlg, CImageAdjustDlg::IDC_CONTRAST, TBM_GETRANGEMAX, 0, 0),
                100);
            Slide(hDlg, CImageAdjustDlg::IDC_BRIGHTNESS, 40);
            afterBrightness = Bytes(*pDlg->GetWorkingPreview());
            brightnessText = Text(hDlg, 1037);
            // The preview goes off before the contrast moves, so a change in the working picture
            // after this point could only come from a slider that should no longer reach it.
            SetCheck(hDlg, CImageAdjustDlg::IDC_PREVIEW, false);
            Slide(hDlg, CImageAdjustDlg::IDC_CONTRAST, -30);
            afterFrozen = Bytes(*pDlg->GetWorkingPreview());
            // The number beside the slider keeps following the thumb even though the preview is
            // frozen.
            contrastText = Text(hDlg, 1038);
            // Read while the dialog is still open, to tell a picture that was never changed from
            // one that was changed and restored on Cancel.
            canvasDuring = Bytes(picture);
            return IDCANCEL;
        },
        1);
    EXPECT_FALSE(m_processor.AdjustLight(&picture));
    EXPECT_FALSE(pristine.empty());
    EXPECT_NE(afterBrightness, pristine);
    EXPECT_EQ(brightnessText, L"40");
    EXPECT_EQ(afterFrozen, afterBrightness) << "a preview turned off stays as it was";
    EXPECT_EQ(contrastText, L"-30");
    EXPECT_EQ(canvasDuring, Bytes(before)) << "the preview never touches the picture";
    EXPECT_EQ(Bytes(picture), Bytes(before)) << "Cancel leaves the picture";
}

TEST_F(PictureProcessorTest, AdjustmentOkAppliesLightThenColourAtFullSize)
{
    struct Case {
        int brightness, contrast, saturation, hue;
    };
    // The rows take each path through the expected result: neither step, light alone, colour
    // alone, and both. With all values at 0 the command must still return true and leave the
    // pixels as they were; the last row would expose the two steps running in the wrong order.
    const Case cases[] = {{0, 0, 0, 0}, {40, -20, 0, 0}, {0, 0, 90, -50}, {-15, 30, -100, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.brightness << " " << c.contrast << " " << c.saturation << " " << c.hue);
        AnswerDialog(
            CImageAdjustDlg::IDD,
            [&](HWND hDlg) {
                Slide(hDlg, CImageAdjustDlg::IDC_BRIGHTNESS, c.brightness);
                Slide(hDlg, CImageAdjustDlg::IDC_CONTRAST, c.contrast);
                Slide(hDlg, CImageAdjustDlg::IDC_SATURATION, c.saturation);
                Slide(hDlg, CImageAdjustDlg::IDC_HUE, c.hue);
                return IDOK;
            },
            1);
        const CxImage before = Busy(300, 200, 24);
        CxImage picture(before);
        ASSERT_TRUE(m_processor.AdjustLight(&picture));
        CxImage expected(before);
        if (c.brightness != 0 || c.contrast != 0) {
            ASSERT_TRUE(expected.Light(c.brightness, c.contrast));
        }
        if (c.hue != 0 || c.saturation != 0) {
            // The copy is made after Light has run, so colour works on the lightened picture.
            // Colorize takes the hue before the saturation, the reverse of the table: the third
            // row passes -50, then 90.
            ASSERT_TRUE(expected.Colorize(CxImage(expected), c.hue, c.saturation, 0));
        }
        EXPECT_EQ(picture.GetWidth(), 300u);
        EXPECT_EQ(Bytes(picture), Bytes(expected));
    }
}

// Runs two dialogs on one picture. The first ends at zero and must leave the pixels alone, so the
// second can be compared with a shift of the original picture.
TEST_F(PictureProcessorTest, RgbShiftRunsOnEveryPreviewAndOnOkEvenAtZero)
{
    std::string pristine, shifted;
    AnswerDialog(
        CRgbAdjustDlg::IDD,
        [&](HWND hDlg) {
            const CAdjustPreviewDlg* pDlg = Dialog(hDlg);
            pristine = Bytes(*pDlg->GetPristinePreview());
            Slide(hDlg, CRgbAdjustDlg::IDC_RED, 60);
            shifted = Bytes(*pDlg->GetWorkingPreview());
            EXPECT_EQ(Text(hDlg, 1047), L"60");
            // Returning to 0 must give the pristine bytes again, so each preview has to start from
            // the pristine copy. Shifts added to the last preview would leave the 60 in it.
            Slide(hDlg, CRgbAdjustDlg::IDC_RED, 0);
            EXPECT_EQ(Bytes(*pDlg->GetWorkingPreview()), pristine);
            return IDOK;
        },
        1);
    const CxImage before = Busy(40, 30, 24);
    CxImage picture(before);
    EXPECT_TRUE(m_processor.AdjustRGB(&picture)) << "OK at zero still succeeds";
    EXPECT_NE(shifted, pristine);
    EXPECT_EQ(Bytes(picture), Bytes(before));

    AnswerDialog(
        CRgbAdjustDlg::IDD,
        [&](HWND hDlg) {
            // Red is not touched in this second dialog and must open at 0, which is why the
            // expected shift below begins with 0.
            Slide(hDlg, CRgbAdjustDlg::IDC_GREEN, -128);
            Slide(hDlg, CRgbAdjustDlg::IDC_BLUE, 77);
            return IDOK;
        },
        1);
    ASSERT_TRUE(m_processor.AdjustRGB(&picture));
    CxImage expected(before);
    ASSERT_TRUE(expected.ShiftRGB(0, -128, 77));
    EXPECT_EQ(Bytes(picture), Bytes(expected));
}

} // namespace
