// The records of Lumivue's camera objects: the camera kinds, the device and resolution lists,
// the snapshot resolution and the user's crosslines.
#pragma once

#include "mfc/CString.h"
#include "win32/types.h"

#include <cstddef>

// The kind of a camera object and of a root of the camera tree; 0 means no device.
enum CameraKind {
    CAMERA_KIND_NONE = 0,
    CAMERA_KIND_DSHOW = 1, // CDShowCameraDevice: a DirectShow video input device
    CAMERA_KIND_CMOS = 2,  // CCmosCameraDevice: a USB CMOS camera through Pixlynx
    CAMERA_KIND_CCD = 3,   // CCcdCameraDevice: a CCD camera through Chargelynx
    CAMERA_KIND_GIGE = 4,  // CGigECameraDevice: a GigE camera through Netlynx
    CAMERA_KIND_UVC = 5,   // CUvcCameraDevice: a UVC camera through Classlynx
};

// One device of a backend's device list, copied by value.
struct CameraDeviceEntry {
    CString friendlyName; // the device's name as the backend reports it
    // A value the kind fills for itself: the USB CMOS kind keeps the device type here, and
    // type 22 is listed under the CCD root of the camera tree (still opened as USB CMOS).
    int backendId = 0;
    // The device number handed to the camera object created or selected for this entry, in
    // the kind's own numbering.
    int deviceIndex = 0;
};

// One resolution of the open device; the position in the camera's array is the index that
// CCameraDevice::SetResolution takes.
struct ResolutionEntry {
    WCHAR* label; // "%d * %d" with width and height; a heap string owned by the camera object
    int width;
    int height;
};

// The resolution of fixed-resolution snapshots, returned by value.
struct SnapshotResolution {
    int index; // position in the resolution list
    int width;
    int height;
};

// The most crosslines a camera keeps (the crossline dialog's limit).
inline constexpr int kMaxCrossLines = 100;

// One crossline of the live picture: a vertical and a horizontal line through one point.
// Allocated zero-filled (not drawn, not centred, at (0, 0), black, not rotated) and owned by
// the camera object's list.
struct CrossLineInfo {
    int Index;    // number of the line as stored; carried but not interpreted
    int IsDraw;   // the line is shown
    int IsCenter; // the crossing point is the picture centre; OffX and OffY are then ignored
    int OffX;     // frame column of the vertical line, 0 to the frame width
    int OffY;     // frame row of the horizontal line, 0 to the frame height
    // The line colour; with the byte that is always 0 the four bytes are its COLORREF.
    BYTE R;
    BYTE G;
    BYTE B;
    BYTE Reserved;
    int Rotate; // rotation of both lines about the crossing point, in degrees, 0 to 90
};

static_assert(offsetof(CrossLineInfo, G) == offsetof(CrossLineInfo, R) + 1 &&
                  offsetof(CrossLineInfo, B) == offsetof(CrossLineInfo, R) + 2 &&
                  offsetof(CrossLineInfo, Reserved) == offsetof(CrossLineInfo, R) + 3,
              "R, G, B and the zero byte form a COLORREF");
