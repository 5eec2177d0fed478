// The composite bar's three pages; the measurement result bar: its page and columns, one row per
// listed object type with the calibrated values (lengths scaled, areas by the square, angles
// never), the point-to-line set's extra rows, and a full refresh in reverse list order.
#include "ViewTestSupport.h"

#include "CCLAngle.h"
#include "CCLCircle.h"
#include "CCLLine.h"
#include "CCLParallel.h"
#include "CCLPsToLine.h"
#include "CCLText.h"
#include "CCL_BiaoChi.h"
#include "CCompositeBar.h"
#include "CMeasureResultBar.h"

#include <functional>
#include <memory>

namespace shelltest {
namespace {

// Checks the rows and texts a CMeasureResultBar shows for measurement objects, and at the end the
// pages of a CCompositeBar. The fixture creates the result bar on a recording view's frame before
// a test and destroys it afterwards. Object() builds an object with known raw values, AddResult or
// SetResults hands it to the bar, and Rows() and Row() read the list control back as displayed
// text. The composite bar test needs only the frame and makes its own bar.
class ResultBarTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_NE(NewFrame(RUNTIME_CLASS(CRecordingView)), nullptr);
        ASSERT_TRUE(m_bar.Create(L"数据", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, Frame(), 2453));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the bar is a child of the frame the base fixture supplied, so its
        // window goes before the base teardown.
        m_bar.DestroyWindow();
        ViewFixture::TearDown();
    }

    // Column 0, the narrow one with a blank heading, is left out. Index 0 of the result is
    // therefore list column 1, the name, and index 1 is column 2, the length.
    std::vector<CString> Row(int nRow)
    {
        std::vector<CString> cells;
        for (int nCol = 1; nCol < CMeasureResultBar::COL_COUNT; ++nCol)
            cells.push_back(m_bar.GetResultList().GetItemText(nRow, nCol));
        return cells;
    }
    int Rows() { return m_bar.GetResultList().GetItemCount(); }

    CMeasureResultBar m_bar;
};

// The values fill m_fValue from index 0, so {0, 100} puts 100 in m_fValue[1]. The list must not be
// longer than that array, because std::copy does not check. The caller keeps ownership and must
// hold the object while the bar uses the raw pointer.
template <typename T>
std::unique_ptr<CCLObject> Object(int nIndex, std::initializer_list<float> values, float fScale,
                                  int nDecimals)
{
    auto pObject = std::make_unique<T>();
    pObject->m_nIndex = nIndex;
    // Zeroing first makes the unlisted values known, so their cells can be compared as "0.00".
    std::fill(std::begin(pObject->m_fValue), std::end(pObject->m_fValue), 0.0f);
    std::copy(values.begin(), values.end(), pObject->m_fValue);
    pObject->m_fScale = fScale;
    pObject->m_nDecimals = nDecimals;
    return pObject;
}

