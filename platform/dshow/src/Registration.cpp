// The classes the media layer serves, registered when the library loads.
#include "GraphObjects.h"
#include "filters/Filters.h"
#include "pages/Pages.h"

#include "core/ComClasses.h"
#include "win32/uuids.h"

namespace platform::dshow {

namespace {

// Pairs class ids with creator functions in a constant table and, when RegisterClasses runs,
// passes each pair in table order to the core's in-process class registration. An entry holds its
// class id by reference, so the constant it names must outlive the table.
struct ClassEntry {
    const CLSID& clsid;
    platform::core::InprocClassCreator creator;
};

const ClassEntry kClasses[] = {
    {CLSID_FilterGraph, CreateFilterGraph},
    {CLSID_CaptureGraphBuilder2, CreateCaptureGraphBuilder},
    {CLSID_SystemDeviceEnum, CreateSystemDeviceEnum},
    {CLSID_SmartTee, CreateSmartTee},
    {CLSID_VideoRenderer, CreateVideoRenderer},
    {CLSID_NullRenderer, CreateNullRenderer},
    {CLSID_AviDest, CreateAviMux},
    {CLSID_FileWriter, CreateFileWriter},
    {CLSID_SampleGrabber, CreateSampleGrabber},
    {CLSID_StreamFormatPropertyPage, CreateStreamFormatPage},
    {CLSID_CameraControlPropertyPage, CreateCameraControlPage},
};

} // namespace

bool RegisterClasses()
{
    for (const ClassEntry& entry : kClasses)
        platform::core::RegisterInprocClass(entry.clsid, entry.creator);
    // Reports success whatever happened, since the results of the single registrations are not
    // looked at.
    return true;
}

} // namespace platform::dshow
