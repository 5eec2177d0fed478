// CBaseDevice: movie recording of the live frames (start, stop, the compressor choice) and the
// append of each displayed frame.
#include "device/CBaseDevice.h"

#include "win32/vfw.h"
#include "win32/window.h"

using namespace pixlynx::device;

// Movie recording is passed on to m_Recorder, which holds the codec and the status; the methods
// here check arguments and supply the picture. CaptureToAvi accepts only 24-bit output, for stop
// as well as start, and RecordFrame then appends whatever m_DisplayRgb holds at that moment.
// SelectAviCompressor and SetAviCompressor write the same codec value, so the later of the two
// calls wins.
int CBaseDevice::CaptureToAvi(int start, LPCWSTR fileName)
{
    if (m_nBitCount != 24) {
        return kNotSupported;
    }
    if (start != 0) {
        if (fileName == nullptr) {
            return kBadArgument;
        }
        return m_Recorder.Start(fileName);
    }
    return m_Recorder.Stop();
}

void CBaseDevice::RecordFrame(int width, int height)
{
    m_Recorder.Append(width, height, m_DisplayRgb.Data(), m_DisplayRgb.Size(), m_nBitCount);
}

int CBaseDevice::SelectAviCompressor(int* codec)
{
    COMPVARS variables{};
    variables.cbSize = 64;
    variables.fccHandler = m_Recorder.Codec();
    HWND window = m_Display.Window();
    HWND owner = window != nullptr ? GetParent(window) : nullptr;
    const BOOL chosen = ICCompressorChoose(owner, ICMF_CHOOSE_KEYFRAME, m_BitmapInfo.Data(),
                                           nullptr, &variables, "Video Compressor");
    // A dialog that is cancelled or fails stores 0 and not the earlier codec, and the caller is
    // given what the recorder holds afterwards.
    m_Recorder.SetCodec(chosen ? variables.fccHandler : 0);
    if (codec != nullptr) {
        *codec = static_cast<int>(m_Recorder.Codec());
    }
    ICCompressorFree(&variables);
    return kOk;
}

int CBaseDevice::SetAviCompressor(DWORD codec)
{
    m_Recorder.SetCodec(codec);
    return kOk;
}

int CBaseDevice::GetAviStatus(int* status, std::wstring* text)
{
    if (status == nullptr) {
        return kBadArgument;
    }
    *status = static_cast<int>(m_Recorder.Status(text));
    return kOk;
}
