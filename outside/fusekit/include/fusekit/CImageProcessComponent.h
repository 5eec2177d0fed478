// CImageProcessComponent: the multi-picture focus fusion component (our stand-in for the outside
// fusion library). It keeps a list of picture paths and fuses the pictures, which must share one
// size, into one picture that is sharp wherever any of them is: per pixel the source with the
// strongest smoothed Laplacian wins, and the winners' regions are blended across their seams.
//
// Pixel convention: the fused picture is 24-bit (blue, green, red), packed rows of width x 3
// bytes with no padding, top row first.
//
// Thread context: bound to the thread that owns it. startProgressing reads and checks every
// picture on the caller's thread, then fuses on a worker of the component; IsProgressing,
// getProgressStep and getDstImage may be polled while the worker runs. The destructor stops the
// worker early and joins it.
#pragma once

#include "win32/rect.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CImageProcessComponent {
public:
    // Largest picture side and largest number of pixels a source may have.
    static constexpr int kMaxSide = 32767;
    static constexpr int64_t kMaxPixels = int64_t{1} << 26;
    // Most pictures one run fuses.
    static constexpr int kMaxSources = 255;
    // getProgressStep runs from 0 (started) to kLastStep (fused).
    static constexpr int kLastStep = 100;

    CImageProcessComponent();
    virtual ~CImageProcessComponent();
    CImageProcessComponent(const CImageProcessComponent&) = delete;
    CImageProcessComponent& operator=(const CImageProcessComponent&) = delete;

    // Appends a picture path (zero-terminated) to the list and returns how many paths the list
    // holds; 0, and the list unchanged, for a null or empty path.
    int addFilePath(const wchar_t* path);
    // Empties the list of paths; a run that goes on keeps the pictures it read.
    void clearFilePaths();
    // Reads every listed picture and starts fusing them on the worker; nonzero when started.
    // 0 while a run goes, with fewer than two or more than kMaxSources paths, when a file does not
    // read as a picture, is larger than kMaxSide or kMaxPixels, or the pictures differ in size. A
    // start drops the previous result.
    int startProgressing();
    // Nonzero while the worker fuses.
    int IsProgressing() const;
    // How far the current or last run came, 0 .. kLastStep.
    int getProgressStep() const;
    // The fused picture of the last completed run, with its size; null (and a 0 x 0 size) while
    // a run goes or when no run completed. The buffer stays the component's until the next
    // start or the destructor.
    uint8_t* getDstImage(SIZE& size);

    // Called on the worker with each new progress step before getProgressStep shows it; whoever
    // watches the run can pace the worker with it. Set it only while no run goes.
    void SetStepObserver(std::function<void(int)> observer) { m_observer = std::move(observer); }

private:
    void JoinWorker();
    void ReportStep(int step);

    std::vector<std::wstring> m_paths;
    std::vector<uint8_t> m_result;
    int m_resultWidth = 0;
    int m_resultHeight = 0;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_step{0};
    std::function<void(int)> m_observer;
    std::thread m_worker;
};
