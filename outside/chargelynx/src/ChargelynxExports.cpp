// The exported entry points of the stand-in CCD library: each checks its arguments, finds the
// session by its handle and calls the session.
#include "chargelynx/Chargelynx.h"

#include "CcdCamera.h"

#include "simcam/EntryHelpers.h"
#include "simcam/PictureFiles.h"

#include "win32/vfw.h"

#include <cstring>

using namespace outside::simcam;
using chargelynx::CcdCamera;
using chargelynx::Setting;

namespace {

// Type 5 runs at 10 frames per second, the others at 15. Type 1 has no case of its own: it shares
// the 1024 x 768 default with any number not listed.
CameraModel ModelOfType(int type)
{
    CameraModel model;
    model.name = L"Scopyra CCD Camera";
    model.fps = type == 5 ? 10 : 15;
    switch (type) {
    case 2:
        model.width = 1360, model.height = 1024;
        break;
    case 4:
        model.width = 2304, model.height = 1712;
        break;
    case 5:
        model.width = 2560, model.height = 1920;
        break;
    default:
        model.width = 1024, model.height = 768;
        break;
    }
    return model;
}

constexpr PlugSource kPlugSource{"LUMIVUE_CCD_CAMERAS", L"CcdCameras.ini", 2, ModelOfType};

// The address of a function compiled into this library serves to find the library's own folder,
// where the ini file is looked for.
std::vector<CameraModel> Cameras()
{
    return PluggedCameras(kPlugSource, LibraryFolder(reinterpret_cast<const void*>(&ModelOfType)));
}

// The one table behind all entry points. As a local static it is built on first use, and C++ makes
// that construction happen once even when several threads arrive together.
SessionTable<CcdCamera>& Sessions()
{
    static SessionTable<CcdCamera> sessions;
    return sessions;
}

// Copies a frame into the caller's buffer when the record, if given, describes room for it
// (width x height x 3 bytes).
int CopyOut(const CcdCapInfo* info, BYTE* buffer, const std::vector<uint8_t>& frame)
{
    if (!buffer)
        return kBadArgument;
    // Widening before multiplying keeps a large record from wrapping in 32 bits. A record of 1360
    // x 1024 describes 4177920 bytes, exactly a 24-bit frame of that size; an 8-bit frame needs a
    // third of it. A frame that is too big is refused with nothing copied. Without a record, the
    // caller must make sure the buffer holds the frame.
    if (info && frame.size() > static_cast<size_t>(info->Width) * info->Height * 3)
        return kRefused;
    std::memcpy(buffer, frame.data(), frame.size());
    return kOk;
}

// Binds the handle lookup to this library's table, so an entry point supplies just its work on the
// camera and the result code.
template <typename Action>
int WithCamera(HANDLE handle, Action action)
{
    return WithSession(Sessions(), handle, action);
}

int SetSetting(HANDLE handle, Setting setting, int value)
{
    return WithCamera(handle, [&](CcdCamera& camera) { return camera.Set(setting, value); });
}

// The pointer is checked before the handle, so a null pointer gives kBadArgument even when the
// handle is unknown too.
int GetSetting(HANDLE handle, Setting setting, int* value)
{
    if (!value)
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        *value = camera.Get(setting);
        return kOk;
    });
}

// Shared by exposure and white balance, chosen by the exposure flag. A start of 0 on an open
// camera does nothing and succeeds; anything other than 0 or 1 is refused. kOk means the request
// was handed over: the new values arrive through done, not through this result.
int Adjust(HANDLE handle, int start, CcdDoneCallBack done, void* context, bool exposure,
           const FrameRegion* region)
{
    std::shared_ptr<CcdCamera> camera = Sessions().Find(handle);
    if (!camera)
        return kUnknownHandle;
    if (start != 1)
        return start == 0 ? kOk : kRefused;
    const bool hasRegion = region != nullptr;
    // Copied because the region entry points pass the address of a local variable, which is gone
    // by the time the adjustment runs on the stream thread.
    const FrameRegion area = hasRegion ? *region : FrameRegion{};
    CcdCamera* target = camera.get(); // the session outlives its stream and its adjustments
    // The settings passed in belong to the frame being measured, and the pair returned holds the
    // two values for done.
    camera->Sim().Adjust(
        [target, exposure, hasRegion, area](const ImageSettings& settings, const uint8_t* frame) {
            const FrameRegion* within = hasRegion ? &area : nullptr;
            return exposure ? target->AutoExpose(settings, frame, within)
                            : target->AutoWhiteBalance(settings, frame, within);
        },
        done, context);
    return kOk;
}

