// The camera enumeration order, the choice of the camera object and its parameter files.
#include "CameraChoice.h"

#include "params/ParamFiles.h"

namespace shell {

// Maps camera kinds to parameter files, enumeration steps, tree roots and the camera object to
// build. TreeRootOf may move a USB CMOS entry under the CCD root, and ChooseCamera undoes that
// with bCmosEntry.
int ParamFileKindOf(CameraKind nKind)
{
    switch (nKind) {
    case CAMERA_KIND_CMOS:
        return kParamFilesCmos;
    case CAMERA_KIND_CCD:
        return kParamFilesCcd;
    case CAMERA_KIND_GIGE:
        return kParamFilesGigE;
    case CAMERA_KIND_UVC:
        return kParamFilesUvc;
    default:
        return -1;
    }
}

CString ParamFileFolder(int nParamFileKind)
{
    // The test and the letter arithmetic need the three kinds to stay consecutive from 0: kind 2
    // gives '2', while 3 and -1 fall through to the root folder.
    if (nParamFileKind >= kParamFilesCmos && nParamFileKind <= kParamFilesGigE)
        return params::ParamFolder(static_cast<WCHAR>(L'0' + nParamFileKind));
    return params::ParamRootFolder();
}

CString ParamFilePathOf(int nParamFileKind, const CString& strName)
{
    // Checked before the name is joined to the folder, so the path cannot leave it.
    if (!params::IsValidParamName(strName))
        return CString();
    return ParamFileFolder(nParamFileKind) + strName + L".ini";
}

// The flags are indexed by CameraKind. Kinds that are not loaded stay in the result with a false
// flag, so it has five steps in a fixed order.
std::vector<EnumerationStep> EnumerationOrder(const bool (&backendLoaded)[6], bool bGigEEnabled)
{
    return {
        {CAMERA_KIND_DSHOW, true},
        {CAMERA_KIND_CCD, backendLoaded[CAMERA_KIND_CCD]},
        {CAMERA_KIND_CMOS, backendLoaded[CAMERA_KIND_CMOS]},
        {CAMERA_KIND_GIGE, backendLoaded[CAMERA_KIND_GIGE] && bGigEEnabled},
        {CAMERA_KIND_UVC, backendLoaded[CAMERA_KIND_UVC]},
    };
}

CameraKind TreeRootOf(CameraKind nKind, const CameraDeviceEntry& entry)
{
    if (nKind == CAMERA_KIND_CMOS && entry.backendId == kCmosListedAsCcd)
        return CAMERA_KIND_CCD;
    return nKind;
}

CameraChoice ChooseCamera(CameraKind nTreeKind, const CameraDeviceEntry& entry, bool bCmosEntry)
{
    CameraChoice choice;
    choice.nDevice = entry.deviceIndex;
    switch (nTreeKind) {
    case CAMERA_KIND_DSHOW:
        // Kind and combo keep their defaults: a DirectShow object, and -1 for no parameter files.
        choice.bSelectDevice = true;
        break;
    case CAMERA_KIND_CMOS:
        choice.nKind = CAMERA_KIND_CMOS;
        choice.nParamFileKind = kParamFilesCmos;
        break;
    case CAMERA_KIND_CCD:
        // An entry with backend id 22 arrives here under CCD but still gets the CMOS object and
        // CMOS files.
        choice.nKind = bCmosEntry ? CAMERA_KIND_CMOS : CAMERA_KIND_CCD;
        choice.nParamFileKind = bCmosEntry ? kParamFilesCmos : kParamFilesCcd;
        break;
    case CAMERA_KIND_GIGE:
        choice.nKind = CAMERA_KIND_GIGE;
        choice.nParamFileKind = kParamFilesGigE;
        break;
    case CAMERA_KIND_UVC:
        choice.nKind = CAMERA_KIND_UVC;
        choice.nParamFileKind = kParamFilesUvc;
        break;
    default:
        // Without a usable selection the entry's index means nothing, so the copy made above is
        // dropped.
        choice.nDevice = 0;
        break;
    }
    return choice;
}

} // namespace shell
