// The view's settings commands of the settings menu: snapshot settings (35018), the exposure
// unit (35024, 35025), the working folders (37013 pictures, 37014 movies, 32852 exported
// files) and the drawing cursor (32850, 32851); the private messages that open a picture
// (WM_OPENIMAGEFILE) or pick a camera parameter file (WM_PARAMFILECHOSEN); and the naming of a
// new snapshot the main frame asks for.
#include "CLumivueView.h"

#include "AppStrings.h"
#include "CCameraDevice.h"
#include "CRenameDlg.h"
#include "CSnapshotSettingsDlg.h"
#include "LumivueApp.h"
#include "PictureFileNames.h"

#include "device/CaptureFileNames.h"

#include "win32/commdlg.h"
#include "win32/memory.h"

#include <cwchar>

namespace {

constexpr UINT kIdsChooseFolder = 47060; // 请选择路径：
// The longest path WM_OPENIMAGEFILE takes.
constexpr size_t kMaxOpenPath = 32767;

} // namespace

// --- Snapshot settings ---

void CLumivueView::OnSnapshotSettings()
{
    if (!m_pCamera)
        return;
    CSnapshotSettingsDlg dlg(m_pCamera->GetImageType(), m_pCamera->GetNameType(), this);
    dlg.m_resolution = m_pCamera->GetSnapshotResolution();
    int nCount = 0;
    dlg.m_pResolutions = m_pCamera->GetResolutionList(&nCount);
    dlg.m_nResolutionCount = dlg.m_pResolutions ? nCount : 0;
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_nImageType >= 0 && dlg.m_nImageType <= 2)
        m_pCamera->SetImageType(dlg.m_nImageType + 1);
    if (dlg.m_nNameType == 0 || dlg.m_nNameType == 1)
        m_pCamera->SetNameType(dlg.m_nNameType);
    m_pCamera->SetSnapshotResolution(dlg.m_resolution.index, dlg.m_resolution.width,
                                     dlg.m_resolution.height);
}

CString CLumivueView::NameSnapshot(CString strPath)
{
    if (!m_pCamera || m_pCamera->GetNameType() != 1 || m_pCamera->IsTimedSnapshotOn())
        return strPath;
    const LPCWSTR pszExtension = camera::SnapshotExtension(m_pCamera->GetImageType());
    const CString strExtension = pszExtension ? pszExtension : L"";
    CRenameDlg dlg(CString(), 1, strExtension, this);
    if (dlg.DoModal() != IDOK)
        return CString();
    const CString strNewPath = shell::SnapshotFolderOf(strPath) + dlg.m_strName + strExtension;
    if (strNewPath == strPath || !RenamePictureFile(strPath, strNewPath))
        return strPath;
    return strNewPath;
}

// --- Exposure unit and drawing cursor ---

void CLumivueView::OnExposureUnit(UINT nID)
{
    if (m_pCamera && m_pCamera->IsPreviewing())
        m_pCamera->SetExposureUnit(nID == 35024 ? 0 : 1);
}

void CLumivueView::OnCursorKind(UINT nID)
{
    m_nCursorKind = nID == 32850 ? 0 : 1;
}

// --- Working folders ---

void CLumivueView::OnPictureFolder()
{
    if (ChooseWorkingFolder(theApp.GetPictureFolder(), &theApp.m_strPictureFolder, L"PicF") &&
        m_pCamera)
        m_pCamera->SetPictureFolder(theApp.GetPictureFolder());
}

void CLumivueView::OnVideoFolder()
{
    if (ChooseWorkingFolder(theApp.GetVideoFolder(), &theApp.m_strVideoFolder, L"AviF") &&
        m_pCamera)
        m_pCamera->SetVideoFolder(theApp.GetVideoFolder());
}

void CLumivueView::OnExportFolder()
{
    ChooseWorkingFolder(theApp.GetExportFolder(), &theApp.m_strExportFolder, L"XWF");
}

BOOL CLumivueView::ChooseWorkingFolder(const CString& strCurrent, CString* pFolder, LPCWSTR pszKey)
{
    const CString strStart =
        strCurrent.GetLength() <= 1 ? strCurrent : strCurrent.Left(strCurrent.GetLength() - 1);
    WCHAR szStart[MAX_PATH] = {};
    const bool bSelect = !strCurrent.IsEmpty() && strCurrent != L"NULL";
    if (bSelect)
        std::wcsncpy(szStart, strStart, MAX_PATH - 1);
    const CString strTitle = appcore::LoadAppString(kIdsChooseFolder);
    BROWSEINFOW info{};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = szStart;
    info.lpszTitle = strTitle;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = bSelect ? &CLumivueView::BrowseCallback : nullptr;
    info.lParam = reinterpret_cast<LPARAM>(&info);
    PIDLIST_ABSOLUTE pList = ::SHBrowseForFolderW(&info);
    if (!pList)
        return FALSE;
    WCHAR szChosen[MAX_PATH] = {};
    const BOOL bRead = ::SHGetPathFromIDListW(pList, szChosen);
    ::ILFree(pList);
    if (!bRead)
        return FALSE;
    *pFolder = shell::ChosenFolder(szChosen);
    theApp.m_settings.WriteString(*pFolder, L"Option", pszKey);
    return TRUE;
}

// --- Private messages ---

LRESULT CLumivueView::OnOpenImageFile(WPARAM, LPARAM lParam)
{
    // Only this process's own windows can send the message (another process's sends cross only
    // as WM_COPYDATA); the text is copied before anything else runs.
    const auto* pszPath = reinterpret_cast<const WCHAR*>(lParam);
    if (!pszPath)
        return 0;
    const CString strPath(pszPath, static_cast<int>(::wcsnlen(pszPath, kMaxOpenPath)));
    if (strPath.IsEmpty())
        return 0;
    if (OpenFileInNewCanvas(strPath))
        ShowFirstPicture();
    return 0;
}

LRESULT CLumivueView::OnParamFileChosen(WPARAM, LPARAM lParam)
{
    if (m_pCamera)
        m_pCamera->SetParamFileIndex(static_cast<int>(lParam));
    return 0;
}
