// The player window: its dialog procedure, playback on the player clock and the capture.
#include "PlayerWindow.h"

#include "MovieFiles.h"
#include "PlayerClock.h"
#include "PlayerTemplate.h"

#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/gdi_bitmap.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_draw.h"
#include "win32/message.h"
#include "win32/paint.h"
#include "win32/vfw.h"
#include "win32/winuser.h"

#include <algorithm>

namespace reelkit {

namespace {

// Runs a modeless dialog that plays an AVI movie against a clock. DialogProc finds the player
// through the dialog's user data and hands the message to Handle; whatever changes the frame, be
// it a button, the slider or a timer tick, ends in ShowPosition, which reads the frame and
// refreshes the controls. The movie, the frame and the position belong to the object and not to
// the window, so they outlast a closed window, and Show builds the next one around them. m_hWnd is
// null while there is no window.
constexpr wchar_t kOpenFilter[] = L"AVI File(*.avi)\0*.avi\0All Files(*.*)\0*.*\0";

std::wstring NameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

// m_reader is never null from here on; whether a movie is held is asked through IsOpen.
PlayerWindow::PlayerWindow(std::wstring videoFolder, std::wstring pictureFolder)
    : m_videoFolder(WithSeparator(videoFolder)), m_pictureFolder(WithSeparator(pictureFolder)),
      m_reader(std::make_unique<platform::vfw::AviReader>())
{}

PlayerWindow::~PlayerWindow()
{
    // WM_DESTROY arrives during this call, while the members are still alive, and Handle clears
    // m_hWnd there.
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

bool PlayerWindow::Show(HWND owner)
{
    if (!m_hWnd) {
        RegisterPictureClass();
        const platform::user::DialogTemplate t = PlayerTemplate();
        HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
        // The last argument comes back as the lParam of WM_INITDIALOG, where DialogProc stores it.
        m_hWnd = CreateDialogIndirectParamW(nullptr, &t, root, &PlayerWindow::DialogProc,
                                            reinterpret_cast<LPARAM>(this));
        if (!m_hWnd)
            return false;
    }
    FillMovieList();
    ShowWindow(m_hWnd, SW_SHOW);
    BringWindowToTop(m_hWnd);
    SetForegroundWindow(m_hWnd);
    return true;
}

INT_PTR CALLBACK PlayerWindow::DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent before this one find no player and get the default handling. m_hWnd is set
    // here because Handle already needs it, before the creating call has returned.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hDlg, GWLP_USERDATA, lParam);
        reinterpret_cast<PlayerWindow*>(lParam)->m_hWnd = hDlg;
    }
    auto* player = reinterpret_cast<PlayerWindow*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
    return player ? player->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR PlayerWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The controls exist by now, so a movie kept from an earlier window gets its slider range
        // before UpdateControls sets the position.
        ShowMovie();
        UpdateControls();
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(m_hWnd, kPositionSlider))
            OnSlider();
        return TRUE;
    case WM_TIMER:
        if (wParam == kPlaybackTimer)
            OnTimer();
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(m_hWnd);
        return TRUE;
    case WM_DESTROY:
        // The timer and the user data need the handle, so it is cleared after them. With the user
        // data at zero, the messages that follow no longer reach the player.
        KillTimer(m_hWnd, kPlaybackTimer);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        m_playing = false;
        return TRUE;
    default:
        return FALSE;
    }
}

void PlayerWindow::OnCommand(int id, int code)
{
    switch (id) {
    case kMovieList:
        if (code == LBN_DBLCLK) {
            // With nothing selected the list box answers LB_ERR, which is -1 and becomes a huge
            // size_t, so the range check covers that case too.
            const auto item =
                static_cast<size_t>(SendDlgItemMessageW(m_hWnd, kMovieList, LB_GETCURSEL, 0, 0));
            if (item < m_movies.size())
                OpenMovie(m_movies[item]);
        }
        break;
    case kOpenButton:
        ChooseMovie();
        break;
    case kPlayButton:
        Play();
        break;
    case kPauseButton:
        Pause();
        break;
    case kStopButton:
        Stop();
        break;
    case kStepBackButton:
        Step(-1);
        break;
    case kStepButton:
        Step(1);
        break;
    case kCaptureButton:
        Capture();
        break;
    // The Escape key reaches a dialog as IDCANCEL.
    case IDCANCEL:
        DestroyWindow(m_hWnd);
        break;
    default:
        break;
    }
}

