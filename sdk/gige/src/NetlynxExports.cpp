// The exported QMGE_* functions: library-wide calls, and the per-camera calls, which look the
// camera up by index (21 when there is none) and hand the remaining arguments to its operation.
#include "netlynx/Netlynx.h"

#include "AdapterServerClient.h"
#include "CCameraManager.h"
#include "CFireWall.h"
#include "CNICManager.h"
#include "IGigECamera.h"
#include "NetlynxCodes.h"
#include "NetlynxLibrary.h"
#include "PictureFiles.h"

#include "win32/dialog.h"

using namespace netlynx;

namespace {

// Runs the operation on the camera found and returns its code unchanged, so a per-camera export
// needs only a lambda that returns int. The lambdas capture the export's arguments by reference,
// which holds because the operation is called before the export returns; one stored for later
// would need copies.
template <class Operation>
int WithCamera(int index, Operation&& operation)
{
    // The pointer is borrowed from the camera manager and looked up anew for each call. The camera
    // has to outlive the operation, so QMGE_UnInitialize, which clears the manager, belongs after
    // the last per-camera call has returned.
    IGigECamera* camera = CameraManager().FindByIndex(index);
    // Without a camera the operation does not run, so output arguments keep their old contents:
    // QMGE_GetExposure with an unknown index leaves *value as it was. Callers must test the result
    // before they read the output.
    return camera == nullptr ? kNoCamera : operation(*camera);
}

} // namespace

// Checks the firewall, then whether a manager exists, then installs a new manager and starts it.
// Gives -1 for the firewall, 24 when a manager is already installed and 0 otherwise;
// QMGE_UnInitialize has to come between two successful calls.
NETLYNX_API int WINAPI QMGE_Initialize()
{
    CFireWall firewall;
    // This comes before the test for an existing manager, so a repeated call can show the message
    // and give -1 instead of 24. The manager installed earlier is left untouched in that case.
    if (firewall.EnsureFirewallOn() != 0) {
        // The box has no owner window and blocks the calling thread until somebody closes it; the
        // caller sees -1 only after that. A program that runs unattended would wait here.
        MessageBoxW(nullptr, L"Please open the firewall manually!", L"AutoSetup",
                    MB_OK | MB_SYSTEMMODAL);
        return kFailed;
    }
    if (AdapterManager() != nullptr) {
        return kAlreadyInitialised;
    }
    auto manager = std::make_unique<CNICManager>(kDriverDeviceName);
    // Taken before the move, which leaves the unique_ptr empty. The manager is installed first and
    // initialised second, so AdapterManager() already finds it while Initialize runs.
    CNICManager* raw = manager.get();
    SetAdapterManager(std::move(manager));
    // A missing driver leaves the library initialised without adapters and cameras.
    raw->Initialize();
    // The result of Initialize is not consulted, so 0 means that a manager is installed, not that
    // a camera was found. QMGE_GetCameraCount tells the two cases apart.
    return kOk;
}

// Identical to QMGE_Initialize, including the firewall check and the 24 for a second call; the two
// names share one state, so calling both in a row counts as initialising twice.
NETLYNX_API int WINAPI QMGE_InitializeWithoutServer()
{
    return QMGE_Initialize();
}

// Takes the adapter server's route and passes its code on. The firewall check and the message box
// of QMGE_Initialize are not part of this function.
NETLYNX_API int WINAPI QMGE_InitializeNew()
{
    return InitializeFromAdapterServer();
}

