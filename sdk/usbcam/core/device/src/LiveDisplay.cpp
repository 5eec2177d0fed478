// CBaseDevice: the live view (start, stop, the display window) and the display step that the
// capture thread runs for every frame: the frame pipeline, the crop window, the host's frame
// callback, the draw, the user-draw callback, the recording and the display snapshot.
#include "DeviceQuirks.h"
#include "device/CBaseDevice.h"

#include "pipeline/FramePipeline.h"

#include "win32/gdi.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

namespace {

// Starts and stops the live view and carries each captured frame from the pipeline to its
// consumers. The window setup prepares the bitmap header that later draws use, so it comes before
// the capture starts. For each frame the crop is cut out first, then the host callback, the draw
// and the user draw run in that order, and the recorder or snapshot comes last. They share
// m_DisplayRgb, which holds the whole picture until the draw is done and may hold only the crop
// afterwards.
constexpr int kExternalFrameWaitMs = 30;

bool Turned(int flipMode)
{
    return flipMode == 4 || flipMode == 5;
}

} // namespace

// The return value is that of the window setup, and the view starts whatever it says; a null
// window gives a view without drawing. A call during a running view returns kOk and changes
// neither window nor rectangle.
int CBaseDevice::StartView(HANDLE hDevice, HWND window, int x, int y, int width, int height)
{
    if (m_bFastCapture) {
        return kNotSupported;
    }
    if (m_bViewing) {
        return kOk;
    }
    if (hDevice == nullptr) {
        return kBadHandle;
    }
    m_Display.SetRect(x, y, width, height);
    const int result = SetDisplayWindow(m_nOutWidth, m_nOutHeight, m_nBitCount, window);
    StartCapture(hDevice);
    m_bViewing = TRUE;
    return result;
}

int CBaseDevice::StartViewWithCallback(HANDLE hDevice, FrameCallback callback, void* context)
{
    if (m_bFastCapture) {
        return kNotSupported;
    }
    if (m_bViewing) {
        return kOk;
    }
    if (hDevice == nullptr) {
        return kBadHandle;
    }
    // Set before the capture starts so that the first frame already reaches it. A running view
    // returns earlier and keeps its old callback.
    m_FrameCallback.Set(callback, context);
    StartCapture(hDevice);
    m_bViewing = TRUE;
    return kOk;
}

int CBaseDevice::StopView(HANDLE hDevice)
{
    if (m_bFastCapture) {
        return kNotSupported;
    }
    // The capture thread draws into the window, so the capture stops before the display is
    // released.
    StopCapture(hDevice);
    m_bViewing = FALSE;
    m_Display.Release();
    return kOk;
}

int CBaseDevice::SetDisplayWindow(int width, int height, int bitCount, HWND window)
{
    // A frame of at most 4 rows is shown as a stack of all frames in a transfer: height 2 with 100
    // frames per transfer gives 200 rows.
    if (height <= 4) {
        height *= m_nFramesPerTransfer.load();
    }
    m_hWnd = window;
    // Without a window the method ends here, so the bitmap header and m_nBitCount keep their
    // previous values.
    if (window == nullptr) {
        m_Display.Release();
        m_bShowVideo.store(0);
        return kOk;
    }
    m_bShowVideo.store(1);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = Turned(m_nFlipMode) ? height : width;
    header.biHeight = Turned(m_nFlipMode) ? width : height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biCompression = BI_RGB;
    // DIB rows are padded to a multiple of 4 bytes: 1282 pixels at 24 bits take 3846 bytes, and
    // (3846 + 3) / 4 * 4 gives 3848.
    const long long rowBytes = (static_cast<long long>(header.biWidth) * bitCount / 8 + 3) / 4 * 4;
    header.biSizeImage = static_cast<DWORD>(rowBytes * header.biHeight);
    header.biClrUsed = header.biClrImportant = bitCount == 8 ? 256 : 0;
    if (m_Display.Attach(window) != kOk || m_BitmapInfo.Size() < sizeof(header)) {
        return kBadHandle;
    }
    std::memcpy(m_BitmapInfo.Data(), &header, sizeof(header));
    m_nBitCount = bitCount;
    std::lock_guard lock(FrameLock());
    if (!m_DisplayRgb.Empty()) {
        // Blanks the old picture, which may have had another size or format. The padded image size
        // can exceed the buffer, so the smaller of the two is used.
        std::memset(m_DisplayRgb.Data(), 255,
                    std::min<size_t>(header.biSizeImage, m_DisplayRgb.Size()));
    }
    return kOk;
}

int CBaseDevice::SetVideoSize(int width, int height)
{
    m_Display.SetSize(width, height);
    return kOk;
}

int CBaseDevice::SetScrollOffset(int x, int y)
{
    // Scrolling right and down moves the picture left and up: an offset of (40, 20) puts its
    // origin at (-40, -20).
    m_Display.SetOrigin(-x, -y);
    return kOk;
}

int CBaseDevice::SetShowVideo(int flag)
{
    // SetDisplayWindow overwrites this flag, so a later flip change shows the video again if a
    // window is set.
    m_bShowVideo.store(flag);
    return kOk;
}

