// CClientDC, CWindowDC and CPaintDC over a real window: they draw into its backing image,
// CPaintDC validates what it painted, and each gives its DC back.
#include "mfc/CResourceException.h"
#include "mfc/CWindowDCs.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t kClassName[] = L"DcWindowTestClass";

// A 40 x 30 pop-up window without frame, of a class with a white background. Its backing image
// needs no Qt application, so none is made.
class DcWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
    }
    void SetUp() override
    {
        m_hWnd = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_hWnd, nullptr);
    }
    void TearDown() override { DestroyWindow(m_hWnd); }

    HWND m_hWnd = nullptr;
};

TEST_F(DcWindow, ClientAndWindowDCsPaintTheWindowAndAreReleased)
{
    HDC hClient = nullptr;
    {
        CClientDC dc(m_hWnd);
        hClient = dc.GetSafeHdc();
        ASSERT_NE(hClient, nullptr);
        EXPECT_EQ(WindowFromDC(hClient), m_hWnd);
        EXPECT_EQ(CDC::FromHandle(hClient), &dc);
        dc.FillSolidRect(2, 3, 4, 5, RGB(10, 200, 30));
        EXPECT_EQ(dc.GetPixel(5, 7), RGB(10, 200, 30));
    }
    // Released: the wrapper map no longer knows the object, and a new DC sees the pixels.
    CWindowDC dc(m_hWnd);
    ASSERT_NE(dc.GetSafeHdc(), nullptr);
    EXPECT_EQ(dc.GetPixel(5, 7), RGB(10, 200, 30));
    EXPECT_EQ(dc.GetPixel(6, 7), dc.GetPixel(0, 0));
}

TEST_F(DcWindow, PaintDCCoversTheUpdateRegionAndValidatesIt)
{
    const RECT dirty{5, 6, 15, 16};
    ASSERT_TRUE(ValidateRect(m_hWnd, nullptr));
    ASSERT_TRUE(InvalidateRect(m_hWnd, &dirty, FALSE));
    {
        CPaintDC dc(m_hWnd);
        ASSERT_NE(dc.GetSafeHdc(), nullptr);
        EXPECT_EQ(dc.m_ps.hdc, dc.GetSafeHdc());
        const CRect paint(dc.m_ps.rcPaint);
        EXPECT_TRUE(paint == dirty)
            << paint.left << "," << paint.top << "," << paint.right << "," << paint.bottom;
        // Drawing is limited to the update region.
        dc.FillSolidRect(0, 0, 40, 30, RGB(0, 0, 255));
        EXPECT_EQ(dc.GetPixel(5, 6), RGB(0, 0, 255));
        EXPECT_NE(dc.GetPixel(4, 6), RGB(0, 0, 255));
    }
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(m_hWnd, &update, FALSE));
}

TEST(DcWindowFailure, NoWindowNoDC)
{
    bool thrown = false;
    try {
        CPaintDC dc(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7ffffff1)));
    } catch (CResourceException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

} // namespace
