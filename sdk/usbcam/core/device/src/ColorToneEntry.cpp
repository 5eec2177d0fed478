// CBaseDevice: the colour and tone settings of the host: contrast, gamma, saturation, sharpness,
// the colour-adjust filter, the clear-view flag and the colour-matrix coefficients, over the
// device's own ColorToneState and SharpnessFilter (each publishes or guards its own tables).
#include "DeviceQuirks.h"
#include "device/CBaseDevice.h"

#include "pipeline/GammaTable.h"

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

// Forwards each colour or tone setting to the state object that keeps it, or stores it in a plain
// member. Nothing is sent to the camera from here, except that devices with the GainAsSharpness
// quirk have sharpness redirected to the gain calls. Setters that forward return the result of the
// call they make, and getters refuse a null pointer before reading any state.
int CBaseDevice::SetContrastValue(int value)
{
    return m_ColorTone.SetContrastValue(value, m_nColorMode);
}

int CBaseDevice::GetContrastValue(int* value)
{
    if (value == nullptr) {
        return kBadArgument;
    }
    *value = m_ColorTone.GetContrastValue(m_nColorMode, m_nDeviceType);
    return kOk;
}

int CBaseDevice::SetGamma(int index)
{
    // Valid indexes run from 0 to kGammaIndexCount - 1; anything else is refused before
    // m_ColorTone is touched, so the current gamma stays in force.
    if (index < 0 || index >= pipeline::kGammaIndexCount) {
        return kBadArgument;
    }
    return m_ColorTone.SetGamma(index);
}

int CBaseDevice::GetGamma(int* index)
{
    if (index == nullptr) {
        return kBadArgument;
    }
    *index = m_ColorTone.GammaIndex();
    return kOk;
}

int CBaseDevice::SetSaturation(int value)
{
    return m_ColorTone.SetSaturation(value);
}

int CBaseDevice::GetSaturation(int* value)
{
    if (value == nullptr) {
        return kBadArgument;
    }
    *value = m_ColorTone.Saturation();
    return kOk;
}

int CBaseDevice::SetSharpness(int value)
{
    // With this quirk the value becomes the gain and m_Sharpness is left unchanged. GetSharpness
    // must test the same quirk, or it would report a sharpness that was never set.
    if (HasQuirk(m_nDeviceType, Quirk::GainAsSharpness)) {
        return SetGolbalGain(value);
    }
    return m_Sharpness.SetSharpness(value);
}

int CBaseDevice::GetSharpness(int* value)
{
    if (value == nullptr) {
        return kBadArgument;
    }
    // The gain getter's own result is returned here, so on these devices reading the sharpness can
    // fail for the reasons that reading the gain can.
    if (HasQuirk(m_nDeviceType, Quirk::GainAsSharpness)) {
        return GetGolbalGain(value);
    }
    *value = m_Sharpness.GetSharpness();
    return kOk;
}

int CBaseDevice::SetColorAdjust(int value)
{
    m_nBayerFilter = value;
    return kOk;
}

int CBaseDevice::GetColorAdjust(int* value)
{
    if (value == nullptr) {
        return kBadArgument;
    }
    *value = m_nBayerFilter;
    return kOk;
}

int CBaseDevice::SetClearView(int flag)
{
    m_bClearView = flag;
    return kOk;
}

int CBaseDevice::GetClearViewState(int* flag)
{
    if (flag == nullptr) {
        return kBadArgument;
    }
    *flag = m_bClearView;
    return kOk;
}

int CBaseDevice::SetMatrixCoefficient(pipeline::MatrixCoefficient which, int value)
{
    return m_ColorTone.SetCoefficient(which, value);
}
