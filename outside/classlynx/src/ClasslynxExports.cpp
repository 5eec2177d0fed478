// The exported entry points of the stand-in UVC library: each checks its arguments, finds the
// session by its handle and calls the session.
#include "classlynx/Classlynx.h"

#include "PropertyDialog.h"
#include "UvcCamera.h"

#include "simcam/EntryHelpers.h"
#include "simcam/PictureFiles.h"

#include "win32/vfw.h"

#include <cstring>

using namespace outside::simcam;
using classlynx::UvcCamera;

namespace {

constexpr int kFamilyType = 0x5001;

// The modeCount values cap the list built in UvcCamera.cpp: the family's eight modes run from 2592
// x 1944 down to 800 x 600, and the other types' six from 1600 x 1200 down to 800 x 600.
CameraModel ModelOfType(int type)
{
    CameraModel model;
    model.fps = 15;
    if (type == kFamilyType) {
        model.name = L"Scopyra UVC 5M";
        model.width = 2592, model.height = 1944, model.modeCount = 8;
    } else {
        model.name = L"Scopyra UVC Camera";
        model.width = 1600, model.height = 1200, model.modeCount = 6;
    }
    return model;
}

constexpr PlugSource kPlugSource{"LUMIVUE_UVC_CAMERAS", L"UvcCameras.ini", kFamilyType,
                                 ModelOfType};

std::vector<CameraModel> Cameras()
{
    // ModelOfType serves here as an address inside this library, from which its folder is found;
    // QM_GetTotalDeviceNum passes the same address, so counting and opening look in the same
    // place.
    return PluggedCameras(kPlugSource, LibraryFolder(reinterpret_cast<const void*>(&ModelOfType)));
}

// One table for the whole library, built on the first call; the language makes that first
// construction safe between threads.
SessionTable<UvcCamera>& Sessions()
{
    static SessionTable<UvcCamera> sessions;
    return sessions;
}

template <typename Action>
int WithCamera(HANDLE handle, Action action)
{
    return WithSession(Sessions(), handle, action);
}

// The caller's buffer must hold the whole frame, as its size is not passed in: a 640 x 480 stream
// needs 640 * 480 * 3 = 921600 bytes.
int CopyOut(BYTE* buffer, const std::vector<uint8_t>& frame)
{
    if (!buffer)
        return kBadArgument;
    std::memcpy(buffer, frame.data(), frame.size());
    return kOk;
}

// Starts one adjustment step and returns; the step itself is the lambda, which calls AutoExpose or
// AutoWhiteBalance with a frame and the settings that belong to it, and whose pair of values goes
// to done.
int Adjust(HANDLE handle, int start, UvcDoneCallback done, void* context, bool exposure)
{
    std::shared_ptr<UvcCamera> camera = Sessions().Find(handle);
    if (!camera)
        return kUnknownHandle;
    // A start of 0 is accepted without doing anything; values other than 0 and 1 are refused.
    if (start != 1)
        return start == 0 ? kOk : kRefused;
    UvcCamera* target = camera.get(); // the session outlives its stream and its adjustments
    camera->Sim().Adjust(
        [target, exposure](const ImageSettings& settings, const uint8_t* frame) {
            return exposure ? target->AutoExpose(settings, frame)
                            : target->AutoWhiteBalance(settings, frame);
        },
        done, context);
    return kOk;
}

// Writes a snapshot file of the next frame with write(path, settings, frame), copying the
// frame into buffer as well when asked.
template <typename Writer>
int Snapshot(HANDLE handle, BYTE* buffer, bool copy, LPCWSTR path, Writer write)
{
    std::wstring file;
    // The path is checked before the handle, so a bad path gives kBadArgument even when the handle
    // is unknown too.
    if (!TakePath(path, &file))
        return kBadArgument;
    return WithCamera(handle, [&](UvcCamera& camera) {
        std::vector<uint8_t> frame;
        ImageSettings settings;
        // The settings come with the frame and go on to the writer, because the stream size may
        // change through QM_SetResolution before the file is written.
        int result = Grab(camera.Sim(), &frame, &settings);
        // The copy comes before the write, so a file that cannot be written still leaves the frame
        // in the buffer. A null buffer skips the copy and only the file is made.
        if (result == kOk && copy && buffer)
            result = CopyOut(buffer, frame);
        if (result == kOk && !write(file, settings, frame.data()))
            result = kBadArgument;
        return result;
    });
}

} // namespace

