// CImageStitching: the stitching component (our stand-in for the outside stitching library). It
// joins the pictures of one row or one column into one picture: the shift between neighbours
// is found by phase correlation over their overlap and checked by the normalised correlation
// of the overlapping pixels, the seams are feathered, and the effective area is the largest
// rectangle of the result that holds picture content everywhere.
//
// The path matrix is rows x columns wide paths, row-major (matrix[row][column]); one row
// stitches left to right, one column top to bottom. The paths are copied at construction.
//
// Pixel convention: the result is packed 24-bit rows (blue, green, red), top row first,
// width x 3 bytes a row without padding; pixels no picture covers are black.
//
// Thread context: the caller's thread constructs, starts, polls and reads; the work runs on
// the component's worker thread. IsProgressing, getProgressStep and waitForFinish may be
// called while it runs; getDstImage and getEffectiveArea answer only once it is done. The
// destructor stops a running worker early and joins it.
#pragma once

#include "win32/gdi_types.h"
#include "win32/rect.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CImageStitching {
public:
    // Why the last start was refused or the last run ended without a result.
    enum Failure {
        kFailureNone = 0,
        kFailureLayout,     // not one row or one column of at least two paths
        kFailureUnreadable, // a path that does not load as a picture
        kFailureSizes,      // pictures of different sizes
        kFailureNoOverlap,  // a neighbouring pair without a credible overlap
        kFailureTooLarge,   // the stitched picture would exceed kMaxSide or kMaxPixels
        kFailureStopped,    // the destructor stopped the run
    };
    // Largest side and pixel count of a stitched picture.
    static constexpr int kMaxSide = 65535;
    static constexpr long long kMaxPixels = 1LL << 28;

    CImageStitching(const wchar_t* const* const* pMatrix, int nColumns, int nRows);
    virtual ~CImageStitching();
    CImageStitching(const CImageStitching&) = delete;
    CImageStitching& operator=(const CImageStitching&) = delete;

    // Loads and checks the pictures, then starts the worker; nonzero when it started. 0 (and
    // nothing further happens) for a bad layout, an unreadable picture, pictures of different
    // sizes or while a run goes. A new run drops the previous result.
    int startProgressing();
    // Nonzero while the worker runs.
    int IsProgressing() const;
    // The run's progress, 0 to 100.
    int getProgressStep() const;
    // Waits up to timeoutMs for the run to end; true once no run goes.
    bool waitForFinish(unsigned timeoutMs);
    // The stitched picture (see Pixel convention) with its size; nullptr and 0 x 0 while a
    // run goes or when the run ended without a result. The buffer stays the component's.
    const BYTE* getDstImage(SIZE& size) const;
    // The effective area in the stitched picture's pixels (right and bottom exclusive); empty
    // without a result.
    RECT getEffectiveArea() const;
    Failure getFailure() const;

private:
    void Run();
    void Finish(Failure failure);

    std::vector<std::wstring> m_paths;
    bool m_bRow = false;
    bool m_bLayoutValid = false;

    struct Work;
    std::unique_ptr<Work> m_pWork; // the loaded pictures; the worker's while it runs

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::thread m_worker;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bCancel{false};
    std::atomic<int> m_nProgress{0};
    Failure m_failure = kFailureNone;
    std::vector<BYTE> m_result;
    SIZE m_resultSize{0, 0};
    RECT m_effective{0, 0, 0, 0};
};
