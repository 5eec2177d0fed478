// Printer DCs: the PDF printer's page metrics, a document of several pages, landscape pages
// from a device mode, and the job's state rules.
#include "gdi/Printing.h"
#include "testsupport/TempDir.h"
#include "win32/error.h"
#include "win32/gdi.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// Without a device mode the printer uses its defaults, which the first test below pins down; a
// mode overrides the fields its dmFields names.
HDC CreatePdfDC(const DEVMODEW* mode = nullptr)
{
    return CreateDCW(nullptr, platform::gdi::PdfPrinterName().c_str(), nullptr, mode);
}

int CountOf(const std::string& text, const std::string& word)
{
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

TEST(PdfPrinter, ReportsAnA4PageAtThreeHundredPixelsPerInch)
{
    HDC dc = CreatePdfDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    // 210 mm / 25.4 * 300 is 2480.3, and 297 mm gives 3507.9, rounded to 2480 and 3508.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 297);
    // The physical page equals the printable area and the offset is 0, so the page has no
    // unprintable margin.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3508);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB, 0);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHBLT, 0);
    SetMapMode(dc, MM_LOMETRIC);
    // MM_LOMETRIC counts tenths of a millimetre with y pointing up, so the bottom right corner of
    // the A4 page has a negative y.
    POINT corner{2100, -2970};
    LPtoDP(dc, &corner, 1);
    EXPECT_EQ(corner.x, 2480);
    EXPECT_EQ(corner.y, 3508);
    DeleteDC(dc);
}

TEST(PdfPrinter, WritesEveryPageOfTheDocument)
{
    testsupport::TempDir dir;
    const std::wstring path = dir.WidePath("report.pdf");
    DEVMODEW draft{};
    draft.dmFields = DM_PRINTQUALITY; // a coarse page keeps the test fast
    draft.dmPrintQuality = 100;
    HDC dc = CreatePdfDC(&draft);
    ASSERT_NE(dc, nullptr);
    // A page can start only inside a document, so this must fail before StartDocW is called.
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document yet";
    DOCINFOW info{sizeof(DOCINFOW), L"Report", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    // The refused second call must leave the open document usable, since the pages below are drawn
    // into it.
    EXPECT_EQ(StartDocW(dc, &info), SP_ERROR) << "one document at a time";
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        // The second rectangle is 400 units taller, so the two pages differ. At 100 pixels per
        // inch the page is about 827 wide, so both run past its right edge.
        Rectangle(dc, 100, 100, 1200, 800 + 400 * page);
        ASSERT_GT(EndPage(dc), 0);
    }
    // The file is read back only after the document has been ended and the DC deleted.
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const std::string pdf = dir.ReadFile("report.pdf");
    ASSERT_GT(pdf.size(), 1000u);
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    // The character after the word is part of each search, because "/Type /Page" alone would also
    // match the "/Type /Pages" node of the page tree.
    EXPECT_EQ(CountOf(pdf, "/Type /Page\n") + CountOf(pdf, "/Type /Page\r") +
                  CountOf(pdf, "/Type /Page/") + CountOf(pdf, "/Type /Page "),
              2);
    std::smatch box;
    ASSERT_TRUE(
        std::regex_search(pdf, box, std::regex(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])")));
    // The page box is in points of 1/72 inch: 210 / 25.4 * 72 is 595.3. The coarse print quality
    // does not change it.
    EXPECT_NEAR(std::stod(box[1]), 595.3, 0.5) << "A4 in points";
    EXPECT_NEAR(std::stod(box[2]), 841.9, 0.5);
}

TEST(PdfPrinter, LandscapeDeviceModeTurnsThePage)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    // dmFields has to name each member that is set below.
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    mode.dmPaperSize = DMPAPER_LETTER;
    mode.dmPrintQuality = 150;
    HDC dc = CreatePdfDC(&mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
    // Letter paper is 8.5 by 11 inches. Turned on its side at 150 pixels per inch it is 11 * 150 =
    // 1650 wide and 8.5 * 150 = 1275 high.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1650) << "11 inches";
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1275) << "8.5 inches";
    DeleteDC(dc);
}

TEST(PdfPrinter, AbortRemovesThePartialFileAndDisplayDCsAreNotPrinters)
{
    testsupport::TempDir dir;
    const std::wstring path = dir.WidePath("aborted.pdf");
    HDC dc = CreatePdfDC();
    DOCINFOW info{sizeof(DOCINFOW), L"Aborted", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    // Opens a page first, so the job is aborted in the middle of a page.
    StartPage(dc);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_TRUE(dir.ReadFile("aborted.pdf").empty());
    DeleteDC(dc);
    HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_GT(GetDeviceCaps(screen, BITSPIXEL), 8);
    // The same document record was accepted by the printer DC above, so the refusal is due to the
    // kind of DC.
    EXPECT_EQ(StartDocW(screen, &info), SP_ERROR);
    DeleteDC(screen);
}

} // namespace