// Each caller's change sets just its own fields of the placement, so size, scrolling and
// visibility can be set independently.
template <typename Change>
int Place(HANDLE handle, Change change)
{
    return WithCamera(handle, [&](CcdCamera& camera) {
        ChangePlacement(camera.Sim(), change);
        return kOk;
    });
}

} // namespace

// The handle is ignored, so the cameras can be counted before one is opened.
CHARGELYNX_API int WINAPI QM_GetTotalDeviceNum(HANDLE /*handle*/, int* count)
{
    return CountCameras(kPlugSource, reinterpret_cast<const void*>(&ModelOfType), count);
}

CHARGELYNX_API int WINAPI QM_Initialize(LPCWSTR /*appName*/, int* deviceNumber, CcdCapInfo* info,
                                        HANDLE* handle)
{
    // The result is cleared before the other checks, so a failed open leaves a null handle behind
    // rather than an old one.
    if (!handle)
        return kBadArgument;
    *handle = nullptr;
    if (!deviceNumber)
        return kBadArgument;
    std::vector<CameraModel> cameras = Cameras();
    // Checked before indexing: with two cameras, 1 and 2 pass and become indexes 0 and 1. With
    // none plugged in, every number is refused.
    if (*deviceNumber < 1 || *deviceNumber > static_cast<int>(cameras.size()))
        return kNoCamera;
    auto camera = std::make_shared<CcdCamera>(cameras[*deviceNumber - 1]);
    // Applied before the session gets its handle, so nobody can reach the camera with the wrong
    // size. A null record keeps the constructor's defaults. Corrected values aren't written back;
    // QM_GetCapInfo reads them.
    if (info)
        camera->SetCapInfo(*info);
    *handle = Sessions().Add(camera);
    return *handle ? kOk : kTableFull;
}

CHARGELYNX_API int WINAPI QM_Uninitialize(HANDLE handle)
{
    return CloseSession(Sessions(), handle);
}

CHARGELYNX_API int WINAPI QM_GetFriendlyName(HANDLE handle, LPWSTR name)
{
    if (!name)
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        // wcsncpy fills the rest of its 255 characters with zeros, so the buffer needs its full
        // size even for a short name. A name of 255 characters or more gets no terminator from it,
        // hence the next line.
        std::wcsncpy(name, camera.Model().name.c_str(), CHARGELYNX_NAME_CHARS - 1);
        name[CHARGELYNX_NAME_CHARS - 1] = L'\0';
        return kOk;
    });
}

CHARGELYNX_API int WINAPI QM_GetDeviceType(HANDLE handle, int* type)
{
    if (!type)
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        *type = camera.Model().deviceType;
        return kOk;
    });
}

CHARGELYNX_API int WINAPI QM_GetDeviceColorType(HANDLE handle, int* mono)
{
    if (!mono)
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        *mono = camera.Model().monochrome ? 1 : 0;
        return kOk;
    });
}

// Out-of-range fields are corrected rather than refused, and the caller's record stays as it was.
// Read it back with QM_GetCapInfo to see the values in force.
CHARGELYNX_API int WINAPI QM_SetCapInfo(HANDLE handle, CcdCapInfo* info)
{
    if (!info)
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        camera.SetCapInfo(*info);
        return kOk;
    });
}

// Returns the record as corrected, with the exposure that the last exposure adjustment may have
// changed.
CHARGELYNX_API int WINAPI QM_GetCapInfo(HANDLE handle, CcdCapInfo* info)
{
    if (!info)
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        *info = camera.GetCapInfo();
        return kOk;
    });
}

// Changing the format changes the bytes per frame: 1360 x 1024 takes 4177920 bytes in the 24-bit
// formats and 1392640 in formats 3 and 4. Buffers for later grabs must fit the new size.
CHARGELYNX_API int WINAPI QM_SetParamColor(HANDLE handle, int format)
{
    return SetSetting(handle, Setting::ColorFormat, format);
}

