// The recording DC of the test support: one line per call made through a CDC reference, in the
// documented format, and the pixels of the real DC behind it.
#include "testsupport/RecordingDC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DcRecording, LogsEachCallOnceAndDrawsIt)
{
    testsupport::RecordingDC recorder(20, 20);
    CDC& dc = recorder;

    CPen pen(PS_DOT, 2, RGB(0, 0, 255));
    CPen* pOld = dc.SelectObject(&pen);
    dc.MoveTo(CPoint(1, 2));
    dc.LineTo(10, 2);
    dc.SelectObject(pOld);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetBkMode(TRANSPARENT);
    dc.SetROP2(R2_XORPEN);
    dc.SetTextColor(RGB(200, 0, 0));
    dc.Rectangle(CRect(1, 2, 3, 4));
    dc.Draw3dRect(CRect(10, 10, 15, 15), RGB(1, 2, 3), RGB(4, 5, 6));
    CRect text(0, 0, 0, 0);
    dc.DrawText(CStringW(L"10\u03bcm"), &text, DT_CALCRECT | DT_SINGLELINE);
    const POINT points[] = {{1, 1}, {5, 6}};
    dc.Polyline(points, 2);
    dc.PatBlt(0, 0, 2, 2, DSTINVERT);

    const std::vector<std::string> expected = {
        "SelectObject(pen(PS_DOT, 2, RGB(0,0,255)))",
        "MoveTo(1, 2)",
        "LineTo(10, 2)",
        "SelectObject(pen(PS_SOLID, 0, RGB(0,0,0)))",
        "SelectStockObject(NULL_BRUSH)",
        "SetBkMode(TRANSPARENT)",
        "SetROP2(R2_XORPEN)",
        "SetTextColor(RGB(200,0,0))",
        "Rectangle(1, 2, 3, 4)",
        "Draw3dRect((10, 10, 15, 15), RGB(1,2,3), RGB(4,5,6))",
        "DrawText(\"10\xce\xbcm\", (0, 0, 0, 0), 0x420)",
        "Polyline((1, 1), (5, 6))",
        "PatBlt(0, 0, 2, 2, DSTINVERT)",
    };
    EXPECT_EQ(recorder.Calls(), expected);
    EXPECT_EQ(recorder.CallsNamed("SelectObject").size(), 2u);
    std::string joined;
    for (const std::string& line : expected) {
        joined += (joined.empty() ? "" : "\n") + line;
    }
    EXPECT_EQ(recorder.Log(), joined);

    // The calls reached the real DC: the wide pen painted (width 2 draws solid), the frame
    // has its colours, the inverted corner is black.
    EXPECT_EQ(recorder.Pixel(5, 2), RGB(0, 0, 255));
    EXPECT_EQ(recorder.Pixel(10, 10), RGB(1, 2, 3));
    EXPECT_EQ(recorder.Pixel(14, 14), RGB(4, 5, 6));
    EXPECT_EQ(recorder.Pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(recorder.Pixel(19, 19), RGB(255, 255, 255));
    EXPECT_EQ(recorder.Pixel(20, 0), CLR_INVALID);

    recorder.ClearCalls();
    EXPECT_TRUE(recorder.Calls().empty());
}

} // namespace
