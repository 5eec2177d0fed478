// A short session: open a picture, draw a line, a polygon and a text with the mouse, save the
// measurement file and reopen it in a new canvas with the same objects and values.
#include "ToolTestSupport.h"

#include "cximage/CxImage.h"

namespace canvastest {
namespace {

// Plays the session through clicks, then holds the reloaded canvas against the first one: the
// whole object list byte by byte, then single values worked out by hand. The ASSERT checks stand
// before the lines that would otherwise dereference a missing list entry or a failed cast.
TEST_F(ToolCanvasTest, DrawnObjectsSurviveTheMeasurementFile)
{
    Open(100, 80, RGB(200, 180, 160));
    m_canvas->SetTool(CL_LINE);
    Click(10, 10);
    Click(70, 10);
    m_canvas->SetTool(CL_POLYGON);
    // The point (60, 60) is clicked twice; the repeat ends the polygon and adds no corner, so
    // three corners are expected below.
    for (const auto& [x, y] : {std::pair{20.f, 30.f}, {60.f, 30.f}, {60.f, 60.f}, {60.f, 60.f}})
        Click(x, y);
    m_dialogs.text = L"sample A";
    m_canvas->SetTool(CL_TEXT);
    Click(15, 65);
    ASSERT_EQ(ObjectCount(), 3);
    const std::wstring path = m_dir.WidePath("session.qmmk");
    ASSERT_EQ(m_canvas->SaveMeasurementFile(CString(path.c_str())), 1);

    auto reopened = std::make_unique<CImageCanvas>(m_hWnd);
    reopened->documentNumber = s_nextDocument++;
    reopened->history.SetDocument(reopened->documentNumber);
    ASSERT_EQ(reopened->LoadMeasurementFile(CString(path.c_str())), 1);
    ASSERT_EQ(reopened->objects.GetCount(), 3);
    EXPECT_EQ(ObjectListBytes(*reopened), ObjectListBytes(*m_canvas));

    // GetNext moves pos on, so the casts must follow the drawing order: line, polygon, text.
    POSITION pos = reopened->objects.GetHeadPosition();
    auto* pLine = dynamic_cast<CCLLine*>(reopened->objects.GetNext(pos));
    auto* pPolygon = dynamic_cast<CCLPolygon*>(reopened->objects.GetNext(pos));
    auto* pText = dynamic_cast<CCLText*>(reopened->objects.GetNext(pos));
    ASSERT_NE(pLine, nullptr);
    ASSERT_NE(pPolygon, nullptr);
    ASSERT_NE(pText, nullptr);
    EXPECT_FLOAT_EQ(pLine->m_ptEnd.x, 70.0f);
    // Length from x = 10 to x = 70.
    EXPECT_FLOAT_EQ(pLine->m_fValue[1], 60.0f);
    EXPECT_EQ(pLine->m_nIndex, 1);
    EXPECT_EQ(pPolygon->m_nCount, 3);
    // Perimeter: sides of 40 and 30, and the closing side sqrt(40² + 30²) = 50, together 120.
    EXPECT_FLOAT_EQ(pPolygon->m_fValue[4], 40.0f + 30.0f + 50.0f);
    EXPECT_FLOAT_EQ(pPolygon->m_fValue[5], m_canvas->polygonTool.m_fValue[5]);
    EXPECT_EQ(pText->m_strText, CString(L"sample A"));
    EXPECT_FLOAT_EQ(pText->m_ptPosition.y, 65.0f);
    EXPECT_TRUE(SamePixels(*reopened->picture, *m_canvas->picture));
    EXPECT_EQ(reopened->serialCounters.Get(CL_LINE), 1);
}

} // namespace
} // namespace canvastest
