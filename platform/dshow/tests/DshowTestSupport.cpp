// Helpers of the media layer's tests.
#include "DshowTestSupport.h"

#include <cstdlib>
#include <thread>

namespace dshowtest {

namespace {
// Gives the tests short ways to plug sources, reach devices, filters and pins over COM, and record
// streamed frames. ScopedSources must exist before Devices or FirstSource is called, since they
// see the list it puts in the environment. Both grabber callbacks feed Record, which stores under
// one mutex and wakes WaitForFrames. The thread id here is taken during static initialization, so
// it stands for the thread that loads the test program, and Record compares the streaming thread
// with it.
const std::thread::id kTestThread = std::this_thread::get_id();
}

ScopedSources::ScopedSources(const std::string& list)
{
    if (const char* previous = std::getenv(platform::dshow::kSourcesVariable)) {
        // Kept apart from the text, so that a variable set to an empty value is restored as such
        // and not removed.
        m_hadValue = true;
        // Copied into a string because the setenv below may invalidate the pointer from getenv.
        m_previous = previous;
    }
    setenv(platform::dshow::kSourcesVariable, list.c_str(), 1);
}

ScopedSources::~ScopedSources()
{
    if (m_hadValue)
        setenv(platform::dshow::kSourcesVariable, m_previous.c_str(), 1);
    else
        unsetenv(platform::dshow::kSourcesVariable);
}

std::vector<ComPtr<IMoniker>> Devices(const CLSID& category)
{
    std::vector<ComPtr<IMoniker>> monikers;
    const ComPtr<ICreateDevEnum> devices = Create<ICreateDevEnum>(CLSID_SystemDeviceEnum);
    ComPtr<IEnumMoniker> list;
    // An empty category answers S_FALSE, a success code without an enumerator, so FAILED would let
    // a null list through.
    if (!devices || devices->CreateClassEnumerator(category, list.Put(), 0) != S_OK)
        return monikers;
    IMoniker* moniker = nullptr;
    while (list->Next(1, &moniker, nullptr) == S_OK)
        monikers.push_back(ComPtr<IMoniker>::Adopt(moniker));
    return monikers;
}

std::wstring FriendlyName(IMoniker* moniker)
{
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(bag.Put()))))
        return {};
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    std::wstring text;
    if (SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)))
        text.assign(name.bstrVal, SysStringLen(name.bstrVal));
    VariantClear(&name);
    return text;
}

// A failed bind is recorded but does not end the test, so callers check the returned pointer
// before use.
ComPtr<IBaseFilter> Bind(IMoniker* moniker)
{
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(filter.Put())), S_OK);
    return filter;
}

ComPtr<IBaseFilter> FirstSource()
{
    const auto devices = Devices(CLSID_VideoInputDeviceCategory);
    // ASSERT macros cannot be used in a function that returns a value, so the empty case is
    // handled again in the return.
    EXPECT_FALSE(devices.empty());
    return devices.empty() ? nullptr : Bind(devices[0].Get());
}

ComPtr<IPin> PinNamed(IBaseFilter* filter, const wchar_t* name)
{
    ComPtr<IPin> pin;
    EXPECT_EQ(filter->FindPin(name, pin.Put()), S_OK) << "no pin named " << name;
    return pin;
}

// Returns the first pin found in the direction and does not look for a second one.
ComPtr<IPin> OnlyPin(IBaseFilter* filter, PIN_DIRECTION direction)
{
    ComPtr<IEnumPins> pins;
    filter->EnumPins(pins.Put());
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        // Held at once, so that pins of the other direction are released as the loop goes on.
        ComPtr<IPin> held = ComPtr<IPin>::Adopt(pin);
        PIN_DIRECTION given = PINDIR_INPUT;
        held->QueryDirection(&given);
        if (given == direction)
            return held;
    }
    return nullptr;
}

bool IsConnectedPin(IPin* pin)
{
    ComPtr<IPin> peer;
    return SUCCEEDED(pin->ConnectedTo(peer.Put()));
}

HRESULT RecordingCallback::SampleCB(double sampleTime, IMediaSample* sample)
{
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    Record(sampleTime, data, sample->GetActualDataLength());
    return S_OK;
}

HRESULT RecordingCallback::BufferCB(double sampleTime, BYTE* buffer, long length)
{
    Record(sampleTime, buffer, length);
    return S_OK;
}

void RecordingCallback::Record(double time, const BYTE* data, long length)
{
    {
        // The inner block frees the mutex before notify_all, so a woken waiter can take it
        // straight away.
        std::lock_guard lock(m_mutex);
        m_times.push_back(time);
        m_lengths.push_back(length);
        // A copy, because the grabber's buffer is not ours to keep after the callback returns.
        m_last.assign(data, data + length);
        // Stays true once a single frame has come on another thread.
        m_otherThread = m_otherThread || std::this_thread::get_id() != kTestThread;
    }
    m_arrived.notify_all();
}

bool RecordingCallback::WaitForFrames(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The predicate covers frames that came before the wait as well as spurious wakeups. The count
    // runs from the creation of the callback, not from this call.
    return m_arrived.wait_for(lock, timeout, [&] { return m_times.size() >= count; });
}

size_t RecordingCallback::Count()
{
    std::lock_guard lock(m_mutex);
    return m_times.size();
}

std::vector<BYTE> RecordingCallback::LastFrame()
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

std::vector<double> RecordingCallback::Times()
{
    std::lock_guard lock(m_mutex);
    return m_times;
}

std::vector<long> RecordingCallback::Lengths()
{
    std::lock_guard lock(m_mutex);
    return m_lengths;
}

bool RecordingCallback::OnOtherThread()
{
    std::lock_guard lock(m_mutex);
    return m_otherThread;
}

} // namespace dshowtest