CHARGELYNX_API int WINAPI QM_SetParamFlip(HANDLE handle, int mode)
{
    return SetSetting(handle, Setting::Flip, mode);
}

// The level alone doesn't alter the picture; it sets the target for the next exposure adjustment.
CHARGELYNX_API int WINAPI QM_SetAELevel(HANDLE handle, int level)
{
    return SetSetting(handle, Setting::AeLevel, level);
}

// For example, the 10-bit sample 600 shows as 150 with 0 (its high bits) and as 88 with 1 (600 -
// 512).
CHARGELYNX_API int WINAPI QM_SetValidBit(HANDLE handle, int low)
{
    return SetSetting(handle, Setting::ValidBit, low);
}

CHARGELYNX_API int WINAPI QM_EnableLightAvg(HANDLE handle, int enable)
{
    return SetSetting(handle, Setting::LightAverage, enable);
}

CHARGELYNX_API int WINAPI QM_SetHDR(HANDLE handle, int enable)
{
    return SetSetting(handle, Setting::Hdr, enable);
}

// Changes how the stored exposure is read without converting it: 200 lines become 200
// microseconds, about 2.7 lines, and the picture darkens. To keep the same picture, set the
// exposure again, here to 14920.
CHARGELYNX_API int WINAPI QM_SetExpouseUnit(HANDLE handle, int unit)
{
    return SetSetting(handle, Setting::ExposureUnit, unit);
}

// The simulated lens's fall-off is fixed, so a new calibration gives the flat-field table the
// camera has: the inverse of that fall-off.
CHARGELYNX_API int WINAPI QM_ResetLightAvgTable(HANDLE handle)
{
    // Still goes through the lookup, so an unknown handle is reported.
    return WithCamera(handle, [](CcdCamera&) { return kOk; });
}

// A value outside the range is clamped and still reported as success: 40 is stored as 32, which
// QM_GetContrastValue then returns.
CHARGELYNX_API int WINAPI QM_SetContrastValue(HANDLE handle, int value)
{
    return SetSetting(handle, Setting::Contrast, value);
}

CHARGELYNX_API int WINAPI QM_GetContrastValue(HANDLE handle, int* value)
{
    return GetSetting(handle, Setting::Contrast, value);
}

// The exponent is 16 / value, so 16 gives 1, 32 gives 0.5 and 8 gives 2. A 0 is stored as 1.
CHARGELYNX_API int WINAPI QM_SetGamma(HANDLE handle, int value)
{
    return SetSetting(handle, Setting::Gamma, value);
}

CHARGELYNX_API int WINAPI QM_GetGamma(HANDLE handle, int* value)
{
    return GetSetting(handle, Setting::Gamma, value);
}

CHARGELYNX_API int WINAPI QM_SetSaturation(HANDLE handle, int value)
{
    return SetSetting(handle, Setting::Saturation, value);
}

CHARGELYNX_API int WINAPI QM_GetSaturation(HANDLE handle, int* value)
{
    return GetSetting(handle, Setting::Saturation, value);
}

CHARGELYNX_API int WINAPI QM_SetSharpness(HANDLE handle, int value)
{
    return SetSetting(handle, Setting::Sharpness, value);
}

CHARGELYNX_API int WINAPI QM_GetSharpness(HANDLE handle, int* value)
{
    return GetSetting(handle, Setting::Sharpness, value);
}

CHARGELYNX_API int WINAPI QM_SetFrameCallBack(HANDLE handle, CcdFrameCallBack callback,
                                              void* context)
{
    return WithCamera(handle, [&](CcdCamera& camera) {
        camera.Sim().SetFrameCallback(callback, context);
        return kOk;
    });
}

// The window name, style and id are ignored; just the parent and the rectangle reach the live
// view.
CHARGELYNX_API int WINAPI QM_StartView(HANDLE handle, LPCWSTR /*windowName*/, DWORD /*style*/,
                                       int x, int y, int width, int height, HWND parent, int /*id*/)
{
    return WithCamera(handle, [&](CcdCamera& camera) {
        return StartLiveView(camera.Sim(), parent, x, y, width, height);
    });
}