// The adapters' read threads stop first, so that no frame reaches a camera while the cameras
// go; each camera still stops its stream through its adapter, which goes last.
NETLYNX_API int WINAPI QMGE_UnInitialize()
{
    // The server flag and the adapter counter are reset even when no manager is installed, so this
    // function can follow a failed initialisation or be called twice; it gives 0 in both cases.
    SetAdapterServerUsed(false);
    ResetAdapterCounter();
    if (CNICManager* adapters = AdapterManager(); adapters != nullptr) {
        // The loop runs over all adapters before the first camera goes. Stopping one adapter and
        // clearing its cameras in turn would not do, because CameraManager().Clear() below acts on
        // the whole camera list at once.
        for (size_t i = 0; i < adapters->AdapterCount(); ++i) {
            adapters->Adapter(i)->StopReadThread();
        }
    }
    CameraManager().Clear();
    // From here on AdapterManager() is null: QMGE_GetCameraCount answers 25 and QMGE_Initialize
    // gets past its check for 24 again.
    SetAdapterManager(nullptr);
    return kOk;
}

NETLYNX_API int WINAPI QMGE_GetCameraCount(int* count)
{
    // Tested before the pointer, so a null count gives 25 while the library is not initialised and
    // 2 only afterwards. In both cases nothing is written.
    if (AdapterManager() == nullptr) {
        return kNotInitialised;
    }
    if (count == nullptr) {
        return kNullPointer;
    }
    *count = CameraManager().GetCount();
    return kOk;
}

// A picture file from the caller's bottom-up buffer; the type and depth are judged before the
// pointers and the size.
NETLYNX_API int WINAPI QMGE_FrameToImage(LPCWSTR fileName, const unsigned char* image, int width,
                                         int height, int bitsPerPixel, int type)
{
    // An unsupported depth or type is reported with its own code even when the image is null as
    // well; the caller sees 2 only for a request whose format was accepted.
    const int refused = CheckPictureRequest(bitsPerPixel, type);
    if (refused != kOk) {
        return refused;
    }
    // A width or height of 0 or less shares code 2 with the null pointers, so 2 does not prove
    // that a pointer was null.
    if (fileName == nullptr || image == nullptr || width <= 0 || height <= 0) {
        return kNullPointer;
    }
    // The buffer comes without a length, so it must really hold the picture that width, height and
    // bitsPerPixel describe. No camera index is involved, and this function does not ask for an
    // installed adapter manager.
    return SavePictureFile(fileName, image, width, height, bitsPerPixel, type);
}

// Starting and stopping share one operation, Capture: its first argument is 1 here and 0 in
// QMGE_CaptureStop. The last argument is 1 in both, so the two calls must be changed together.
NETLYNX_API int WINAPI QMGE_CaptureStart(int index, LPCWSTR fileName)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.Capture(1, fileName, 1); });
}

// The stop passes a null file name, so Capture must not use the name when its first argument is 0.
NETLYNX_API int WINAPI QMGE_CaptureStop(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.Capture(0, nullptr, 1); });
}

NETLYNX_API int WINAPI QMGE_SetMacAddr(int index, DWORD value, DWORD guard)
{
    // Compared before the camera is looked up: a wrong guard gives 0 even for an index without a
    // camera, and nothing is written. A 0 therefore confirms the write only if the guard was
    // right.
    if (guard != QMGE_MAC_WRITE_GUARD) {
        return kOk;
    }
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetMacAddr(value); });
}

NETLYNX_API int WINAPI QMGE_SetSerialNumber(int index, const BYTE* serial, DWORD guard)
{
    return WithCamera(index, [&](IGigECamera& camera) {
        // Here the guard is compared after the lookup, the reverse of QMGE_SetMacAddr: an unknown
        // index gives 21 whatever the guard is. With a camera present, a wrong guard gives 0
        // without a write, and the serial pointer is not looked at.
        return guard != QMGE_SERIAL_WRITE_GUARD ? kOk : camera.SetSerialNumber(serial);
    });
}

NETLYNX_API int WINAPI QMGE_GetPackageSize(int index, WORD* size)
{
    return WithCamera(index, [&](IGigECamera& camera) {
        // The one per-camera export here that checks its output pointer itself, since PacketSize()
        // returns the value directly. An unknown index wins over a null pointer: both together
        // give 21, not 2.
        if (size == nullptr) {
            return kNullPointer;
        }
        *size = camera.PacketSize();
        return kOk;
    });
}

