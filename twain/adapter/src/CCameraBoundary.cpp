// The adapter's copy of the camera library's interface over the device and model classes.
#include "CCameraBoundary.h"

#include "capture/SnapshotFiles.h"
#include "core/StringConv.h"
#include "device/DeviceInterfaces.h"
#include "models/ModelFactory.h"
#include "protocol/CameraTypes.h"
#include "protocol/DeviceTypes.h"

#include <cwchar>
#include <cwctype>
#include <optional>

namespace pixtwain {
namespace {

using pixlynx::device::kBadArgument;
using pixlynx::device::kBadHandle;
using pixlynx::device::kNoCamera;
using pixlynx::device::kNoMemory;
using pixlynx::device::kOk;

// The most cameras the map may hold when QM_Initialize starts to open another.
constexpr size_t kMaxCameras = 8;
// Returned by QM_GetRgbFrame when the device reports itself lost.
constexpr int kCameraLost = 4;

// Newer device types and the older type this copy reports for each.
struct ReportedType {
    int type;
    int reported;
};
// Types without a row are reported as they are: 33 is reported as 16, while 16 itself stays 16.
constexpr ReportedType kReportedTypes[] = {
    {25, 18}, {33, 16}, {36, 16}, {34, 19}, {35, 19}, {39, 19}, {37, 8}, {42, 8},
    {45, 8},  {46, 8},  {38, 20}, {40, 11}, {41, 13}, {43, 6},  {44, 6},
};

// The four hex digits after marker ("VID_", "PID_") in an instance id, any case.
std::optional<uint16_t> IdAfter(const std::wstring& instanceId, const wchar_t* marker)
{
    // The search runs on an upper-case copy, so the marker must be passed in upper case.
    std::wstring upper = instanceId;
    for (wchar_t& c : upper) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    const size_t at = upper.find(marker);
    // Computed before the test for npos; the unsigned sum may wrap, but it is not used then, as
    // the npos test comes first.
    const size_t digits = at + std::wcslen(marker);
    if (at == std::wstring::npos || digits + 4 > upper.size()) {
        return std::nullopt;
    }
    uint16_t value = 0;
    for (size_t i = digits; i < digits + 4; ++i) {
        if (!std::iswxdigit(upper[i])) {
            return std::nullopt;
        }
        // Letters are A to F here because of the upper-casing above. "1A2F" builds up as 1, 26,
        // 418, 6703, which is 0x1A2F.
        value = static_cast<uint16_t>(
            value * 16 + (std::iswdigit(upper[i]) ? upper[i] - L'0' : upper[i] - L'A' + 10));
    }
    return value;
}

// The classification of the first interface at a 1-based position of at least position whose
// instance id could be read; all zero when there is none.
CCameraBoundary::Classification ClassifyPosition(int position)
{
    auto interfaces = pixlynx::device::ListCameraInterfaces();
    if (!interfaces) {
        return {};
    }
    for (size_t i = 0; i < interfaces->size(); ++i) {
        const std::wstring& id = (*interfaces)[i].instanceId;
        // Entries with an empty id are passed over but keep their position: asked for position 2
        // when the second id is empty, the search takes the third. Positions of 1 and below start
        // at the first entry. The first readable id ends the search, whatever its classification.
        if (static_cast<int>(i + 1) >= position && !id.empty()) {
            return CCameraBoundary::Classify(id);
        }
    }
    return {};
}

} // namespace

CCameraBoundary& CCameraBoundary::Instance()
{
    // Built on the first call; the language guarantees a single construction even when several
    // threads arrive together.
    static CCameraBoundary boundary;
    return boundary;
}

// The same vendor and product pair is looked up in three tables, for type, colour and variant. An
// id without either number gives all zeros, which Open treats as no camera when the type equals
// kTypeNone.
CCameraBoundary::Classification CCameraBoundary::Classify(const std::wstring& instanceId)
{
    const auto vendor = IdAfter(instanceId, L"VID_");
    const auto product = IdAfter(instanceId, L"PID_");
    if (!vendor || !product) {
        return {};
    }
    using namespace pixlynx::protocol;
    return {ValueOf(kDeviceTypeRows, *vendor, *product),
            ValueOf(kMonochromeRows, *vendor, *product), ValueOf(kVariantRows, *vendor, *product)};
}

// Used only for the answer of QM_GetDeviceType; the device keeps the type it was created with.
int CCameraBoundary::ReportedDeviceType(int type)
{
    for (const ReportedType& entry : kReportedTypes) {
        if (entry.type == type) {
            return entry.reported;
        }
    }
    return type;
}

// Returns a shared reference taken under the lock, so the device object outlives the call using it
// even if QM_Uninitialize removes it from the map meanwhile.
std::shared_ptr<CBaseDevice> CCameraBoundary::Find(HANDLE camera) const
{
    std::lock_guard lock(m_lock);
    auto it = m_cameras.find(camera);
    return it == m_cameras.end() ? nullptr : it->second;
}

// The lock is held only during Find, not while the operation runs, so a long grab on one camera
// does not hold up calls on another. An unknown or null handle gives kBadHandle unless the map has
// it.
template <class Operation>
int CCameraBoundary::WithCamera(HANDLE camera, Operation&& operation) const
{
    std::shared_ptr<CBaseDevice> device = Find(camera);
    return device ? operation(*device) : kBadHandle;
}

// For operations that need the device's buffers. An unknown handle is reported first, as
// kBadHandle; a known camera without buffers gives kNoMemory and the operation does not run.
template <class Operation>
int CCameraBoundary::WithBuffers(HANDLE camera, Operation&& operation) const
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        return device.HasBuffers() ? operation(device) : kNoMemory;
    });
}

