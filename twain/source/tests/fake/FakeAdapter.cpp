// The fake camera adapter (see FakeAdapterState.h). Its grabs copy the fake picture as the real
// adapter copies the library's frame: rows bottom-up, blue first, each padded to 4 bytes, never
// past the bytes to copy.
#include "FakeAdapterState.h"

#include <algorithm>
#include <cstring>

// C linkage keeps the exported names unmangled, and default visibility keeps them exported even if
// the library is built with symbols hidden.
#define FAKE_ADAPTER_API extern "C" __attribute__((visibility("default")))

using twainsource::test::FakeAdapterState;

// The definitions at the end of the file do not repeat the macro; they take their linkage and
// visibility from these declarations, which must therefore come first.
FAKE_ADAPTER_API FakeAdapterState* FakeAdapter_State();
FAKE_ADAPTER_API CTWAIN* RegsterKTTwain();
FAKE_ADAPTER_API void UnRegsterKTTwain(CTWAIN* adapter);

namespace {

// Built on the first call and shared by every adapter made here. Making or releasing an adapter
// does not reset it, so records pile up until a test clears them.
FakeAdapterState& State()
{
    static FakeAdapterState state;
    return state;
}

class FakeAdapter final : public CTWAIN {
public:
    FakeAdapter() = default;
    ~FakeAdapter() = default;

    void StartPreview(int x, int y, int width, int height) override
    {
        State().dialogWindow = DialogWindow;
        State().previewWindow = PreviewWindow;
        State().calls.push_back("StartPreview " + std::to_string(x) + " " + std::to_string(y) +
                                " " + std::to_string(width) + " " + std::to_string(height));
    }
    void StopPreview() override { State().calls.push_back("StopPreview"); }
    int GetParam(TwainParamId id, LONG* value) override
    {
        FakeAdapterState& state = State();
        switch (id) {
        case TwainParamId::PlainWidth:
            *value = state.width;
            return 1;
        case TwainParamId::PlainHeight:
            *value = state.height;
            return 1;
        case TwainParamId::BitDepth:
            *value = state.bitDepth;
            return 1;
        default:
            break;
        }
        // The picture's width, height and depth were answered above, so entries for those ids in
        // params have no effect. For an id not in the map, *value stays untouched and 0 is
        // returned.
        auto it = state.params.find(static_cast<int>(id));
        if (it == state.params.end()) {
            return 0;
        }
        *value = it->second;
        return 1;
    }
    void SetParam(TwainParamId id, LONG value) override
    {
        State().setParams.push_back({id, value});
    }
    int GetGrayPalette(RGBQUAD* palette) override
    {
        for (int i = 0; i < 256; ++i) {
            palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        }
        return 256;
    }
    BOOL GrabFrame(TwainFrameRequest* request) override;
    int OnScroll(HWND, UINT message, WPARAM, LPARAM, int, int) override
    {
        State().scrollMessages.push_back(message);
        return 1;
    }
    // Hands out a pointer into the state's own vector, not a copy: it dangles once a test makes
    // that vector reallocate.
    int GetResolutionList(TwainResolution** list, int* count) override
    {
        if (!State().hasResolutions) {
            return 0;
        }
        *list = State().resolutions.data();
        *count = static_cast<int>(State().resolutions.size());
        return 1;
    }
};

BOOL FakeAdapter::GrabFrame(TwainFrameRequest* request)
{
    FakeAdapterState& state = State();
    // Recorded before Width and Height are overwritten, so grabs keeps the request as the source
    // sent it.
    state.grabs.push_back(*request);
    request->Width = static_cast<DWORD>(state.width);
    request->Height = static_cast<DWORD>(state.height);
    if (!state.givesFrames) {
        return FALSE;
    }
    const int channels = state.bitDepth / 8;
    const size_t rowBytes = static_cast<size_t>(state.width) * channels;
    // Rounds up to a multiple of 4: 3 pixels of 24 bits take 9 bytes and get a stride of 12, while
    // 640 pixels take 1920 and stay so.
    const size_t stride = (rowBytes + 3) & ~size_t{3};
    std::vector<BYTE> row(stride, 0);
    for (int r = 0; r < state.height && r * stride < request->BytesToCopy; ++r) {
        const int y = state.height - 1 - r; // the first row in memory is the picture's bottom
        for (int x = 0; x < state.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Blue first in 24-bit rows.
                row[static_cast<size_t>(x) * channels + c] =
                    twainsource::test::FakeSample(x, y, channels == 3 ? 2 - c : 0);
            }
        }
        // The loop condition keeps this unsigned subtraction above zero. With a stride of 1920 and
        // 2000 bytes to copy, the second row gets 80 bytes and the loop ends.
        const size_t room = request->BytesToCopy - r * stride;
        std::memcpy(request->Destination + r * stride, row.data(), std::min(stride, room));
    }
    return TRUE;
}

} // namespace

FakeAdapterState* FakeAdapter_State()
{
    return &State();
}

CTWAIN* RegsterKTTwain()
{
    if (State().refusesToMake) {
        return nullptr;
    }
    ++State().made;
    return new FakeAdapter;
}

void UnRegsterKTTwain(CTWAIN* adapter)
{
    // Null is neither counted nor logged, so released can be compared with made.
    if (adapter == nullptr) {
        return;
    }
    ++State().released;
    State().calls.push_back("Release");
    delete static_cast<FakeAdapter*>(adapter);
}