void PlayerWindow::FillMovieList()
{
    m_movies = MoviesNewestFirst(m_videoFolder);
    SendDlgItemMessageW(m_hWnd, kMovieList, LB_RESETCONTENT, 0, 0);
    // The list box is created without LBS_SORT, so item n stays m_movies[n]; the double-click in
    // OnCommand relies on that.
    for (const std::wstring& path : m_movies)
        SendDlgItemMessageW(m_hWnd, kMovieList, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(NameOf(path).c_str()));
}

void PlayerWindow::ChooseMovie()
{
    // The dialog takes a starting name from this buffer, so it must begin empty. Cancelling
    // returns FALSE and leaves the player alone.
    wchar_t file[1024] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = kOpenFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 1024;
    ofn.lpstrInitialDir = m_videoFolder.empty() ? nullptr : m_videoFolder.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileNameW(&ofn))
        OpenMovie(file);
}

// The movie is read into a reader of its own first, so that one that does not open leaves
// the shown one as it was.
bool PlayerWindow::OpenMovie(const std::wstring& path)
{
    auto reader = std::make_unique<platform::vfw::AviReader>();
    if (reader->Open(path.c_str()) != AVIERR_OK) {
        Tell(L"The movie cannot be played:\n" + path);
        return false;
    }
    // Playback stops before the readers change, because the start time and start position belong
    // to the old movie.
    Pause();
    m_reader = std::move(reader);
    m_moviePath = path;
    // If the first frame of the new movie cannot be read, the area turns black instead of keeping
    // a frame of the old movie.
    m_shown = platform::vfw::AviPicture{};
    ShowMovie();
    ShowPosition(0);
    return true;
}

// The slider's range and the caption of the movie held: for a movie just opened, and for a
// window made anew after the player was closed, which goes on with the movie it held.
void PlayerWindow::ShowMovie()
{
    if (!m_hWnd || !m_reader->IsOpen())
        return;
    // Both ends of the range are packed into 16-bit halves, hence the cap. Ten frames give 0 to 9;
    // a movie of 40000 frames gets 0 to 32767, and the frames past that are reached by playing or
    // stepping.
    SendDlgItemMessageW(m_hWnd, kPositionSlider, TBM_SETRANGE, TRUE,
                        MAKELONG(0, std::min<DWORD>(m_reader->Info().frames - 1, 0x7FFF)));
    SetWindowTextW(m_hWnd, (std::wstring(kPlayerCaption) + L" - " + NameOf(m_moviePath)).c_str());
}

void PlayerWindow::Play()
{
    if (!m_reader->IsOpen() || m_playing)
        return;
    // Play on the last frame starts over: with 10 frames, position 9 goes back to 0.
    if (m_position + 1 >= m_reader->Info().frames)
        ShowPosition(0);
    const platform::vfw::AviMovieInfo& info = m_reader->Info();
    m_playing = true;
    // Start time and start position form a pair from which OnTimer works out the due frame;
    // whoever moves the position during playback must renew both.
    m_playStartMs = NowMilliseconds();
    m_playStartPosition = m_position;
    // At 12 frames per second this is 1000 * 1 / 12 = 83 ms. The lost fraction does not add up,
    // since the ticks only ask the clock. Rates above 1000 would give 0 and are raised to 1.
    const uint64_t interval = uint64_t{1000} * info.scale / info.rate;
    SetTimer(m_hWnd, kPlaybackTimer, static_cast<UINT>(std::clamp<uint64_t>(interval, 1, 10000)),
             nullptr);
}

void PlayerWindow::Pause()
{
    if (m_hWnd)
        KillTimer(m_hWnd, kPlaybackTimer);
    m_playing = false;
}

void PlayerWindow::Stop()
{
    Pause();
    if (m_reader->IsOpen())
        ShowPosition(0);
}

void PlayerWindow::Step(int delta)
{
    if (!m_reader->IsOpen())
        return;
    Pause();
    // Signed 64-bit arithmetic lets a step back from 0 become -1 and be clamped to 0, where a
    // DWORD would wrap round.
    const int64_t target =
        std::clamp<int64_t>(int64_t{m_position} + delta, 0, int64_t{m_reader->Info().frames} - 1);
    ShowPosition(static_cast<DWORD>(target));
}

