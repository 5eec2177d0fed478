// The test double of the camera factory and of the two lists the composite bar hosts for its
// neighbours (CDeviceTree, CExportFileList).
//
// CCameraFactory builds FakeCameraDevice objects of the kind asked for, each with the devices
// the script lists for its kind; every object built is recorded in CameraFactoryLog() as
// "Enumerate(kind)" or "Create(kind,device)" and kept in LiveCameras() until deleted (so a test
// sees which objects exist). The device tree really keeps its entries per kind and records
// AddDevice calls in NeighbourCalls(); the export list keeps the paths the script gives.
// ResetCameraFactory() clears the script and the logs.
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
    // What CExportFileList::Rescan finds in the export folder.
    std::vector<CString> exportFiles;
};

CameraFactoryScript& FactoryScript();
std::vector<std::string>& CameraFactoryLog();
// The fake camera objects that exist now, oldest first.
std::vector<FakeCameraDevice*>& LiveCameras();
void ResetCameraFactory();

} // namespace testdoubles
