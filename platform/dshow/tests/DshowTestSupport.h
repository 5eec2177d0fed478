// Helpers of the media layer's tests: plugging simulated sources, making filters and graphs,
// and a sample grabber callback that keeps what it saw and can be waited for.
// Thread context: bound to the test's thread; the callback is thread-safe.
#pragma once

#include "core/ComObject.h"
#include "dshow/SimulatedSources.h"
#include "win32/dshow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace dshowtest {

using platform::core::ComPtr;

// Sets LUMIVUE_DSHOW_CAMERAS for its life (restores the previous value).
class ScopedSources {
public:
    explicit ScopedSources(const std::string& list);
    ~ScopedSources();
    ScopedSources(const ScopedSources&) = delete;
    ScopedSources& operator=(const ScopedSources&) = delete;

private:
    bool m_hadValue = false;
    std::string m_previous;
};

template <typename Interface>
ComPtr<Interface> Create(const CLSID& clsid)
{
    ComPtr<Interface> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(object.Put())),
              S_OK);
    return object;
}

// The monikers of a device category (none when it is empty).
std::vector<ComPtr<IMoniker>> Devices(const CLSID& category);
std::wstring FriendlyName(IMoniker* moniker);
ComPtr<IBaseFilter> Bind(IMoniker* moniker);
// The first source plugged in, bound.
ComPtr<IBaseFilter> FirstSource();
ComPtr<IPin> PinNamed(IBaseFilter* filter, const wchar_t* name);
ComPtr<IPin> OnlyPin(IBaseFilter* filter, PIN_DIRECTION direction);
bool IsConnectedPin(IPin* pin);

// Keeps the frames the grabber handed over: their numbers, sizes and a copy of the last one.
class RecordingCallback final : public platform::core::ComObject<ISampleGrabberCB> {
public:
    HRESULT SampleCB(double sampleTime, IMediaSample* sample) override;
    HRESULT BufferCB(double sampleTime, BYTE* buffer, long length) override;

    // Waits until count frames came; false after the deadline.
    bool WaitForFrames(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    size_t Count();
    std::vector<BYTE> LastFrame();
    std::vector<double> Times();
    std::vector<long> Lengths();
    // Whether the callback ran on a thread other than the caller's.
    bool OnOtherThread();

private:
    void Record(double time, const BYTE* data, long length);

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<double> m_times;
    std::vector<long> m_lengths;
    std::vector<BYTE> m_last;
    bool m_otherThread = false;
};

} // namespace dshowtest
