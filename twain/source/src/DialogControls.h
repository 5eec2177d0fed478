// The controls of the source dialog and the adapter parameters they show.
#pragma once

#include "Resource.h"

#include "twain/CTWAIN.h"

namespace twainsource {

// An edit with its up-down control; the up-down's position is the parameter's value, its range
// starts at lowest.
struct SpinControl {
    int Edit;
    int UpDown;
    TwainParamId Param;
    // InitSpins uses this lower bound when the adapter reports a maximum above 0, and 0 otherwise.
    // Width, for example, starts at 640.
    int Lowest;
};

// Control ids and parameters do not repeat in this table, so each lookup below has at most one
// match. The frame count's up-down is absent because it has no adapter parameter; OnControlChanged
// handles it by id before it searches here.
inline constexpr SpinControl kSpinControls[] = {
    {IDC_EXPOSURE_EDIT, IDC_EXPOSURE_SPIN, TwainParamId::Exposure, 0},
    {IDC_BLUE_EDIT, IDC_BLUE_SPIN, TwainParamId::BlueGain, 0},
    {IDC_GREEN_EDIT, IDC_GREEN_SPIN, TwainParamId::GreenGain, 0},
    {IDC_RED_EDIT, IDC_RED_SPIN, TwainParamId::RedGain, 0},
    {IDC_VOFFSET_EDIT, IDC_VOFFSET_SPIN, TwainParamId::VerticalOffset, 0},
    {IDC_HOFFSET_EDIT, IDC_HOFFSET_SPIN, TwainParamId::HorizontalOffset, 0},
    {IDC_CONTRAST_EDIT, IDC_CONTRAST_SPIN, TwainParamId::Contrast, 0},
    {IDC_WIDTH_EDIT, IDC_WIDTH_SPIN, TwainParamId::Width, 640},
    {IDC_HEIGHT_EDIT, IDC_HEIGHT_SPIN, TwainParamId::Height, 480},
    {IDC_GAIN_EDIT, IDC_GAIN_SPIN, TwainParamId::OverallGain, 0},
    {IDC_AD_EDIT, IDC_AD_SPIN, TwainParamId::AdValue, 0},
};

// The up-downs read when the mouse moves over the dialog, in this order.
inline constexpr int kMouseMoveSpins[] = {
    IDC_EXPOSURE_SPIN, IDC_RED_SPIN,     IDC_GREEN_SPIN,    IDC_BLUE_SPIN,
    IDC_HOFFSET_SPIN,  IDC_VOFFSET_SPIN, IDC_CONTRAST_SPIN, IDC_WIDTH_SPIN,
    IDC_HEIGHT_SPIN,   IDC_GAIN_SPIN,    IDC_AD_SPIN,
};

struct CheckControl {
    int Check;
    TwainParamId Param;
};

// InitDialog walks this table to load the boxes, and OnControlChanged finds the parameter to write
// through it, so a row here connects a box in both directions.
inline constexpr CheckControl kCheckControls[] = {
    {IDC_RB_SWAP, TwainParamId::RedBlueSwap},
    {IDC_STRETCH, TwainParamId::Stretch},
    {IDC_CLEAR_VIEW, TwainParamId::ClearView},
    {IDC_CONTINUOUS_AE, TwainParamId::ContinuousAutoExposure},
    {IDC_ZOOM, TwainParamId::Zoom},
    {IDC_SHARPEN, TwainParamId::Sharpen},
    {IDC_REMOVE_NOISE, TwainParamId::RemoveNoise},
    {IDC_FULL_SCREEN, TwainParamId::FullScreen},
    {IDC_UPSIDE_DOWN, TwainParamId::UpsideDown},
    {IDC_HDR, TwainParamId::Hdr},
};

// The result points into the constant table, so it stays valid and needs no release. Null tells
// OnControlChanged to try the check boxes next.
inline const SpinControl* SpinOfUpDown(int upDown)
{
    for (const SpinControl& spin : kSpinControls) {
        if (spin.UpDown == upDown) {
            return &spin;
        }
    }
    return nullptr;
}

inline const SpinControl* SpinOfEdit(int edit)
{
    for (const SpinControl& spin : kSpinControls) {
        if (spin.Edit == edit) {
            return &spin;
        }
    }
    return nullptr;
}

// OnParamUpdate goes from a reported parameter to its up-down here; null, as for Flip, sends it on
// to the check boxes and lists.
inline const SpinControl* SpinOfParam(TwainParamId param)
{
    for (const SpinControl& spin : kSpinControls) {
        if (spin.Param == param) {
            return &spin;
        }
    }
    return nullptr;
}

inline const CheckControl* CheckOf(int check)
{
    for (const CheckControl& control : kCheckControls) {
        if (control.Check == check) {
            return &control;
        }
    }
    return nullptr;
}

} // namespace twainsource