CHARGELYNX_API int WINAPI QM_StopView(HANDLE handle)
{
    return WithCamera(handle, [](CcdCamera& camera) { return StopLiveView(camera.Sim()); });
}

CHARGELYNX_API int WINAPI QM_SetVideoSize(HANDLE handle, int width, int height)
{
    return Place(handle, [&](VideoPlacement& placement) {
        placement.width = width;
        placement.height = height;
    });
}

CHARGELYNX_API int WINAPI QM_SetScrollOffset(HANDLE handle, int x, int y)
{
    return Place(handle, [&](VideoPlacement& placement) {
        placement.scrollX = x;
        placement.scrollY = y;
    });
}

CHARGELYNX_API int WINAPI QM_SetShowVideo(HANDLE handle, int show)
{
    return Place(handle, [&](VideoPlacement& placement) { placement.shown = show != 0; });
}

CHARGELYNX_API int WINAPI QM_GetRgbFrame(HANDLE handle, CcdCapInfo* info, BYTE* buffer,
                                         int /*flag*/)
{
    // Refused up front, so a call that has nowhere to put the frame doesn't wait for one.
    if (!buffer)
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        std::vector<uint8_t> frame;
        ImageSettings settings;
        int result = Grab(camera.Sim(), &frame, &settings);
        return result == kOk ? CopyOut(info, buffer, frame) : result;
    });
}

CHARGELYNX_API int WINAPI QM_GetRgbFrameToBmp(HANDLE handle, CcdCapInfo* info, BYTE* buffer,
                                              LPCWSTR path, int copy)
{
    std::wstring file;
    if (!TakePath(path, &file))
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        std::vector<uint8_t> frame;
        // The file is written with the settings that came with this frame, not the camera's
        // current ones, which another thread may have changed since.
        ImageSettings settings;
        int result = Grab(camera.Sim(), &frame, &settings);
        // The copy needs both copy equal to 1 and a buffer. It comes first, so a record too small
        // for the frame means no file is written.
        if (result == kOk && copy == 1 && buffer)
            result = CopyOut(info, buffer, frame);
        // When writing fails, the caller's buffer may already hold the frame although the call
        // reports an error.
        if (result == kOk && !WriteBmp(file, settings, frame.data()))
            result = kBadArgument;
        return result;
    });
}

CHARGELYNX_API int WINAPI QM_GetRgbFrameToJpeg(HANDLE handle, CcdCapInfo* info, BYTE* buffer,
                                               LPCWSTR path, int quality)
{
    std::wstring file;
    if (!TakePath(path, &file))
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        std::vector<uint8_t> frame;
        ImageSettings settings;
        int result = Grab(camera.Sim(), &frame, &settings);
        // Unlike the bitmap entry there is no copy flag: passing a buffer is enough to get the
        // frame.
        if (result == kOk && buffer)
            result = CopyOut(info, buffer, frame);
        if (result == kOk && !WriteJpeg(file, settings, frame.data(), quality))
            result = kBadArgument;
        return result;
    });
}

CHARGELYNX_API int WINAPI QM_CaptureToAvi(HANDLE handle, int start, LPCWSTR path)
{
    return WithCamera(handle, [&](CcdCamera& camera) {
        // The compressor is read now and passed by value, so it has to be chosen before the call
        // that starts the recording.
        return RecordMovie(camera.Sim(), start, path, camera.Compressor());
    });
}

CHARGELYNX_API int WINAPI QM_SelectAviCompressor(HANDLE handle, int* code)
{
    if (!code)
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        // Describes the current stream format to the dialog, so that it can judge compressors
        // against the frames a recording would hold: 24 bits per pixel, or 8 for the 8-bit grey
        // formats.
        ImageSettings settings = camera.Sim().Image();
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        format.bmiHeader.biWidth = settings.width;
        format.bmiHeader.biHeight = settings.height;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = static_cast<WORD>(BytesPerPixel(settings.format) * 8);
        format.bmiHeader.biCompression = BI_RGB;
        COMPVARS choice{};
        // The structure's size must be set before the call, as the Video for Windows dialog
        // requires.
        choice.cbSize = sizeof(choice);
        // Cancelling the dialog also ends here: the session keeps its compressor and the caller's
        // code isn't written.
        if (!ICCompressorChoose(camera.Sim().Placement().window, 0, &format, nullptr, &choice,
                                nullptr))
            return kRefused;
        // The dialog's choice of full frames has its own code, which is turned into this library's
        // 0. The handler is read before the next call frees what the dialog allocated.
        const DWORD chosen = choice.fccHandler == comptypeDIB ? 0 : choice.fccHandler;
        ICCompressorFree(&choice);
        camera.SetCompressor(chosen);
        *code = static_cast<int>(chosen);
        return kOk;
    });
}

