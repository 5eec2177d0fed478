// The property frame and the pages of the media layer, for those who answer or inspect them
// (user/DialogHook.h finds dialogs by template id).
//
// The frame (kPropertyFrameTemplateId) holds a tab control with one tab per page, and OK,
// Cancel and Apply. Each page is a child dialog of the frame:
// - the stream format page of a capture pin (kStreamFormatPageTemplateId): the frame sizes of
//   the pin's capabilities in a drop-down list ("640 x 480"), the frame rate in frames per
//   second, and the current format's size as text; Apply sets the chosen format on the pin;
// - the camera control page of a capture source (kCameraControlPageTemplateId): exposure and
//   the three colour gains as numbers, black and white, video zoom and the crossline with its
//   position as check boxes and numbers; Apply sets them on the source's vendor property set.
#pragma once

namespace platform::dshow {

inline constexpr int kPropertyFrameTemplateId = 30200;
inline constexpr int kPropertyFrameTab = 30201;
inline constexpr int kPropertyFrameApply = 30202; // OK and Cancel are IDOK and IDCANCEL

inline constexpr int kStreamFormatPageTemplateId = 30210;
inline constexpr int kStreamFormatSizeList = 30211;
inline constexpr int kStreamFormatRate = 30212;
inline constexpr int kStreamFormatCurrent = 30213;

inline constexpr int kCameraControlPageTemplateId = 30220;
inline constexpr int kCameraControlExposure = 30221;
inline constexpr int kCameraControlGainRed = 30222;
inline constexpr int kCameraControlGainGreen = 30223;
inline constexpr int kCameraControlGainBlue = 30224;
inline constexpr int kCameraControlBlackWhite = 30225;
inline constexpr int kCameraControlZoom = 30226;
inline constexpr int kCameraControlCrossLine = 30227;
inline constexpr int kCameraControlCrossX = 30228;
inline constexpr int kCameraControlCrossY = 30229;

} // namespace platform::dshow
