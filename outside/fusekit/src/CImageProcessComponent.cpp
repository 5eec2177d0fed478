// The fusion component: the path list, the checks at the start and the fusing worker.
#include "fusekit/CImageProcessComponent.h"

#include "FocusFusion.h"

#include "core/StringConv.h"

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// The picture at the path as 8-bit BGR, or an empty picture when it does not read as one or
// exceeds the component's limits.
cv::Mat ReadSource(const std::wstring& path)
{
    // The same UTF-8 text serves the file check and cv::imread, which takes a narrow string.
    const std::string file = platform::core::WideToUtf8(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    cv::Mat picture;
    try {
        picture = cv::imread(file, cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        return {};
    }
    if (picture.empty() || picture.type() != CV_8UC3)
        return {};
    // The side limits alone do not bound the area, so the product is checked too, in 64 bits:
    // 32767 x 2049 is 67139583 pixels, over the 67108864 allowed, and is refused.
    if (picture.cols > CImageProcessComponent::kMaxSide ||
        picture.rows > CImageProcessComponent::kMaxSide ||
        int64_t{picture.cols} * picture.rows > CImageProcessComponent::kMaxPixels)
        return {};
    return picture;
}

// Every listed picture, all of one size; none when any fails to read or differs in size.
std::vector<cv::Mat> ReadSources(const std::vector<std::wstring>& paths)
{
    std::vector<cv::Mat> sources;
    for (const std::wstring& path : paths) {
        cv::Mat picture = ReadSource(path);
        if (picture.empty() || (!sources.empty() && picture.size() != sources[0].size()))
            return {};
        sources.push_back(std::move(picture));
    }
    return sources;
}

} // namespace

CImageProcessComponent::CImageProcessComponent() = default;

CImageProcessComponent::~CImageProcessComponent()
{
    // The flag has to be set before the join: the worker reads it at its next progress callback,
    // and without it the join would wait for the whole fusion.
    m_cancel = true;
    JoinWorker();
}

int CImageProcessComponent::addFilePath(const wchar_t* path)
{
    if (path == nullptr || path[0] == L'\0')
        return 0;
    m_paths.emplace_back(path);
    return static_cast<int>(m_paths.size());
}

void CImageProcessComponent::clearFilePaths()
{
    m_paths.clear();
}

int CImageProcessComponent::startProgressing()
{
    if (m_running.load())
        return 0;
    // A finished worker stays joinable, and assigning to a joinable std::thread ends the program,
    // so it is joined before a new one is made.
    JoinWorker();
    if (m_paths.size() < 2 || m_paths.size() > static_cast<size_t>(kMaxSources))
        return 0;
    // Reading comes before the reset below, so a refused start leaves the previous result
    // available.
    std::vector<cv::Mat> sources = ReadSources(m_paths);
    if (sources.empty())
        return 0;
    m_result.clear();
    m_resultWidth = 0;
    m_resultHeight = 0;
    m_step = 0;
    m_cancel = false;
    // Set before the thread exists; set afterwards, it could overwrite the false of a worker that
    // had already finished.
    m_running = true;
    // The worker owns the pictures through the capture and never touches m_paths, so the list may
    // change during a run.
    m_worker = std::thread([this, sources = std::move(sources)] {
        cv::Mat fused;
        const bool done = fusekit::FuseByFocus(sources, fused, [this](double fraction) {
            // Two sources report the fractions 0.25, 0.5, 0.75 and 1, giving steps 25, 50, 75 and
            // 100.
            ReportStep(static_cast<int>(std::floor(fraction * kLastStep)));
            return !m_cancel.load();
        });
        // Only a matrix without row padding can be copied as one block; 201 x 150 pixels give
        // 90450 bytes.
        if (done && fused.isContinuous()) {
            const size_t bytes = fused.total() * fused.elemSize();
            m_result.assign(fused.data, fused.data + bytes);
            m_resultWidth = fused.cols;
            m_resultHeight = fused.rows;
        }
        // Cleared last, because getDstImage reads the result without a lock once it sees false
        // here.
        m_running = false;
    });
    return 1;
}

int CImageProcessComponent::IsProgressing() const
{
    return m_running.load() ? 1 : 0;
}

int CImageProcessComponent::getProgressStep() const
{
    return m_step.load();
}

uint8_t* CImageProcessComponent::getDstImage(SIZE& size)
{
    size = SIZE{0, 0};
    if (m_running.load() || m_result.empty())
        return nullptr;
    size = SIZE{m_resultWidth, m_resultHeight};
    return m_result.data();
}

void CImageProcessComponent::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CImageProcessComponent::ReportStep(int step)
{
    // Steps only rise within a run, and a repeated one is dropped: 255 sources make 510 callbacks
    // but at most 100 steps.
    if (step <= m_step.load())
        return;
    if (m_observer)
        m_observer(step);
    m_step = step;
}
