// An AVI movie of a simulated camera's frames (layout of TestPattern.h).
// Thread context: bound to one thread at a time; the camera serialises its calls.
#pragma once

#include "simcam/TestPattern.h"

#include "win32/vfw.h"

#include <string>

namespace outside::simcam {

class MovieRecorder {
public:
    MovieRecorder() = default;
    ~MovieRecorder();
    MovieRecorder(const MovieRecorder&) = delete;
    MovieRecorder& operator=(const MovieRecorder&) = delete;

    // Creates the file for frames of this size and format at fps frames a second, compressed
    // by the installed compressor codec (0: full frames). false when it cannot be created.
    bool Open(const std::wstring& path, const ImageSettings& settings, int fps, DWORD codec);
    // Appends one frame; a frame of another size or format than the movie's is not written
    // and ends the movie's appends (false).
    bool Append(const ImageSettings& settings, const uint8_t* frame);
    // Finishes the file.
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    long Frames() const { return m_frames; }

private:
    PAVIFILE m_file = nullptr;
    PAVISTREAM m_stream = nullptr;     // the file's stream
    PAVISTREAM m_compressed = nullptr; // the compressor in front of it, or null
    ImageSettings m_settings;
    long m_frames = 0;
    bool m_failed = false;
};

} // namespace outside::simcam
