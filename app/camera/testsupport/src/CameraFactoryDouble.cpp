// The stand-in of the camera factory: fake camera objects of the kind asked for.
#include "CameraFactoryDouble.h"

#include "CCameraFactory.h"

#include <algorithm>

namespace testdoubles {

namespace {

// A fake that leaves LiveCameras() when it is deleted.
class FactoryCamera : public FakeCameraDevice {
public:
    // Reads the script once, at construction, so a test fills in the devices of a kind before the
    // code under test asks for that camera.
    explicit FactoryCamera(CameraKind nKind) : FakeCameraDevice(nKind)
    {
        devices = FactoryScript().devices[nKind];
        LiveCameras().push_back(this);
    }
    // The live list holds plain pointers and owns nothing; whoever deletes the camera also takes
    // it off the list here, so the list keeps no pointer to a deleted fake.
    ~FactoryCamera() override
    {
        auto& live = LiveCameras();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
};

} // namespace

CameraFactoryScript& FactoryScript()
{
    static CameraFactoryScript script;
    return script;
}

std::vector<std::string>& CameraFactoryLog()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<FakeCameraDevice*>& LiveCameras()
{
    static std::vector<FakeCameraDevice*> live;
    return live;
}

// Leaves LiveCameras() alone, since cameras that still exist must stay listed until they are
// deleted.
void ResetCameraFactory()
{
    FactoryScript() = CameraFactoryScript();
    CameraFactoryLog().clear();
}

} // namespace testdoubles

using namespace testdoubles;

// The caller owns the result. Kind 2 logs "Enumerate(2)"; CAMERA_KIND_NONE gives null and logs
// nothing.
CCameraDevice* CCameraFactory::CreateEnumerationCamera(CameraKind nKind, CScrollView*)
{
    if (nKind == CAMERA_KIND_NONE)
        return nullptr;
    CameraFactoryLog().push_back("Enumerate(" + std::to_string(nKind) + ")");
    return new FactoryCamera(nKind);
}

CCameraDevice* CCameraFactory::CreateCameraDevice(CameraKind nKind, CScrollView*, int nDevice)
{
    if (nKind == CAMERA_KIND_NONE)
        return nullptr;
    CameraFactoryLog().push_back("Create(" + std::to_string(nKind) + "," + std::to_string(nDevice) +
                                 ")");
    FactoryCamera* pCamera = new FactoryCamera(nKind);
    // Sets the field directly instead of calling SelectDevice, so the camera's own call record
    // starts empty.
    pCamera->selectedDevice = nDevice;
    return pCamera;
}
