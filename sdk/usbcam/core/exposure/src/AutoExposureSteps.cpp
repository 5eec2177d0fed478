// CExposureControl: the auto-exposure steps. Exposures are in sensor lines; the AE callback
// receives them as the host gives them (microseconds with the exposure unit set to time).
#include "exposure/CExposureControl.h"

#include <algorithm>
#include <cstring>

namespace pixlynx::exposure {
namespace {

// A step turns AE off when ++m_nIterations exceeds this, so the 31st measured frame of a run is
// its last.
constexpr int kMaxIterations = 30;
constexpr int kDirectionUp = 1;
constexpr int kDirectionDown = 2;
// A 2 x 2 cell counts as saturated when its four samples are each above this value; 240 itself
// does not count.
constexpr int kSaturated = 240;
// In tenths of brightness, so it is passed by a flat 8-bit frame of 241, which gives 2410, but not
// by one of 240.
constexpr int kTooBright = 2400;

// The brightness band (8-bit means) of the 8-bit step by AE level.
Band MeanBand(int level)
{
    // Level 1 and values outside 0 to 2 share the default band.
    switch (level) {
    case 0:
        return {90, 140};
    case 2:
        return {180, 220};
    default:
        return {145, 175};
    }
}

// Large frames are measured over their centre only.
Window MeasuredWindow(int width, int height, int minWidth, int minHeight)
{
    // Both sides must reach their minimum. With 1025 x 769, a 1280 x 720 frame is still measured
    // whole, because 720 is below 769.
    return width >= minWidth && height >= minHeight ? CentreWindow(width, height)
                                                    : WholeFrame(width, height);
}

// The mark a measured 8-bit frame carries: columns w - 100 to w - 51 of rows 50 to 99.
Window MarkWindow(int width)
{
    // A frame narrower than 100 columns gives a negative x0 here, which AddMark clips: at width
    // 80, columns -20 to 29 become 0 to 29.
    return {width - 100, 50, width - 50, 100};
}

int MeasureTenths(const AeStepRules& rules, const BYTE* frame, int width, int height,
                  const Window& window)
{
    // A replacement brightness function has to answer on the same scale of tenths, because its
    // result is compared with the same bands.
    return rules.brightness != nullptr ? rules.brightness(frame, width, height, window)
                                       : BrightnessTenths(frame, width, height, window);
}

void DrawStepMark(const AeStepRules& rules, BYTE* frame, int width, int height)
{
    if (rules.mark != nullptr) {
        rules.mark(frame, width, height);
    } else {
        AddMark(frame, width, height, 1, MarkWindow(width));
    }
}

} // namespace

// Lets every second call through. At 0 the counter is set to 1 and the frame is measured; the next
// call counts it back to 0 and is skipped. The steps call this first, so a skipped frame does not
// count as an iteration.
bool CExposureControl::AECountdown()
{
    if (m_nFrameCountdown > 0) {
        --m_nFrameCountdown;
        return false;
    }
    m_nFrameCountdown = 1;
    return true;
}

Band CExposureControl::TenthsBand(const std::array<Band, 4>& byLevel, bool userBand) const
{
    // The host's band is in 8-bit values and is scaled to tenths, so 120 to 150 becomes 1200 to
    // 1500. An upper bound of 0 means that no band is set, and the level's own band is used; entry
    // 3 serves levels outside 0 to 2.
    if (userBand && m_nBandUpper > 0) {
        return {m_nBandLower * 10, m_nBandUpper * 10};
    }
    const int level = m_nAELevel;
    return byLevel[static_cast<size_t>(level >= 0 && level <= 2 ? level : 3)];
}

// Closes a step of a run: the exposure is stored if it differs, and the host is told once m_bAEOn
// has gone off, even when the last step changed nothing. The result tells the caller whether the
// settings have to be sent again.
bool CExposureControl::FinishStep(int previous, int exposure, bool clearRegion)
{
    const bool changed = exposure != previous;
    if (changed) {
        m_Camera.StoreExposure(exposure);
    }
    if (!m_bAEOn) {
        // The run state and region are reset before the host is called, so that a new run or
        // region set from within the callback is not wiped afterwards.
        EndAE();
        if (clearRegion) {
            ClearRegion();
        }
        NotifyAE(exposure);
    }
    return changed;
}

void CExposureControl::EndAE()
{
    m_nIterations = 0;
    m_nDirection = 0;
    m_nReversals = 0;
}

int CExposureControl::AlignToLightPeriod(int lines)
{
    const int period = m_nLightPeriod;
    if (period <= 0) {
        return lines;
    }
    int time = m_Camera.ExposureToTime(lines);
    if (time % period == 0) {
        return lines;
    }
    // Rounds down to whole periods of the light: with a period of 10000 microseconds, 34000
    // becomes 30000. The way through time is needed because the period is in microseconds and the
    // exposure in lines.
    time -= time % period;
    return m_Camera.ExposureFromTime(time);
}

// The base step: the mean of the middle half of the frame against the target byte, with the
// step size chosen by how far it is off. Exposure and frame size are guarded: a frame too small
// to hold a 2 x 2 cell changes nothing.
bool CExposureControl::ComputeAutoExposure(const BYTE* raw, int width, int height, int limit)
{
    if (!AECountdown() || raw == nullptr) {
        return false;
    }
    // The number of 2 x 2 cells in the middle half: half the width times half the height, divided
    // by 4. For 640 x 480 that is 19200, which matches the loops below (160 by 120 cells). It is
    // the divisor of the four means, so 0 has to be refused here.
    const long long f = static_cast<long long>(width) * height / 16;
    if (f <= 0) {
        return false;
    }
    long long sums[4] = {0, 0, 0, 0};
    long long saturated = 0;
    for (int y = height / 4; y + 1 < height - height / 4; y += 2) {
        const BYTE* even = raw + static_cast<size_t>(y) * width;
        const BYTE* odd = even + width;
        for (int x = width / 4; x + 1 < width - width / 4; x += 2) {
            sums[0] += even[x];
            sums[1] += even[x + 1];
            sums[2] += odd[x];
            sums[3] += odd[x + 1];
            if (even[x] > kSaturated && even[x + 1] > kSaturated && odd[x] > kSaturated &&
                odd[x + 1] > kSaturated) {
                ++saturated;
            }
        }
    }
    const long long g = (sums[0] / f + sums[1] / f + sums[2] / f + sums[3] / f) / 4;
    const long long t = m_nAETarget;
    const int e = m_Camera.Exposure();
    long long next = e;
    // The rungs run from far off to nearly right, and the first match wins. With target 110 and
    // mean 150, 110 is not below 75 but is below 150 - 37 = 113, so an exposure of 800 drops by an
    // eighth to 700. The divisions are whole, so a short exposure may get a step of 0, which ends
    // the run below.
    if (g >= t) {
        if (g > 246) {
            next = e / 2;
        } else if (t < g / 2) {
            next = e - e / 4;
        } else if (t < g - g / 4) {
            next = e - e / 8;
        } else if (t < g - g / 8) {
            next = e - e / 16;
        } else if (t < g - g / 16 || saturated > f / 8) {
            next = e - e / 32;
        } else if (t < g - g / 32) {
            next = e - e / 64;
        }
    } else if (saturated > f / 8) {
        // More than an eighth of the cells are burnt out although the mean is below the target, so
        // the exposure goes down instead of up. Between a sixteenth and an eighth it is held.
        next = e - e / 16;
    } else if (saturated > f / 16) {
        next = e;
    } else if (g < t / 2) {
        next = e + e / 4;
    } else if (g < t - t / 4) {
        next = e + e / 8;
    } else if (g < t - t / 8) {
        next = e + e / 16;
    } else if (g < t - t / 16) {
        next = e + e / 32;
    } else if (g < t - t / 32) {
        next = e + e / 64;
    }
    // The inner maximum keeps the upper bound at 2 or more, since std::clamp needs its bounds in
    // order even when the limit is smaller.
    const int limited = static_cast<int>(std::clamp<long long>(next, 2, std::max(limit, 2)));
    if (limited == e) {
        m_bAEOn = false; // continuous AE (AEParam) keeps running
        return false;
    }
    // Unlike FinishStep, this step reports each changed exposure to the host rather than the end
    // of the run.
    m_Camera.StoreExposure(limited);
    NotifyAE(limited);
    return true;
}

bool CExposureControl::AutoExposureStep(BYTE* frame, int width, int height, bool mark, int limit)
{
    if (!AECountdown() || frame == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const bool lastIteration = ++m_nIterations > kMaxIterations;
    const int g = MeanOfSamples(frame, width, height, MeasuredWindow(width, height, 1025, 769));
    // The mark follows the measurement, because its added 100 would otherwise raise the mean
    // wherever the window covers it.
    if (mark) {
        AddMark(frame, width, height, 1, MarkWindow(width));
    }
    const Band band = MeanBand(m_nAELevel);
    const int e = m_Camera.Exposure();
    double next = e;
    if (g < band.low) {
        // A change of direction means the band was jumped over. Each turn in a row raises
        // m_nReversals and makes the step smaller: upwards x 1.25, 1.125, 1.083, downwards x 0.8,
        // 0.9, 0.933. A second step in the same direction sets the count back to 0 and the step to
        // full size.
        m_nReversals = m_nDirection == kDirectionDown ? m_nReversals + 1 : 0;
        if (e < limit) {
            next = static_cast<float>(e) * (1.0f + 0.25f / static_cast<float>(m_nReversals + 1));
            next = std::min<double>(next, limit);
            // Without the extra 2 lines a tiny exposure would stick, as 1 x 1.25 is cut back to 1;
            // with them it becomes 3. The sum may pass the limit, which is why the limit is
            // applied again at the end.
            if (next < 10) {
                next += 2;
            }
            m_nDirection = kDirectionUp;
        } else {
            m_bAEOn = false;
        }
    } else if (g > band.high) {
        m_nReversals = m_nDirection == kDirectionUp ? m_nReversals + 1 : 0;
        next = e * (0.8 + 0.2 * m_nReversals / (m_nReversals + 1.0));
        m_nDirection = kDirectionDown;
    } else {
        m_bAEOn = false;
    }
    if (lastIteration) {
        m_bAEOn = false;
    }
    return FinishStep(e, std::min(static_cast<int>(next), limit), false);
}

bool CExposureControl::AutoExposureRegionStep(BYTE* raw, int width, int height, bool mark,
                                              int limit, const AeStepRules& rules)
{
    if (!AECountdown() || raw == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const bool lastIteration = ++m_nIterations > kMaxIterations;
    const Band band =
        TenthsBand({{{1950, 2200}, {1700, 1900}, {1400, 1600}, {1400, 1600}}}, rules.userBand);
    Window window = RegionWindow(width, height, 0);
    // Without a usable region the step measures the same window as AutoExposureStep.
    if (window.Empty()) {
        window = MeasuredWindow(width, height, 1025, 769);
    }
    const int brightness = MeasureTenths(rules, raw, width, height, window);
    if (mark) {
        DrawStepMark(rules, raw, width, height);
    }
    const int e = m_Camera.Exposure();
    const bool below = brightness < band.low;
    const bool above = brightness > band.high;
    double next = e;
    if (e >= limit && e >= 20) {
        m_bAEOn = false;
    } else if (e < 20) {
        // Below 20 lines the step is one line, because a percentage would be lost when cut to a
        // whole number: 19 x 1.05 = 19.95 gives 19 again, while 20 x 1.05 gives 21.
        if (e == 0 || (!below && !above)) {
            m_bAEOn = false;
        } else {
            next = below ? e + 1 : e - 1;
        }
    } else if (below || above) {
        next = e * (below ? 1.05 : 0.96);
    } else {
        m_bAEOn = false;
    }
    if (lastIteration) {
        m_bAEOn = false;
    }
    int limited = std::min(static_cast<int>(next), limit);
    // Alignment waits for the end of the run. Done on each step it would undo the small increases:
    // with a period of 10000 microseconds, 30000 raised to 31500 would fall back to 30000.
    if (!m_bAEOn && rules.lightPeriod) {
        limited = AlignToLightPeriod(limited);
    }
    return FinishStep(e, limited, rules.regionReset);
}

// Outside the band the exposure is scaled to the band's middle. (A product a x E that is a
// multiple of a + 10 gets the same scaling as any other.)
int CExposureControl::ComputeAEExposure(int brightness, int exposure, int limit)
{
    const Band band = TenthsBand({{{1750, 2000}, {1500, 1700}, {1200, 1400}, {1400, 1600}}});
    int result = exposure;
    if (brightness < band.low && exposure == limit) {
        result = exposure;
    } else if (brightness > kTooBright) {
        // The flag asks AutoExposureBayerStep to keep a copy of this frame. Clearing m_bFrozenStep
        // makes ReleaseFrozenStep hold on to that copy until a later measured step.
        m_bTooBright = true;
        m_bFrozenStep = false;
        return exposure / 10;
    } else if (brightness < band.low || brightness > band.high) {
        // For level 0 the middle is 1875, so brightness 1000 at 400 lines gives 1875 x 400 / 1010
        // = 742. The added 10 keeps a black frame from dividing by zero; the large result it gives
        // is cut to the limit by the caller.
        const long long middle = (band.low + band.high) / 2;
        result = static_cast<int>(middle * exposure / (static_cast<long long>(brightness) + 10));
    }
    // A copy is already held and this frame is no longer too bright, so ReleaseFrozenStep may drop
    // the copy.
    if (m_bFrozen) {
        m_bFrozenStep = true;
    }
    return result;
}

// While a too-bright frame is frozen, every frame (measured or not) is replaced by the copy.
bool CExposureControl::AutoExposureBayerStep(BYTE* raw, int width, int height, int limit,
                                             const AeStepRules& rules)
{
    if (raw == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) *
                         std::max(rules.bytesPerColumn, 1);
    if (!AECountdown()) {
        ReplaceWithFrozen(raw, bytes);
        return false;
    }
    // Measured before ReplaceWithFrozen overwrites the frame; otherwise the step would judge the
    // old copy and not what the sensor now delivers.
    const int brightness =
        MeasureTenths(rules, raw, width, height, MeasuredWindow(width, height, 641, 481));
    const int e = m_Camera.Exposure();
    bool changed = false;
    int next = e;
    const int floorBrightness = m_nDarkFloorBrightness;
    // A frame darker than the floor is brightened only while the exposure is below the floor
    // exposure. With floors of 500 lines and 300 tenths, brightness 200 is acted on at 400 lines
    // but left alone at 600. Brightness equal to the floor changes nothing.
    if ((e < m_nDarkFloorExposure && brightness < floorBrightness) ||
        brightness > floorBrightness) {
        const int computed = ComputeAEExposure(brightness, e, limit);
        if (m_bTooBright) {
            // AllocateAEBuffer and AEParam change the buffer under the same lock. When the frame
            // does not fit, no copy is made and the picture keeps running.
            std::lock_guard lock(m_lock);
            if (m_AEBuffer.size() >= bytes) {
                std::memcpy(m_AEBuffer.data(), raw, bytes);
                m_bFrozen = true;
            }
            m_bTooBright = false;
        }
        if (computed == -1 && rules.offOnMinusOne) {
            m_bAEOn = false;
        } else if (computed == 0) {
            next = std::min(2 * e, limit);
            changed = true;
        } else if (computed != e) {
            next = std::min(computed, limit);
            changed = true;
        }
    }
    if (changed) {
        if (rules.lightPeriod) {
            next = AlignToLightPeriod(next);
        }
        m_Camera.StoreExposure(next);
        NotifyAE(next);
    }
    // The too-bright frame itself is replaced by its own copy, so the freeze becomes visible with
    // the frames after it.
    ReplaceWithFrozen(raw, bytes);
    return changed;
}

void CExposureControl::ReplaceWithFrozen(BYTE* raw, size_t bytes)
{
    if (!m_bFrozen) {
        return;
    }
    std::lock_guard lock(m_lock);
    // The size is checked again under the lock, since the buffer may have been exchanged after the
    // copy was made.
    if (m_AEBuffer.size() >= bytes) {
        std::memcpy(raw, m_AEBuffer.data(), bytes);
    }
}

} // namespace pixlynx::exposure