// Classifies the interface, creates the matching device class and tells it its type, colour and
// variant before Initialize runs. A null result leaves the reason in *code.
std::shared_ptr<CBaseDevice> CCameraBoundary::Open(LPCSTR appName, int* cameraIndex, CapInfo* info,
                                                   int* code)
{
    const Classification type = ClassifyPosition(*cameraIndex);
    if (type.deviceType == pixlynx::protocol::kTypeNone) {
        *code = kNoCamera;
        return nullptr;
    }
    std::shared_ptr<CBaseDevice> device = pixlynx::models::CreateDevice(type.deviceType, type.mono);
    device->SetDeviceType(type.deviceType);
    device->SetColorType(type.mono);
    device->SetVariant(type.variant);
    const std::wstring name = platform::core::Utf8ToWide(appName != nullptr ? appName : "");
    HANDLE driver = nullptr;
    *code = device->Initialize(name.c_str(), cameraIndex, info, &driver);
    // The driver handle decides, not the code: a device that has one is returned even when
    // Initialize gave a code other than kOk. Without one, the device is closed and *code keeps
    // what Initialize reported.
    if (driver == nullptr) {
        device->Close();
        return nullptr;
    }
    return device;
}

int CCameraBoundary::QM_Initialize(LPCSTR appName, int* cameraIndex, CapInfo* info, HANDLE* camera)
{
    if (camera == nullptr || cameraIndex == nullptr || info == nullptr) {
        return kBadArgument;
    }
    *camera = nullptr;
    {
        // The lock ends with this block, so the opening of a camera, which may take long, does not
        // block calls on those already open.
        std::lock_guard lock(m_lock);
        if (m_cameras.size() >= kMaxCameras || m_lastKey == UINT32_MAX) {
            return kNoMemory;
        }
    }
    int code = kOk;
    std::shared_ptr<CBaseDevice> device = Open(appName, cameraIndex, info, &code);
    if (!device) {
        return code;
    }
    std::lock_guard lock(m_lock);
    // Keys are counted up and not reused, so the handle of a closed camera does not come to mean a
    // later one. The check against UINT32_MAX above stops the count before it passes 32 bits.
    HANDLE key = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(++m_lastKey));
    // Must come before the emplace, which moves the pointer away and leaves device empty.
    device->SetHandleKey(key);
    m_cameras.emplace(key, std::move(device));
    *camera = key;
    // May differ from kOk although *camera is set; the camera is then registered and still has to
    // be ended with QM_Uninitialize.
    return code;
}