// Defined without NETLYNX_API, unlike the other functions here, though with the same WINAPI
// calling convention. Callers bind to this symbol, so a change of name, signature or convention
// has to be matched where the function is declared or exported.
int WINAPI QMGE_GetAnalogGainDecorated(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetAnalogGain(value); });
}

NETLYNX_API int WINAPI QMGE_InitCamera(int index, HWND hWnd)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.InitCamera(hWnd); });
}

NETLYNX_API int WINAPI QMGE_UnInitCamera(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.UnInitCamera(); });
}

NETLYNX_API int WINAPI QMGE_LiveStart(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.LiveStart(); });
}

NETLYNX_API int WINAPI QMGE_LiveStop(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.LiveStop(); });
}

NETLYNX_API int WINAPI QMGE_ResetCameraPort(int index, WORD port)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.ResetCameraPort(port); });
}

NETLYNX_API int WINAPI QMGE_GetCameraPort(int index, WORD* port)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetCameraPort(port); });
}

NETLYNX_API int WINAPI QMGE_CapFastMode(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.CapFastMode(flag); });
}

NETLYNX_API int WINAPI QMGE_LoadValue(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.LoadValue(); });
}

NETLYNX_API int WINAPI QMGE_SaveAllArgs(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SaveAllArgs(); });
}

// The answer travels in the return value, which also carries the result codes. A caller that tests
// only for non-zero would take 21, no camera, for a yes, so compare with 21 first.
NETLYNX_API int WINAPI QMGE_IsNewVersionDevice(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.IsNewVersionDevice(); });
}

// Before a normal start, BeginStream calls ReapplySettings, so settings stored while the stream
// was stopped are sent again then. A fast start and StartPlainStream skip that step.
NETLYNX_API int WINAPI QMGE_SetExposure(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetExposure(value); });
}

NETLYNX_API int WINAPI QMGE_SetGainR(int index, int gain)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetGainR(gain); });
}

NETLYNX_API int WINAPI QMGE_SetGainG(int index, int gain)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetGainG(gain); });
}

NETLYNX_API int WINAPI QMGE_SetGainB(int index, int gain)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetGainB(gain); });
}

NETLYNX_API int WINAPI QMGE_SetGain_A(int index, int gain)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetGain_A(gain); });
}

// The stream request built by StreamRequest carries width and height as 16-bit values, so a
// streamed size must stay within 65535 in each direction.
NETLYNX_API int WINAPI QMGE_SetResolution(int index, int width, int height)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.SetResolution(width, height); });
}

// For a model that applies LimitOffset the result depends on the region in force: sensor width
// 1280 with region 1000 leaves offsets up to 280. Set the resolution first, then the offset, or
// the limit is taken from the old region.
NETLYNX_API int WINAPI QMGE_SetOffsetH(int index, int offset)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetOffsetH(offset); });
}

// The same limit applies to the height: with a region as high as the sensor it is 0, so each
// requested offset ends at 0.
NETLYNX_API int WINAPI QMGE_SetOffsetV(int index, int offset)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetOffsetV(offset); });
}

NETLYNX_API int WINAPI QMGE_EnableAE(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.EnableAE(flag); });
}

NETLYNX_API int WINAPI QMGE_EnableAG(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.EnableAG(flag); });
}

// In ConvertWideFrame, modes 1 to 3 flip and 4 and 5 rotate, both only when a scratch buffer
// exists. A rotation swaps the dimensions: a 640 by 480 frame comes out as 640 rows of 480 pixels,
// which the receiver of the frame has to expect.
NETLYNX_API int WINAPI QMGE_SetFlipMode(int index, int mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetFlipMode(mode); });
}

NETLYNX_API int WINAPI QMGE_SetZoomMode(int index, int mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetZoomMode(mode); });
}

