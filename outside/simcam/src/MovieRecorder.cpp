// AVI movies of the simulated cameras over the AVIFile streams.
#include "simcam/MovieRecorder.h"

#include <vector>

namespace outside::simcam {
namespace {

// The frame format: the header, and for grey frames the grey colour table.
std::vector<BYTE> FrameFormat(const ImageSettings& settings)
{
    const bool grey = BytesPerPixel(settings.format) == 1;
    // The colour table follows the header directly in one block, as AVIStreamSetFormat takes both
    // as a single run of bytes: 40 bytes for colour frames, 40 + 256 * 4 = 1064 for grey ones.
    std::vector<BYTE> format(sizeof(BITMAPINFOHEADER) + (grey ? 256 * sizeof(RGBQUAD) : 0));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(format.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = settings.width;
    header->biHeight = settings.height;
    header->biPlanes = 1;
    header->biBitCount = grey ? 8 : 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(FrameBytes(settings));
    header->biClrUsed = grey ? 256 : 0;
    auto* colours = reinterpret_cast<RGBQUAD*>(format.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; grey && i < 256; ++i)
        colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    return format;
}

bool SameFrame(const ImageSettings& a, const ImageSettings& b)
{
    return a.width == b.width && a.height == b.height && a.format == b.format;
}

} // namespace

MovieRecorder::~MovieRecorder()
{
    Close();
}

bool MovieRecorder::Open(const std::wstring& path, const ImageSettings& settings, int fps,
                         DWORD codec)
{
    // Opening again first releases the previous movie, so its handles are not overwritten.
    Close();
    // The arguments are checked before AVIFileOpenW, so a call that cannot succeed does not create
    // or truncate a file.
    if (path.empty() || FrameBytes(settings) == 0 || fps <= 0 ||
        AVIFileOpenW(&m_file, path.c_str(), OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) {
        m_file = nullptr;
        return false;
    }
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = codec;
    // The frame rate is dwRate / dwScale, so a scale of 1 makes the rate the plain number of
    // frames per second.
    info.dwScale = 1;
    info.dwRate = static_cast<DWORD>(fps);
    info.dwSuggestedBufferSize = static_cast<DWORD>(FrameBytes(settings));
    info.rcFrame = RECT{0, 0, settings.width, settings.height};
    bool ready = AVIFileCreateStreamW(m_file, &m_stream, &info) == AVIERR_OK;
    // A codec of 0 or comptypeDIB stores the frames uncompressed and leaves m_compressed null.
    // That null is what later selects m_stream as the target.
    if (ready && codec != 0 && codec != comptypeDIB) {
        AVICOMPRESSOPTIONS options{};
        options.fccType = ICTYPE_VIDEO;
        options.fccHandler = codec;
        ready = AVIMakeCompressedStream(&m_compressed, m_stream, &options, nullptr) == AVIERR_OK;
    }
    std::vector<BYTE> format = FrameFormat(settings);
    // With a codec, the format is set on the compressing stream and describes the raw frames going
    // in.
    ready = ready && AVIStreamSetFormat(m_compressed ? m_compressed : m_stream, 0, format.data(),
                                        static_cast<LONG>(format.size())) == AVIERR_OK;
    // Any step may have failed, so Close releases whichever handles were made before it.
    if (!ready) {
        Close();
        return false;
    }
    m_settings = settings;
    m_frames = 0;
    m_failed = false;
    return true;
}

bool MovieRecorder::Append(const ImageSettings& settings, const uint8_t* frame)
{
    if (!m_file || m_failed)
        return false;
    // The stream's format was fixed in Open, so a frame of another size or pixel format cannot
    // follow. The failure is lasting: after a change from 640x480 to 320x240 and back, later
    // frames are still refused until the movie is opened again.
    if (!SameFrame(settings, m_settings)) {
        m_failed = true;
        return false;
    }
    PAVISTREAM target = m_compressed ? m_compressed : m_stream;
    LONG bytes = static_cast<LONG>(FrameBytes(settings));
    if (AVIStreamWrite(target, m_frames, 1, const_cast<uint8_t*>(frame), bytes, AVIIF_KEYFRAME,
                       nullptr, nullptr) != AVIERR_OK) {
        m_failed = true;
        return false;
    }
    // The count is also the position of the next sample, so it advances only after a successful
    // write.
    ++m_frames;
    return true;
}

// Releases the compressing stream before the stream it was made from, and the file last. The
// handles are cleared afterwards, so repeated calls do nothing; Open and the destructor both rely
// on that.
void MovieRecorder::Close()
{
    if (m_compressed)
        AVIStreamRelease(m_compressed);
    if (m_stream)
        AVIStreamRelease(m_stream);
    if (m_file)
        AVIFileRelease(m_file);
    m_compressed = nullptr;
    m_stream = nullptr;
    m_file = nullptr;
}

} // namespace outside::simcam
