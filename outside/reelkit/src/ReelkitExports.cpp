// The exported entry points: one player for the process.
#include "reelkit/Reelkit.h"

#include "PlayerAccess.h"

#include "win32/window.h"

#include <memory>
#include <string>

namespace reelkit {

namespace {

struct PlayerSettings {
    HWND owner = nullptr;
    std::wstring videoFolder;
    std::wstring pictureFolder;
    std::unique_ptr<PlayerWindow> player;
};

PlayerSettings& Settings()
{
    static PlayerSettings s_settings;
    return s_settings;
}

} // namespace

// The player of the process, for tests; null before the first AVIPLAYER_Play.
PlayerWindow* CurrentPlayer()
{
    return Settings().player.get();
}

} // namespace reelkit

BOOL AVIPLAYER_InitializePlayer(HWND hWnd, LPCWSTR pszVideoFolder, LPCWSTR pszPictureFolder)
{
    if (!hWnd || !IsWindow(hWnd))
        return FALSE;
    reelkit::PlayerSettings& s = reelkit::Settings();
    s.owner = hWnd;
    const std::wstring video = pszVideoFolder ? pszVideoFolder : L"";
    const std::wstring picture = pszPictureFolder ? pszPictureFolder : L"";
    // A player on other folders is made anew; one on the same folders keeps its movie.
    if (s.player && (video != s.videoFolder || picture != s.pictureFolder))
        s.player.reset();
    s.videoFolder = video;
    s.pictureFolder = picture;
    return TRUE;
}

BOOL AVIPLAYER_Play()
{
    reelkit::PlayerSettings& s = reelkit::Settings();
    if (!s.owner || !IsWindow(s.owner))
        return FALSE;
    if (!s.player)
        s.player = std::make_unique<reelkit::PlayerWindow>(s.videoFolder, s.pictureFolder);
    return s.player->Show(s.owner) ? TRUE : FALSE;
}