// The frame due now: as many frame times past the start as the clock has run.
void PlayerWindow::OnTimer()
{
    // A timer message already queued can still arrive after KillTimer.
    if (!m_playing)
        return;
    const platform::vfw::AviMovieInfo& info = m_reader->Info();
    const uint64_t elapsed = NowMilliseconds() - m_playStartMs;
    // Multiplying before dividing keeps the fractions of a frame: 250 ms at 12/1 give 250 * 12 /
    // 1000 = 3 frames. A tick within the same frame reads nothing.
    const uint64_t due = m_playStartPosition + elapsed * info.rate / (uint64_t{1000} * info.scale);
    if (due + 1 >= info.frames) {
        Pause();
        ShowPosition(info.frames - 1);
    } else if (due != m_position) {
        ShowPosition(static_cast<DWORD>(due));
    }
}

void PlayerWindow::OnSlider()
{
    if (!m_reader->IsOpen())
        return;
    // The control is asked because the wParam carries a position for thumb messages only.
    const auto target = static_cast<DWORD>(
        std::max<LRESULT>(SendDlgItemMessageW(m_hWnd, kPositionSlider, TBM_GETPOS, 0, 0), 0));
    const DWORD position = std::min(target, m_reader->Info().frames - 1);
    // Without a new start pair the next tick would jump back to the frame due from the old start.
    if (m_playing) {
        m_playStartMs = NowMilliseconds();
        m_playStartPosition = position;
    }
    ShowPosition(position);
}

void PlayerWindow::ShowPosition(DWORD position)
{
    m_position = position;
    // Reading into m_next keeps a failed read away from m_shown. The position has moved on all the
    // same, so playback does not stick at a bad frame.
    if (m_reader->ReadFrame(position, &m_next) == AVIERR_OK)
        std::swap(m_shown, m_next);
    UpdateControls();
    InvalidateRect(GetDlgItem(m_hWnd, kPictureArea), nullptr, FALSE);
}

void PlayerWindow::UpdateControls()
{
    if (!m_hWnd)
        return;
    std::wstring text;
    if (m_reader->IsOpen()) {
        SendDlgItemMessageW(m_hWnd, kPositionSlider, TBM_SETPOS, TRUE, m_position);
        // Frames are counted from 1 for the user: position 1 of 5 frames reads "2 / 5". With no
        // movie the text is emptied.
        text = std::to_wstring(m_position + 1) + L" / " + std::to_wstring(m_reader->Info().frames);
    }
    SetDlgItemTextW(m_hWnd, kPositionText, text.c_str());
}

void PlayerWindow::Capture()
{
    if (m_shown.bgr.empty()) {
        Tell(L"No frame is shown.");
        return;
    }
    // What is saved is the frame on show, which is an earlier one than m_position says if the last
    // read failed.
    const std::wstring path = SaveCapturedFrame(m_pictureFolder, LocalTimeNow(), m_shown);
    if (path.empty()) {
        Tell(L"The frame cannot be saved in:\n" + m_pictureFolder);
        return;
    }
    m_lastCapture = path;
}

void PlayerWindow::Tell(const std::wstring& text)
{
    MessageBoxW(m_hWnd, text.c_str(), kPlayerCaption, MB_OK | MB_ICONWARNING);
}

void PaintPicture(HWND hWnd, const platform::vfw::AviPicture& picture)
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the area, so it and EndPaint run even when there is no picture to
    // draw.
    HDC hdc = BeginPaint(hWnd, &ps);
    RECT client{};
    GetClientRect(hWnd, &client);
    FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    if (picture.width > 0 && picture.height > 0 && cw > 0 && ch > 0) {
        // The largest size of the picture's aspect that fits.
        int w = cw, h = static_cast<int>(int64_t{cw} * picture.height / picture.width);
        // The full width is tried first. A 32 x 24 picture in a 400 x 200 area would be 300 high,
        // so the height becomes 200 and the width 200 * 32 / 24 = 266, with 67 units of black on
        // the left.
        if (h > ch) {
            h = ch;
            w = static_cast<int>(int64_t{ch} * picture.width / picture.height);
        }
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = picture.width;
        // The negative height says that the top row comes first, as it does in AviPicture.
        bmi.bmiHeader.biHeight = -picture.height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        SetStretchBltMode(hdc, HALFTONE);
        StretchDIBits(hdc, (cw - w) / 2, (ch - h) / 2, w, h, 0, 0, picture.width, picture.height,
                      picture.bgr.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(hWnd, &ps);
}

} // namespace reelkit
