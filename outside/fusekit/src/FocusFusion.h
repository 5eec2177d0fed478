// The focus fusion of pictures of one size: per pixel the sharpest source by a smoothed
// Laplacian focus measure, the sources' winning regions blended across their seams.
#pragma once

#include <opencv2/core.hpp>

#include <functional>
#include <vector>

namespace fusekit {

// Standard deviation, in pixels, of the smoothing of the focus measure and of the blend across
// the seams between winning regions.
inline constexpr double kFocusSigma = 3.0;
inline constexpr double kSeamSigma = 2.0;

// Called after each stage with the fraction done (0..1]; false stops the fusion.
using FusionProgress = std::function<bool(double)>;

// The per-pixel focus measure of an 8-bit BGR picture: the absolute Laplacian of its luminance,
// smoothed with a Gaussian of kFocusSigma. CV_32F, the picture's size.
cv::Mat FocusMeasure(const cv::Mat& bgr);

// Fuses two or more 8-bit BGR pictures of one size into fused (CV_8UC3). Where sources tie,
// the earlier one wins, so identical sources give that picture back unchanged. False when the
// progress callback stopped it (fused is then empty).
bool FuseByFocus(const std::vector<cv::Mat>& sources, cv::Mat& fused,
                 const FusionProgress& progress);

} // namespace fusekit
