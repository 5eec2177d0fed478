// Which cameras the view lists and which camera object it builds for the chosen tree entry.
//
// Listing: the kinds are enumerated in the order DirectShow, CCD, USB CMOS, GigE, UVC, each
// only when its backend is loaded (GigE also needs "SoftType.ini" [Soft] Type 1). A USB CMOS
// device of backend id 22 is listed under the CCD root but stays a USB CMOS device.
//
// Choice: the camera object follows the chosen entry's own kind and device index; a USB CMOS
// device listed under CCD is driven by a USB CMOS object, a real CCD device by a CCD object.
// Without an entry the view keeps a DirectShow object with no device selected.
//
// Parameter files: the tool bar's list and the view's loading use the kinds 0, 1 and 2 for the
// family folders "CMOSE", "CCD" and "GIGE" of the parameter sets (their kind letters '0' to
// '2'). The UVC kind 3 and every other kind have no family folder and use the "Params" folder
// itself; in particular kind 3 is not the letter '3' of the USB CMOS microscope cameras,
// whose sets live in "CMOSE".
// Thread context: reentrant (the folders read the application's program folder).
#pragma once

#include "CameraTypes.h"

#include "mfc/CString.h"

#include <vector>

namespace shell {

// Parameter-file kinds.
inline constexpr int kParamFilesCmos = 0;
inline constexpr int kParamFilesCcd = 1;
inline constexpr int kParamFilesGigE = 2;
inline constexpr int kParamFilesUvc = 3;

// The parameter-file kind of a camera object of nKind; -1 for DirectShow and no camera.
int ParamFileKindOf(CameraKind nKind);
// The folder that holds the parameter files of a parameter-file kind, with its trailing '/'.
CString ParamFileFolder(int nParamFileKind);
// The file of the parameter set strName of that kind; empty when the name is not a plain
// file name (a path separator or "..").
CString ParamFilePathOf(int nParamFileKind, const CString& strName);

// The backend id of a USB CMOS device that is listed under the CCD root.
inline constexpr int kCmosListedAsCcd = 22;

// One step of the enumeration: a kind and whether its devices are listed.
struct EnumerationStep {
    CameraKind nKind;
    bool bEnumerate;
};
// The enumeration order with the kinds whose backends are present.
std::vector<EnumerationStep> EnumerationOrder(const bool (&backendLoaded)[6], bool bGigEEnabled);
// The tree root of an entry that a camera object of nKind listed.
CameraKind TreeRootOf(CameraKind nKind, const CameraDeviceEntry& entry);

// The camera object to build for a selection.
struct CameraChoice {
    CameraKind nKind = CAMERA_KIND_DSHOW; // the class to build
    int nDevice = 0;                      // the device index passed to it
    bool bSelectDevice = false;           // DirectShow: select nDevice after building
    // The parameter-file combo kind to switch to and refill; -1 leaves the combo alone.
    int nParamFileKind = -1;

    bool operator==(const CameraChoice&) const = default;
};
// nTreeKind and entry: the tree's selection (CAMERA_KIND_NONE without one); bCmosEntry: the
// entry was listed by the USB CMOS kind.
CameraChoice ChooseCamera(CameraKind nTreeKind, const CameraDeviceEntry& entry, bool bCmosEntry);

} // namespace shell
