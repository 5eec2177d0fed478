// The exports of the library, its camera table and the cameras' identity: opening and closing
// cameras, enumeration, names, device types and positions.
#include "pixlynx/Pixlynx.h"

#include "CameraDiscovery.h"
#include "ExportSupport.h"
#include "HotPlug.h"
#include "LibraryState.h"

#include "models/ModelFactory.h"
#include "protocol/DeviceTypes.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::library;

namespace {

// Newer device types are reported as the older type whose behaviour hosts already know.
int ReportedDeviceType(int type)
{
    using namespace pixlynx::protocol;
    // Each row pairs a type as the device object stores it with the type hosts are told. The table
    // is searched once and the result is not looked up again, so the second column must hold the
    // final type: a row whose reported type had a row of its own would not be followed further.
    static constexpr struct {
        int stored;
        int reported;
    } kReported[] = {
        {kTypeTrigger, kTypeTest},         {kTypeF120CFNew, kTypeQM120CFpga},
        {kTypeU3120C, kTypeQM120CFpga},    {kTypeU31400CII, kTypeF1400CF},
        {kTypeF1400CFII, kTypeF1400CF},    {kTypeU31400C, kTypeF1400CF},
        {kTypeU3500C, kTypeQM500P},        {kTypeF500CFNew, kTypeQM500P},
        {kTypeQM500CFpga, kTypeQM500P},    {kTypeQM500PFpga, kTypeQM500P},
        {kTypeU31000C, kTypeF1000CF},      {kTypeF300CFNew, kTypeQM300CFpga},
        {kTypeF130MFNew, kTypeQM130MFpga}, {kTypeQM500cfSmall, kTypeQM500cf},
        {kTypeQM50016, kTypeQM500cf},      {kTypeMicroVX600C2, kTypeMicroVX600C},
    };
    for (const auto& row : kReported) {
        if (row.stored == type) {
            return row.reported;
        }
    }
    // A type without a row is reported as it is, so a new type needs a row only if hosts should
    // see an older one.
    return type;
}

// Copies the whole entry, zeros included, so the host's buffer must hold PIXLYNX_NAME_CHARS
// characters however short the name is.
void CopyName(const CameraName& name, LPWSTR out)
{
    std::copy(name.begin(), name.end(), out);
}

// The device keeps its friendly name as the wide string the platform reported, in 512 bytes
// and zero-terminated within them.
void CopyFriendlyName(const BYTE* image, LPWSTR out)
{
    // The size is in bytes and the copy is counted in characters: 512 bytes with a 2-byte WCHAR
    // make 256 characters.
    constexpr size_t kChars = pixlynx::device::FRIENDLY_NAME_SIZE / sizeof(WCHAR);
    // Hosts size their buffer by PIXLYNX_NAME_CHARS, so a larger device field must fail the build
    // rather than overrun that buffer.
    static_assert(kChars <= PIXLYNX_NAME_CHARS);
    std::memcpy(out, image, kChars * sizeof(WCHAR));
    // Overwrites the last character, so the host gets a terminated string even if the image fills
    // the field completely.
    out[kChars - 1] = L'\0';
}

// Builds, identifies and opens the device object for the camera at *cameraIndex. Returns
// Initialize's code; *device is the opened object, or empty when no driver handle came back.
int OpenCamera(LPCWSTR appName, int* cameraIndex, CapInfo* info,
               std::shared_ptr<CBaseDevice>* device)
{
    Classification type = ClassifyPosition(*cameraIndex);
    // Nothing has been created yet, so *device stays empty and the caller knows there is nothing
    // to close.
    if (type.deviceType == pixlynx::protocol::kTypeNone) {
        return kNoCamera;
    }
    std::shared_ptr<CBaseDevice> opened = pixlynx::models::CreateDevice(type.deviceType, type.mono);
    // Type, colour and variant are set before Initialize, so they are already in place while the
    // camera is being opened.
    opened->SetDeviceType(type.deviceType);
    opened->SetColorType(type.mono);
    opened->SetVariant(type.variant);
    HANDLE driver = nullptr;
    // The index is passed on as a pointer, so Initialize can write the caller's variable as well
    // as read it.
    int code = opened->Initialize(appName, cameraIndex, info, &driver);
    // The count is kept even if the open fails below; a count of zero leaves the one from an
    // earlier open standing.
    if (opened->GetInterfaceCount() > 0) {
        Library().SetInterfaceCount(opened->GetInterfaceCount());
    }
    // The driver handle decides whether the camera is open, not the code. A camera that opened
    // without its buffers has a handle and the code 19, and it is kept.
    if (driver == nullptr) {
        opened->Close();
        return code;
    }
    *device = std::move(opened);
    return code;
}

} // namespace

