// The compressor choice of ICCompressorChoose shown to the user: a modal "Video Compression"
// dialog of the window layer over the choice's owner, with the compressors that take the input
// format, the compression quality and, when asked for, the key-frame rate. As a modal dialog
// of the window layer it goes through the dialog hook (user/DialogHook.h; its template id is
// 0), so tests answer it like any dialog.
#pragma once

namespace platform::vfw {

// Makes ICCompressorChoose show the dialog from now on, process-wide. Thread-safe.
void InstallCompressorDialog();

// Control ids of the dialog.
inline constexpr int kCompressorCombo = 1101;
inline constexpr int kQualityTrackbar = 1102;
inline constexpr int kKeyFrameCheck = 1103;
inline constexpr int kKeyFrameEdit = 1104;

} // namespace platform::vfw
