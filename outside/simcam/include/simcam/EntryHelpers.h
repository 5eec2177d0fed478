// Helpers the entry points of both stand-in libraries share: argument checks, the session
// lookup and the frame grab.
#pragma once

#include "simcam/CameraModel.h"
#include "simcam/SessionTable.h"
#include "simcam/SimCamera.h"

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace outside::simcam {

inline constexpr size_t kMaxPathChars = 4096;

// A path the caller passed: not null, not empty and shorter than kMaxPathChars.
inline bool TakePath(LPCWSTR path, std::wstring* out)
{
    if (!path)
        return false;
    const size_t length = wcsnlen(path, kMaxPathChars);
    if (length == 0 || length == kMaxPathChars)
        return false;
    out->assign(path, length);
    return true;
}

// action(session) for the session of handle; kUnknownHandle when there is none.
template <typename Session, typename Action>
int WithSession(const SessionTable<Session>& table, HANDLE handle, Action action)
{
    std::shared_ptr<Session> session = table.Find(handle);
    return session ? action(*session) : kUnknownHandle;
}

// The next frame (SimCamera::GrabFrame): kOk or kNoFrame.
inline int Grab(SimCamera& camera, std::vector<uint8_t>* frame, ImageSettings* settings)
{
    return camera.GrabFrame(frame, settings) && !frame->empty() ? kOk : kNoFrame;
}

// The entry points alike in both libraries, over a session's SimCamera.

// The number of cameras plugged in now.
inline int CountCameras(const PlugSource& source, const void* libraryAddress, int* count)
{
    if (!count)
        return kBadArgument;
    *count = static_cast<int>(PluggedCameras(source, LibraryFolder(libraryAddress)).size());
    return kOk;
}

// Stops live video and the movie and forgets the session; refused on its stream thread.
template <typename Session>
int CloseSession(SessionTable<Session>& table, HANDLE handle)
{
    if (!handle)
        return kOk;
    std::shared_ptr<Session> session = table.Find(handle);
    if (!session)
        return kUnknownHandle;
    if (!session->Sim().StopLive())
        return kRefused;
    session->Sim().StopRecording();
    table.Remove(handle);
    return kOk;
}

// Live video into the window's rectangle (a null window: frames for the callback only).
inline int StartLiveView(SimCamera& camera, HWND window, int x, int y, int width, int height)
{
    VideoPlacement placement = camera.Placement();
    placement.window = window;
    placement.x = x;
    placement.y = y;
    placement.width = width;
    placement.height = height;
    camera.SetPlacement(placement);
    return camera.IsLive() || camera.StartLive() ? kOk : kRefused;
}

inline int StopLiveView(SimCamera& camera)
{
    return camera.StopLive() ? kOk : kRefused;
}

// (1, path) starts a movie compressed by codec, (0, anything) stops it.
inline int RecordMovie(SimCamera& camera, int start, LPCWSTR path, DWORD codec)
{
    if (start == 0) {
        camera.StopRecording();
        return kOk;
    }
    std::wstring file;
    if (start != 1 || !TakePath(path, &file))
        return kBadArgument;
    return camera.StartRecording(file, codec) ? kOk : kBadArgument;
}

inline int ReadFrameRate(SimCamera& camera, float* fps)
{
    if (!fps)
        return kBadArgument;
    *fps = camera.FrameRate();
    return kOk;
}

// Changes the video placement through change(placement).
template <typename Change>
void ChangePlacement(SimCamera& camera, Change change)
{
    VideoPlacement placement = camera.Placement();
    change(placement);
    camera.SetPlacement(placement);
}

} // namespace outside::simcam
