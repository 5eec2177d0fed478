// The DXF overlay before an import, its unit codes and its unit factor.
#include "CDxfOverlay.h"

#include "testsupport/RecordingDC.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(DxfOverlay, DrawsNothingBeforeAnImport)
{
    CDxfOverlay overlay;
    EXPECT_NE(overlay.m_pDocument, nullptr);
    EXPECT_NE(overlay.m_pPainter, nullptr);
    EXPECT_EQ(overlay.m_nEntityCount, 0);
    testsupport::RecordingDC dc(20, 20, RGB(1, 2, 3));
    overlay.Draw(&dc, 2.0f, 5, 6, RGB(255, 0, 0));
    EXPECT_TRUE(dc.Calls().empty()) << dc.Log();
    for (int y = 0; y < 20; y += 5) {
        for (int x = 0; x < 20; x += 5)
            EXPECT_EQ(dc.Pixel(x, y), RGB(1, 2, 3));
    }
}

TEST(DxfOverlay, UnitCodesByExactName)
{
    CDxfOverlay overlay;
    const struct {
        const wchar_t* name;
        int code;
    } cases[] = {{L"\u03bcm", 13}, {L"mm", 4}, {L"cm", 5}, {L"inch", 1}, {L"mil", 9},
                 {L"uin", 8},      {L"MM", 0}, {L"m", 0},  {L"", 0},     {L"mm ", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(overlay.UnitCode(c.name), c.code) << static_cast<int>(wcslen(c.name));
}

TEST(DxfOverlay, UnitFactorConvertsTheCalibrationIntoDrawingUnits)
{
    const struct {
        int drawingUnit;
        const wchar_t* calibrationUnit;
        float value;
        double factor;
    } cases[] = {
        {4, L"mm", 0.5f, 0.5},         // same unit
        {0, L"cm", 0.5f, 0.5},         // unitless drawing
        {4, L"pixel", 0.5f, 0.5},      // unknown calibration unit
        {4, L"\u03bcm", 2.0f, 0.002},  // μm per pixel over a millimetre drawing
        {5, L"mm", 2.0f, 0.2},         // mm per pixel over a centimetre drawing
        {1, L"mil", 100.0f, 0.1},      // mil per pixel over an inch drawing
        {6, L"cm", 50.0f, 0.5},        // cm per pixel over a metre drawing
        {2, L"mm", 3.0f, 1.0},         // feet: no length known, the factor stays
        {4, L"mm", 0.0f, 1.0},         // no calibration counts as 1
        {4, L"\u03bcm", -2.0f, 0.001}, // nor a negative one
        {4, L"mm", std::numeric_limits<float>::infinity(), 1.0},
    };
    for (const auto& c : cases) {
        CDxfOverlay overlay;
        overlay.m_nUnitCode = c.drawingUnit;
        overlay.m_strCalibrationUnit = c.calibrationUnit;
        overlay.m_fCalibrationValue = c.value;
        overlay.UpdateUnitFactor();
        EXPECT_NEAR(overlay.m_dUnitFactor, c.factor, c.factor * 1e-6) << c.drawingUnit;
    }
}

} // namespace
