// The fake camera adapter of the data source tests: a libPixtwain.so of its own with the two
// registration exports, whose CTWAIN answers from this state and records what the source asked.
// The tests reach the state through the library's export FakeAdapter_State.
#pragma once

#include "twain/CTWAIN.h"

#include <map>
#include <string>
#include <vector>

namespace twainsource::test {

// A sample of the fake camera's picture at (x, y), y counted from the top of the picture;
// channel 0 red, 1 green, 2 blue (an 8-bit picture has channel 0 only).
inline BYTE FakeSample(int x, int y, int channel)
{
    return static_cast<BYTE>((x * 7 + y * 13 + channel * 85) & 0xFF);
}

struct ParamCall {
    TwainParamId id;
    LONG value;
};

struct FakeAdapterState {
    // What the adapter reports.
    int width = 640;
    int height = 480;
    int bitDepth = 24;
    bool givesFrames = true;    // GrabFrame finds a frame
    bool refusesToMake = false; // RegsterKTTwain gives null
    bool hasResolutions = true;
    std::vector<TwainResolution> resolutions;
    std::map<int, LONG> params; // GetParam of every other id; a missing id is not served

    // What the source did.
    int made = 0;
    int released = 0;
    std::vector<std::string> calls; // "StartPreview 0 0 640 480", "StopPreview", "Release"
    std::vector<ParamCall> setParams;
    std::vector<TwainFrameRequest> grabs;
    std::vector<UINT> scrollMessages;
    HWND dialogWindow = nullptr; // the adapter's members when the preview started
    HWND previewWindow = nullptr;
};

using FakeStateProc = FakeAdapterState* (*)();

} // namespace twainsource::test
