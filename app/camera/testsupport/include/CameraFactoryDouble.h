// The test double of the camera factory, until the camera classes of every kind exist.
//
// CCameraFactory builds FakeCameraDevice objects of the kind asked for, each with the devices
// the script lists for its kind; every object built is recorded in CameraFactoryLog() as
// "Enumerate(kind)" or "Create(kind,device)" and kept in LiveCameras() until deleted (so a test
// sees which objects exist). ResetCameraFactory() clears the script and the log.
// Thread context: bound to the test's thread.
#pragma once

#include "FakeCameraDevice.h"

#include "CameraTypes.h"

#include "mfc/CString.h"

#include <string>
#include <vector>

namespace testdoubles {

struct CameraFactoryScript {
    // The devices each kind's objects list, indexed by CameraKind.
    std::vector<CameraDeviceEntry> devices[6];
};

CameraFactoryScript& FactoryScript();
std::vector<std::string>& CameraFactoryLog();
// The fake camera objects that exist now, oldest first.
std::vector<FakeCameraDevice*>& LiveCameras();
void ResetCameraFactory();

} // namespace testdoubles