TEST_F(ResultBarTest, PageAndColumnsCarryTheLanguageTexts)
{
    ASSERT_EQ(m_bar.GetTabWnd().GetCount(), 1);
    EXPECT_EQ(m_bar.GetTabWnd().GetTabCaption(0), CString(L"图像测量结果"));
    EXPECT_EQ(m_bar.GetTabWnd().GetTabWnd(0), &m_bar.GetResultList());
    const DWORD dwExStyle = m_bar.GetResultList().GetExtendedStyle();
    EXPECT_TRUE(dwExStyle & LVS_EX_GRIDLINES);
    EXPECT_TRUE(dwExStyle & LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(dwExStyle & LVS_EX_CHECKBOXES);
    const wchar_t* headings[] = {L" ",    L"类型", L"长度", L"宽度", L"高度",
                                 L"周长", L"半径", L"面积", L"角度"};
    const int widths[] = {1, 100, 80, 80, 80, 80, 80, 80, 80};
    // COL_COUNT indexes both arrays, so a new column needs an entry in headings and in widths.
    for (int nCol = 0; nCol < CMeasureResultBar::COL_COUNT; ++nCol) {
        // A new buffer for each column keeps the previous heading from passing as this one.
        WCHAR szText[32] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = szText;
        column.cchTextMax = 32;
        ASSERT_TRUE(m_bar.GetResultList().SendMessage(LVM_GETCOLUMNW, nCol,
                                                      reinterpret_cast<LPARAM>(&column)));
        EXPECT_STREQ(szText, headings[nCol]);
        EXPECT_EQ(column.cx, widths[nCol]);
    }
}

// Holds a factory instead of an object because test parameters have to be copyable and a
// unique_ptr is not.
struct RowCase {
    const char* pszName;
    std::function<std::unique_ptr<CCLObject>()> make;
    std::vector<CString> expected; // empty: no row
};

class ResultRowTest : public ResultBarTest, public testing::WithParamInterface<RowCase> {};

TEST_P(ResultRowTest, RowHoldsNameAndCalibratedValues)
{
    const RowCase& c = GetParam();
    std::unique_ptr<CCLObject> pObject = c.make();
    m_bar.AddResult(pObject.get());
    // Returns early, since an object without a row leaves no row 0 to read.
    if (c.expected.empty()) {
        EXPECT_EQ(Rows(), 0);
        return;
    }
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ResultRowTest,
    testing::Values(
        RowCase{"LineLengthAtHalfMicron",
                [] {
                    return Object<CCLLine>(1, {0, 100}, 0.5f, 2);
                },
                {L"直线_1", L"50.00", L"0.00", L"0.00", L"0.00", L"0.00", L"0.00", L"0.00"}},
        RowCase{"CircleAreaInSquareUnits",
                [] {
                    // Index 4 is the perimeter, 5 the area and 6 the radius, while the columns
                    // show radius before area. At scale 0.5, 62.8 gives 31.40, 10 gives 5.00, and
                    // 400 * 0.25 gives 100.00.
                    return Object<CCLCircle>(3, {0, 0, 0, 0, 62.8f, 400, 10}, 0.5f, 2);
                },
                {L"圆心圆_3", L"0.00", L"0.00", L"0.00", L"31.40", L"5.00", L"100.00", L"0.00"}},
        RowCase{"AngleUnscaled",
                [] { return Object<CCLAngle>(2, {45.5f}, 0.25f, 1); },
                {L"角_2", L"0.0", L"0.0", L"0.0", L"0.0", L"0.0", L"0.0", L"45.5"}},
        RowCase{"ParallelLengthFromItsDistance",
                [] {
                    // The 9 at index 1, where a line keeps its length, must be ignored; the 20 at
                    // index 7 times 2.0 gives 40.
                    return Object<CCLParallel>(1, {0, 9, 0, 0, 0, 0, 0, 20}, 2.0f, 0);
                },
                {L"平行线_1", L"40", L"0", L"0", L"0", L"0", L"0", L"0"}},
        RowCase{"TextGetsNoRow",
                [] {
                    // The values are not zero, so it is the type and not missing data that keeps
                    // the row away.
                    return Object<CCLText>(1, {1, 2}, 1.0f, 2);
                },
                {}},
        RowCase{"ScaleBarGetsNoRow",
                [] {
                    return Object<CCL_BiaoChi>(1, {1, 2}, 1.0f, 2);
                },
                {}}),
    [](const auto& param) { return std::string(param.param.pszName); });

TEST_F(ResultBarTest, PointToLineSetAddsARowPerDistanceAboveItsOwn)
{
    auto pSet = std::make_unique<CCLPsToLine>();
    pSet->m_nIndex = 1;
    pSet->m_fScale = 1.0f;
    pSet->m_nDecimals = 1;
    pSet->m_elements.SetSize(3);
    for (int i = 0; i < 3; ++i) {
        CCLDistance& distance = pSet->m_elements[i];
        distance.m_nIndex = i + 1;
        distance.m_fValue[1] = 10.0f * static_cast<float>(i + 1);
        // Differs from the set's scale of 1.0, so the expected 15.0 (30 * 0.5) proves that a
        // distance row uses its own scale.
        distance.m_fScale = 0.5f;
        distance.m_nDecimals = 1;
    }
    m_bar.AddResult(pSet.get());
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Row(0)[0], CString(L"距离_3"));
    EXPECT_EQ(Row(0)[1], CString(L"15.0"));
    EXPECT_EQ(Row(1)[0], CString(L"距离_2"));
    EXPECT_EQ(Row(2)[0], CString(L"距离_1"));
    EXPECT_EQ(Row(2)[1], CString(L"5.0"));
    EXPECT_EQ(Row(3)[0], CString(L"点线距_1"));
}