// The handle is ignored, so callers can count the cameras before they open one.
CLASSLYNX_API int WINAPI QM_GetTotalDeviceNum(HANDLE /*handle*/, int* count)
{
    return CountCameras(kPlugSource, reinterpret_cast<const void*>(&ModelOfType), count);
}

CLASSLYNX_API int WINAPI QM_Initialize(LPCWSTR /*appName*/, int* deviceNumber, HANDLE* handle)
{
    // The handle is cleared before the remaining checks, so each later failure leaves the caller
    // with null rather than an old value.
    if (!handle)
        return kBadArgument;
    *handle = nullptr;
    if (!deviceNumber)
        return kBadArgument;
    std::vector<CameraModel> cameras = Cameras();
    // With two cameras plugged in, 0 and 1 are accepted and 2 gives kNoCamera; with none, every
    // number does.
    if (*deviceNumber < 0 || *deviceNumber >= static_cast<int>(cameras.size()))
        return kNoCamera;
    *handle = Sessions().Add(std::make_shared<UvcCamera>(cameras[*deviceNumber]));
    // A null handle from Add means the table had no room for the session.
    return *handle ? kOk : kTableFull;
}

CLASSLYNX_API int WINAPI QM_Uninitialize(HANDLE handle)
{
    return CloseSession(Sessions(), handle);
}

CLASSLYNX_API int WINAPI QM_GetCameraType(HANDLE handle, int* type)
{
    if (!type)
        return kBadArgument;
    return WithCamera(handle, [&](UvcCamera& camera) {
        *type = camera.Model().deviceType;
        return kOk;
    });
}

CLASSLYNX_API int WINAPI QM_SetParam(HANDLE handle, int id, int value)
{
    return WithCamera(handle, [&](UvcCamera& camera) { return camera.SetParam(id, value); });
}

CLASSLYNX_API int WINAPI QM_GetParam(HANDLE handle, int id, int* value)
{
    if (!value)
        return kBadArgument;
    return WithCamera(handle, [&](UvcCamera& camera) { return camera.GetParam(id, value); });
}

CLASSLYNX_API int WINAPI QM_GetResolution(HANDLE handle, int* count, int* width, int* height)
{
    if (!count || !width || !height)
        return kBadArgument;
    return WithCamera(handle, [&](UvcCamera& camera) {
        const auto& sizes = camera.Resolutions();
        // The wanted position is read before count is overwritten with the total. With the
        // family's eight sizes, a count of 3 gives sizes[2], 1600 x 1200, and returns 8; a count
        // of 0 or 9 falls back to sizes[0], which exists because the list starts with the camera's
        // own size.
        const int wanted = *count >= 1 && *count <= static_cast<int>(sizes.size()) ? *count : 1;
        *count = static_cast<int>(sizes.size());
        *width = sizes[wanted - 1].width;
        *height = sizes[wanted - 1].height;
        return kOk;
    });
}

CLASSLYNX_API int WINAPI QM_SetResolution(HANDLE handle, int width, int height)
{
    return WithCamera(handle,
                      [&](UvcCamera& camera) { return camera.SetResolution(width, height); });
}

CLASSLYNX_API int WINAPI QM_SetFrameCallback(HANDLE handle, UvcFrameCallback callback,
                                             void* context)
{
    return WithCamera(handle, [&](UvcCamera& camera) {
        camera.Sim().SetFrameCallback(callback, context);
        return kOk;
    });
}

// The window name, style and id are accepted for the signature's sake and have no effect.
CLASSLYNX_API int WINAPI QM_StartView(HANDLE handle, LPCWSTR /*windowName*/, DWORD /*style*/, int x,
                                      int y, int width, int height, HWND parent, int /*id*/)
{
    return WithCamera(handle, [&](UvcCamera& camera) {
        return StartLiveView(camera.Sim(), parent, x, y, width, height);
    });
}

