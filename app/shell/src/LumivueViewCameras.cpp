// The view's cameras: listing every present kind in the camera tree, choosing and replacing
// the camera object, and its parameter files.
#include "CLumivueView.h"

#include "AppStrings.h"
#include "CCameraDevice.h"
#include "CCameraFactory.h"
#include "CCompositeBar.h"
#include "CCrosshairPainter.h"
#include "CDeviceTree.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "IniSettings.h"
#include "LumivueApp.h"

#include "canvas/COverlayCanvas.h"
#include "mfc/AfxMessageBox.h"
#include "params/ParamFiles.h"

#include <memory>

namespace {

// "Do you want to change the device?", asked before a camera chosen in the tree is opened.
constexpr UINT kIdsChangeDevice = 47067;
constexpr WCHAR kMessageCaption[] = L"Scopyra";
// "The parameter file %1 is damaged: the default values are used."
constexpr UINT kIdsParamFileDamaged = 47192;

bool SameEntry(const CameraDeviceEntry& a, const CameraDeviceEntry& b)
{
    return a.backendId == b.backendId && a.deviceIndex == b.deviceIndex &&
           a.friendlyName == b.friendlyName;
}

} // namespace

// Each kind is listed by a temporary object of its own, deleted before the next kind; the
// view's camera object stays valid throughout.
void CLumivueView::ListCameras(CDeviceTree* pTree, const bool (&backendLoaded)[6],
                               bool bGigEEnabled)
{
    m_cmosUnderCcd.clear();
    m_bCmosListedAsCcd = 0;
    for (const shell::EnumerationStep& step :
         shell::EnumerationOrder(backendLoaded, bGigEEnabled)) {
        if (!step.bEnumerate)
            continue;
        std::unique_ptr<CCameraDevice> pLister(
            CCameraFactory::CreateEnumerationCamera(step.nKind, this));
        if (!pLister)
            continue;
        const CameraKind nKind = pLister->GetKind();
        pLister->EnumerateDevices();
        const std::vector<CameraDeviceEntry> devices = pLister->GetDeviceList();
        for (const CameraDeviceEntry& entry : devices) {
            const CameraKind nRoot = shell::TreeRootOf(nKind, entry);
            if (nKind == CAMERA_KIND_CMOS && nRoot == CAMERA_KIND_CCD) {
                m_bCmosListedAsCcd = 1;
                m_cmosUnderCcd.push_back(entry);
            }
            pTree->AddDevice(entry, nRoot);
        }
    }
}

shell::CameraChoice CLumivueView::ChooseCameraOf(const CDeviceTree& tree) const
{
    const CameraKind nKind = tree.GetSelectedKind();
    const CameraDeviceEntry entry = tree.GetSelectedDevice();
    bool bCmosEntry = false;
    if (nKind == CAMERA_KIND_CCD)
        for (const CameraDeviceEntry& cmos : m_cmosUnderCcd)
            bCmosEntry = bCmosEntry || SameEntry(cmos, entry);
    return shell::ChooseCamera(nKind, entry, bCmosEntry);
}

void CLumivueView::ReplaceCamera(const shell::CameraChoice& choice)
{
    // The old object goes first, so that no device is open twice; nothing sees the pointer
    // between the two steps.
    if (m_pCrosshair)
        m_pCrosshair->SetCamera(nullptr);
    CCameraDevice* pOld = m_pCamera;
    m_pCamera = nullptr;
    delete pOld;
    m_pCamera = CCameraFactory::CreateCameraDevice(choice.nKind, this, choice.nDevice);
    if (m_pCamera && choice.bSelectDevice)
        m_pCamera->SelectDevice(choice.nDevice);
    if (!m_pCamera)
        m_pCamera = CCameraFactory::CreateCameraDevice(CAMERA_KIND_DSHOW, this, 0);
    if (m_pCrosshair)
        m_pCrosshair->SetCamera(m_pCamera);
}

LRESULT CLumivueView::OnDeviceChosen(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    CMainFrame* pFrame = MainFrame();
    if (!pFrame)
        return 0;
    CMessageDlg dlg(appcore::LoadAppString(kIdsChangeDevice), kMessageCaption, TRUE, this);
    if (dlg.DoModal() != IDOK)
        return 0;
    // Both stop as their commands do, so that the tool bars and overlays follow.
    if (m_pCamera && m_pCamera->IsRecording())
        OnRecordStop();
    if (m_pCamera && m_pCamera->IsPreviewing())
        OnVideoClose();
    const CDeviceTree& tree = pFrame->GetCompositeBar()->GetDeviceTree();
    const CameraKind nTreeKind = tree.GetSelectedKind();
    if (nTreeKind < CAMERA_KIND_DSHOW || nTreeKind > CAMERA_KIND_UVC)
        return 0;
    const shell::CameraChoice choice = ChooseCameraOf(tree);
    if (m_pCamera && m_pCamera->GetKind() == choice.nKind)
        m_pCamera->SelectDevice(choice.nDevice);
    else
        ReplaceCamera(choice);
    // The objects belong to the old camera's frames.
    if (m_bLiveMeasure && m_pCamera && m_pCamera->IsPreviewing()) {
        m_pOverlay->ClearAll();
        SetLiveOverlay(FALSE);
        ShowGridOverlay(FALSE);
    }
    if (m_pCamera && m_pCamera->IsPreviewing())
        ShowRulerOverlay(FALSE);
    if (m_pCrosshair)
        m_pCrosshair->SetCamera(m_pCamera);
    return 0;
}

void CLumivueView::LoadParamFile(CString strName)
{
    if (!m_pCamera)
        return;
    // The names come from the folder listing; one that is not a plain file name is not read.
    const CString strPath =
        shell::ParamFilePathOf(shell::ParamFileKindOf(m_pCamera->GetKind()), strName);
    if (strPath.IsEmpty())
        return;
    CIniSettings settings;
    settings.path = strPath;
    // A set that cannot be read as one gives the camera the defaults and is not adopted.
    const int nKind = shell::ParamFileKindOf(m_pCamera->GetKind());
    const bool bFamily = nKind >= shell::kParamFilesCmos && nKind <= shell::kParamFilesGigE;
    if (bFamily && params::IsDamagedParamFile(
                       strPath, params::ParamSection(static_cast<WCHAR>(L'0' + nKind)))) {
        CString strText;
        AfxFormatString1(strText, kIdsParamFileDamaged, strName);
        CMessageDlg(strText, kMessageCaption, FALSE).DoModal();
        settings.path = CString();
        m_pCamera->LoadParamFile(settings);
        return;
    }
    m_pCamera->LoadParamFile(settings);
    m_pCamera->AdoptParamFile(strName);
}
