// The DXF overlay's placement and painting: a loaded drawing drawn through the overlay as a
// canvas draws it, the GDI calls on a recording DC and the pixels at zoom 1 and 2.
#include "CDxfDocument.h"
#include "CDxfOverlay.h"
#include "CDxfPainter.h"

#include "testsupport/RecordingDC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::string File(const std::string& body, int nUnits = 4, double dDimAltF = 1.0)
{
    return "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n" + std::to_string(nUnits) +
           "\n9\n$DIMALTF\n40\n" + std::to_string(dDimAltF) +
           "\n9\n$EXTMIN\n10\n0\n20\n0\n9\n$EXTMAX\n10\n100\n20\n50\n0\nENDSEC\n0\nSECTION\n2\n"
           "ENTITIES\n" +
           body + "0\nENDSEC\n0\nEOF\n";
}

// Loads the bytes and fills the overlay's copies and the painter as an import does.
void Import(CDxfOverlay* pOverlay, const std::string& bytes, double dYReference = 0.0)
{
    ASSERT_TRUE(pOverlay->m_pDocument->LoadBytes(bytes.data(), bytes.size()));
    const CDxfDocument& doc = *pOverlay->m_pDocument;
    pOverlay->m_dDimAltF = doc.m_dDimAltF;
    pOverlay->m_nUnitCode = doc.m_nUnitCode;
    pOverlay->m_nEntityCount = doc.m_nEntityCount;
    pOverlay->m_pEntities = doc.Entities();
    pOverlay->m_pPainter->SetTransform(doc.m_dDimAltF, dYReference);
}

const std::string kTenUnitLine = "0\nLINE\n10\n0\n20\n0\n11\n10\n21\n0\n";

// Where the line's two ends land, from the recorded MoveTo and LineTo.
std::string Ends(const testsupport::RecordingDC& dc)
{
    std::string out;
    for (const std::string& call : dc.Calls())
        if (call.rfind("MoveTo", 0) == 0 || call.rfind("LineTo", 0) == 0)
            out += call + " ";
    return out;
}