CLASSLYNX_API int WINAPI QM_StopView(HANDLE handle)
{
    return WithCamera(handle, [](UvcCamera& camera) { return StopLiveView(camera.Sim()); });
}

CLASSLYNX_API int WINAPI QM_SetViewWin(HANDLE handle, int x, int y, int width, int height)
{
    return WithCamera(handle, [&](UvcCamera& camera) {
        // Only the rectangle is edited; the placement's window, which QM_ShowPropertyPage uses as
        // the dialog's owner, is not assigned here.
        ChangePlacement(camera.Sim(), [&](VideoPlacement& placement) {
            placement.x = x;
            placement.y = y;
            placement.width = width;
            placement.height = height;
        });
        return kOk;
    });
}

CLASSLYNX_API int WINAPI QM_GetRgbFrame(HANDLE handle, BYTE* buffer)
{
    // A null buffer is refused first, so such a call does not wait for a frame.
    if (!buffer)
        return kBadArgument;
    return WithCamera(handle, [&](UvcCamera& camera) {
        std::vector<uint8_t> frame;
        ImageSettings settings;
        int result = Grab(camera.Sim(), &frame, &settings);
        return result == kOk ? CopyOut(buffer, frame) : result;
    });
}

CLASSLYNX_API int WINAPI QM_GetRgbFrameToBmp(HANDLE handle, BYTE* buffer, LPCWSTR path, int copy)
{
    // Only a copy value of exactly 1 fills the buffer; with another value the frame goes to the
    // file alone.
    return Snapshot(handle, buffer, copy == 1, path, WriteBmp);
}

CLASSLYNX_API int WINAPI QM_GetRgbFrameToJpeg(HANDLE handle, BYTE* buffer, LPCWSTR path,
                                              int quality)
{
    // There is no copy flag here: a buffer that is not null is always filled.
    return Snapshot(
        handle, buffer, true, path,
        [quality](const std::wstring& file, const ImageSettings& settings, const uint8_t* frame) {
            return WriteJpeg(file, settings, frame, quality);
        });
}

CLASSLYNX_API int WINAPI QM_CaptureToAvi(HANDLE handle, int start, LPCWSTR path)
{
    return WithCamera(handle, [&](UvcCamera& camera) {
        // The compressor is read at this call, so QM_SetAviCompressor has to come before the call
        // that starts the movie.
        return RecordMovie(camera.Sim(), start, path, camera.Compressor());
    });
}

CLASSLYNX_API int WINAPI QM_SetAviCompressor(HANDLE handle, int number)
{
    return WithCamera(handle, [&](UvcCamera& camera) {
        ICINFO info{};
        // Code 0 stands for full frames. For number 0 the handler code of the first video
        // compressor is kept, not its position. Any other number, or no installed compressor, is
        // refused and leaves the earlier choice in place.
        if (number == -1)
            camera.SetCompressor(0);
        else if (number == 0 && ICInfo(ICTYPE_VIDEO, 0, &info))
            camera.SetCompressor(info.fccHandler);
        else
            return kRefused;
        return kOk;
    });
}

CLASSLYNX_API int WINAPI QM_GetFrameRate(HANDLE handle, float* fps)
{
    return WithCamera(handle, [&](UvcCamera& camera) { return ReadFrameRate(camera.Sim(), fps); });
}

CLASSLYNX_API int WINAPI QM_SetDoAE(HANDLE handle, int start, int /*mode*/, UvcDoneCallback done,
                                    void* context)
{
    return Adjust(handle, start, done, context, true);
}

CLASSLYNX_API int WINAPI QM_SetDoAWB(HANDLE handle, int start, int /*mode*/, UvcDoneCallback done,
                                     void* context)
{
    return Adjust(handle, start, done, context, false);
}

CLASSLYNX_API int WINAPI QM_ShowPropertyPage(HANDLE handle)
{
    // The call returns only once the dialog has closed, and gives kOk for OK and Cancel alike.
    return WithCamera(handle, [](UvcCamera& camera) {
        classlynx::ShowPropertyDialog(camera, camera.Sim().Placement().window);
        return kOk;
    });
}
