// The player window: a modeless dialog with the video folder's movies, the picture, the
// position slider and the playback and capture buttons.
//
// Playback follows the movie's rate on the player clock: each tick of the playback timer shows
// the frame due at that moment (frames in between are passed over), and the movie pauses on
// its last frame. A frame that does not read or decode is passed over and the last good one
// stays shown. A movie that does not open gives a message and leaves the player as it was.
// Bound to the user-interface thread; the window is destroyed with its owner or when closed.
#pragma once

#include "vfw/AviReader.h"

#include "win32/window.h"

#include <memory>
#include <string>
#include <vector>

namespace reelkit {

// Control ids of the player window.
inline constexpr int kMovieList = 1001;
inline constexpr int kPictureArea = 1002;
inline constexpr int kOpenButton = 1010;
inline constexpr int kPlayButton = 1011;
inline constexpr int kPauseButton = 1012;
inline constexpr int kStopButton = 1013;
inline constexpr int kStepBackButton = 1014;
inline constexpr int kStepButton = 1015;
inline constexpr int kCaptureButton = 1016;
inline constexpr int kPositionSlider = 1020;
inline constexpr int kPositionText = 1030;
inline constexpr UINT_PTR kPlaybackTimer = 1;

class PlayerWindow {
public:
    PlayerWindow(std::wstring videoFolder, std::wstring pictureFolder);
    ~PlayerWindow();
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    // Creates the window owned by owner's top-level window, or shows and raises it; the movie
    // list is read again. false when the window cannot be created.
    bool Show(HWND owner);
    HWND Window() const { return m_hWnd; }

    // What the window holds, for its painting and for tests.
    bool OpenMovie(const std::wstring& path);
    const std::wstring& MoviePath() const { return m_moviePath; }
    const std::vector<std::wstring>& Movies() const { return m_movies; }
    const platform::vfw::AviPicture& Shown() const { return m_shown; }
    DWORD Position() const { return m_position; }
    bool Playing() const { return m_playing; }
    const platform::vfw::AviMovieInfo& Movie() const { return m_reader->Info(); }
    bool HasMovie() const { return m_reader->IsOpen(); }
    // The path of the last captured frame (empty when none).
    const std::wstring& LastCapture() const { return m_lastCapture; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);
    void OnSlider();
    void OnTimer();
    void FillMovieList();
    void ChooseMovie();
    void Play();
    void Pause();
    void Stop();
    void Step(int delta);
    void Capture();
    void ShowMovie();
    void ShowPosition(DWORD position);
    void UpdateControls();
    void Tell(const std::wstring& text);

    std::wstring m_videoFolder;
    std::wstring m_pictureFolder;
    HWND m_hWnd = nullptr;
    std::vector<std::wstring> m_movies;
    std::unique_ptr<platform::vfw::AviReader> m_reader;
    std::wstring m_moviePath;
    platform::vfw::AviPicture m_shown;
    platform::vfw::AviPicture m_next;
    DWORD m_position = 0;
    bool m_playing = false;
    uint64_t m_playStartMs = 0;
    DWORD m_playStartPosition = 0;
    std::wstring m_lastCapture;
};

// Draws a picture into a window's client area, scaled to fit with its aspect kept, on black.
void PaintPicture(HWND hWnd, const platform::vfw::AviPicture& picture);

} // namespace reelkit