NETLYNX_API int WINAPI QMGE_SetExpMode(int index, int mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetExpMode(mode); });
}

NETLYNX_API int WINAPI QMGE_SetCapMode(int index, int mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetCapMode(mode); });
}

// Models that use SpeedDivider turn modes 1, 2 and 3 into the codes 2, 4 and 8. Other values,
// negative ones included, become 1 there and are not refused.
NETLYNX_API int WINAPI QMGE_SetSpeedMode(int index, int mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetSpeedMode(mode); });
}

NETLYNX_API int WINAPI QMGE_SetCameraIP(int index, DWORD ip, DWORD mask, DWORD gateway)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.SetCameraIP(ip, mask, gateway); });
}

// IPConfig knows two cases: 0 writes 0xFF to the command register and a non-zero value writes 1,
// so 1 and 5 have the same effect.
NETLYNX_API int WINAPI QMGE_IPConfig(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.IPConfig(value); });
}

NETLYNX_API int WINAPI QMGE_SetFlashState(int index, int on, int level)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetFlashState(on, level); });
}

NETLYNX_API int WINAPI QMGE_SetValidBitsOff(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetValidBitsOff(value); });
}

NETLYNX_API int WINAPI QMGE_SetDoAutoCorrection(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetDoAutoCorrection(); });
}

NETLYNX_API int WINAPI QMGE_SetDoCorrecting(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetDoCorrecting(value); });
}

NETLYNX_API int WINAPI QMGE_SetHBlank(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetHBlank(value); });
}

NETLYNX_API int WINAPI QMGE_SetAutoTrigger(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetAutoTrigger(flag); });
}

NETLYNX_API int WINAPI QMGE_SetAutoTriggerTime(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetAutoTriggerTime(value); });
}

NETLYNX_API int WINAPI QMGE_SetAnalogGain(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetAnalogGain(value); });
}

NETLYNX_API int WINAPI QMGE_SetHDR(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetHDR(value); });
}

NETLYNX_API int WINAPI QMGE_SetHardContrast(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetHardContrast(value); });
}

NETLYNX_API int WINAPI QMGE_SetVideoWindowPos(int index, int x, int y, int width, int height)
{
    return WithCamera(
        index, [&](IGigECamera& camera) { return camera.SetVideoWindowPos(x, y, width, height); });
}

// In DeliverWideFrame the callback is served before the window is drawn. With 16-bit frames it
// receives the 16-bit samples with the top row first, not the 8-bit bottom-up copy made for
// display, so the callback must read two bytes per pixel.
NETLYNX_API int WINAPI QMGE_SetFrameCallBack(int index, GigEFrameCallBackProc callback, void* user)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.SetFrameCallBack(callback, user); });
}

// Carries a callback and its user pointer as well as the state, so it goes to a different
// operation than QMGE_SetTriggerMode, which takes a mode alone.
NETLYNX_API int WINAPI QMGE_SetTriggerState(int index, int state, GigEFrameCallBackProc callback,
                                            void* user)
{
    return WithCamera(
        index, [&](IGigECamera& camera) { return camera.SetTriggerState(state, callback, user); });
}

// The buffer comes without a length, so the caller has to provide room for a whole frame.
// ConvertWideFrame counts a converted frame as bits * width * height / 8 bytes: 640 by 480 at 24
// bits is 921600.
NETLYNX_API int WINAPI QMGE_GetFrame(int index, BYTE* buffer)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetFrame(buffer); });
}

NETLYNX_API int WINAPI QMGE_GetFrameNow(int index, BYTE* buffer)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetFrameNow(buffer); });
}

NETLYNX_API int WINAPI QMGE_GetCameraFrameRate(int index, float* fps)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetCameraFrameRate(fps); });
}

NETLYNX_API int WINAPI QMGE_GetNICFrameRate(int index, float* fps)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetNICFrameRate(fps); });
}

