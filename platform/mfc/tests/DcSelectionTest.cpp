// CDC object selection, saved states, the attribute DC and the FromHandle wrappers of DCs and
// drawing objects: who owns a handle and who deletes it.
#include "mfc/CDC.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A memory DC with a 32 x 32 bitmap selected.
class DcSelection : public testing::Test {
protected:
    // A failed ASSERT here ends SetUp and keeps the test body from running, so each test can rely
    // on a valid DC with m_bitmap selected.
    void SetUp() override
    {
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_dc, 32, 32));
        m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
        ASSERT_NE(m_pOldBitmap, nullptr);
    }
    // m_bitmap is declared after m_dc and is therefore destroyed before it. Putting the old bitmap
    // back first means that m_bitmap is no longer selected when its destructor deletes it.
    void TearDown() override { m_dc.SelectObject(m_pOldBitmap); }

    CDC m_dc;
    CBitmap m_bitmap;
    // Belongs to the DC, not to the fixture: it is kept to be selected back and is not deleted
    // here.
    CBitmap* m_pOldBitmap = nullptr;
};

TEST_F(DcSelection, SelectReturnsThePreviousObjectAndPutsItBack)
{
    // These three live on the test's stack, so they must be out of m_dc again before the test ends
    // and their destructors delete the handles.
    CPen pen(PS_DASH, 1, RGB(255, 0, 0));
    CBrush brush(RGB(0, 255, 0));
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, L"Arial"));

    CPen* pOldPen = m_dc.SelectObject(&pen);
    CBrush* pOldBrush = m_dc.SelectObject(&brush);
    CFont* pOldFont = m_dc.SelectObject(&font);
    // Stops here if a selection failed, since the checks below dereference all three pointers.
    ASSERT_TRUE(pOldPen && pOldBrush && pOldFont);
    // A fresh DC holds the stock objects; their wrappers are temporary ones of the right class.
    EXPECT_EQ(pOldPen->m_hObject, ::GetStockObject(BLACK_PEN));
    EXPECT_EQ(pOldBrush->m_hObject, ::GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(pOldFont->m_hObject, ::GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(pOldPen->IsKindOf(RUNTIME_CLASS(CPen)));
    EXPECT_TRUE(pOldFont->IsKindOf(RUNTIME_CLASS(CFont)));
    // The DC knows just a handle. Getting &pen back shows that the handle is mapped to the object
    // that owns it, not to a second wrapper.
    EXPECT_EQ(m_dc.GetCurrentPen(), &pen);

    // Selecting the old objects back hands out the owning objects themselves.
    EXPECT_EQ(m_dc.SelectObject(pOldPen), &pen);
    EXPECT_EQ(m_dc.SelectObject(pOldBrush), &brush);
    EXPECT_EQ(m_dc.SelectObject(pOldFont), &font);
    // Asks GDI itself for the handles, so the result does not depend on the wrapper lookup tested
    // above.
    EXPECT_EQ(::GetCurrentObject(m_dc, OBJ_PEN), ::GetStockObject(BLACK_PEN));
    EXPECT_EQ(::GetCurrentObject(m_dc, OBJ_BRUSH), ::GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(::GetCurrentObject(m_dc, OBJ_FONT), ::GetStockObject(SYSTEM_FONT));

    BITMAP info{};
    // The default bitmap of a memory DC is 1 x 1 and the fixture's is 32 x 32, so a width of 1
    // shows that m_pOldBitmap still stands for the original one after all the other selections.
    ASSERT_NE(m_pOldBitmap->GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(m_dc.GetCurrentBitmap(), &m_bitmap);
}

TEST_F(DcSelection, StockAndGenericSelectionAndNullRefused)
{
    CGdiObject* pOld = m_dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(pOld, nullptr);
    EXPECT_EQ(pOld->m_hObject, ::GetStockObject(WHITE_BRUSH));
    // Goes through the generic CGdiObject overload. The brush it puts back replaces the NULL_BRUSH
    // selected above, which is what comes out as the previous object.
    CGdiObject* pNull = m_dc.SelectObject(pOld);
    ASSERT_NE(pNull, nullptr);
    EXPECT_EQ(pNull->m_hObject, ::GetStockObject(NULL_BRUSH));
    // The cast picks the pen overload, as a bare nullptr would fit several. A refused selection
    // returns null and leaves the pen in the DC as it was.
    EXPECT_EQ(m_dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
    EXPECT_EQ(::GetCurrentObject(m_dc, OBJ_PEN), ::GetStockObject(BLACK_PEN));
}

TEST_F(DcSelection, RegionSelectionSetsTheClipRegion)
{
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(4, 5, 10, 12));
    // For a region the result is the kind of the clip region, not a previous object. GDI clips
    // with a copy of it, so there is nothing to select back before rgn is destroyed.
    EXPECT_EQ(m_dc.SelectObject(&rgn), SIMPLEREGION);
    CRect box;
    EXPECT_EQ(m_dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(4, 5, 10, 12));
    // Takes away the row from y = 5 to 6 over the full width. What is left, 4, 6 to 10, 12, is
    // still one rectangle, hence SIMPLEREGION and not a complex one.
    EXPECT_EQ(m_dc.ExcludeClipRect(4, 5, 10, 6), SIMPLEREGION);
    m_dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(4, 6, 10, 12));
    // Null removes the clip region, so the clip box grows back to the whole 32 x 32 bitmap.
    EXPECT_NE(m_dc.SelectClipRgn(nullptr), RGN_ERROR);
    m_dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 32, 32));
}

