// CExposureControl: the white-balance steps: the 24-bit gain balance, the hardware white balance
// (a secant step on the red and blue gains) and the software balance of the colour gain tables.
#include "exposure/CExposureControl.h"

#include <algorithm>
#include <cmath>

namespace pixlynx::exposure {
namespace {

// Balances colour in three separate ways that measure channel means and write gains through
// m_Camera. ComputeAWBStatistics first steps the exposure until green settles, then moves the red
// and blue gain bytes one step at a time towards green, and reports once all three states are
// settled. DoHardwareWhiteBalance goes through start, probe and secant runs, carrying its phase
// and first means from call to call. Both expect a call per frame, as their countdowns skip some
// of them. ComputeRegionStatistics works from a single frame and builds scaling tables for the
// channels.
constexpr int kStateDecreasing = 0;
constexpr int kStateIncreasing = 1;
constexpr int kStateSettled = 2;
constexpr int kStateFinished = 3;
// Larger than 255, the greatest difference of two byte means, so the take-back tests in
// BalanceChannel cannot fire while a difference still holds this value.
constexpr int kNoDifference = 256;

Window BgrWindow(int width, int height)
{
    return width > kCentreWidth && height > kCentreHeight ? CentreWindow(width, height)
                                                          : WholeFrame(width, height);
}

// The gain change that moves a mean from m0 to the target t0, from one measurement before and
// one after a gain step of step (m0 -> m); 0 when the step changed nothing.
double SecantStep(int m0, int m, int t0, int step)
{
    if (m == m0) {
        return 0.0;
    }
    // The half step towards the target rounds the result when the caller cuts it to an integer.
    // With m0 = 100, m = 110, t0 = 125 and a step of 1 the result is 0.5 + 25 / 10 = 3.0.
    const double sign = t0 - m0 > 0 ? 1.0 : t0 - m0 < 0 ? -1.0 : 0.0;
    return sign * 0.5 + static_cast<double>(step) * (t0 - m0) / (m - m0);
}

} // namespace

// Balances the exposure on green: true once it is settled.
bool CExposureControl::BalanceGreen(int green)
{
    const int e = m_Camera.Exposure();
    int next = e;
    if (green < 150 && e < 5100) {
        // Too dark right after a decrease means the target band was jumped over. One last step
        // back counts as settled, which keeps the exposure from swinging between two values.
        if (m_nExposureState == kStateDecreasing) {
            m_nExposureState = kStateSettled;
            next = static_cast<int>(e * 1.05);
        } else if (e > 4849 || e < 21) {
            next = e + 1;
        } else {
            m_nExposureState = kStateIncreasing;
            next = static_cast<int>(e * 1.05);
        }
    } else if (green > 220 && e > 1) {
        if (m_nExposureState != kStateIncreasing) {
            if (e < 21) {
                next = e - 1;
            } else {
                m_nExposureState = kStateDecreasing;
                next = static_cast<int>(e * 0.95);
            }
        } else {
            next = e - 1;
            m_nExposureState = kStateSettled;
        }
    } else {
        // Reached for greens of 150 to 220, but also when the exposure has no room left: a dark
        // frame at 5100 or more, or a bright one at 1 or less.
        m_nExposureState = kStateSettled;
    }
    if (next != e) {
        m_Camera.StoreExposure(next);
    }
    return m_nExposureState == kStateSettled;
}

// One channel (gain byte gainIndex) against green; lastDown / lastUp remember the differences
// at the last decrease and increase, so an overshoot is taken back.
void CExposureControl::BalanceChannel(int mean, int green, int gainIndex, int* state, int* lastDown,
                                      int* lastUp, int gainLimit)
{
    const int gain = m_Camera.GainByte(gainIndex);
    if (mean > green && *state != kStateIncreasing && gain >= 2) {
        *lastDown = mean - green;
        m_Camera.SetGainByte(gainIndex, gain - 1);
        *state = kStateDecreasing;
    } else if (mean < green && *state != kStateDecreasing && gain < gainLimit) {
        *lastUp = green - mean;
        m_Camera.SetGainByte(gainIndex, gain + 1);
        *state = kStateIncreasing;
    } else {
        *state = kStateSettled;
        // The last step is undone only if it left the channel further from green than it was
        // before. If the mean was 5 above green and a decrease put it 8 below, 8 > 5 restores the
        // gain; 3 below would be kept.
        if (green - mean > *lastDown) {
            m_Camera.SetGainByte(gainIndex, gain + 1);
        }
        if (mean - green > *lastUp) {
            m_Camera.SetGainByte(gainIndex, gain - 1);
        }
    }
}

// The 8-bit exposure of a model: settled for greens of 190 to 200, steps of 5 % inside
// 21..239 and of 1 outside, within 1..255.
bool CExposureControl::BalanceGreenByte(int green)
{
    const int e = m_Camera.Exposure();
    int next = e;
    if (green >= 190 || e > 254) {
        // An exposure at its end also counts as settled, whatever green is on that side: 255 with
        // a dark frame, 1 with a bright one.
        if (green <= 200 || e < 2) {
            m_nExposureState = kStateSettled;
        } else if (m_nExposureState == kStateIncreasing) {
            next = e - 1;
            m_nExposureState = kStateSettled;
        } else if (e > 20) {
            // The downward 5 % step has no upper bound on e, so 255 goes to 242.
            next = static_cast<int>(e * 0.95);
            m_nExposureState = kStateDecreasing;
        } else {
            next = e - 1;
        }
    } else if (m_nExposureState == kStateDecreasing) {
        next = e + 1;
        // Going up, 5 % stops at 239, which gives 250; from 244 it would give 256 and leave the
        // byte range.
        m_nExposureState = kStateSettled;
    } else if (e > 20 && e < 240) {
        next = static_cast<int>(e * 1.05);
        m_nExposureState = kStateIncreasing;
    } else {
        next = e + 1;
    }
    if (next != e) {
        m_Camera.StoreExposure(next);
    }
    return m_nExposureState == kStateSettled;
}

void CExposureControl::ComputeAWBStatistics(BYTE* rgb, int width, int height, bool mark,
                                            const AwbStatisticsRules& rules)
{
    if (m_nAWBCountdown > 0) {
        --m_nAWBCountdown;
        return;
    }
    // Re-armed before the frame is checked, so every second call is skipped even if the measured
    // one had no usable frame.
    m_nAWBCountdown = 1;
    if (rgb == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // The means are taken before the mark is drawn, so the mark does not enter its own frame's
    // measurement.
    const ChannelMeans means = MeansOfBgr(rgb, width, height, BgrWindow(width, height));
    if (mark && width >= 100 && height >= 100) {
        const int top = height - rules.markTop;
        AddMark(rgb, width, height, 3, Window{width - 100, top, width - 50, top + 50});
    }
    // Tested before the balancing steps, so the end is reported on the measured call after the one
    // that settled the last state. kStateFinished differs from kStateSettled, so this block does
    // not repeat on the next call.
    if (m_nExposureState == kStateSettled && m_nRedState == kStateSettled &&
        m_nBlueState == kStateSettled) {
        m_nExposureState = m_nRedState = m_nBlueState = kStateFinished;
        m_nRedDown = m_nRedUp = m_nBlueDown = m_nBlueUp = kNoDifference;
        m_Camera.SetAWBRunning(false);
        if (rules.finishEndsAE) {
            m_bAEOn = false;
        }
        const int e = m_Camera.Exposure();
        // Gain bytes 0 to 2 fill the low three bytes and the divided exposure, modulo 256, the top
        // one. Gains of 16, an exposure of 1000 and a divisor of 1 give 0xE8101010, as 1000 % 256
        // = 232. The shift is unsigned because a top byte of 128 or more would not fit a signed
        // int.
        const unsigned value1 = static_cast<unsigned>(m_Camera.GainByte(0) & 0xFF) |
                                static_cast<unsigned>(m_Camera.GainByte(1) & 0xFF) << 8 |
                                static_cast<unsigned>(m_Camera.GainByte(2) & 0xFF) << 16 |
                                static_cast<unsigned>((e / rules.exposureDivisor) % 256) << 24;
        NotifyAWB(static_cast<int>(value1), e);
        return;
    }
    // Red and blue wait until the exposure has settled, since an exposure change moves all the
    // means. The call in which it settles goes straight on to them with the same means.
    if (m_nExposureState != kStateSettled &&
        !(rules.byteExposure ? BalanceGreenByte(means.green) : BalanceGreen(means.green))) {
        return;
    }
    // Without keepSettledRed a settled red is compared again and may leave the settled state while
    // blue is still moving. Blue stays as it is once settled.
    if (!(rules.keepSettledRed && m_nRedState == kStateSettled)) {
        BalanceChannel(means.red, means.green, 0, &m_nRedState, &m_nRedDown, &m_nRedUp,
                       rules.gainLimit);
    }
    if (m_nBlueState != kStateSettled) {
        BalanceChannel(means.blue, means.green, 2, &m_nBlueState, &m_nBlueDown, &m_nBlueUp,
                       rules.gainLimit);
    }
}

// Start (gains 8), a first measurement with red and blue one step up, then a secant step to
// green and done: four runs, five frames apart (the rules may change the numbers). Each run ends
// with a re-send of the settings.
bool CExposureControl::DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit)
{
    return DoHardwareWhiteBalance(rgb, width, height, gainLimit, HardwareWbRules{});
}

bool CExposureControl::DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit,
                                              const HardwareWbRules& rules)
{
    if (m_nHardwareCountdown > 0) {
        --m_nHardwareCountdown;
        return m_bHardwareDone;
    }
    // A period of 5 sets 4, so four calls are skipped between two runs. A period of zero or less
    // counts as 1, which makes each call a run.
    m_nHardwareCountdown = std::max(rules.period, 1) - 1;
    // The run after the secant step only reports the end. It returns before measuring and before
    // the re-send below.
    if (m_bHardwareStop) {
        m_bHardwareDone = true;
        m_bHardwareStop = false;
        return true;
    }
    const bool bytes = !rules.channelGainsOnly;
    auto gain = [&](int channel) {
        return bytes ? m_Camera.GainByte(channel) : m_Camera.ChannelGain(channel);
    };
    auto setGain = [&](int channel, int value) {
        // The channel gain is written in both modes, the gain byte only in byte mode, where gain()
        // reads it back.
        m_Camera.SetChannelGain(channel, value);
        if (bytes) {
            m_Camera.SetGainByte(channel, value);
        }
    };
    const bool centre = width > rules.centreWidth && height > rules.centreHeight;
    const Window window = centre
                              ? CentreWindow(width, height, rules.centreWidth, rules.centreHeight)
                              : WholeFrame(width, height);
    const ChannelMeans means = MeansOfBgr(rgb, width, height, window);
    if (m_bHardwareStart) {
        for (int channel = 0; channel < 3; ++channel) {
            setGain(channel, rules.startGain);
        }
        m_bHardwareStart = false;
        m_bHardwareDone = false;
        m_nHardwarePhase = 1;
    } else if (m_nHardwarePhase == 1) {
        const int red = gain(0) + rules.redProbe;
        const int blue = gain(2) + rules.blueProbe;
        // Kept from before the probe: the secant step needs these means as its starting point, and
        // their green as its target.
        m_FirstMeans = means;
        setGain(0, red);
        setGain(2, blue);
        m_nHardwarePhase = 0;
    } else {
        const int minimum = m_Camera.MinGain();
        auto next = [&](int value, int m0, int m, int probe) {
            // The target is green from the first measurement, not from the current frame.
            const int t0 = m_FirstMeans.green;
            // The two forms differ in where they round. With a probe of 2, m0 = 100, m = 120 and
            // t0 = 125, the scaled form gives 0.5 + 2 x 25 / 20 = 3, the other 2 x int(1.75) = 2.
            const int change = rules.scaledSlope
                                   ? static_cast<int>(SecantStep(m0, m, t0, probe))
                                   : probe * static_cast<int>(SecantStep(m0, m, t0, 1));
            // The change counts from the gain before the probe, so the probe is subracted again: a
            // gain of 8 probed to 10 with a change of 3 becomes 11. A probe without effect yields
            // 0 and restores the old gain. The inner max keeps the bounds in order, which
            // std::clamp requires.
            return std::clamp(value + change - probe, minimum, std::max(gainLimit, minimum));
        };
        const int red = next(gain(0), m_FirstMeans.red, means.red, rules.redProbe);
        const int blue = next(gain(2), m_FirstMeans.blue, means.blue, rules.blueProbe);
        setGain(0, red);
        setGain(2, blue);
        if (bytes) {
            // Green takes no part in the secant step, so its channel gain is brought in line with
            // its byte here.
            m_Camera.SetChannelGain(1, m_Camera.GainByte(1));
        }
        m_bHardwareStop = true;
        SaveAWBPreset();
    }
    if (rules.endPass) {
        rules.endPass();
    } else {
        RequestSettingsApply();
    }
    return m_bHardwareDone;
}

