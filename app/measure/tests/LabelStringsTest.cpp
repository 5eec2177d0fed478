// The labels' strings as the language libraries hold them: every name and caption id loads
// from Lan_1 as the program's Chinese text and from Lan_0 in English, and a label built with
// the library loaded reads as with the test table.
#include "CCLObject.h"
#include "CLObjectType.h"
#include "MeasureStrings.h"
#include "MeasureTestSupport.h"

#include "win32/module.h"
#include "win32/resource.h"

#include <gtest/gtest.h>

namespace {

const UINT kLabelIds[] = {
    measure::kIdsUnitCm,         measure::kIdsUnitMm,   measure::kIdsUnitMicron,
    measure::kIdsLine,           measure::kIdsLength,   measure::kIdsAngleValue,
    measure::kIdsParallel,       measure::kIdsDistance, measure::kIdsRectangle,
    measure::kIdsWidth,          measure::kIdsHeight,   measure::kIdsArea,
    measure::kIdsPerimeter,      measure::kIdsRadius,   measure::kIdsConcentric,
    measure::kIdsCentreDistance, measure::kIdsCircle,   measure::kIdsCircle2Point,
    measure::kIdsCircle3Point,   measure::kIdsEllipse,  measure::kIdsCurve,
    measure::kIdsPolygon,        measure::kIdsAngle,    measure::kIdsLineAngle};

// Makes a language library the resource module and the labels' string source for one test.
class LanguageLibrary : public testing::Test {
protected:
    void Use(const wchar_t* name)
    {
        m_module = LoadLibraryW(name);
        ASSERT_NE(m_module, nullptr) << "the language library is built beside the tests";
        m_old = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
        measure::SetMeasureStringSourceForTesting(nullptr);
    }
    void TearDown() override
    {
        measure::SetMeasureStringSourceForTesting(measuretest::ChineseString);
        if (m_module != nullptr) {
            AfxSetResourceHandle(m_old);
            FreeLibrary(m_module);
        }
    }

    HMODULE m_module = nullptr;
    HINSTANCE m_old = nullptr;
};

TEST_F(LanguageLibrary, ChineseHoldsEveryLabelString)
{
    Use(L"Lan_1.dll");
    for (UINT nID : kLabelIds) {
        EXPECT_EQ(measure::LoadMeasureString(nID), measuretest::ChineseString(nID)) << nID;
    }
    CCLObject circle;
    circle.m_nType = CL_CIRCLE;
    circle.m_nIndex = 2;
    circle.m_fScale = 0.5f;
    circle.m_strUnit = L"mm";
    circle.m_fValue[4] = 62.83f;
    circle.m_fValue[5] = 314.16f;
    circle.m_fValue[6] = 10.0f;
    circle.m_label.BuildText(&circle);
    EXPECT_EQ(circle.m_label.m_strText, L"圆心圆_2\n半径:5.00mm\n周长:31.42mm\n面积:78.54mm*mm");
}

TEST_F(LanguageLibrary, EnglishHoldsEveryLabelString)
{
    Use(L"Lan_0.dll");
    for (UINT nID : kLabelIds)
        EXPECT_FALSE(measure::LoadMeasureString(nID).IsEmpty()) << nID;
    EXPECT_EQ(measure::LoadMeasureString(measure::kIdsUnitMicron), L"\u03BCm");
    CCLObject line;
    line.m_nType = CL_LINE;
    line.m_nIndex = 1;
    line.m_fValue[1] = 12.5f;
    line.m_label.BuildText(&line);
    EXPECT_EQ(line.m_label.m_strText, L"Line_1\nLength:12.50\u03BCm");
    EXPECT_TRUE(measure::LoadMeasureString(47999).IsEmpty()) << "a missing id loads empty";
}

} // namespace