TEST_F(DcSelection, RestoreDCBringsBackObjectsAndModes)
{
    CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
    // The number names this saved state and 0 would mean failure. Everything changed from here on
    // is undone by the one RestoreDC below.
    const int nSaved = m_dc.SaveDC();
    ASSERT_GT(nSaved, 0);
    m_dc.SelectObject(&pen);
    m_dc.SetROP2(R2_XORPEN);
    m_dc.SetTextColor(RGB(9, 9, 9));
    m_dc.SetMapMode(MM_LOMETRIC);
    ASSERT_TRUE(m_dc.RestoreDC(nSaved));
    EXPECT_EQ(::GetCurrentObject(m_dc, OBJ_PEN), ::GetStockObject(BLACK_PEN));
    // The expected values are the defaults of a fresh DC, which the fixture had not touched when
    // the state was saved.
    EXPECT_EQ(m_dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(m_dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(m_dc.GetMapMode(), MM_TEXT);
    // The pen is no longer selected, so deleting it works.
    EXPECT_TRUE(pen.DeleteObject());
}

TEST(DcAttribute, SettersReachBothDCsAndQueriesReadTheAttributeDC)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // A plain handle lent to dc as its attribute DC. The test keeps the ownership and deletes it
    // at the end.
    HDC hAttrib = ::CreateCompatibleDC(nullptr);
    ASSERT_NE(hAttrib, nullptr);
    dc.SetAttribDC(hAttrib);

    // The setter returns the former colour, black by default; the two checks below ask each handle
    // separately for the new one.
    EXPECT_EQ(dc.SetTextColor(RGB(10, 20, 30)), RGB(0, 0, 0));
    EXPECT_EQ(::GetTextColor(dc.m_hDC), RGB(10, 20, 30));
    EXPECT_EQ(::GetTextColor(hAttrib), RGB(10, 20, 30));
    ::SetBkColor(hAttrib, RGB(1, 1, 1));
    // The colour was set on hAttrib behind the wrapper's back, so the output DC does not have it.
    // Reading RGB(1, 1, 1) proves which of the two DCs answers.
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 1, 1));
    // With two DCs only "the last save" restores both.
    EXPECT_EQ(dc.SaveDC(), -1);
    dc.SetMapMode(MM_HIMETRIC);
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(::GetMapMode(dc.m_hDC), MM_TEXT);
    EXPECT_EQ(::GetMapMode(hAttrib), MM_TEXT);

    // Parts dc from the handle before the handle is deleted, since dc itself lives on until the
    // end of the test.
    dc.ReleaseAttribDC();
    EXPECT_TRUE(::DeleteDC(hAttrib));
}

// A handle survives when the object that owned it is gone only if it was detached.
bool PenAlive(HGDIOBJ h)
{
    // GetObjectType gives 0 for a handle that no longer exists. Ask before creating another pen,
    // because GDI may hand out the same value again.
    return ::GetObjectType(h) == OBJ_PEN;
}

