// Shapes read from crafted records with extreme numbers (the largest floats, NaN and infinity,
// the int limits, huge pen widths, sizes and thicknesses): every operation of the canvas runs
// on them without a crash, a hang or undefined behaviour, and no stored value or label ever
// becomes NaN or infinite.
#include "CCLObject.h"
#include "CLObjectFactory.h"
#include "CLObjectRecord.h"
#include "CLObjectType.h"
#include "ShapeTestSupport.h"

#include "testsupport/RecordingDC.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

using measuretest::Bytes;

// Builds stored records full of extreme numbers, loads each shape type from one and runs the
// drawing, hit testing, dragging, label and creation calls on it. CraftedBase writes the common
// fields and CraftedBody those of the class; joined in that order they make the input for Load.
// The same object goes through the whole sequence, so damage done by one step reaches the next,
// and ExpectFinite checks the values and the label after each stage. The eight floats below are
// repeated cyclically wherever a record needs numbers.
const float kPattern[] = {FLT_MAX,
                          -FLT_MAX,
                          std::numeric_limits<float>::quiet_NaN(),
                          1e30f,
                          std::numeric_limits<float>::infinity(),
                          -3e38f,
                          0.0f,
                          -std::numeric_limits<float>::infinity()};

// Appends n floats and returns the same buffer so that calls can be chained. The pattern wraps
// after eight, and the offset shifts its start: n = 2 with offset 3 writes 1e30 and infinity.
Bytes& Extremes(Bytes& b, int n, int offset = 0)
{
    for (int i = 0; i < n; ++i)
        b.Float(kPattern[(i + offset) % 8]);
    return b;
}

// A base record with extreme numbers in every field that holds one.
std::string CraftedBase(int nType)
{
    // The record has no field names, so the order and width of these writes must match what the
    // loader reads. One value too many or too few would shift everything after it, including the
    // class's own fields.
    Bytes b;
    b.Int(INT_MAX)
        .Int(nType)
        .Int(1)
        .Int(INT_MAX)
        .Uint(0xFFFFFFFF)
        .Int(12345)
        .Int(INT_MIN)
        .Int(7)
        .Int(1);
    Extremes(b, 7);
    b.Uint(RGB(200, 0, 0)).WString(u"Sans");
    b.Int(-20000).Int(INT_MAX).Int(INT_MIN).Int(0).Int(INT_MAX);
    for (int i = 0; i < 8; ++i)
        b.Byte(0xFF);
    b.Int(99).Float(FLT_MAX).Int(100000).Int(INT_MAX).Int(INT_MIN);
    b.WString(u"mm").Float(-FLT_MAX).Int(0);
    b.WString(u"label").Int(1).Uint(0).Float(FLT_MAX).Float(-FLT_MAX).Int(1);
    return b.Get();
}

// The class's own fields, crafted.
std::string CraftedBody(int nType)
{
    Bytes b;
    // Each type in kShapeTypes needs a case here, since a type without one gets an empty body.
    switch (nType) {
    case CL_ELLIPSE:
        Extremes(b, 12).Append(std::string(8, '\x7f')).Int(INT_MIN);
        break;
    case CL_CURVE:
    case CL_POLYGON:
        // The count is written first and then two floats for each point, so the largest permitted
        // count comes with all of its data.
        Extremes(b.Int(clrecord::MAX_POINTS), 2 * clrecord::MAX_POINTS);
        break;
    case CL_PSTOLINE:
        Extremes(b.Int(4), 16);
        // Two complete inner records follow, each a base and four floats. The offset j makes the
        // second start at -FLT_MAX instead of FLT_MAX.
        for (int j = 0; j < 2; ++j)
            Extremes(b.Append(CraftedBase(CL_DISTANCE)), 4, j);
        break;
    case CL_ARROW:
        Extremes(b.Int(INT_MAX).Int(INT_MIN), 3).Int(5);
        Extremes(b, 2, 3).Uint(RGB(0, 0, 0));
        break;
    case CL_COUNT_CIRCLE:
    case CL_COUNT_DIAMOND:
    case CL_COUNT_RECT:
        Extremes(b, 2).Uint(0).WString(std::u16string(300, u'x')).Int(INT_MAX);
        break;
    case CL_BIAOCHI:
        Extremes(b, 2).Int(INT_MAX).Float(FLT_MAX).Int(INT_MAX).Int(1).WString(u"inch");
        break;
    case CL_CIRCLE:
    case CL_RECTANGLE:
    case CL_SCALE:
        Extremes(b, 4);
        break;
    case CL_CIRCLE_D:
        Extremes(b, 6);
        break;
    case CL_CIRCLE_T:
    case CL_DCCIRCLE:
        Extremes(b, 8);
        break;
    case CL_CENCIRCLE:
        Extremes(b, 7);
        break;
    }
    return b.Get();
}

