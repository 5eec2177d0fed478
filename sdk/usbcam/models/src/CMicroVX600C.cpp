// CMicroVX600C: target light, exposure conversions and the exposure limit of the 600 camera.
#include "models/CMicroVX600C.h"

#include "protocol/DeviceTypes.h"

#include <algorithm>
#include <climits>

namespace {

constexpr double kMicrosecondsPerLine = 15.5;
constexpr double kTimeOffset = 2.3;
constexpr long long kLimitScale = 1000; // the limit is given in milliseconds

} // namespace

CMicroVX600C::CMicroVX600C()
{
    m_nTargetLight = kTargetLight600;
    SetEntry(kEntryAutoExposure, kTargetLight600 << 8);
}

CMicroVX600C::~CMicroVX600C() = default;

int CMicroVX600C::ExposureToTime(int lines)
{
    const double time = std::max(lines, 0) * kMicrosecondsPerLine + kTimeOffset + 0.5;
    return static_cast<int>(std::min(time, static_cast<double>(INT_MAX)));
}

int CMicroVX600C::ExposureFromTime(int microseconds)
{
    // Rounded half up and truncated toward zero, as the camera counts; no negative lines.
    const double lines = (microseconds - kTimeOffset) / kMicrosecondsPerLine + 0.5;
    return std::max(static_cast<int>(lines), 0);
}

int CMicroVX600C::SetMaxAE_Exposure(int value)
{
    m_nMaxAEExposure = value;
    const long long time = std::clamp<long long>(value * kLimitScale, INT_MIN, INT_MAX);
    return SetSensorRegister(kEntryExposureLimit, ExposureFromTime(static_cast<int>(time)));
}

bool CMicroVX600C::ReportsGlobalGain() const
{
    return m_nDeviceType == pixlynx::protocol::kTypeMicroVX600C2;
}
