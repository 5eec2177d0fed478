// The handle cycle of every shape class: NextHandle steps through the body (index 0, hit
// mode 3) and the class's handles (hit mode 1) in both directions, does nothing while body
// and label are selected together, and brings an index from a crafted record into range.
#include "CCENcircle.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
#include "CCLCircle_T.h"
#include "CCLCurve.h"
#include "CCLEllipse.h"
#include "CCLPolygon.h"
#include "CCLRectangle.h"
#include "CDCcircle.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

struct CycleCase {
    const char* name;
    std::function<CCLObject*()> make;
    int handles;
};

class NextHandle : public testing::TestWithParam<CycleCase> {};

TEST_P(NextHandle, CyclesTheBodyAndTheHandles)
{
    const CycleCase& c = GetParam();
    std::unique_ptr<CCLObject> obj(c.make());
    obj->m_nHitMode = 3;
    obj->m_nHandle = 0;
    for (int i = 1; i <= c.handles + 1; ++i) {
        obj->NextHandle(1);
        const int expected = i % (c.handles + 1);
        EXPECT_EQ(obj->m_nHandle, expected);
        EXPECT_EQ(obj->m_nHitMode, expected == 0 ? 3 : 1);
    }
    obj->NextHandle(0);
    EXPECT_EQ(obj->m_nHandle, c.handles) << "back from the body to the last handle";
    obj->m_nHitMode = 4;
    obj->NextHandle(1);
    EXPECT_EQ(obj->m_nHandle, c.handles) << "nothing while body and label are selected";
    EXPECT_EQ(obj->m_nHitMode, 4);
    obj->m_nHitMode = 1;
    obj->m_nHandle = INT_MIN;
    obj->NextHandle(0);
    EXPECT_GE(obj->m_nHandle, 0);
    EXPECT_LE(obj->m_nHandle, c.handles);
}

template <class T>
CCLObject* Make()
{
    return new T;
}

// A curve or polygon of four points has four handles.
template <class T>
CCLObject* MakeFourPoints()
{
    T* obj = new T;
    obj->m_nCount = 4;
    return obj;
}

INSTANTIATE_TEST_SUITE_P(Shapes, NextHandle,
                         testing::Values(CycleCase{"Circle", Make<CCLCircle>, 1},
                                         CycleCase{"TwoPointCircle", Make<CCLCircle_D>, 2},
                                         CycleCase{"ThreePointCircle", Make<CCLCircle_T>, 3},
                                         CycleCase{"CentreDistance", Make<CDCcircle>, 3},
                                         // Handle 2, the second point, is reached by HitTest only.
                                         CycleCase{"Concentric", Make<CCENcircle>, 1},
                                         CycleCase{"Rectangle", Make<CCLRectangle>, 4},
                                         CycleCase{"Ellipse", Make<CCLEllipse>, 4},
                                         CycleCase{"Curve", MakeFourPoints<CCLCurve>, 4},
                                         CycleCase{"Polygon", MakeFourPoints<CCLPolygon>, 4}),
                         [](const testing::TestParamInfo<CycleCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
