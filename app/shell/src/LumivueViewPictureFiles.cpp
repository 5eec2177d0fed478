// The view's picture file commands on the current picture: open (37010), save (37011), save as
// (37012) and delete (37009), with their update rules; and the picture list's context commands
// on the item the user right-clicked: save as (32847), delete (32848) and rename (32849).
//
// Files are never overwritten behind the user's back: a save takes a free stamped name, a
// save as asks before replacing the measurement file its name was extended to, and a rename
// refuses a name that exists (the name dialog itself refuses a folder separator).
#include "CLumivueView.h"

#include "AppStrings.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "CRenameDlg.h"
#include "FileChoice.h"
#include "PictureFileNames.h"

#include "canvas/CImageCanvas.h"
#include "cximage/CxImage.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "mfc/CWaitCursor.h"

#include "win32/file.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kIdsConfirmDelete = 47034; // 确定要删除当前的图片文件吗？
constexpr UINT kIdsReplaceFile = 47201;   // %s already exists. Replace it?
constexpr UINT kIdsNameTaken = 47203;     // %s already exists: the name stays
constexpr WCHAR kCaption[] = L"Scopyra";
// "BMP File(*.bmp)|*.bmp|JPEG File(*.jpg)|*.jpg|TIFF File(*.tiff)|*.tiff|qmmk File(*.qmmk)|*qmmk|"
constexpr WCHAR kPictureFilter[] = L"BMP File(*.bmp)\0*.bmp\0JPEG File(*.jpg)\0*.jpg\0"
                                   L"TIFF File(*.tiff)\0*.tiff\0qmmk File(*.qmmk)\0*qmmk\0";
// OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT.
constexpr DWORD kPictureDialogFlags = 0x206;

// The picture file dialog of 37010 and 37012; empty on Cancel.
std::vector<CString> ChoosePictureFiles(bool bOpen)
{
    return appcontrols::ChooseFiles(bOpen, kPictureFilter, kPictureDialogFlags);
}

bool FileExists(const CString& strPath)
{
    return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}

CString FormatString(UINT nID, const CString& strArgument)
{
    CString strText;
    strText.Format(appcore::LoadAppString(nID), static_cast<LPCWSTR>(strArgument));
    return strText;
}

// The class library's message of a file or archive exception, in a message box.
void ReportException(CException* pError)
{
    WCHAR szMessage[512] = {};
    pError->GetErrorMessage(szMessage, 512);
    AfxMessageBox(szMessage, MB_ICONEXCLAMATION);
    pError->Delete();
}

} // namespace

// --- The current picture ---

BOOL CLumivueView::CanEditPicture() const
{
    return m_pCanvas && m_pCanvas->window && !IsCameraActive();
}

void CLumivueView::OnOpenPictureFiles()
{
    if (IsCameraActive())
        return;
    m_pCanvas->CancelTool();
    const std::vector<CString> paths = ChoosePictureFiles(true);
    if (paths.empty())
        return;
    CWaitCursor wait;
    for (const CString& strPath : paths)
        OpenFileInNewCanvas(strPath);
    ShowFirstPicture();
}

void CLumivueView::ShowFirstPicture()
{
    if (CMainFrame* pFrame = MainFrame()) {
        CPictureListCtrl& pictures = pFrame->GetCompositeBar()->GetPictureList();
        pictures.OpenItem(-1);
        pictures.OpenItem(0);
    }
}

// A picture is written with its objects drawn in under a new stamped name beside it (its own
// file is never overwritten) and opened as a new picture; a measurement file is written back.
void CLumivueView::OnSavePicture()
{
    if (!CanEditPicture())
        return;
    m_pCanvas->CancelTool();
    CWaitCursor wait;
    if (m_pCanvas->fromMeasurementFile) {
        try {
            m_pCanvas->SaveMeasurementFile(m_pCanvas->companionPath);
        } catch (CException* e) {
            ReportException(e);
        }
        return;
    }
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const int nType = m_pCanvas->imageType;
    const CString strPath =
        shell::FreePath(shell::StampedPicturePath(m_pCanvas->picturePath, nType, now));
    // A picture of another type (PNG) is written in the format it was read in.
    const int nFormat = nType >= 1 && nType <= 3 ? nType
                        : m_pCanvas->picture     ? static_cast<int>(m_pCanvas->picture->GetType())
                                                 : 0;
    m_pCanvas->RenderToFile(strPath, nFormat, 0, 1.0f);
    OpenFileInNewCanvas(strPath);
}

void CLumivueView::OnSavePictureAs()
{
    if (!CanEditPicture())
        return;
    m_pCanvas->CancelTool();
    shell::SaveAsTarget target;
    if (!ChooseSaveAsTarget(&target))
        return;
    CWaitCursor wait;
    if (target.bMeasurementFile) {
        try {
            m_pCanvas->SaveMeasurementFile(target.strPath);
        } catch (CException* e) {
            ReportException(e);
            return;
        }
    } else {
        m_pCanvas->RenderToFile(target.strPath, target.nImageType, 1, 1.0f);
    }
    OpenFileInNewCanvas(target.strPath);
    ShowFirstPicture();
}

