// The focus fusion: focus measures, the winner map and the seam blend.
#include "FocusFusion.h"

#include <opencv2/imgproc.hpp>

namespace fusekit {

cv::Mat FocusMeasure(const cv::Mat& bgr)
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::Mat laplacian;
    cv::Laplacian(grey, laplacian, CV_32F, 3);
    cv::Mat focus = cv::abs(laplacian);
    cv::GaussianBlur(focus, focus, cv::Size(), kFocusSigma, kFocusSigma, cv::BORDER_REFLECT);
    return focus;
}

namespace {

// The index of the sharpest source per pixel (CV_8U); a later source wins only when it is
// strictly sharper.
bool WinnerMap(const std::vector<cv::Mat>& sources, cv::Mat& winners,
               const FusionProgress& progress)
{
    const size_t count = sources.size();
    cv::Mat best = FocusMeasure(sources[0]);
    winners = cv::Mat::zeros(best.size(), CV_8U);
    if (!progress(0.5 / static_cast<double>(count)))
        return false;
    for (size_t i = 1; i < count; ++i) {
        const cv::Mat focus = FocusMeasure(sources[i]);
        const cv::Mat sharper = focus > best;
        focus.copyTo(best, sharper);
        winners.setTo(cv::Scalar(static_cast<double>(i)), sharper);
        if (!progress(0.5 * static_cast<double>(i + 1) / static_cast<double>(count)))
            return false;
    }
    return true;
}

} // namespace

bool FuseByFocus(const std::vector<cv::Mat>& sources, cv::Mat& fused,
                 const FusionProgress& progress)
{
    fused.release();
    if (sources.size() < 2 || sources.size() > 255)
        return false;
    cv::Mat winners;
    if (!WinnerMap(sources, winners, progress))
        return false;
    const cv::Size size = winners.size();
    cv::Mat sum = cv::Mat::zeros(size, CV_32FC3);
    cv::Mat weights = cv::Mat::zeros(size, CV_32F);
    const size_t count = sources.size();
    for (size_t i = 0; i < count; ++i) {
        const double done = 0.5 + 0.5 * static_cast<double>(i + 1) / static_cast<double>(count);
        const cv::Mat region = winners == static_cast<double>(i);
        if (cv::countNonZero(region) == 0) {
            if (!progress(done))
                return false;
            continue;
        }
        // Each source's weight is its winning region, softened across the seams; every pixel
        // has the weight of its own winner, so the weights never all vanish.
        cv::Mat weight;
        region.convertTo(weight, CV_32F, 1.0 / 255.0);
        cv::GaussianBlur(weight, weight, cv::Size(), kSeamSigma, kSeamSigma, cv::BORDER_REFLECT);
        cv::Mat source;
        sources[i].convertTo(source, CV_32FC3);
        cv::Mat weight3;
        cv::merge(std::vector<cv::Mat>{weight, weight, weight}, weight3);
        sum += source.mul(weight3);
        weights += weight;
        if (!progress(done))
            return false;
    }
    cv::Mat weights3;
    cv::merge(std::vector<cv::Mat>{weights, weights, weights}, weights3);
    cv::Mat blended = sum / weights3;
    blended.convertTo(fused, CV_8UC3);
    return true;
}

} // namespace fusekit
