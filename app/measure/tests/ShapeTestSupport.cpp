// Mouse steps, base record images and log filters of the shape tests.
#include "ShapeTestSupport.h"

#include "CLObjectType.h"

#include "testsupport/RecordingDC.h"

#include <set>

namespace shapetest {

using measuretest::Bytes;

int Click(CCLObject& obj, int* pStep, int x, int y, float zoom)
{
    // Each step draws on its own DC, which is gone on return, so what carries over to the next
    // step is held in obj and *pStep.
    MouseDC dc;
    return obj.CreateByMouse(dc.Get(), x, y, pStep, 0, zoom, 0, 0);
}

int Move(CCLObject& obj, int* pStep, int x, int y, float zoom)
{
    MouseDC dc;
    return obj.CreateByMouse(dc.Get(), x, y, pStep, 1, zoom, 0, 0);
}

int ClickAll(CCLObject& obj, std::initializer_list<POINT> points, float zoom)
{
    // One step counter runs through all the clicks. Results before the last are overwritten, and
    // an empty list returns 0 without calling the object.
    int step = 0;
    int result = 0;
    for (const POINT& p : points)
        result = Click(obj, &step, p.x, p.y, zoom);
    return result;
}

// Must stay in step with ExpectedBase, which repeats these values as literals. m_nType is left as
// the constructor set it.
void FillBase(CCLObject& obj)
{
    obj.m_nID = 11;
    obj.m_nHitMode = 0;
    obj.m_nHandle = 0;
    obj.m_crColor = RGB(4, 5, 6);
    obj.m_nPenStyle = PS_DASH;
    obj.m_nIndex = 2;
    obj.m_nLabelMode = LM_ALL;
    obj.m_bVisible = 1;
    // The eight values run from 1.25 to 8.25.
    for (int i = 0; i < 8; ++i)
        obj.m_fValue[i] = 1.25f + static_cast<float>(i);
    obj.m_crSelect = RGB(200, 0, 1);
    obj.m_font = measuretest::MakeFont(L"Sans", -13, 700);
    obj.m_nDecimals = 3;
    obj.m_fScale = 0.5f;
    obj.m_nPenWidth = 2;
    // The fractions matter: the record holds the position twice, cut to the integers 7 and 8 and
    // later as the full floats.
    obj.m_label.m_fX = 7.5f;
    obj.m_label.m_fY = 8.75f;
    obj.m_strUnit = L"mm";
    obj.m_bLocked = 0;
    obj.m_label.m_strText = L"圆";
    obj.m_label.m_bShowBackground = 1;
    obj.m_label.m_crBack = RGB(9, 8, 7);
    obj.m_label.m_bRebuild = 0;
}

std::string ExpectedBase(int nType)
{
    Bytes b;
    b.Int(11).Int(nType).Int(0).Int(0).Uint(RGB(4, 5, 6)).Int(PS_DASH).Int(2).Int(LM_ALL).Int(1);
    // Seven of the eight values stand together here; the last one, 8.25, follows after the unit.
    for (int i = 0; i < 7; ++i)
        b.Float(1.25f + static_cast<float>(i));
    b.Uint(RGB(200, 0, 1));
    b.WString(u"Sans");
    // The font follows its face name in LOGFONT order: height, width, escapement, orientation and
    // weight, then eight one-byte fields.
    b.Int(-13).Int(0).Int(0).Int(0).Int(700);
    for (int i = 0; i < 8; ++i)
        b.Byte(0);
    // Decimals, scale and pen width, then the label position as whole numbers.
    b.Int(3).Float(0.5f).Int(2).Int(7).Int(8);
    b.WString(u"mm").Float(8.25f).Int(0);
    b.WString(u"圆").Int(1).Uint(RGB(9, 8, 7)).Float(7.5f).Float(8.75f).Int(0);
    return b.Get();
}

std::vector<std::string> ShapeCalls(const testsupport::RecordingDC& dc)
{
    static const std::set<std::string> kShapes = {"MoveTo",  "LineTo",         "Polyline",
                                                  "Polygon", "Rectangle",      "Arc",
                                                  "Ellipse", "TransparentBlt", "FillRect"};
    std::vector<std::string> out;
    for (const std::string& call : dc.Calls()) {
        // The name before the bracket must match exactly, so attribute and text calls drop out
        // while the order of the rest is kept.
        if (kShapes.count(call.substr(0, call.find('('))) != 0)
            out.push_back(call);
    }
    return out;
}

std::vector<std::string> Segment(int x0, int y0, int x1, int y1)
{
    return {"MoveTo(" + std::to_string(x0) + ", " + std::to_string(y0) + ")",
            "LineTo(" + std::to_string(x1) + ", " + std::to_string(y1) + ")"};
}

std::string Arc(int cx, int cy, int r)
{
    // The box around the circle: centre (100, 50) and radius 20 give 80, 30, 120, 70. Equal start
    // and end points make GDI draw the full circle.
    return "Arc(" + std::to_string(cx - r) + ", " + std::to_string(cy - r) + ", " +
           std::to_string(cx + r) + ", " + std::to_string(cy + r) + ", 0, 0, 0, 0)";
}

std::string Rect(int l, int t, int r, int b)
{
    return "Rectangle(" + std::to_string(l) + ", " + std::to_string(t) + ", " + std::to_string(r) +
           ", " + std::to_string(b) + ")";
}

void ParkLabel(CCLObject& obj)
{
    obj.m_label.m_fX = 5000.0f;
    obj.m_label.m_fY = 5000.0f;
    obj.m_label.m_nWidth = 40;
    obj.m_label.m_nHeight = 12;
}

} // namespace shapetest