// Mode 4 selects the 16-bit steps in ConvertWideFrame: white balance, Bayer correction, gamma and
// sharpening are left out, while contrast still runs. A mode change can thus alter which other
// settings show an effect as well as the pixel size.
NETLYNX_API int WINAPI QMGE_SetColorMode(int index, int mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetColorMode(mode); });
}

NETLYNX_API int WINAPI QMGE_MCResolutionShow(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.MCResolutionShow(flag); });
}

NETLYNX_API int WINAPI QMGE_IsMCResolutionShow(int index, int* flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.IsMCResolutionShow(flag); });
}

// The rectangle is a position with a size, whereas the InRegion calls further down take two
// points. Values must be converted before they are passed from one to the other.
NETLYNX_API int WINAPI QMGE_SetMCResolution(int index, int x, int y, int width, int height)
{
    return WithCamera(
        index, [&](IGigECamera& camera) { return camera.SetMCResolution(x, y, width, height); });
}

NETLYNX_API int WINAPI QMGE_GetMCResolution(int index, int* x, int* y, int* width, int* height)
{
    return WithCamera(
        index, [&](IGigECamera& camera) { return camera.GetMCResolution(x, y, width, height); });
}

// ConvertWideFrame applies the contrast to the raw frame ahead of the exposure statistics, so a
// change here also shifts what the automatic exposure measures. QMGE_SetHardContrast leads to a
// separate operation.
NETLYNX_API int WINAPI QMGE_SetContrast(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetContrast(value); });
}

// ConvertWideFrame sharpens only for a value above 1, outside colour mode 4 and once the
// sharpening buffers are ready. Values of 1 and below therefore leave the picture as it is there.
NETLYNX_API int WINAPI QMGE_SetSharpness(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetSharpness(value); });
}

NETLYNX_API int WINAPI QMGE_GetSharpness(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetSharpness(value); });
}

// The context pointer is handed on untouched and not interpreted here. Its lifetime is the
// caller's affair: it must stay valid as long as the callback can still be called with it.
NETLYNX_API int WINAPI QMGE_SetDoAE(int index, int on, int marker, GigEAutoAdjustDoneProc callback,
                                    void* context)
{
    return WithCamera(
        index, [&](IGigECamera& camera) { return camera.SetDoAE(on, marker, callback, context); });
}

NETLYNX_API int WINAPI QMGE_SetDoAWB(int index, int apply, int measure,
                                     GigEAutoAdjustDoneProc callback, void* context)
{
    return WithCamera(index, [&](IGigECamera& camera) {
        return camera.SetDoAWB(apply, measure, callback, context);
    });
}

NETLYNX_API int WINAPI QMGE_AEParam(int index, int continuous, int target)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.AEParam(continuous, target); });
}

NETLYNX_API int WINAPI QMGE_HDR_Enable(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.HDR_Enable(flag); });
}

// Both unused arguments are forwarded all the same. They belong to the exported signature, and
// under WINAPI on 32-bit Windows the callee clears the stack, so dropping them would break
// existing callers.
NETLYNX_API int WINAPI QMGE_GetFrameToImage(int index, LPCWSTR fileName, int type, int unused1,
                                            int unused2)
{
    return WithCamera(index, [&](IGigECamera& camera) {
        return camera.GetFrameToImage(fileName, type, unused1, unused2);
    });
}

NETLYNX_API int WINAPI QMGE_SelectAviCompressor(int index, int unused)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.SelectAviCompressor(unused); });
}

NETLYNX_API int WINAPI QMGE_SetAviCompressor(int index, DWORD fourcc)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetAviCompressor(fourcc); });
}

NETLYNX_API int WINAPI QMGE_GetCameraInfo(int index, BYTE* record)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetCameraInfo(record); });
}

NETLYNX_API int WINAPI QMGE_GetCameraType(int index, int* type)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetCameraType(type); });
}

NETLYNX_API int WINAPI QMGE_SetDhcpEnable(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetDhcpEnable(flag); });
}