TEST(GdiObjectWrapper, OwnerDeletesAndWrappersDoNot)
{
    // Declared outside the block so that the handle value can still be checked after the pen's
    // destructor has run.
    HGDIOBJ hOwned = nullptr;
    {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        hOwned = pen.m_hObject;
        EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(hOwned)), &pen);
        EXPECT_EQ(CGdiObject::FromHandle(hOwned), &pen);
    }
    EXPECT_FALSE(PenAlive(hOwned));

    // No object owns this pen, so FromHandle has to make a temporary wrapper for it and the test
    // must delete the handle itself.
    HPEN hPen = ::CreatePen(PS_DOT, 1, RGB(5, 5, 5));
    CPen* pWrapper = CPen::FromHandle(hPen);
    ASSERT_NE(pWrapper, nullptr);
    EXPECT_EQ(pWrapper->m_hObject, hPen);
    EXPECT_EQ(CPen::FromHandle(hPen), pWrapper); // one wrapper per handle and class
    LOGPEN log{};
    EXPECT_NE(pWrapper->GetLogPen(&log), 0);
    EXPECT_EQ(log.lopnStyle, static_cast<UINT>(PS_DOT));
    // Deletes the temporary wrappers, so pWrapper must not be used after this line. The pen handle
    // is left alone.
    CGdiObject::DeleteTempMap();
    EXPECT_TRUE(PenAlive(hPen));

    // A detached handle stays alive and FromHandle no longer finds the former owner.
    CPen* pOwner = new CPen;
    // The owner takes the handle over while no temporary wrapper for it is left, and lookups find
    // the owner from now on.
    ASSERT_TRUE(pOwner->Attach(hPen));
    EXPECT_EQ(CPen::FromHandle(hPen), pOwner);
    EXPECT_EQ(pOwner->Detach(), hPen);
    delete pOwner;
    EXPECT_TRUE(PenAlive(hPen));
    EXPECT_NE(CPen::FromHandle(hPen), nullptr);
    // Drops the wrapper the line above has just made, so that none is left for a handle about to
    // be deleted.
    CGdiObject::DeleteTempMap();
    EXPECT_TRUE(::DeleteObject(hPen));
    EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
}

TEST(GdiObjectWrapper, TemporaryWrappersOfAnotherThreadEndWithIt)
{
    HPEN hPen = ::CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HDC hDC = ::CreateCompatibleDC(nullptr);
    std::thread worker([&] {
        CPen* pWrapper = CPen::FromHandle(hPen);
        CDC* pDC = CDC::FromHandle(hDC);
        // A failed ASSERT leaves just the lambda, not the test: the thread ends and the checks
        // after join() still run.
        ASSERT_TRUE(pWrapper && pDC);
        EXPECT_NE(pDC->SelectObject(pWrapper), nullptr);
        // Takes hPen out of the DC again before the thread ends. The selection belongs to the DC
        // and would outlast the wrappers.
        pDC->SelectStockObject(BLACK_PEN);
    });
    // Everything the thread cleans up at its end is done when join() returns, so the checks below
    // see the handles after that.
    worker.join();
    EXPECT_TRUE(PenAlive(hPen));
    // SetBkMode returns the previous mode, or 0 for an invalid DC. OPAQUE is the default, so it
    // shows both that the DC is alive and that its mode is unchanged.
    EXPECT_EQ(::SetBkMode(hDC, TRANSPARENT), OPAQUE);
    EXPECT_TRUE(::DeleteDC(hDC));
    EXPECT_TRUE(::DeleteObject(hPen));
}

TEST(DcWrapper, TemporaryDCWrapperLeavesTheDCAlive)
{
    HDC hDC = ::CreateCompatibleDC(nullptr);
    CDC* pWrapper = CDC::FromHandle(hDC);
    ASSERT_NE(pWrapper, nullptr);
    EXPECT_EQ(pWrapper->GetSafeHdc(), hDC);
    EXPECT_EQ(pWrapper->m_hAttribDC, hDC);
    EXPECT_EQ(CDC::FromHandle(hDC), pWrapper);
    pWrapper->SetBkMode(TRANSPARENT);
    CDC::DeleteTempMap();
    // The mode set through the wrapper comes back as the previous mode after the wrapper is gone,
    // so the DC survived with its state.
    EXPECT_EQ(::SetBkMode(hDC, OPAQUE), TRANSPARENT);

    CDC owner;
    ASSERT_TRUE(owner.Attach(hDC));
    EXPECT_EQ(CDC::FromHandle(hDC), &owner);
    // The owner does delete the DC: its own handle becomes null, and the 0 from SetBkMode below
    // shows that the old handle value is dead.
    EXPECT_TRUE(owner.DeleteDC());
    EXPECT_EQ(owner.GetSafeHdc(), nullptr);
    EXPECT_EQ(::SetBkMode(hDC, OPAQUE), 0);
    EXPECT_EQ(CDC::SafeHdcOf(nullptr), nullptr);
}

} // namespace
