// The stitching component: its paths, the checked start, the worker and its result.
#include "seamkit/CImageStitching.h"

#include "SeamCompose.h"
#include "SeamRegistration.h"
#include "StitchPictures.h"

#include <algorithm>
#include <chrono>

// Stitching is split between two threads. startProgressing loads and checks the pictures on the
// caller's thread, then hands them to Run on m_worker, which matches each picture to the one
// before it, sums the shifts into placements and composes the canvas. Run's return paths go
// through Finish, which records the outcome and clears m_bRunning. m_mutex guards the result, its
// size, the effective area and the failure, while the flags and the progress are atomics that can
// be read without it.
struct CImageStitching::Work {
    std::vector<seamkit::Picture> pictures;
};

namespace {

// Progress after loading, after matching every pair, and after blending.
constexpr int kProgressLoaded = 5;
constexpr int kProgressMatched = 60;
constexpr int kProgressBlended = 95;
constexpr int kProgressDone = 100;

} // namespace

CImageStitching::CImageStitching(const wchar_t* const* const* pMatrix, int nColumns, int nRows)
    : m_pWork(std::make_unique<Work>())
{
    if (!pMatrix || nColumns < 1 || nRows < 1 || (nColumns > 1 && nRows > 1) ||
        nColumns * nRows < 2)
        return;
    m_bRow = nRows == 1;
    for (int row = 0; row < nRows; ++row) {
        if (!pMatrix[row])
            return;
        for (int column = 0; column < nColumns; ++column) {
            if (!pMatrix[row][column])
                return;
            m_paths.emplace_back(pMatrix[row][column]);
        }
    }
    // Set only once the whole matrix has been copied, so after an early return above every start
    // fails with kFailureLayout.
    m_bLayoutValid = true;
}

CImageStitching::~CImageStitching()
{
    // Run tests this flag before each pair and before composing, so the join still waits for the
    // step under way. Destroying a joinable std::thread would terminate the program.
    m_bCancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

int CImageStitching::startProgressing()
{
    if (m_bRunning)
        return 0;
    // A finished run leaves its thread joinable, and assigning a new thread over a joinable one
    // would terminate the program.
    if (m_worker.joinable())
        m_worker.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result.clear();
        m_resultSize = SIZE{0, 0};
        m_effective = RECT{0, 0, 0, 0};
        m_failure = kFailureNone;
    }
    m_nProgress = 0;
    m_pWork->pictures.clear();
    Failure failure = m_bLayoutValid ? kFailureNone : kFailureLayout;
    for (size_t i = 0; failure == kFailureNone && i < m_paths.size(); ++i) {
        seamkit::Picture picture;
        if (!seamkit::LoadPicture(m_paths[i], &picture))
            failure = kFailureUnreadable;
        else if (i > 0 && (picture.width != m_pWork->pictures.front().width ||
                           picture.height != m_pWork->pictures.front().height))
            failure = kFailureSizes;
        else
            m_pWork->pictures.push_back(std::move(picture));
    }
    if (failure != kFailureNone) {
        m_pWork->pictures.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = failure;
        return 0;
    }
    m_nProgress = kProgressLoaded;
    m_bCancel = false;
    // Set before the thread exists, so a poll right after the start sees the run and a quick
    // Finish is not overwritten by a late true.
    m_bRunning = true;
    m_worker = std::thread([this] { Run(); });
    return 1;
}

void CImageStitching::Run()
{
    const std::vector<seamkit::Picture>& pictures = m_pWork->pictures;
    const int width = pictures.front().width;
    const int height = pictures.front().height;
    std::vector<seamkit::Placement> placements(pictures.size());
    seamkit::Plane previous = seamkit::GreyPlane(pictures.front());
    if (!m_bRow)
        previous = seamkit::Transposed(previous);
    for (size_t i = 1; i < pictures.size(); ++i) {
        if (m_bCancel)
            return Finish(kFailureStopped);
        seamkit::Plane current = seamkit::GreyPlane(pictures[i]);
        if (!m_bRow)
            current = seamkit::Transposed(current);
        seamkit::Shift shift;
        if (!seamkit::FindShiftRight(previous, current, &shift))
            return Finish(kFailureNoOverlap);
        // On transposed planes the shift along the row is the shift down the column.
        const int dx = m_bRow ? shift.dx : shift.dy;
        const int dy = m_bRow ? shift.dy : shift.dx;
        // Shifts are relative to the previous picture, so positions add up: in a row, shifts (700,
        // -5) and (690, 2) place the pictures at (0, 0), (700, -5) and (1390, -3).
        placements[i] = {placements[i - 1].x + dx, placements[i - 1].y + dy};
        previous = std::move(current);
        m_nProgress = kProgressLoaded + static_cast<int>((kProgressMatched - kProgressLoaded) * i /
                                                         (pictures.size() - 1));
    }
    // The first picture sits at (0, 0) and later ones may lie above or left of it. Subtracting the
    // minima makes the placements non-negative, as Compose needs for its indexing: y values 0, -5,
    // -3 become 5, 0, 2.
    int minX = 0;
    int minY = 0;
    for (const seamkit::Placement& p : placements) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    for (seamkit::Placement& p : placements)
        p = {p.x - minX, p.y - minY};
    const SIZE canvas = seamkit::CanvasSize(placements, width, height);
    // Tested before Compose allocates three bytes a pixel. The product is taken in 64 bits because
    // two sides of 65535 would overflow 32.
    if (canvas.cx > kMaxSide || canvas.cy > kMaxSide ||
        static_cast<long long>(canvas.cx) * canvas.cy > kMaxPixels)
        return Finish(kFailureTooLarge);
    if (m_bCancel)
        return Finish(kFailureStopped);
    std::vector<BYTE> result = seamkit::Compose(pictures, placements, m_bRow, canvas);
    m_nProgress = kProgressBlended;
    const RECT effective = seamkit::LargestCoveredRect(placements, width, height, canvas);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = std::move(result);
        m_resultSize = canvas;
        m_effective = effective;
    }
    Finish(kFailureNone);
}

void CImageStitching::Finish(Failure failure)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = failure;
        m_nProgress = kProgressDone;
        // Cleared under the mutex, so a waiter cannot test the flag, miss the notification and
        // then sleep until its timeout.
        m_bRunning = false;
    }
    m_done.notify_all();
}

int CImageStitching::IsProgressing() const
{
    return m_bRunning ? 1 : 0;
}

int CImageStitching::getProgressStep() const
{
    return m_nProgress;
}

bool CImageStitching::waitForFinish(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return !m_bRunning; });
}

const BYTE* CImageStitching::getDstImage(SIZE& size) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning || m_result.empty()) {
        size = SIZE{0, 0};
        return nullptr;
    }
    size = m_resultSize;
    // The pointer outlives the lock but holds only until the next run is started, which clears
    // m_result.
    return m_result.data();
}

RECT CImageStitching::getEffectiveArea() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning || m_result.empty())
        return RECT{0, 0, 0, 0};
    return m_effective;
}

CImageStitching::Failure CImageStitching::getFailure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bRunning ? kFailureNone : m_failure;
}
