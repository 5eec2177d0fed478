// The view's cameras: listing every present kind in the camera tree, choosing and replacing
// the camera object, and its parameter files.
#include "CLumivueView.h"

#include "CCameraDevice.h"
#include "CCameraFactory.h"
#include "CCrosshairPainter.h"
#include "CDeviceTree.h"
#include "IniSettings.h"
#include "LumivueApp.h"

#include <memory>

namespace {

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
        for (size_t i = 0; i < devices.size(); ++i) {
            const CameraKind nRoot = shell::TreeRootOf(nKind, devices[i]);
            if (nKind == CAMERA_KIND_CMOS && nRoot == CAMERA_KIND_CCD) {
                m_bCmosListedAsCcd = 1;
                m_cmosUnderCcd.push_back(devices[i]);
            }
            pTree->AddDevice(devices[i], nRoot, static_cast<int>(i));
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

void CLumivueView::LoadParamFile(CString strName)
{
    if (!m_pCamera)
        return;
    CString strFolder = theApp.GetAppFolder() + L"Params/";
    switch (m_pCamera->GetKind()) {
    case CAMERA_KIND_CMOS:
        strFolder += L"CMOSE/";
        break;
    case CAMERA_KIND_CCD:
        strFolder += L"CCD/";
        break;
    case CAMERA_KIND_GIGE:
        strFolder += L"GIGE/";
        break;
    default:
        break;
    }
    CIniSettings settings;
    settings.path = strFolder + strName + L".ini";
    m_pCamera->LoadParamFile(settings);
    m_pCamera->AdoptParamFile(strName);
}
