// CBaseDevice: snapshot files of the next frame (BMP, JPEG, optionally at half size), the
// display snapshot armed by the host, and its save for every displayed frame in trigger mode.
// A file that cannot be written is reported with kFileNotWritten.
#include "device/CBaseDevice.h"

#include "capture/SnapshotFiles.h"

#include <cstring>

using namespace pixlynx::device;
using pixlynx::capture::SaveBmp;
using pixlynx::capture::SaveJpeg;

namespace {

// Saves pictures in two ways. On request, a frame is fetched with GetFrame and written at once,
// either as an 8-bit raw BMP or from m_OutputRgb as BMP or JPEG. For displayed frames, GetTrigger
// stores prefix, format and quality and then arms the flag; the save methods write m_DisplayRgb,
// and only in trigger mode.
constexpr int kCameraLost = 4;
constexpr size_t kPrefixChars = 2048;

} // namespace

int CBaseDevice::GetRawFrameToBmp(HANDLE hDevice, BYTE** rawFrame, LPCWSTR fileName)
{
    // The flag is up only during this one GetFrame call, and it is cleared before the code is
    // checked, so a failed fetch does not leave it set.
    m_bDirectRequest.store(1);
    const int code = GetFrame(hDevice, rawFrame, 0);
    m_bDirectRequest.store(0);
    if (code != kOk) {
        return code;
    }
    int width = 0;
    int height = 0;
    GetImageSize(&width, &height);
    return SaveBmp(fileName, *rawFrame, static_cast<size_t>(width) * height, width, height, 8, 1);
}

int CBaseDevice::FetchSnapshotFrame(HANDLE hDevice, BYTE** rawFrame, BYTE* buffer)
{
    if (m_bLost) {
        return kCameraLost;
    }
    BYTE* local = buffer;
    // The caller may pass no raw pointer, in which case the local one takes its place. A pointer
    // that is given but null is set to buffer, and the caller sees that change.
    BYTE** raw = rawFrame != nullptr ? rawFrame : &local;
    if (*raw == nullptr) {
        *raw = buffer;
    }
    return GetFrame(hDevice, raw, 1);
}

int CBaseDevice::GetRgbFrameToBmp(HANDLE hDevice, BYTE** rawFrame, BYTE* buffer, LPCWSTR fileName,
                                  int copy, bool half)
{
    const int code = FetchSnapshotFrame(hDevice, rawFrame, buffer);
    if (code != kOk) {
        return code;
    }
    int width = 0;
    int height = 0;
    GetImageSize(&width, &height);
    // Taken before the halving, so the copy below has the full size even for a half-size file. For
    // 640 x 480 the buffer must hold 921600 bytes, although the file shows 320 x 240.
    const size_t fullBytes = static_cast<size_t>(width) * height * 3;
    // The halving works in place on m_OutputRgb. If it is refused, width and height stay as they
    // are and the picture is saved at full size.
    if (half &&
        HalveFrame(m_OutputRgb.Data(), m_OutputRgb.Data(), width, height, m_nBitCount) == kOk) {
        width /= 2;
        height /= 2;
    }
    const int written =
        SaveBmp(fileName, m_OutputRgb.Data(), m_OutputRgb.Size(), width, height, m_nBitCount, 1);
    if (copy != 0 && buffer != nullptr) {
        std::memcpy(buffer, m_OutputRgb.Data(), fullBytes);
    }
    return written;
}

int CBaseDevice::GetRgbFrameToJpeg(HANDLE hDevice, BYTE** rawFrame, BYTE* buffer, LPCWSTR fileName,
                                   int quality, bool half)
{
    const int code = FetchSnapshotFrame(hDevice, rawFrame, buffer);
    if (code != kOk) {
        return code;
    }
    quality = pixlynx::capture::SnapshotQuality(quality);
    int width = 0;
    int height = 0;
    GetImageSize(&width, &height);
    if (half &&
        HalveFrame(m_OutputRgb.Data(), m_OutputRgb.Data(), width, height, m_nBitCount) == kOk) {
        width /= 2;
        height /= 2;
    }
    return SaveJpeg(fileName, m_OutputRgb.Data(), m_OutputRgb.Size(), 1, 1, width, height,
                    m_nBitCount, quality);
}

int CBaseDevice::GetTrigger(HANDLE hDevice, int enable, int jpeg, LPCWSTR prefix, int quality)
{
    if (hDevice == nullptr) {
        return kBadHandle;
    }
    if (enable == 0) {
        m_bSnapshotArmed.store(0);
        return kOk;
    }
    {
        // The capture thread reads these in SaveSnapshot, under the same lock.
        std::lock_guard lock(FrameLock());
        m_bSnapshotJpeg = jpeg != 0 ? 1 : 0;
        // A null prefix becomes an empty one, and a long one is cut to 2047 characters.
        m_strSnapshotPrefix =
            prefix != nullptr ? std::wstring(prefix).substr(0, kPrefixChars - 1) : std::wstring();
        m_nSnapshotQuality = quality;
    }
    // Armed last, so that SaveArmedSnapshot does not see the flag before the new prefix, format
    // and quality are complete.
    m_bSnapshotArmed.store(1);
    return kOk;
}

void CBaseDevice::SaveSnapshot()
{
    if (m_bTriggerMode == 0) {
        return;
    }
    // The prefix and format are read without locking here, so the caller must hold FrameLock.
    SaveDisplaySnapshot(
        pixlynx::capture::NextDisplaySnapshotName(m_strSnapshotPrefix, m_bSnapshotJpeg != 0));
}

void CBaseDevice::SaveArmedSnapshot(int* counter)
{
    if (m_bTriggerMode == 0 || m_bSnapshotArmed.load() == 0) {
        return;
    }
    // The name gets the old value of the counter, which moves on only for a frame that passes both
    // checks above.
    SaveDisplaySnapshot(pixlynx::capture::DisplaySnapshotName(m_strSnapshotPrefix, (*counter)++,
                                                              m_bSnapshotJpeg != 0));
}

// The number is taken only for a file that is saved, in one step, so that cameras saving at the
// same time never share one.
void CBaseDevice::SaveArmedSnapshot(std::atomic<int>& counter)
{
    if (m_bTriggerMode == 0 || m_bSnapshotArmed.load() == 0) {
        return;
    }
    SaveDisplaySnapshot(pixlynx::capture::DisplaySnapshotName(
        m_strSnapshotPrefix, counter.fetch_add(1), m_bSnapshotJpeg != 0));
}

void CBaseDevice::SaveDisplaySnapshot(const std::wstring& name)
{
    int width = 0;
    int height = 0;
    GetImageSize(&width, &height);
    if (m_bSnapshotJpeg != 0) {
        SaveJpeg(name.c_str(), m_DisplayRgb.Data(), m_DisplayRgb.Size(), 1, 1, width, height,
                 m_nBitCount, m_nSnapshotQuality);
    } else {
        SaveBmp(name.c_str(), m_DisplayRgb.Data(), m_DisplayRgb.Size(), width, height, m_nBitCount,
                1);
    }
}
