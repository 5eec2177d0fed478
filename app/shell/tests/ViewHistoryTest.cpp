// The main frame's undo and redo lists follow the current picture's history: a change fills
// them through WM_HISTORYCHANGED, and choosing a row moves the picture to that row's step.
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "ShellViewFixture.h"

#include "canvas/CImageCanvas.h"

namespace shelltest {
namespace {

class ViewHistoryTest : public ShellViewFixture {
protected:
    // A 40 x 30 picture opened and shown.
    CImageCanvas* ShowPicture()
    {
        const std::wstring path = WritePicture("history.bmp", 40, 30, RGB(200, 200, 200));
        if (!m_pView->OpenFileInNewCanvas(path.c_str()))
            return nullptr;
        CPictureListCtrl& pictures = Frame()->GetCompositeBar()->GetPictureList();
        pictures.OpenItem(-1);
        pictures.OpenItem(0);
        return m_pView->m_pCanvas;
    }
    // A line drawn on the canvas with two clicks, as the mouse does.
    void DrawLine(CImageCanvas* pCanvas, CPoint ptFrom, CPoint ptTo)
    {
        pCanvas->SetTool(CL_LINE);
        for (const CPoint& pt : {ptFrom, ptTo}) {
            const int x = static_cast<int>(pt.x * pCanvas->zoom) + pCanvas->centerX;
            const int y = static_cast<int>(pt.y * pCanvas->zoom) + pCanvas->centerY;
            m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            m_pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        }
    }
    static std::vector<std::wstring> Rows(CListBox* pList)
    {
        std::vector<std::wstring> rows;
        for (int i = 0; i < pList->GetCount(); ++i) {
            CString text;
            pList->GetText(i, text);
            rows.emplace_back(text);
        }
        return rows;
    }
};

TEST_F(ViewHistoryTest, ChangesFillTheListsAndARowMovesThePicture)
{
    CImageCanvas* pCanvas = ShowPicture();
    ASSERT_NE(pCanvas, nullptr);
    CHistoryListBox* pUndo = Frame()->GetUndoList();
    CHistoryListBox* pRedo = Frame()->GetRedoList();
    DrawLine(pCanvas, CPoint(5, 5), CPoint(30, 20));
    DrawLine(pCanvas, CPoint(5, 25), CPoint(35, 25));
    ASSERT_EQ(pCanvas->GetObjectList()->GetCount(), 2);
    const std::vector<HistoryStep*> steps = pCanvas->GetHistorySteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(Rows(pUndo),
              (std::vector<std::wstring>{CHistoryListBox::RowText(*steps[1]).GetString(),
                                         CHistoryListBox::RowText(*steps[0]).GetString()}))
        << "newest first";
    EXPECT_TRUE(Rows(pRedo).empty());
    EXPECT_EQ(PaneText(3), L"Resolution: 40*30");

    Command(32773);
    EXPECT_EQ(pCanvas->GetObjectList()->GetCount(), 1);
    EXPECT_EQ(Rows(pUndo).size(), 1u);
    ASSERT_EQ(Rows(pRedo).size(), 1u);

    // Choosing the redo row takes the picture back to the step with both lines.
    pRedo->SetCurSel(0);
    pRedo->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(pRedo->GetDlgCtrlID(), LBN_SELCHANGE),
                                    reinterpret_cast<LPARAM>(pRedo->m_hWnd));
    EXPECT_EQ(pCanvas->GetObjectList()->GetCount(), 2);
    EXPECT_EQ(Rows(pUndo).size(), 2u);
    EXPECT_TRUE(Rows(pRedo).empty());
}

} // namespace
} // namespace shelltest
