// CCameraFactory: how the view builds its camera objects, one class per CameraKind. The camera
// front end defines both operations with the constructors of its five classes:
//
//   kind     CreateEnumerationCamera        CreateCameraDevice (nDevice)
//   DSHOW    CDShowCameraDevice()           CDShowCameraDevice() (the view selects nDevice)
//   CMOS     CCmosCameraDevice(pView, 1)    CCmosCameraDevice(pView, nDevice)
//   CCD      CCcdCameraDevice(pView, 1)     CCcdCameraDevice(pView, nDevice)
//   GIGE     CGigECameraDevice()            CGigECameraDevice(nDevice, pView)
//   UVC      CUvcCameraDevice()             CUvcCameraDevice(pView, nDevice)
//
// The enumeration objects only list the kind's devices (the CMOS and CCD ones open device 1
// briefly to read its name and type); the others open their device. The caller owns the
// object and deletes it, which stops the device; it deletes the old camera object before it
// builds the next one, so that no device is open twice. Null for CAMERA_KIND_NONE.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CameraTypes.h"

class CCameraDevice;
class CScrollView;

class CCameraFactory {
public:
    static CCameraDevice* CreateEnumerationCamera(CameraKind nKind, CScrollView* pView);
    static CCameraDevice* CreateCameraDevice(CameraKind nKind, CScrollView* pView, int nDevice);
};