PIXLYNX_API int WINAPI QM_Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info,
                                     HANDLE* camera)
{
    // Refused before anything is touched, so *camera keeps its old value here, while every later
    // failure leaves it null.
    if (camera == nullptr || cameraIndex == nullptr || info == nullptr) {
        return kBadArgument;
    }
    *camera = nullptr;
    EnsureMessageWindow();
    // The place in the table is claimed before the camera is opened. With eight cameras open, a
    // ninth is refused here with 19 and receives no command.
    if (!Cameras().Reserve()) {
        return kTableFull;
    }
    std::shared_ptr<CBaseDevice> device;
    int code = OpenCamera(appName, cameraIndex, info, &device);
    // The place claimed above has to be given back, or each failed open would leave one fewer for
    // later cameras.
    if (!device) {
        Cameras().CancelReservation();
        return code;
    }
    HANDLE key = Cameras().Insert(device);
    // Without a key the host could never close this device, so it is closed here.
    if (key == nullptr) {
        device->Close();
        return kTableFull;
    }
    *camera = key;
    // May be nonzero although *camera is set, as with 19 for missing buffers; the host then still
    // owns the handle and must close it.
    return code;
}

PIXLYNX_API int WINAPI QM_Uninitialize(HANDLE camera)
{
    // Closing null succeeds, which lets QM_GetDeviceHandle pass on a handle that was never filled
    // in.
    if (camera == nullptr) {
        return kOk;
    }
    // Held until the function returns, Close included, so no hot-plug handling works on the camera
    // while it is being closed.
    auto changes = Cameras().LockChanges();
    // The key leaves the table first, so a second close of the same handle gets 1; the local
    // pointer keeps the device alive for the steps below.
    std::shared_ptr<CBaseDevice> device = Cameras().Remove(camera);
    if (!device) {
        return kBadHandle;
    }
    // A lost camera is still counted as waiting for its return, and closing it ends that wait.
    if (device->IsLost()) {
        ForgetLostCamera();
    }
    return device->Close();
}

PIXLYNX_API HANDLE WINAPI QM_GetDeviceHandle(LPCWSTR appName, int* cameraIndex, CapInfo* info)
{
    HANDLE camera = nullptr;
    // This form has no way to return a code, so a camera that opened with any code but 0 is closed
    // again and the host sees null.
    if (QM_Initialize(appName, cameraIndex, info, &camera) == kOk) {
        return camera;
    }
    QM_Uninitialize(camera);
    return nullptr;
}

PIXLYNX_API int WINAPI QM_GetInitCameraCount()
{
    auto interfaces = pixlynx::device::ListCameraInterfaces();
    if (!interfaces) {
        return 0;
    }
    // Limits the count to the name table: nine interfaces are reported as 8, and i + 1 stays
    // within 1 to 8.
    int count = std::min(static_cast<int>(interfaces->size()), PIXLYNX_MAX_CAMERAS);
    for (int i = 0; i < count; ++i) {
        const std::wstring name = InterfaceName((*interfaces)[static_cast<size_t>(i)]);
        // An interface without a name leaves the table entry as it was.
        if (!name.empty()) {
            Library().SetCameraName(i + 1, name);
        }
    }
    return count;
}

PIXLYNX_API int WINAPI QM_InitCameraCount()
{
    return QM_GetInitCameraCount();
}

