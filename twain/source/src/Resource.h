// Resource ids of Pixtwain.ds: the identity strings, the source dialog and its controls.
#pragma once

namespace twainsource {

// String table entries of the source's identity.
inline constexpr int IDS_VERSION_INFO = 1;
// String ids and control ids are separate number spaces, so 2 here does not clash with IDC_EXIT.
inline constexpr int IDS_MANUFACTURER = 2;
inline constexpr int IDS_PRODUCT_FAMILY = 3;
inline constexpr int IDS_PRODUCT_NAME = 4;

inline constexpr int IDD_SOURCE_DIALOG = 105;

// Buttons.
inline constexpr int IDC_CAPTURE = 1;
// 2 is also the value of IDCANCEL, the command a standard Win32 dialog sends for Escape, so the
// key arrives as this button; IDC_CAPTURE likewise shares 1 with IDOK.
inline constexpr int IDC_EXIT = 2;
inline constexpr int IDC_AUTO_EXPOSURE = 1024;
inline constexpr int IDC_AUTO_WHITE_BALANCE = 1025;

// Edits and their up-down controls.
inline constexpr int IDC_FRAMES_EDIT = 1000;
inline constexpr int IDC_FRAMES_SPIN = 1001;
inline constexpr int IDC_EXPOSURE_EDIT = 1003;
inline constexpr int IDC_EXPOSURE_SPIN = 1004;
inline constexpr int IDC_BLUE_EDIT = 1006;
inline constexpr int IDC_BLUE_SPIN = 1007;
inline constexpr int IDC_GREEN_EDIT = 1009;
inline constexpr int IDC_GREEN_SPIN = 1010;
inline constexpr int IDC_RED_EDIT = 1012;
inline constexpr int IDC_RED_SPIN = 1013;
inline constexpr int IDC_VOFFSET_EDIT = 1015;
inline constexpr int IDC_VOFFSET_SPIN = 1016;
inline constexpr int IDC_HOFFSET_EDIT = 1018;
inline constexpr int IDC_HOFFSET_SPIN = 1019;
inline constexpr int IDC_GAIN_EDIT = 1029;
inline constexpr int IDC_GAIN_SPIN = 1030;
inline constexpr int IDC_CONTRAST_EDIT = 1093;
inline constexpr int IDC_CONTRAST_SPIN = 1094;
inline constexpr int IDC_WIDTH_EDIT = 1101;
// An up-down's id is not its edit's id plus one here: 1101 + 1 is the height edit. Code pairs them
// through kSpinControls and not by arithmetic.
inline constexpr int IDC_WIDTH_SPIN = 1105;
inline constexpr int IDC_HEIGHT_EDIT = 1102;
inline constexpr int IDC_HEIGHT_SPIN = 1106;
inline constexpr int IDC_AD_EDIT = 1103;
inline constexpr int IDC_AD_SPIN = 1107;

// Labels that micro models swap.
inline constexpr int IDC_GREEN_LABEL = 1011;
inline constexpr int IDC_VOFFSET_LABEL = 1017;
inline constexpr int IDC_HOFFSET_LABEL = 1020;
inline constexpr int IDC_SATURATION_LABEL = 1033;
// This label and the check box IDC_HDR are different controls, and InitMicroModel shows one where
// it hides the other.
inline constexpr int IDC_HDR_LABEL = 1034;
inline constexpr int IDC_AD_LABEL = 1108;
inline constexpr int IDC_TARGET_LABEL = 1109;

// Drop-down lists.
inline constexpr int IDC_RESOLUTION = 1021;
inline constexpr int IDC_COLOR_OR_BW = 1022;
inline constexpr int IDC_GAMMA_TABLE = 1023;
// This list writes ColorModeWrite, while IDC_COLOR_OR_BW works on ColorModeRead; the two share the
// 8-bit flag of the connection.
inline constexpr int IDC_COLOR_MODE = 1027;
inline constexpr int IDC_FLIP = 1028;
inline constexpr int IDC_COLOR_CORRECTION = 1032;
inline constexpr int IDC_SUBSAMPLING = 1085;

// Check boxes.
inline constexpr int IDC_RB_SWAP = 1083;
inline constexpr int IDC_STRETCH = 1084;
inline constexpr int IDC_CLEAR_VIEW = 1086;
inline constexpr int IDC_CONTINUOUS_AE = 1087;
inline constexpr int IDC_ZOOM = 1090;
inline constexpr int IDC_SHARPEN = 1091;
inline constexpr int IDC_REMOVE_NOISE = 1092;
inline constexpr int IDC_FULL_SCREEN = 1098;
inline constexpr int IDC_UPSIDE_DOWN = 1099;
inline constexpr int IDC_HDR = 1104;

// The frame the preview window is placed over, and the preview window's own id.
inline constexpr int IDC_PREVIEW_FRAME = 1100;
// The value needs more than 16 bits, so a WM_COMMAND word would hold just 0xAA55 of it. It still
// fits a positive int because the top bit is clear.
inline constexpr int IDC_PREVIEW_WINDOW = 0x55AAAA55;

} // namespace twainsource