// A failed ASSERT leaves only this helper, not the calling test, which runs on with the failure
// recorded; the step text tells where it happened.
void ExpectFinite(const CCLObject& obj, const std::string& step)
{
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(std::isfinite(obj.m_fValue[i])) << step << ": value " << i;
    ASSERT_TRUE(std::isfinite(obj.m_fRadius2) && std::isfinite(obj.m_fArea2) &&
                std::isfinite(obj.m_fPerimeter2))
        << step;
    ASSERT_TRUE(std::isfinite(obj.m_label.m_fX) && std::isfinite(obj.m_label.m_fY)) << step;
    // Folding to lower case lets two searches cover spellings such as NaN, INF and Infinity. The
    // units mm and inch contain neither word.
    std::wstring text(obj.m_label.m_strText.GetString());
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(std::towlower(ch));
    ASSERT_EQ(text.find(L"nan"), std::wstring::npos) << step;
    ASSERT_EQ(text.find(L"inf"), std::wstring::npos) << step;
}

const int kShapeTypes[] = {CL_SCALE,        CL_RECTANGLE,     CL_CIRCLE,     CL_CIRCLE_D,
                           CL_CIRCLE_T,     CL_ELLIPSE,       CL_CURVE,      CL_POLYGON,
                           CL_COUNT_CIRCLE, CL_COUNT_DIAMOND, CL_COUNT_RECT, CL_BIAOCHI,
                           CL_PSTOLINE,     CL_ARROW,         CL_DCCIRCLE,   CL_CENCIRCLE};

class CraftedShape : public testing::TestWithParam<int> {};

TEST_P(CraftedShape, SurvivesEveryOperationWithFiniteValues)
{
    const int nType = GetParam();
    std::unique_ptr<CCLObject> obj(CreateCLObject(nType));
    ASSERT_NE(obj, nullptr);
    measuretest::Load(*obj, CraftedBase(nType) + CraftedBody(nType));
    ExpectFinite(*obj, "loaded");

    for (float zoom : {1.0f, 1e-4f, 1e4f}) {
        testsupport::RecordingDC dc(40, 40);
        obj->Draw(&dc, zoom, 5, INT_MIN / 2);
        obj->m_nHitMode = 0;
        // The first draw uses whatever mode loading or the round before has left, this one mode 0.
        obj->Draw(&dc, zoom, 0, 0);
        obj->HitTest(0, 0, zoom);
        obj->HitTest(INT_MAX, INT_MIN, zoom);
        // The width of this rectangle does not fit in an int, so subtracting its sides as ints
        // would overflow.
        obj->HitTestRect(RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, zoom);
        ExpectFinite(*obj, "drawn and hit-tested");
    }
    obj->NextHandle(1);
    obj->NextHandle(0);
    for (int mode = 0; mode <= 4; ++mode) {
        // The thirty moves add up on one object and include handle numbers that a shape may not
        // have. At zoom 1e-6 an offset of INT_MAX is about 2.1e15 picture units.
        for (int handle : {0, 1, 2, 3, 5, INT_MAX}) {
            obj->m_nHitMode = mode;
            obj->m_nHandle = handle;
            obj->MoveHitPart(0, 0, INT_MAX, INT_MIN, 1e-6f);
            ExpectFinite(*obj, "moved in mode " + std::to_string(mode));
        }
    }
    obj->Deselect();
    obj->m_label.BuildText(obj.get());
    ExpectFinite(*obj, "deselected");
    testsupport::RecordingDC dc(40, 40);
    obj->Draw(&dc, 1.0f, 0, 0);
    ExpectFinite(*obj, "drawn again");

    // Mouse steps at the ends of the int range and a zoom near zero.
    int step = 0;
    shapetest::MouseDC mouse;
    // The counter carries over between the eight calls, so each continues from the step the one
    // before reached. Four rounds suit the longest creation, the four clicks of the two-circle
    // shape.
    for (int i = 0; i < 4; ++i) {
        obj->CreateByMouse(mouse.Get(), INT_MAX, INT_MIN, &step, 1, 1e-6f, INT_MIN, INT_MAX);
        obj->CreateByMouse(mouse.Get(), i % 2 ? INT_MIN : INT_MAX, INT_MAX, &step, 0, 1e-6f, 0, 0);
        ExpectFinite(*obj, "created at step " + std::to_string(i));
    }
    EXPECT_EQ(measuretest::Store(*obj).empty(), false);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CraftedShape, testing::ValuesIn(kShapeTypes),
                         [](const testing::TestParamInfo<int>& p) {
                             // Test names allow letters, digits and underscores, so the numeric
                             // type gets a prefix; a duplicate type in the list would produce a
                             // duplicate name.
                             return "Type" + std::to_string(p.param);
                         });

} // namespace
