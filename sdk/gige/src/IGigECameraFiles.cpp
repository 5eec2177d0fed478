// IGigECamera: pictures of the camera's next frame and movies of its live video. Movies are
// split into numbered files before they reach 4 GB; the compressor is the library's, shared
// by every camera.
#include "IGigECamera.h"

#include "NetlynxLibrary.h"
#include "PictureFiles.h"

#include "writers/CAviWriter.h"
#include "writers/MovieFileNames.h"

#include <algorithm>
#include <cstring>

namespace netlynx {

namespace {

constexpr int kMovieFramesPerSecond = 40;
constexpr LONG kKeyFrameEvery = 15;
constexpr LONG kCompressorQuality = 7500;

// Reverses the order of an image's rows in place.
void ReverseRows(BYTE* image, size_t rowBytes, int height)
{
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        BYTE* upper = image + static_cast<size_t>(top) * rowBytes;
        std::swap_ranges(upper, upper + rowBytes, image + static_cast<size_t>(bottom) * rowBytes);
    }
}

} // namespace

// The next frame (the crop region when it is on) as a picture file of type 0 BMP, 1 JPEG,
// 2 TIFF or 3 PNG. -1 when the file cannot be written.
int IGigECamera::GetFrameToImage(LPCWSTR fileName, int type, int /*unused1*/, int /*unused2*/)
{
    if (fileName == nullptr) {
        return kNullPointer;
    }
    const int bits = m_outputBits;
    if (const int refused = CheckPictureRequest(bits, type); refused != kOk) {
        return refused;
    }
    if (!m_fileScratch.Ensure(static_cast<size_t>(m_maxWidth) * (m_maxHeight + 2) * 3)) {
        return kNoMemory;
    }
    if (const int result = GetFrame(m_fileScratch.Data()); result != kOk) {
        return result;
    }
    CropState crop;
    {
        std::lock_guard lock(m_cropLock);
        crop = m_crop;
    }
    const MappedCrop size = crop.on ? MapCrop(crop.rect, m_outputWidth, m_outputHeight, m_flipMode)
                                    : WholeImage(m_outputWidth, m_outputHeight, m_flipMode);
    // The writers take bottom-up rows; 16-bit frames keep the camera's order, top row first.
    if (bits == 16) {
        ReverseRows(m_fileScratch.Data(), static_cast<size_t>(size.width) * 2, size.height);
    }
    const int result =
        SavePictureFile(fileName, m_fileScratch.Data(), size.width, size.height, bits, type);
    m_fileScratch.Free();
    return result;
}

int IGigECamera::Capture(int start, LPCWSTR fileName, int rememberName)
{
    if (m_outputBits != 24) {
        return kNotSupported;
    }
    if (!m_streaming) {
        return kNotStreaming;
    }
    if (start != 0) {
        return StartMovie(fileName, rememberName);
    }
    StopMovie();
    return kOk;
}

int IGigECamera::StartMovie(LPCWSTR fileName, int rememberName)
{
    if (m_recording) {
        return kOk;
    }
    if (fileName == nullptr) {
        return kNullPointer;
    }
    {
        std::lock_guard lock(m_aviLock);
        m_movieName = fileName;
        m_aviWriter =
            std::make_unique<CAviWriter>(fileName, LibraryAviCompressor(), kMovieFramesPerSecond);
        if (rememberName != 0) {
            m_movieBaseName = fileName;
            m_splitCounter = 0;
        }
    }
    m_recording = true;
    return kOk;
}

void IGigECamera::StopMovie()
{
    if (!m_recording.exchange(false)) {
        return;
    }
    std::lock_guard lock(m_aviLock);
    m_aviWriter.reset();
}

std::wstring IGigECamera::MovieFileName() const
{
    std::lock_guard lock(m_aviLock);
    return m_movieName;
}

// Appends the live frame (the crop region when it is on); a movie past the split size goes on
// in the next numbered file. Runs on the read thread under the processing lock.
int IGigECamera::RecordFrame(int width, int height, BYTE* image, int bits)
{
    if (!m_recording) {
        return kOk;
    }
    CropState crop;
    {
        std::lock_guard lock(m_cropLock);
        crop = m_crop;
    }
    const int bytes = bits / 8;
    const bool cropped = crop.on && m_conversionScratch;
    const MappedCrop rect = cropped ? MapCrop(crop.rect, width, height, m_flipMode)
                                    : WholeImage(width, height, m_flipMode);
    BYTE* frame = image;
    if (cropped) {
        frame = m_conversionScratch.Data();
        CopyRect(image, rect, bytes, frame);
    }
    const size_t frameBytes = static_cast<size_t>(rect.width) * rect.height * bytes;
    std::lock_guard lock(m_aviLock);
    if (!m_aviWriter) {
        return kOk;
    }
    m_aviWriter->AppendNewFrame(rect.width, rect.height, frame, bits, frameBytes);
    if (m_aviWriter->GetTotalBytes() > m_splitBytes) {
        SplitMovie();
    }
    return kOk;
}

// Under the AVI lock: the movie ends and the next numbered part begins.
void IGigECamera::SplitMovie()
{
    m_aviWriter.reset();
    ++m_splitCounter;
    m_movieName = writers::SplitPartName(m_movieBaseName, m_splitCounter);
    m_aviWriter = std::make_unique<CAviWriter>(m_movieName.c_str(), LibraryAviCompressor(),
                                               kMovieFramesPerSecond);
}

// The system's compressor choice for the camera's frames; a cancel means no compression, for
// every camera.
int IGigECamera::SelectAviCompressor(int /*unused*/)
{
    COMPVARS settings{};
    settings.cbSize = sizeof(settings);
    settings.dwFlags = ICMF_COMPVARS_VALID;
    settings.fccType = ICTYPE_VIDEO;
    settings.fccHandler = LibraryAviCompressor();
    settings.lKey = kKeyFrameEvery;
    settings.lQ = kCompressorQuality;
    if (settings.fccHandler != 0) {
        settings.hic = ICOpen(ICTYPE_VIDEO, settings.fccHandler, ICMODE_COMPRESS);
    }
    BITMAPINFOHEADER noDisplay{};
    LPVOID input = m_bitmapHeader ? static_cast<LPVOID>(m_bitmapHeader.get()) : &noDisplay;
    const BOOL chosen = ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME, input, nullptr, &settings,
                                           "Video Compressor");
    SetLibraryAviCompressor(chosen ? settings.fccHandler : 0);
    ICCompressorFree(&settings);
    return kOk;
}

int IGigECamera::SetAviCompressor(DWORD fourcc)
{
    SetLibraryAviCompressor(fourcc);
    return kOk;
}

} // namespace netlynx
