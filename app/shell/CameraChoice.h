// Which cameras the view lists and which camera object it builds for the chosen tree entry.
//
// Listing: the kinds are enumerated in the order DirectShow, CCD, USB CMOS, GigE, UVC, each
// only when its backend is loaded (GigE also needs "SoftType.ini" [Soft] Type 1). A USB CMOS
// device of backend id 22 is listed under the CCD root but stays a USB CMOS device.
//
// Choice: the camera object follows the chosen entry's own kind and device index; a USB CMOS
// device listed under CCD is driven by a USB CMOS object, a real CCD device by a CCD object.
// Without an entry the view keeps a DirectShow object with no device selected.
// Thread context: pure functions, reentrant.
#pragma once

#include "CameraTypes.h"

#include <vector>

namespace shell {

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