// Takes the device out of the map under the lock and closes it outside. New calls with the handle
// get kBadHandle from then on, as does a second QM_Uninitialize. A null handle counts as success.
int CCameraBoundary::QM_Uninitialize(HANDLE camera)
{
    if (camera == nullptr) {
        return kOk;
    }
    std::shared_ptr<CBaseDevice> device;
    {
        std::lock_guard lock(m_lock);
        auto it = m_cameras.find(camera);
        if (it == m_cameras.end()) {
            return kBadHandle;
        }
        // The pointer is moved out first, because erase destroys the map entry it sits in.
        device = std::move(it->second);
        m_cameras.erase(it);
    }
    return device->Close();
}

// Drops the code: a camera that opened with anything but kOk is closed again, and the caller sees
// null.
HANDLE CCameraBoundary::QM_GetDeviceHandle(LPCSTR appName, int* cameraIndex, CapInfo* info)
{
    HANDLE camera = nullptr;
    if (QM_Initialize(appName, cameraIndex, info, &camera) == kOk) {
        return camera;
    }
    // Covers both failures: a null camera makes this a no-op, a registered one is closed and
    // removed.
    QM_Uninitialize(camera);
    return nullptr;
}

int CCameraBoundary::QM_GetDeviceType(HANDLE camera, int* type)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        if (type == nullptr) {
            return kBadArgument;
        }
        *type = ReportedDeviceType(device.GetDeviceType());
        return kOk;
    });
}

// The checks run in the order handle, buffers, argument, so a null info is only reported for a
// camera that has buffers.
int CCameraBoundary::QM_SetCapInfo(HANDLE camera, CapInfo* info)
{
    return WithBuffers(camera, [&](CBaseDevice& device) {
        return info == nullptr ? kBadArgument : device.SetCapInfo(device.GetDriverHandle(), info);
    });
}

// Unlike QM_SetCapInfo this needs no buffers.
int CCameraBoundary::QM_GetCapInfo(HANDLE camera, CapInfo* info)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        return info == nullptr ? kBadArgument : device.GetCapInfo(device.GetDriverHandle(), info);
    });
}

int CCameraBoundary::QM_SetParamColor(HANDLE camera, int format)
{
    return WithBuffers(camera, [&](CBaseDevice& device) { return device.SetParamColor(format); });
}

int CCameraBoundary::QM_SetParamFlip(HANDLE camera, int mode)
{
    return WithBuffers(camera, [&](CBaseDevice& device) { return device.SetParamFlip(mode); });
}

// Passes through WithCamera, as do gamma, colour adjustment, HDR value, saturation, overall gain
// and light target, so these can be set while the device has no buffers. Size, flip, format, the
// channel gains and QM_SetHDR cannot.
int CCameraBoundary::QM_SetContrastValue(HANDLE camera, int value)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetContrastValue(value); });
}

int CCameraBoundary::QM_SetGainR(HANDLE camera, int gain)
{
    return WithBuffers(camera, [&](CBaseDevice& device) { return device.SetGainR(gain); });
}

int CCameraBoundary::QM_SetGainG(HANDLE camera, int gain)
{
    return WithBuffers(camera, [&](CBaseDevice& device) { return device.SetGainG(gain); });
}

int CCameraBoundary::QM_SetGainB(HANDLE camera, int gain)
{
    return WithBuffers(camera, [&](CBaseDevice& device) { return device.SetGainB(gain); });
}

int CCameraBoundary::QM_SetGamma(HANDLE camera, int value)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetGamma(value); });
}

int CCameraBoundary::QM_SetHDR(HANDLE camera, int flag)
{
    return WithBuffers(camera, [&](CBaseDevice& device) { return device.SetHDR(flag); });
}

