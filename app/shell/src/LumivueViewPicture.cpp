// The view's picture operations: the canvas runs each on its picture and records the history
// step; the view picks the canvas and first ends what the canvas was tracking. And the DXF
// import settings over the current picture.
#include "CLumivueView.h"

#include "CDxfImportDlg.h"

#include "canvas/CImageCanvas.h"
#include "cximage/CxImage.h"

#include "mfc/CCmdUI.h"

namespace {

constexpr UINT kFirstPictureCommand = 37000;
constexpr UINT kRotateCommand = 37006;

// The canvas operation of each command from 37000 on; rotation stands apart (it returns
// nothing).
using PictureOperation = BOOL (CImageCanvas::*)();
constexpr PictureOperation kPictureOperations[] = {
    &CImageCanvas::Blur,
    &CImageCanvas::Sharpen,
    &CImageCanvas::Emboss,
    &CImageCanvas::Mirror,
    &CImageCanvas::Invert,
    &CImageCanvas::DetectEdges,
    nullptr, // 37006: rotation
    &CImageCanvas::AdjustHueSaturation,
    &CImageCanvas::AdjustRGB,
};

} // namespace

void CLumivueView::OnPictureCommand(UINT nID)
{
    if (!CanEditPicture() || nID < kFirstPictureCommand ||
        nID >= kFirstPictureCommand + std::size(kPictureOperations))
        return;
    m_pCanvas->EndTracking();
    const PictureOperation operation = kPictureOperations[nID - kFirstPictureCommand];
    if (nID == kRotateCommand || operation == nullptr) {
        m_pCanvas->Rotate();
        return;
    }
    (m_pCanvas->*operation)();
}

// Enabled while the current canvas has its window and neither live video nor recording runs.
void CLumivueView::OnUpdatePictureCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanEditPicture());
}

// 32863 over a shown picture: the offset ranges span the picture's size.
void CLumivueView::OnDxfImport()
{
    if (!CanEditPicture() || !m_pCanvas->picture || !m_pCanvas->picture->IsValid() || !m_pDxf)
        return;
    m_pCanvas->EndTracking();
    CDxfImportDlg dialog;
    dialog.SetOverlay(m_pDxf, GetSafeHwnd());
    dialog.SetImageSize(static_cast<int>(m_pCanvas->picture->GetWidth()),
                        static_cast<int>(m_pCanvas->picture->GetHeight()));
    dialog.DoModal();
    Invalidate(TRUE);
}
