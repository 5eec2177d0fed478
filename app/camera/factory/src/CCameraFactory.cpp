// The camera factory of the program: one camera class per kind, built as CCameraFactory.h's
// table says.
#include "CCameraFactory.h"

#include "ccd/CCcdCameraDevice.h"
#include "cmos/CCmosCameraDevice.h"
#include "dshow/CDShowCameraDevice.h"
#include "gige/CGigECameraDevice.h"
#include "uvc/CUvcCameraDevice.h"

namespace {

// The device number the CMOS and CCD enumeration objects open briefly to read the name and
// type.
constexpr int kEnumerationDevice = 1;

} // namespace

CCameraDevice* CCameraFactory::CreateEnumerationCamera(CameraKind nKind, CScrollView* pView)
{
    switch (nKind) {
    case CAMERA_KIND_DSHOW:
        return new CDShowCameraDevice();
    case CAMERA_KIND_CMOS:
        return new CCmosCameraDevice(pView, kEnumerationDevice);
    case CAMERA_KIND_CCD:
        return new CCcdCameraDevice(pView, kEnumerationDevice);
    case CAMERA_KIND_GIGE:
        return new CGigECameraDevice();
    case CAMERA_KIND_UVC:
        return new CUvcCameraDevice();
    default:
        return nullptr;
    }
}

// The DirectShow camera opens its device when live video starts; the view selects nDevice.
CCameraDevice* CCameraFactory::CreateCameraDevice(CameraKind nKind, CScrollView* pView, int nDevice)
{
    switch (nKind) {
    case CAMERA_KIND_DSHOW:
        return new CDShowCameraDevice();
    case CAMERA_KIND_CMOS:
        return new CCmosCameraDevice(pView, nDevice);
    case CAMERA_KIND_CCD:
        return new CCcdCameraDevice(pView, nDevice);
    case CAMERA_KIND_GIGE:
        return new CGigECameraDevice(nDevice, pView);
    case CAMERA_KIND_UVC:
        return new CUvcCameraDevice(pView, nDevice);
    default:
        return nullptr;
    }
}