CHARGELYNX_API int WINAPI QM_SetAviCompressor(HANDLE handle, int code)
{
    return WithCamera(handle, [&](CcdCamera& camera) {
        const DWORD handler = static_cast<DWORD>(code);
        ICINFO info{};
        // Small numbers would count installed compressors rather than name one.
        if (handler != 0 && (handler <= 0xFF || !ICInfo(ICTYPE_VIDEO, handler, &info)))
            return kRefused;
        // Stores the handler code that the driver reports about itself, not the number passed in.
        // For 0 no driver was asked, so info is still empty and 0 is stored directly.
        camera.SetCompressor(handler == 0 ? 0 : info.fccHandler);
        return kOk;
    });
}

CHARGELYNX_API int WINAPI QM_GetFrameRate(HANDLE handle, float* fps)
{
    return WithCamera(handle, [&](CcdCamera& camera) { return ReadFrameRate(camera.Sim(), fps); });
}

CHARGELYNX_API int WINAPI QM_SetDoAE(HANDLE handle, int start, int /*mode*/, CcdDoneCallBack done,
                                     void* context)
{
    return Adjust(handle, start, done, context, true, nullptr);
}

CHARGELYNX_API int WINAPI QM_SetDoAWB(HANDLE handle, int start, int /*mode*/, CcdDoneCallBack done,
                                      void* context)
{
    return Adjust(handle, start, done, context, false, nullptr);
}

// Starts one exposure adjustment measured over the given rectangle alone; the exposure it sets
// still applies to the whole picture. The mode is ignored.
CHARGELYNX_API int WINAPI QM_SetDoAEInRegion(HANDLE handle, int start, int /*mode*/,
                                             CcdDoneCallBack done, void* context, int left, int y1,
                                             int right, int y2)
{
    const FrameRegion region{left, y1, right, y2};
    return Adjust(handle, start, done, context, true, &region);
}

CHARGELYNX_API int WINAPI QM_SetDoAWBInRegion(HANDLE handle, int start, int /*mode*/,
                                              CcdDoneCallBack done, void* context, int left, int y1,
                                              int right, int y2)
{
    const FrameRegion region{left, y1, right, y2};
    return Adjust(handle, start, done, context, false, &region);
}

// The level is stored first, so the adjustment that follows aims at the new target. With value 0
// just the level changes. A value other than 0 or 1 is refused by Adjust, but the level set before
// it stays.
CHARGELYNX_API int WINAPI QM_AEParam(HANDLE handle, int value, int level, CcdDoneCallBack done,
                                     void* context)
{
    int result = SetSetting(handle, Setting::AeLevel, level);
    if (result != kOk || value == 0)
        return result;
    return Adjust(handle, value, done, context, true, nullptr);
}

CHARGELYNX_API int WINAPI QM_GetAWBVal(HANDLE handle, int* r, int* g, int* b)
{
    // All three are required, because the camera writes through each pointer without a check.
    if (!r || !g || !b)
        return kBadArgument;
    return WithCamera(handle, [&](CcdCamera& camera) {
        camera.GetWhiteBalance(r, g, b);
        return kOk;
    });
}

// Each value is clamped, so 0 becomes 1 and 300 becomes 255, and the call still succeeds. A later
// automatic adjustment starts from the red and blue set here and leaves green as it is.
CHARGELYNX_API int WINAPI QM_ReSetAWBVal(HANDLE handle, int r, int g, int b)
{
    return WithCamera(handle, [&](CcdCamera& camera) {
        camera.SetWhiteBalance(r, g, b);
        return kOk;
    });
}