NETLYNX_API int WINAPI QMGE_SetTriggerMode(int index, int mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetTriggerMode(mode); });
}

NETLYNX_API int WINAPI QMGE_GetTriggerMode(int index, int* mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetTriggerMode(mode); });
}

NETLYNX_API int WINAPI QMGE_SetPackageDelayTime(int index, int delay)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.SetPackageDelayTime(delay); });
}

NETLYNX_API int WINAPI QMGE_GetPackageDelayTime(int index, int* delay)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.GetPackageDelayTime(delay); });
}

NETLYNX_API int WINAPI QMGE_SetWatchdogState(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetWatchdogState(flag); });
}

NETLYNX_API int WINAPI QMGE_GetWatchdogState(int index, int* flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetWatchdogState(flag); });
}

NETLYNX_API int WINAPI QMGE_SetIO(int index, int line, int level)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetIO(line, level); });
}

NETLYNX_API int WINAPI QMGE_GetIO(int index, int line, int* level)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetIO(line, level); });
}

// Takes a float, while QMGE_GetTriggerDelayTime writes an int; a caller cannot use one variable
// for both directions.
NETLYNX_API int WINAPI QMGE_SetTriggerDelayTime(int index, float delay)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.SetTriggerDelayTime(delay); });
}

NETLYNX_API int WINAPI QMGE_SoftTrigger(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SoftTrigger(); });
}

NETLYNX_API int WINAPI QMGE_EnableAcquisitionFrameRate(int index, int flag)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.EnableAcquisitionFrameRate(flag); });
}

NETLYNX_API int WINAPI QMGE_SetAcquisitionFrameRate(int index, float fps)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.SetAcquisitionFrameRate(fps); });
}

NETLYNX_API int WINAPI QMGE_SetTriggerDitherTime(int index, int value)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.SetTriggerDitherTime(value); });
}

NETLYNX_API int WINAPI QMGE_SetVideoMode(int index, int mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetVideoMode(mode); });
}

NETLYNX_API int WINAPI QMGE_GetVideoMode(int index, int* mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetVideoMode(mode); });
}

NETLYNX_API int WINAPI QMGE_GetExposure(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetExposure(value); });
}

// Writes an int, whereas QMGE_GetPackageSize writes a WORD. The pointers are not interchangeable:
// an int written into a WORD variable would overwrite the two bytes behind it.
NETLYNX_API int WINAPI QMGE_GetNicPackageSize(int index, int* size)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetNicPackageSize(size); });
}

NETLYNX_API int WINAPI QMGE_GetSaveTriggerTime(int index, float* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetSaveTriggerTime(value); });
}

NETLYNX_API int WINAPI QMGE_GetCurWidth(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetCurWidth(value); });
}

NETLYNX_API int WINAPI QMGE_GetCurHeight(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetCurHeight(value); });
}

NETLYNX_API int WINAPI QMGE_GetZoomMode(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetZoomMode(value); });
}

NETLYNX_API int WINAPI QMGE_GetHOffset(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetHOffset(value); });
}

NETLYNX_API int WINAPI QMGE_GetVOffset(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetVOffset(value); });
}

NETLYNX_API int WINAPI QMGE_GetRGain(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetRGain(value); });
}

NETLYNX_API int WINAPI QMGE_GetGGain(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetGGain(value); });
}

NETLYNX_API int WINAPI QMGE_GetBGain(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetBGain(value); });
}

NETLYNX_API int WINAPI QMGE_GetAllGain(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetAllGain(value); });
}

NETLYNX_API int WINAPI QMGE_GetAWB(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetAWB(value); });
}

NETLYNX_API int WINAPI QMGE_GetHDR(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetHDR(value); });
}

NETLYNX_API int WINAPI QMGE_GetAE(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetAE(value); });
}

NETLYNX_API int WINAPI QMGE_GetContrast(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetContrast(value); });
}

NETLYNX_API int WINAPI QMGE_GetFlipMode(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetFlipMode(value); });
}

