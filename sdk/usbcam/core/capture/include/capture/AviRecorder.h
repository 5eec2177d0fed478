// AviRecorder: a camera's movie recording: the writer, its lock, the base name and split number
// of a long recording, and the status the host can ask for.
//
// A recording starts with a writer (CAviWriter, 40 frames per second, the stored codec) that
// creates its file with the first frame. The capture thread appends every processed frame;
// when the writer's byte total passes the split threshold (0xF9999999 bytes) the movie is
// closed and the recording goes on in the next part, named from the base name by
// writers::SplitPartName. A writer that fails stops writing, and the recording stays on (as the
// host started it) with the status WriterFailed until it is stopped and started again.
//
// Threads: Start, Stop, the codec and the status run on the host's thread; Append on the
// capture thread. The writer lock serialises every append, split and the writer's deletion;
// the writer is created before the recording flag lets an append see it. Thread-safe.
#pragma once

#include "writers/CAviWriter.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace pixlynx::capture {

enum class RecordingStatus {
    Stopped = 0,      // no recording, and the last one ended without a writer failure
    Recording = 1,    // frames are being written
    WriterFailed = 2, // the writer failed: nothing more is written (kept after the stop)
};

class AviRecorder {
public:
    static constexpr DWORD kSplitThreshold = 0xF9999999u;
    static constexpr int kFramesPerSecond = 40;

    AviRecorder() = default;
    ~AviRecorder();
    AviRecorder(const AviRecorder&) = delete;
    AviRecorder& operator=(const AviRecorder&) = delete;

    void SetCodec(DWORD codec) { m_codec.store(codec); }
    DWORD Codec() const { return m_codec.load(); }

    // Starts a recording into fileName (the base name; split number 0). A start while recording
    // does nothing. 0.
    int Start(const std::wstring& fileName);
    // Ends the recording: the writer is destroyed (its file completed) under the writer lock.
    // A stop without a recording does nothing. 0.
    int Stop();
    bool IsRecording() const { return m_recording.load(); }

    // Appends a frame of width x height at bitCount bits from bits (bufferBytes long); splits
    // the movie when its byte total passes the threshold. Does nothing without a recording.
    void Append(int width, int height, const void* bits, size_t bufferBytes, int bitCount);

    // The recording's status; text (when not null) receives the writer's last error text
    // ("Method Succeeded" while nothing failed).
    RecordingStatus Status(std::wstring* text) const;
    // The file the recording writes now (the base name or a split part).
    std::wstring CurrentFileName() const;

    // Replaces the split threshold, so tests cross it with small movies.
    void SetSplitThresholdForTesting(DWORD bytes) { m_threshold.store(bytes); }

private:
    // Under m_lock.
    void OpenWriter(const std::wstring& fileName);
    void CloseWriter();
    void SplitIfDue();

    mutable std::mutex m_lock; // the writer lock
    std::unique_ptr<CAviWriter> m_writer;
    std::wstring m_baseName;
    std::wstring m_currentName;
    int m_splitNumber = 0;
    bool m_failed = false;
    std::wstring m_lastError = L"Method Succeeded";
    std::atomic<bool> m_recording{false};
    std::atomic<DWORD> m_codec{0};
    std::atomic<DWORD> m_threshold{kSplitThreshold};
};

} // namespace pixlynx::capture