// The file dialog asked about the name the user typed; a measurement file whose name the view
// extended is asked about here.
BOOL CLumivueView::ChooseSaveAsTarget(shell::SaveAsTarget* pTarget)
{
    const std::vector<CString> paths = ChoosePictureFiles(false);
    if (paths.empty())
        return FALSE;
    *pTarget = shell::SaveAsTargetOf(paths.front());
    if (pTarget->strPath == paths.front() || !FileExists(pTarget->strPath))
        return TRUE;
    CMessageDlg dlg(FormatString(kIdsReplaceFile, pTarget->strPath), kCaption, TRUE, this);
    return dlg.DoModal() == IDOK;
}

void CLumivueView::OnDeletePicture()
{
    if (!CanEditPicture())
        return;
    m_pCanvas->CancelTool();
    CMessageDlg dlg(appcore::LoadAppString(kIdsConfirmDelete), kCaption, TRUE, this);
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    const CString strPath = m_pCanvas->picturePath;
    if (CMainFrame* pFrame = MainFrame())
        pFrame->GetCompositeBar()->GetPictureList().RemoveFile(strPath);
    CloseCanvasesOfFile(strPath, TRUE);
}

// --- The picture list's context item ---

CImageCanvas* CLumivueView::CanvasOfPath(const CString& strPath) const
{
    const auto found = std::find_if(m_canvases.begin(), m_canvases.end(),
                                    [&](CImageCanvas* p) { return p->picturePath == strPath; });
    return found == m_canvases.end() ? nullptr : *found;
}

// The picture file as it is on disk (without the objects of its open canvas) under the name
// the user chooses.
void CLumivueView::OnPictureItemSaveAs()
{
    CMainFrame* pFrame = MainFrame();
    const CString strPath =
        pFrame ? pFrame->GetCompositeBar()->GetPictureList().GetContextPath() : CString();
    CImageCanvas* pOpen = CanvasOfPath(strPath);
    if (strPath.IsEmpty() || !pOpen)
        return;
    shell::SaveAsTarget target;
    if (!ChooseSaveAsTarget(&target))
        return;
    CWaitCursor wait;
    // The temporary canvas selects no history folder: it records no step, and the open
    // canvases' folders stay as they are.
    CImageCanvas file(strPath, m_hWnd);
    file.imageType = target.nImageType;
    file.ReloadPicture();
    try {
        if (target.bMeasurementFile)
            file.SaveMeasurementFile(target.strPath);
        else
            file.RenderToFile(target.strPath, target.nImageType, 1, 1.0f);
    } catch (CException* e) {
        ReportException(e);
    }
    // Without a window the canvas deletes no history folder when it goes.
    file.AttachWindow(nullptr);
}

void CLumivueView::OnPictureItemDelete()
{
    CMainFrame* pFrame = MainFrame();
    const CString strPath =
        pFrame ? pFrame->GetCompositeBar()->GetPictureList().GetContextPath() : CString();
    if (strPath.IsEmpty())
        return;
    CWaitCursor wait;
    const bool bOpen = CanvasOfPath(strPath) != nullptr;
    CloseCanvasesOfFile(strPath, TRUE);
    if (!bOpen)
        ::DeleteFileW(strPath);
}

void CLumivueView::OnPictureItemRename()
{
    CMainFrame* pFrame = MainFrame();
    if (!pFrame)
        return;
    CPictureListCtrl& pictures = pFrame->GetCompositeBar()->GetPictureList();
    const int nItem = pictures.GetContextIndex();
    if (nItem < 0 || nItem >= static_cast<int>(pictures.GetPaths().size()))
        return;
    const CString strPath = pictures.GetPaths()[static_cast<size_t>(nItem)];
    const CString strShown = pictures.GetItemText(nItem, 0);
    const int nFolderEnd = shell::LastIndexOf(strPath, strShown, 1);
    const int nDot = shell::LastIndexOf(strShown, L".", 1);
    if (nFolderEnd <= 0 || nDot <= 0)
        return;
    CRenameDlg dlg(strShown.Left(nDot), this);
    if (dlg.DoModal() != IDOK)
        return;
    const CString strExtension = strShown.Mid(nDot);
    const CString strNewPath = strPath.Left(nFolderEnd) + dlg.m_strName + strExtension;
    if (strNewPath == strPath || !RenamePictureFile(strPath, strNewPath))
        return;
    for (CImageCanvas* pCanvas : m_canvases)
        if (pCanvas->picturePath == strPath)
            pCanvas->picturePath = strNewPath;
    pictures.SetItemText(nItem, 0, dlg.m_strName + strExtension);
    pictures.RenameItem(nItem, strNewPath);
}

BOOL CLumivueView::RenamePictureFile(const CString& strPath, const CString& strNewPath)
{
    CString strFailure;
    if (FileExists(strNewPath)) {
        strFailure = FormatString(kIdsNameTaken, strNewPath);
    } else {
        try {
            CFile::Rename(strPath, strNewPath);
            return TRUE;
        } catch (CException* e) {
            WCHAR szMessage[512] = {};
            e->GetErrorMessage(szMessage, 512);
            e->Delete();
            strFailure = szMessage;
        }
    }
    CMessageDlg refused(strFailure, kCaption, FALSE, this);
    refused.DoModal();
    return FALSE;
}

void CLumivueView::OnFileInfo()
{
    if (CImageCanvas* pCanvas = GetActiveCanvas())
        pCanvas->ShowFileInfo();
}