int CCameraBoundary::QM_SetColorAdjust(HANDLE camera, int value)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetColorAdjust(value); });
}

int CCameraBoundary::QM_SetHDRValue(HANDLE camera, int value)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetHDRValue(value); });
}

int CCameraBoundary::QM_SetSaturation(HANDLE camera, int value)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetSaturation(value); });
}

int CCameraBoundary::QM_SetGainAll(HANDLE camera, int value)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetGainAll(value); });
}

int CCameraBoundary::QM_SetAELight(HANDLE camera, int value)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetAELight(value); });
}

// The window name, style and id are accepted but not used; only the parent and the rectangle reach
// the device.
int CCameraBoundary::QM_StartView(HANDLE camera, LPCSTR /*windowName*/, DWORD /*style*/, int x,
                                  int y, int width, int height, HWND parent, int /*id*/)
{
    // Runs on each start, ahead of the handle check, so it happens even when the call then fails.
    pixlynx::capture::InstallWriterMessageRoute();
    return WithBuffers(camera, [&](CBaseDevice& device) {
        return device.StartView(device.GetDriverHandle(), parent, x, y, width, height);
    });
}

// Needs no buffers, so a stop reaches the device even where a start would give kNoMemory.
int CCameraBoundary::QM_StopView(HANDLE camera)
{
    return WithCamera(
        camera, [](CBaseDevice& device) { return device.StopView(device.GetDriverHandle()); });
}

int CCameraBoundary::QM_SetVideoSize(HANDLE camera, int width, int height)
{
    return WithBuffers(camera,
                       [&](CBaseDevice& device) { return device.SetVideoSize(width, height); });
}

int CCameraBoundary::QM_SetScrollOffset(HANDLE camera, int x, int y)
{
    return WithBuffers(camera, [&](CBaseDevice& device) { return device.SetScrollOffset(x, y); });
}

int CCameraBoundary::QM_GetRgbFrame(HANDLE camera, CapInfo* frameRecord, BYTE* rgb, int bottomUp)
{
    pixlynx::capture::InstallWriterMessageRoute();
    return WithBuffers(camera, [&](CBaseDevice& device) {
        // Checked before the grab, so a lost camera answers with its own code and rgb is left
        // untouched.
        if (device.IsLost()) {
            return kCameraLost;
        }
        // The record is optional; of its fields only the address of Buffer is handed on, and a
        // null record hands on null.
        BYTE** frame = frameRecord != nullptr ? &frameRecord->Buffer : nullptr;
        return device.GetRgbFrame(device.GetDriverHandle(), frame, rgb, bottomUp, false);
    });
}

// The third argument has no effect. The callback and its context go to the device unchanged, as in
// QM_SetDoAWB.
int CCameraBoundary::QM_SetDoAE(HANDLE camera, int on, int /*ignored*/, AutoAdjustDoneProc done,
                                void* context)
{
    return WithCamera(camera,
                      [&](CBaseDevice& device) { return device.SetDoAE(on, done, context); });
}

int CCameraBoundary::QM_SetDoAWB(HANDLE camera, int on, int /*ignored*/, AutoAdjustDoneProc done,
                                 void* context)
{
    return WithCamera(camera,
                      [&](CBaseDevice& device) { return device.SetDoAWB(on, done, context); });
}

namespace {
// Not owned; null means the real library is in use.
ICameraLibrary* g_testLibrary = nullptr;
}

// Code that gets the library here, and does not keep the reference, follows a replacement at its
// next call. While one is set, the real instance is not even constructed by this function.
ICameraLibrary& CameraLibrary()
{
    return g_testLibrary != nullptr ? *g_testLibrary : CCameraBoundary::Instance();
}

// The object must stay alive until another call replaces it; null brings back the real library.
void SetCameraLibraryForTesting(ICameraLibrary* library)
{
    g_testLibrary = library;
}

} // namespace pixtwain
