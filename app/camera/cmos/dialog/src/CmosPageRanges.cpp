// Slider ranges and edit limits of the CMOS "参数调节" page by device type.
#include "CmosPageRanges.h"

#include "cmos/CmosParamValues.h"
#include "protocol/DeviceTypes.h"

#include <algorithm>

namespace protocol = pixlynx::protocol;

namespace lumivue::cmosdlg {

namespace {

// Answers, for a device type, how far each slider runs and which values its edit accepts. The two
// ranges are usually equal and differ for some controls, such as sharpness. The offset ranges also
// depend on the current resolution, and ClampToEdit applies the edit limits to a value.
SliderRange Same(int nMin, int nMax)
{
    return {nMin, nMax, nMin, nMax};
}

} // namespace

SliderRange ContrastRange(int nDeviceType)
{
    return IsMicroscopeType(nDeviceType) ? Same(1, 63) : Same(1, 32);
}

SliderRange GammaRange(int nDeviceType)
{
    return IsMicroscopeType(nDeviceType) ? Same(50, 220) : Same(1, 32);
}

SliderRange GlobalGainRange(int nDeviceType)
{
    if (IsMicroscopeType(nDeviceType))
        return Same(1, 1957);
    switch (nDeviceType) {
    case protocol::kTypeQM130ScYuv:
        return Same(1, 127);
    case protocol::kTypeQM120CFpga:
    case protocol::kTypeF1000CF:
        return Same(1, 255);
    case protocol::kTypeF1400CF:
        return Same(1, 64);
    default:
        return Same(1, 63);
    }
}

SliderRange ColorGainRange(int nDeviceType)
{
    // On microscopes the slider reaches 512 but the edit stops at 511.
    if (IsMicroscopeType(nDeviceType))
        return {1, 512, 1, 511};
    return Same(1, 6000);
}

SliderRange GreenGainRange(int nDeviceType)
{
    // Only the edit limits are replaced, so a microscope's green slider still ends at 512.
    SliderRange range = ColorGainRange(nDeviceType);
    range.nEditMin = 1;
    range.nEditMax = 6000;
    return range;
}

SliderRange SaturationRange(int nDeviceType)
{
    return IsMicroscopeType(nDeviceType) ? Same(1, 63) : Same(1, 16);
}

SliderRange SharpnessRange(int nDeviceType)
{
    if (IsMicroscopeType(nDeviceType))
        return {0, 2, 1, 2};
    if (nDeviceType == protocol::kTypeQM130ScYuv)
        return {0, 7, 1, 8};
    return {1, 8, 1, 8};
}

SliderRange OffsetXRange(int nDeviceType, const PageGeometry& geometry)
{
    // Device type 22 uses this slider for its AD value.
    if (nDeviceType == protocol::kTypeCcd140C)
        return Same(1, 255);
    // The offset can move the window only within the unused columns: 2000 at most and 1600 in use
    // leaves 400. At full width nothing is left, and the edit limits become 1 and 0.
    const int nSpare = std::max(0, geometry.nMaxWidth - geometry.nWidth);
    return {0, nSpare, 1, nSpare};
}

SliderRange OffsetYRange(const PageGeometry& geometry)
{
    return Same(0, std::max(0, geometry.nMaxHeight - geometry.nHeight));
}

int ClampToEdit(int nValue, const SliderRange& range)
{
    // The upper limit is applied last and so wins when the limits cross: 5 with limits 1 and 0
    // gives 0. std::clamp requires ordered limits and could not replace this.
    return std::min(std::max(nValue, range.nEditMin), range.nEditMax);
}

} // namespace lumivue::cmosdlg