TEST_F(ResultBarTest, FullRefreshShowsTheListReversedAndAnEmptyListEmptiesIt)
{
    auto pFirst = Object<CCLLine>(1, {0, 1}, 1.0f, 0);
    auto pSecond = Object<CCLLine>(2, {0, 2}, 1.0f, 0);
    auto pText = Object<CCLText>(1, {}, 1.0f, 0);
    CObList objects;
    // The list holds plain pointers; the unique_ptrs above still own the objects.
    objects.AddTail(pFirst.get());
    objects.AddTail(pText.get());
    objects.AddTail(pSecond.get());
    m_bar.AddResult(nullptr);
    m_bar.SetResults(objects);
    // Three objects give two rows because the text in the middle is skipped.
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Row(0)[0], CString(L"直线_2"));
    EXPECT_EQ(Row(1)[0], CString(L"直线_1"));

    // The two earlier rows must go, so a refresh replaces the content and does not append to it.
    m_bar.SetResults(CObList());
    EXPECT_EQ(Rows(), 0);
}

TEST_F(ResultBarTest, StyleChangeReachesTheTabWindow)
{
    m_bar.StyleDispl(GUISTYLE_CLASSIC);
    EXPECT_EQ(m_bar.GetStyleDispl(), static_cast<DWORD>(GUISTYLE_CLASSIC));
    EXPECT_EQ(m_bar.GetTabWnd().GetStyleDispl(), static_cast<DWORD>(GUISTYLE_CLASSIC));
}

TEST_F(ViewFixture, CompositeBarHostsThePictureDeviceAndFileLists)
{
    ASSERT_NE(NewFrame(RUNTIME_CLASS(CRecordingView)), nullptr);
    CCompositeBar bar;
    ASSERT_TRUE(bar.Create(L"综合窗口", WS_CHILD | WS_VISIBLE | CBRS_LEFT, Frame(), 2454));
    CGuiTabWnd& tabs = bar.GetTabWnd();
    EXPECT_EQ(tabs.GetDlgCtrlID(), 39321);
    ASSERT_EQ(tabs.GetCount(), 3);
    EXPECT_EQ(tabs.GetTabCaption(0), CString(L"图像列表"));
    EXPECT_EQ(tabs.GetTabCaption(1), CString(L"设备列表"));
    EXPECT_EQ(tabs.GetTabCaption(2), CString(L"文件列表"));
    EXPECT_EQ(tabs.GetTabWnd(0), &bar.GetPictureList());
    EXPECT_EQ(tabs.GetTabWnd(1), &bar.GetDeviceTree());
    EXPECT_EQ(tabs.GetTabWnd(2), &bar.GetExportFileList());
    EXPECT_EQ(bar.GetDeviceTree().GetDlgCtrlID(), 2);
    // Both lists carry the same control ID, so the ID alone cannot tell them apart; the page
    // checks above compare addresses.
    EXPECT_EQ(bar.GetPictureList().GetDlgCtrlID(), 4097);
    EXPECT_EQ(bar.GetExportFileList().GetDlgCtrlID(), 4097);
    EXPECT_EQ(tabs.GetImageList()->GetImageCount(), 3) << "bitmap 131 cut 16 wide";
    const DWORD dwStyle = bar.GetPictureList().GetStyle();
    // LVS_ICON is zero, so the type bits are masked out and compared; a plain bit test could never
    // succeed.
    EXPECT_EQ(dwStyle & LVS_TYPEMASK, static_cast<DWORD>(LVS_ICON));
    EXPECT_TRUE(dwStyle & LVS_AUTOARRANGE);
    EXPECT_TRUE(dwStyle & LVS_SINGLESEL);
    // Equal handles mean that the list draws from the thumbnail image list itself, not from a
    // copy.
    EXPECT_EQ(bar.GetPictureList().GetThumbnails().GetSafeHandle(),
              bar.GetPictureList().GetImageList(LVSIL_NORMAL)->GetSafeHandle());
    bar.DestroyWindow();
}

} // namespace
} // namespace shelltest