TEST(DxfPlacement, ScaleFollowsCalibrationUnitsZoomAndDimAltF)
{
    const struct {
        const char* name;
        int units;
        double dimAltF;
        const wchar_t* calibrationUnit;
        float calibration;
        float zoom;
        int zoomFactor;
        const char* ends;
    } cases[] = {
        {"10 units at 0.5 per pixel", 4, 1.0, L"mm", 0.5f, 1.0f, 1, "MoveTo(0, 0) LineTo(20, 0) "},
        {"mm drawing over um", 4, 1.0, L"\u03bcm", 500.0f, 1.0f, 1, "MoveTo(0, 0) LineTo(20, 0) "},
        {"unitless drawing", 0, 1.0, L"cm", 0.25f, 1.0f, 1, "MoveTo(0, 0) LineTo(40, 0) "},
        {"zoom and zoom factor", 4, 1.0, L"mm", 1.0f, 2.0f, 3, "MoveTo(0, 0) LineTo(60, 0) "},
        {"DIMALTF scales", 4, 2.5, L"mm", 1.0f, 1.0f, 1, "MoveTo(0, 0) LineTo(25, 0) "},
        {"no calibration counts as 1", 4, 1.0, L"mm", 0.0f, 1.0f, 1, "MoveTo(0, 0) LineTo(10, 0) "},
        {"a calibration that is not a number", 4, 1.0, L"mm",
         std::numeric_limits<float>::quiet_NaN(), 1.0f, 1, "MoveTo(0, 0) LineTo(10, 0) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDxfOverlay overlay;
        Import(&overlay, File(kTenUnitLine, c.units, c.dimAltF));
        overlay.m_strCalibrationUnit = c.calibrationUnit;
        overlay.m_fCalibrationValue = c.calibration;
        overlay.m_nZoom = c.zoomFactor;
        testsupport::RecordingDC dc(80, 20);
        overlay.Draw(&dc, c.zoom, 0, 0, RGB(9, 9, 9));
        EXPECT_EQ(Ends(dc), c.ends);
    }
}

// Feet have no length in the table: the factor of the last drawing in known units stays.
TEST(DxfPlacement, FeetKeepTheLastFactor)
{
    CDxfOverlay overlay;
    Import(&overlay, File(kTenUnitLine, 4));
    overlay.m_strCalibrationUnit = L"\u03bcm";
    overlay.m_fCalibrationValue = 250.0f; // 0.25 mm per pixel
    testsupport::RecordingDC first(80, 20);
    overlay.Draw(&first, 1.0f, 0, 0, RGB(9, 9, 9));
    Import(&overlay, File(kTenUnitLine, 2));
    testsupport::RecordingDC second(80, 20);
    overlay.Draw(&second, 1.0f, 0, 0, RGB(9, 9, 9));
    EXPECT_EQ(Ends(second), "MoveTo(0, 0) LineTo(40, 0) ");
}

TEST(DxfPlacement, OffsetsOriginAndTheYFlip)
{
    CDxfOverlay overlay;
    Import(&overlay, File("0\nLINE\n10\n2\n20\n3\n11\n4\n21\n9\n"), 10.0);
    overlay.m_nOffsetX = 5;
    overlay.m_nOffsetY = -1;
    testsupport::RecordingDC dc(80, 20);
    overlay.Draw(&dc, 2.0f, 3, 4, RGB(9, 9, 9));
    // x: (2 + 5) * 2 - 3 + 0.5 = 11.5; y: ((10 - 3) - 1) * 2 - 4 + 0.5 = 8.5; the end (4, 9)
    // gives 15.5 and -3.5, truncated towards zero.
    EXPECT_EQ(Ends(dc), "MoveTo(11, 8) LineTo(15, -3) ");
}

TEST(DxfPlacement, FarPointsSaturate)
{
    CDxfOverlay overlay;
    Import(&overlay, File("0\nLINE\n10\n1e300\n20\n-1e300\n11\n-1e300\n21\n1e300\n"));
    testsupport::RecordingDC dc(10, 10);
    overlay.Draw(&dc, 1.0f, 0, 0, RGB(9, 9, 9));
    EXPECT_EQ(Ends(dc), "MoveTo(134217728, 134217728) LineTo(-134217728, -134217728) ");
}

TEST(DxfPainter, CallsPerKindWithTheirPens)
{
    CDxfOverlay overlay;
    Import(&overlay,
           File("0\nCIRCLE\n62\n5\n10\n10\n20\n10\n40\n4\n0\nARC\n10\n10\n20\n10\n40\n"
                "4\n50\n0\n51\n90\n0\nLINE\n62\n256\n10\n0\n20\n0\n11\n1\n21\n1\n"),
           20.0);
    testsupport::RecordingDC dc(40, 40);
    overlay.Draw(&dc, 1.0f, 0, 0, RGB(1, 2, 3));
    const std::vector<std::string> pens = dc.CallsNamed("SelectObject");
    ASSERT_GE(pens.size(), 6u);
    EXPECT_EQ(pens[0], "SelectObject(pen(PS_SOLID, 1, RGB(0,0,255)))");
    EXPECT_EQ(pens[2], "SelectObject(pen(PS_SOLID, 1, RGB(1,2,3)))");
    EXPECT_EQ(pens[4], "SelectObject(pen(PS_SOLID, 1, RGB(1,2,3)))") << "ACI 256: by layer";
    const std::vector<std::string> arcs = dc.CallsNamed("Arc");
    ASSERT_EQ(arcs.size(), 2u);
    // Centre (10, 10) with y reference 20 lands at (10, 10); radius 4.
    EXPECT_EQ(arcs[0], "Arc(6, 6, 14, 14, 0, 0, 0, 0)");
    // 0 degrees at the right, 90 degrees at the top: counter-clockwise on screen.
    EXPECT_EQ(arcs[1], "Arc(6, 6, 14, 14, 14, 10, 10, 6)");
    for (int aci = 1; aci <= 7; ++aci)
        EXPECT_NE(CDxfPainter::AciToColor(aci, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(CDxfPainter::AciToColor(0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(CDxfPainter::AciToColor(8, RGB(1, 2, 3)), RGB(1, 2, 3));
}

// The arc from 0 to 90 degrees is the upper-right quarter of its circle; at zoom 2 everything
// is twice as far from the origin.
TEST(DxfPainter, PixelsOfAQuarterArcAtZoomOneAndTwo)
{
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        CDxfOverlay overlay;
        Import(&overlay, File("0\nARC\n62\n1\n10\n20\n20\n20\n40\n10\n50\n0\n51\n90\n"), 40.0);
        const int side = 80 * zoom;
        testsupport::RecordingDC dc(side, side, RGB(255, 255, 255));
        overlay.Draw(&dc, static_cast<float>(zoom), 0, 0, RGB(0, 0, 0));
        const int c = 20 * zoom; // the centre on screen
        const int r = 10 * zoom;
        int upperRight = 0, elsewhere = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (dc.Pixel(x, y) != RGB(255, 0, 0))
                    continue;
                (x >= c && y <= c ? upperRight : elsewhere) += 1;
            }
        }
        EXPECT_GE(upperRight, r); // a quarter circle of radius r has about 1.57 r pixels
        EXPECT_EQ(elsewhere, 0);
        EXPECT_EQ(dc.Pixel(c + r, c - 1) == RGB(255, 0, 0) ||
                      dc.Pixel(c + r - 1, c - 1) == RGB(255, 0, 0) ||
                      dc.Pixel(c + r, c) == RGB(255, 0, 0),
                  true);
    }
}

} // namespace
