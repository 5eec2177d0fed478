// AviRecorder: recording start and stop, the appends of the capture thread and the movie split.
#include "capture/AviRecorder.h"

#include "CaptureLog.h"

#include "writers/MovieFileNames.h"

namespace pixlynx::capture {

// Runs a recording as a chain of writers behind one lock: Start opens the first, Append feeds the
// current one and replaces it once it grows past the threshold, Stop closes the last. OpenWriter,
// CloseWriter and SplitIfDue expect the lock to be held already. The failure flag and error text
// outlive the writer, and only Start clears them, so Status can still answer once the writer is
// gone.
AviRecorder::~AviRecorder()
{
    Stop();
}

int AviRecorder::Start(const std::wstring& fileName)
{
    std::lock_guard lock(m_lock);
    if (m_recording.load()) {
        return 0;
    }
    m_baseName = fileName;
    m_splitNumber = 0;
    m_failed = false;
    m_lastError = L"Method Succeeded";
    OpenWriter(fileName);
    m_recording.store(true);
    return 0;
}

int AviRecorder::Stop()
{
    std::lock_guard lock(m_lock);
    if (!m_recording.load()) {
        return 0;
    }
    m_recording.store(false);
    CloseWriter();
    return 0;
}

void AviRecorder::OpenWriter(const std::wstring& fileName)
{
    m_currentName = fileName;
    // The codec is read anew for each writer, so a change made during a recording takes effect
    // with the next split part.
    m_writer = std::make_unique<CAviWriter>(fileName.c_str(), m_codec.load(), kFramesPerSecond);
}

void AviRecorder::CloseWriter()
{
    // The error text must be fetched before the reset destroys the writer that holds it.
    if (m_writer != nullptr && m_writer->GetState() == 0) {
        m_failed = true;
        m_lastError = m_writer->GetLastErrorMessage();
    }
    m_writer.reset();
}

void AviRecorder::Append(int width, int height, const void* bits, size_t bufferBytes, int bitCount)
{
    std::lock_guard lock(m_lock);
    if (!m_recording.load() || m_writer == nullptr) {
        return;
    }
    HRESULT result =
        m_writer->AppendNewFrame(width, height, const_cast<void*>(bits), bitCount, bufferBytes);
    // A failed append counts as a writer failure only when the state is 0 as well; m_failed then
    // keeps later frames from logging it again.
    if (FAILED(result) && m_writer->GetState() == 0 && !m_failed) {
        m_failed = true;
        m_lastError = m_writer->GetLastErrorMessage();
        CaptureLog("recording stopped writing: %ls", m_lastError.c_str());
    }
    SplitIfDue();
}

void AviRecorder::SplitIfDue()
{
    // Checked after the append, so a part includes the frame that crossed the limit: with a
    // threshold of 1000, a total of 1000 stays and 1001 splits.
    if (m_writer == nullptr || m_writer->GetTotalBytes() <= m_threshold.load()) {
        return;
    }
    CloseWriter();
    ++m_splitNumber;
    OpenWriter(writers::SplitPartName(m_baseName, m_splitNumber));
}

RecordingStatus AviRecorder::Status(std::wstring* text) const
{
    std::lock_guard lock(m_lock);
    if (text != nullptr) {
        *text = m_lastError;
    }
    // Tested before the recording flag, because a failed recording is still switched on.
    if (m_failed) {
        return RecordingStatus::WriterFailed;
    }
    return m_recording.load() ? RecordingStatus::Recording : RecordingStatus::Stopped;
}

std::wstring AviRecorder::CurrentFileName() const
{
    std::lock_guard lock(m_lock);
    return m_currentName;
}

} // namespace pixlynx::capture
