// The slider ranges and edit limits of the CMOS "参数调节" page by device type.
#pragma once

namespace lumivue::cmosdlg {

struct SliderRange {
    int nSliderMin;
    int nSliderMax;
    int nEditMin;
    int nEditMax;
};

struct PageGeometry {
    int nMaxWidth; // the largest resolution
    int nMaxHeight;
    int nWidth; // the current resolution
    int nHeight;
};

SliderRange ContrastRange(int nDeviceType);
SliderRange GammaRange(int nDeviceType);
SliderRange GlobalGainRange(int nDeviceType);
// Red and blue; green takes the slider of these and the edit limits 1 .. 6000.
SliderRange ColorGainRange(int nDeviceType);
SliderRange GreenGainRange(int nDeviceType);
SliderRange SaturationRange(int nDeviceType);
SliderRange SharpnessRange(int nDeviceType);
SliderRange OffsetXRange(int nDeviceType, const PageGeometry& geometry);
SliderRange OffsetYRange(const PageGeometry& geometry);

// v limited to the edit limits; where the limits cross (an empty range), the upper wins.
int ClampToEdit(int nValue, const SliderRange& range);

} // namespace lumivue::cmosdlg