NETLYNX_API int WINAPI QMGE_GetColorMode(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetColorMode(value); });
}

NETLYNX_API int WINAPI QMGE_GetSensorTriggerState(int index, int* value)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.GetSensorTriggerState(value); });
}

NETLYNX_API int WINAPI QMGE_GetSensorTriggerDitherTime(int index, int* value)
{
    return WithCamera(
        index, [&](IGigECamera& camera) { return camera.GetSensorTriggerDitherTime(value); });
}

NETLYNX_API int WINAPI QMGE_GetSensorTriggerTime(int index, int* value)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.GetSensorTriggerTime(value); });
}

NETLYNX_API int WINAPI QMGE_GetSensorSpeedMode(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetSensorSpeedMode(value); });
}

NETLYNX_API int WINAPI QMGE_GetTriggerAuto(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetTriggerAuto(value); });
}

// The pointer must refer to an int although the setter takes a float. Reading the result through a
// float variable would reinterpret the bits: an int 1 would appear as a value close to 0.
NETLYNX_API int WINAPI QMGE_GetTriggerDelayTime(int index, int* value)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.GetTriggerDelayTime(value); });
}

// No length accompanies the buffer, so the caller has to provide as many bytes as GetSerialNumber
// writes.
NETLYNX_API int WINAPI QMGE_GetSerialNumber(int index, BYTE* serial)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetSerialNumber(serial); });
}

// Address and value reach the operation as given. Unlike QMGE_SetMacAddr and QMGE_SetSerialNumber,
// this call takes no guard value, so the caller alone answers for the register it names.
NETLYNX_API int WINAPI QMGE_WriterRegister(int index, DWORD address, DWORD value)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.WriterRegister(address, value); });
}

NETLYNX_API int WINAPI QMGE_ReadRegister(int index, DWORD address, DWORD* value)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.ReadRegister(address, value); });
}

NETLYNX_API int WINAPI QMGE_SetNewHwnd(int index, HWND hWnd)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetNewHwnd(hWnd); });
}

NETLYNX_API int WINAPI QMGE_SetPackageSize(int index, int size)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetPackageSize(size); });
}

// Read a 37 from this call with care: kFirmwareChunkFailed has the same number as kNoDriver, so
// here it can stand for a firmware chunk that failed.
NETLYNX_API int WINAPI QMGE_UpdateDeviceProgram(int index, int flag, LPCWSTR fileName,
                                                DWORD deviceId)
{
    return WithCamera(index, [&](IGigECamera& camera) {
        return camera.UpdateDeviceProgram(flag, fileName, deviceId);
    });
}

NETLYNX_API int WINAPI QMGE_GetAWBVal(int index, int* r, int* g, int* b)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetAWBVal(r, g, b); });
}

// Takes the three values in the order in which QMGE_GetAWBVal hands them out, so a saved set can
// be passed back unchanged. Keep the order of both signatures in step, since the compiler cannot
// notice two swapped ints.
NETLYNX_API int WINAPI QMGE_ReSetAWBVal(int index, int r, int g, int b)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.ReSetAWBVal(r, g, b); });
}

// ConvertWideFrame applies the saturation after the conversion and only to 24-bit output, so the
// setting has no effect there at other depths.
NETLYNX_API int WINAPI QMGE_SetSaturation(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetSaturation(value); });
}

NETLYNX_API int WINAPI QMGE_GetSaturation(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetSaturation(value); });
}

// ConvertWideFrame applies gamma to the raw bytes, before the colour conversion, and skips it in
// colour mode 4. The stored value can thus be read back while 16-bit frames show no sign of it.
NETLYNX_API int WINAPI QMGE_SetGamma(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetGamma(value); });
}

NETLYNX_API int WINAPI QMGE_GetGamma(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetGamma(value); });
}

NETLYNX_API int WINAPI QMGE_PixelCalibration(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.PixelCalibration(); });
}