int CBaseDevice::SetShowAutoMark(int flag)
{
    m_bAutoMark.store(flag);
    return kOk;
}

int CBaseDevice::SetHighLightMode(int flag)
{
    m_bHighLight = flag;
    return kOk;
}

int CBaseDevice::SetFrameCallBack(FrameCallback callback, void* context)
{
    m_FrameCallback.Set(callback, context);
    return kOk;
}

int CBaseDevice::SetUserDrawCallBack(UserDrawCallback callback, void* context)
{
    m_UserDrawCallback.Set(callback, context);
    return kOk;
}

RECT CBaseDevice::DisplaySource(int width, int height) const
{
    // The frame size is passed unturned because CropRectangle applies the flip mode itself; width
    // and height are the turned picture, used when the whole of it is shown.
    return CropSource(m_nOutWidth, m_nOutHeight, CropWindowRecord(), width, height);
}

RECT CBaseDevice::CropSource(int frameWidth, int frameHeight, const pipeline::CropWindow& window,
                             int width, int height) const
{
    if (!window.shown) {
        return RECT{0, 0, width, height};
    }
    const pipeline::CropRect rect =
        pipeline::CropRectangle(m_nFlipMode, frameWidth, frameHeight, window);
    if (!pipeline::CropRectFits(rect)) {
        return RECT{0, 0, width, height};
    }
    // Right and bottom carry a width and a height here, not edge coordinates, and the callers rely
    // on that.
    return RECT{rect.column, rect.row, rect.width, rect.height};
}

// The display step (capture thread, library-wide lock held). width x height is the raw
// frame; the source rectangle is (column, memory row, width, height) of the converted picture.
void CBaseDevice::DisplayFrame(BYTE* frame, int width, int height, int /*reserved*/)
{
    // Read once so that the pipeline choice and the later wait agree even if the flag changes
    // during the frame.
    const bool external = m_bExternalFrame.load() != 0;
    if (!external) {
        RunDisplayPipeline(frame, width, height);
    }
    PresentFrame(width, height, external);
}

void CBaseDevice::PresentFrame(int width, int height, bool external, int callbackArgument)
{
    const int pictureWidth = Turned(m_nFlipMode) ? height : width;
    const int pictureHeight = Turned(m_nFlipMode) ? width : height;
    const RECT source = DisplaySource(pictureWidth, pictureHeight);
    // Only the size is compared, so a window as large as the picture counts as uncropped.
    const bool cropped = source.right != pictureWidth || source.bottom != pictureHeight;
    const int bits = m_nBitCount;
    if (cropped) {
        pipeline::CopyWindow(m_CropBuffer.Data(), m_DisplayRgb.Data(), source.left, source.top,
                             source.right, source.bottom, pictureWidth, pictureHeight, bits);
    } else if (external) {
        m_CaptureWorker.WaitFor(kExternalFrameWaitMs);
    }
    const bool cropForHost = cropped && !HasQuirk(m_nDeviceType, Quirk::NoHostCrop);
    auto [frameCallback, frameContext] = m_FrameCallback.Get();
    if (frameCallback != nullptr) {
        // The callback runs inline and delays the draw. Its pointer leads into a device buffer
        // that later frames reuse, so a host that needs the picture longer has to copy it.
        frameCallback(cropForHost ? m_CropBuffer.Data() : m_DisplayRgb.Data(), callbackArgument,
                      frameContext);
    }
    // Without the interval step every frame is due; with it, only frames marked for display are
    // drawn. The callbacks and the recording do not depend on this.
    const bool due = !m_DisplaySteps.interval || m_bDisplayThisFrame.load() != 0;
    if (m_bShowVideo.load() != 0 && due) {
        // DrawDib counts source rows from the top of the picture.
        const int top = pictureHeight - source.top - source.bottom;
        m_Display.Draw(reinterpret_cast<const BITMAPINFOHEADER*>(m_BitmapInfo.Data()),
                       m_DisplayRgb.Data(), source.left, top, source.right, source.bottom);
    }
    auto [userDraw, userContext] = m_UserDrawCallback.Get();
    HDC dc = m_Display.Dc();
    if (m_DisplaySteps.userDrawCall && userDraw != nullptr && dc != nullptr) {
        userDraw(dc, 0, userContext);
    }
    // Done only after the draw, which needs the whole picture. From here m_DisplayRgb begins with
    // the packed crop: 640 x 480 at 24 bits is 921600 bytes.
    if (cropForHost) {
        std::memcpy(m_DisplayRgb.Data(), m_CropBuffer.Data(),
                    static_cast<size_t>(source.right) * source.bottom * bits / 8);
    }
    // Recording takes precedence: an armed snapshot is not saved while it runs.
    if (m_Recorder.IsRecording()) {
        RecordFrame(cropped ? source.right : pictureWidth, cropped ? source.bottom : pictureHeight);
    } else if (m_bSnapshotArmed.load() != 0) {
        SaveSnapshot();
    }
}
