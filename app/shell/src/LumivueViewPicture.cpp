// The view's picture operations: the canvas runs each on its picture and records the history
// step; the view picks the canvas and first ends what the canvas was tracking. And the DXF
// import settings over the current picture or the live video.
#include "CLumivueView.h"
#include "ViewCommandState.h"

#include "CCameraDevice.h"
#include "CDxfImportDlg.h"

#include "canvas/CImageCanvas.h"
#include "canvas/COverlayCanvas.h"
#include "cximage/CxImage.h"

#include "mfc/CCmdUI.h"

namespace {

using shell::kFirstPictureCommand;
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

void CLumivueView::OnUpdatePictureRangeCommand(CCmdUI* pCmdUI)
{
    shell::ApplyCommandState(pCmdUI, shell::PictureCommandState(pCmdUI->m_nID, ReadPictureFacts()));
}

// 32863: the DXF import settings over the shown picture, or, without one, over the live video
// (the offset ranges then span the camera's frame); otherwise nothing. The dialog changes the
// overlay itself, and the view repaints as it does.
void CLumivueView::OnDxfImport()
{
    if (!m_pDxf)
        return;
    CSize size;
    if (CanEditPicture() && m_pCanvas->picture && m_pCanvas->picture->IsValid()) {
        m_pCanvas->EndTracking();
        m_pCanvas->Redraw(TRUE);
        size = CSize(static_cast<int>(m_pCanvas->picture->GetWidth()),
                     static_cast<int>(m_pCanvas->picture->GetHeight()));
    } else if (m_pCamera && m_pCamera->IsPreviewing()) {
        m_pOverlay->Redraw(TRUE);
        size = m_pCamera->GetResolution();
    } else {
        return;
    }
    CDxfImportDlg dialog;
    dialog.SetOverlay(m_pDxf, GetSafeHwnd());
    dialog.SetImageSize(static_cast<int>(size.cx), static_cast<int>(size.cy));
    dialog.DoModal();
    Invalidate(TRUE);
}

// The import settings are offered over a picture that may be edited and over the live video.
void CLumivueView::OnUpdateDxfImport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanEditPicture() || (m_pCamera && m_pCamera->IsPreviewing()));
}