NETLYNX_API int WINAPI QMGE_PixelCalibrationHard(int index)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.PixelCalibrationHard(); });
}

NETLYNX_API int WINAPI QMGE_SetFlashMode(int index, int mode)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetFlashMode(mode); });
}

NETLYNX_API int WINAPI QMGE_SetBULBMode(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetBULBMode(flag); });
}

NETLYNX_API int WINAPI QMGE_SetDither(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetDither(flag); });
}

NETLYNX_API int WINAPI QMGE_SetBadFrameABS(int index, int value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetBadFrameABS(value); });
}

// The two points are forwarded as given, without sorting or clipping at this level. The five
// leading arguments match QMGE_SetDoAWB, so the region is the only difference for a caller.
NETLYNX_API int WINAPI QMGE_SetDoAWBInRegion(int index, int apply, int measure,
                                             GigEAutoAdjustDoneProc callback, void* context, int x1,
                                             int y1, int x2, int y2)
{
    return WithCamera(index, [&](IGigECamera& camera) {
        return camera.SetDoAWBInRegion(apply, measure, callback, context, x1, y1, x2, y2);
    });
}

NETLYNX_API int WINAPI QMGE_SetDoAEInRegion(int index, int on, int marker,
                                            GigEAutoAdjustDoneProc callback, void* context, int x1,
                                            int y1, int x2, int y2)
{
    return WithCamera(index, [&](IGigECamera& camera) {
        return camera.SetDoAEInRegion(on, marker, callback, context, x1, y1, x2, y2);
    });
}

// In spite of its name the call takes a non-const pointer, through which the operation can hand a
// count back. The middle argument is forwarded but named unused.
NETLYNX_API int WINAPI QMGE_SetLostFrameCount(int index, int unused, int* count)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.SetLostFrameCount(unused, count); });
}

// Like QMGE_EEProm_Get, this passes a bare pointer: the block's size is fixed by the operation,
// and the caller's array must be at least that large. For a part of the memory there are the
// SetByte and GetByte calls, which carry an offset and a count.
NETLYNX_API int WINAPI QMGE_EEProm_Set(int index, const BYTE* block)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.EEProm_Set(block); });
}

NETLYNX_API int WINAPI QMGE_EEProm_Get(int index, BYTE* block)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.EEProm_Get(block); });
}

NETLYNX_API int WINAPI QMGE_EEProm_SetByte(int index, int offset, int count, const BYTE* bytes)
{
    return WithCamera(
        index, [&](IGigECamera& camera) { return camera.EEProm_SetByte(offset, count, bytes); });
}

// The count must not exceed the caller's array, since nothing else tells the operation how large
// it is. Offset comes before count, as in QMGE_EEProm_SetByte; swapped arguments would still
// compile.
NETLYNX_API int WINAPI QMGE_EEProm_GetByte(int index, int offset, int count, BYTE* bytes)
{
    return WithCamera(
        index, [&](IGigECamera& camera) { return camera.EEProm_GetByte(offset, count, bytes); });
}

NETLYNX_API int WINAPI QMGE_UserDrawCallBack(int index, GigEUserDrawProc callback, void* user)
{
    return WithCamera(index,
                      [&](IGigECamera& camera) { return camera.UserDrawCallBack(callback, user); });
}

NETLYNX_API int WINAPI QMGE_GetHBlank(int index, int* value)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.GetHBlank(value); });
}

NETLYNX_API int WINAPI QMGE_SetCopyMemoryAdd(int index, BYTE* buffer)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetCopyMemoryAdd(buffer); });
}

// The flag is passed on as an int and not reduced to 0 or 1 here, so what a value such as 2 means
// is decided by SetFreezeMode.
NETLYNX_API int WINAPI QMGE_SetFreezeMode(int index, int flag)
{
    return WithCamera(index, [&](IGigECamera& camera) { return camera.SetFreezeMode(flag); });
}