// Each channel's table scales its site mean to the target (the largest mean, or the middle of
// the user band). A channel without samples or with a mean of 0 keeps its table.
void CExposureControl::ComputeRegionStatistics(const BYTE* raw, int width, int height,
                                               int columnShift, int rowShift)
{
    RegionStatisticsRules rules;
    rules.columnShift = columnShift;
    rules.rowShift = rowShift;
    ComputeRegionStatistics(raw, width, height, rules);
}

void CExposureControl::ComputeRegionStatistics(const BYTE* raw, int width, int height,
                                               const RegionStatisticsRules& rules)
{
    Window window =
        rules.mirrored ? MirroredRegionWindow(width, height, 1) : RegionWindow(width, height, 1);
    if (window.Empty()) {
        window = WholeFrame(width, height);
    }
    const SiteMeans means = rules.bgrPixels ? MeansOfBgrPixels(raw, width, height, window)
                                            : MeansOfBayerSites(raw, width, height, window,
                                                                rules.columnShift, rules.rowShift);
    double channelMeans[3] = {means.red, means.green, means.blue};
    if (rules.integerMeans) {
        for (double& mean : channelMeans) {
            // A mean below 1 becomes 0 here and is then treated as an empty channel.
            mean = std::trunc(mean);
        }
    }
    double target = std::max({channelMeans[0], channelMeans[1], channelMeans[2]});
    if (rules.userBandTarget && m_nBandUpper > 0) {
        target = (m_nBandUpper + m_nBandLower) / 2;
    }
    const long long counts[3] = {means.redCount, means.greenCount, means.blueCount};
    for (int channel = 0; channel < 3; ++channel) {
        const bool empty = counts[channel] == 0 || channelMeans[channel] <= 0.0;
        if (empty && !rules.identityWhenEmpty) {
            continue;
        }
        GainTable table{};
        for (size_t i = 0; i < table.size(); ++i) {
            // With a target of 120 and a mean of 80, entry 100 becomes 150. Entry 200 would be 300
            // and is capped first, because a double beyond the byte range must not be cast to
            // BYTE. With identityWhenEmpty an empty channel gets entry i = i.
            double value = empty ? static_cast<double>(i)
                                 : static_cast<double>(i) * target / channelMeans[channel];
            if (value > 255.0) {
                value = 254.9;
            }
            table[i] = static_cast<BYTE>(value + 0.5);
        }
        m_Camera.SetGainTable(channel, table);
    }
    // Cleared only after its window has been measured; the gains are read back after the new
    // tables are set, so the callback reports the new state.
    ClearRegion();
    const int red = m_Camera.ReadGain(0);
    const int green = m_Camera.ReadGain(1);
    const int blue = m_Camera.ReadGain(2);
    const int e = m_Camera.Exposure();
    // Each value carries two 16-bit halves: red over green, then blue over exposure. Red 750 and
    // green 500 give 0x02EE01F4. The masks keep a large low half from spilling into the upper one.
    NotifyAWB(static_cast<int>(static_cast<unsigned>(red) << 16 | (green & 0xFFFF)),
              static_cast<int>(static_cast<unsigned>(blue) << 16 | (e & 0xFFFF)));
}

} // namespace pixlynx::exposure