// A second exported symbol for the same code. The alias attribute needs its target defined in this
// same source file.
PIXLYNX_API int WINAPI QM_InitCameraCountDecorated() __attribute__((alias("QM_InitCameraCount")));

PIXLYNX_API int WINAPI QM_GetCameraName(int index, LPWSTR name)
{
    CameraName entry;
    // The entry is copied out under the state's lock, so the host's buffer is written without
    // holding it.
    if (!Library().CameraNameAt(index, &entry)) {
        return kBadArgument;
    }
    if (name == nullptr) {
        return kBadArgument;
    }
    CopyName(entry, name);
    return kOk;
}

PIXLYNX_API int WINAPI QM_GetTotalDeviceNum(int /*ignored*/, int* count)
{
    if (count == nullptr) {
        return kBadArgument;
    }
    *count = Library().InterfaceCount();
    return kOk;
}

PIXLYNX_API int WINAPI QM_GetFriendlyName(HANDLE camera, LPWSTR name)
{
    // The pointer is checked inside the lambda, which needs a device to run, so an unknown handle
    // is answered before a null buffer is.
    return WithCamera(camera, [&](CBaseDevice& device) {
        if (name == nullptr) {
            return kBadArgument;
        }
        CopyFriendlyName(device.GetFriendlyName(), name);
        return kOk;
    });
}

PIXLYNX_API int WINAPI QM_GetDeviceType(HANDLE camera, int* type)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        if (type == nullptr) {
            return kBadArgument;
        }
        *type = ReportedDeviceType(device.GetDeviceType());
        return kOk;
    });
}

PIXLYNX_API int WINAPI QM_GetDeviceColorType(HANDLE camera, int* mono)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        if (mono == nullptr) {
            return kBadArgument;
        }
        *mono = device.GetColorType();
        return kOk;
    });
}

PIXLYNX_API int WINAPI QM_SetCameraIndex(HANDLE camera, int index)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetCameraIndex(index); });
}

PIXLYNX_API int WINAPI QM_SetCameraIndexDecorated(HANDLE camera, int index)
    __attribute__((alias("QM_SetCameraIndex")));

PIXLYNX_API int WINAPI QM_GetDeviceID(HANDLE camera, SHORT* position)
{
    // Asks the table itself, because the position belongs to the table entry and not to the
    // device.
    CameraTable::Found found = Cameras().Find(camera);
    if (!found.device) {
        return kBadHandle;
    }
    if (position == nullptr) {
        return kBadArgument;
    }
    *position = static_cast<SHORT>(found.position + 1);
    return kOk;
}

PIXLYNX_API int WINAPI QM_GetIsMoved(HANDLE camera, int* lost)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        if (lost == nullptr) {
            return kBadArgument;
        }
        *lost = device.IsLost() ? 1 : 0;
        return kOk;
    });
}

PIXLYNX_API int WINAPI QM_SetDeviceEvent(HANDLE camera, DeviceEventProc callback, void* context)
{
    return WithCamera(
        camera, [&](CBaseDevice& device) { return device.SetDeviceEvent(callback, context); });
}

PIXLYNX_API int WINAPI QM_LiveStart(HANDLE camera, int /*ignored1*/, int /*ignored2*/)
{
    // Starts nothing; the answer only tells whether the handle is known.
    return WithCamera(camera, [](CBaseDevice&) { return kOk; });
}

PIXLYNX_API int WINAPI QM_LiveStartDecorated(HANDLE camera, int ignored1, int ignored2)
    __attribute__((alias("QM_LiveStart")));

PIXLYNX_API int WINAPI QM_InitCamera(int /*ignored1*/, int /*ignored2*/)
{
    // A fixed answer kept for hosts that still call this export; QM_Initialize does the opening.
    return -1;
}

PIXLYNX_API int WINAPI QM_InitCameraDecorated(int ignored1, int ignored2)
    __attribute__((alias("QM_InitCamera")));

PIXLYNX_API int WINAPI QM_UnInitCamera(int /*ignored*/)
{
    return kOk;
}

PIXLYNX_API int WINAPI QM_UnInitCameraDecorated(int ignored)
    __attribute__((alias("QM_UnInitCamera")));
