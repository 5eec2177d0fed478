// Support of the backend tests.
#include "BackendTestSupport.h"

#include "core/StringConv.h"
#include "win32/module.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>
#include <unistd.h>

namespace backend_tests {
// One state lister per table: every name of its list, in order. An entry is typed unless the
// table keeps it as an untyped address.
#define LUMIVUE_TEST_ENTRY_STATE(name)                                                             \
    states.push_back(                                                                              \
        {#name, table.name != nullptr, !std::is_same_v<decltype(table.name), FARPROC>});
// The local reference is called table because the per-entry macro names it so. The states are a
// snapshot taken at the call; after loading or unloading a library the function has to be called
// again.
#define LUMIVUE_DEFINE_ENTRY_STATES(FunctionName, Table, ENTRIES)                                  \
    std::vector<EntryState> FunctionName()                                                         \
    {                                                                                              \
        const auto& table = Table;                                                                 \
        std::vector<EntryState> states;                                                            \
        ENTRIES(LUMIVUE_TEST_ENTRY_STATE)                                                          \
        return states;                                                                             \
    }

LUMIVUE_DEFINE_ENTRY_STATES(ChargelynxEntries, ChargelynxApi, LUMIVUE_CHARGELYNX_ENTRIES)
LUMIVUE_DEFINE_ENTRY_STATES(ClasslynxEntries, ClasslynxApi, LUMIVUE_CLASSLYNX_ENTRIES)
LUMIVUE_DEFINE_ENTRY_STATES(PixlynxEntries, PixlynxApi, LUMIVUE_PIXLYNX_ENTRIES)
LUMIVUE_DEFINE_ENTRY_STATES(NetlynxEntries, NetlynxApi, LUMIVUE_NETLYNX_ENTRIES)

std::string ProgramFolder()
{
    WCHAR path[1024];
    DWORD length = GetModuleFileNameW(nullptr, path, 1024);
    std::string text = platform::core::WideToUtf8(std::wstring_view(path, length));
    // Keeps everything up to and including the last slash: /a/b/run gives /a/b/. With no slash
    // rfind returns npos, npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.rfind('/') + 1);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name)
{
    // The text behind old belongs to the environment and may be replaced by setenv, so it is
    // copied first. m_hadValue keeps an unset variable apart from one set to an empty string.
    const char* old = std::getenv(name);
    m_hadValue = old != nullptr;
    if (old)
        m_oldValue = old;
    setenv(name, value, 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_hadValue)
        setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

int CALLBACK FrameWatch::Callback(BYTE* frame, int /*zero*/, void* context)
{
    auto* watch = static_cast<FrameWatch*>(context);
    int (*operation)(void*) = nullptr;
    void* argument = nullptr;
    {
        std::lock_guard<std::mutex> lock(watch->m_lock);
        // The copy is taken before the mark is written, so Last() shows the frame as it was
        // delivered while the library's own buffer carries the mark onwards.
        watch->m_last.assign(frame, frame + watch->m_frameBytes);
        std::copy(std::begin(kMark), std::end(kMark), frame);
        ++watch->m_count;
        // Swapping takes the operation out, so it runs in one callback only.
        std::swap(operation, watch->m_operation);
        argument = watch->m_argument;
    }
    // Runs without the lock: the operation may take long or call the watch itself, and m_lock is
    // not recursive.
    if (operation) {
        int result = operation(argument);
        std::lock_guard<std::mutex> lock(watch->m_lock);
        watch->m_result = result;
        watch->m_haveResult = true;
    }
    watch->m_changed.notify_all();
    return 0;
}

bool FrameWatch::WaitForFrames(int count)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The count runs from construction, so a test waiting for new frames passes Count() plus the
    // number it wants. The result is false after the time limit.
    return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_count >= count; });
}

int FrameWatch::Count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_count;
}

std::vector<uint8_t> FrameWatch::Last() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_last;
}

// The callback gets no length with the frame, so frameBytes must not exceed the size of the frames
// being delivered.
void FrameWatch::Resize(size_t frameBytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_frameBytes = frameBytes;
}

void FrameWatch::RunInCallback(int (*operation)(void* argument), void* argument)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_operation = operation;
    m_argument = argument;
    // Forgets an earlier result, which would otherwise satisfy the next wait at once.
    m_haveResult = false;
}

bool FrameWatch::WaitForCallbackResult(int* result)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // When the time runs out, *result is left as the caller set it.
    if (!m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_haveResult; }))
        return false;
    *result = m_result;
    return true;
}

int CALLBACK DoneWatch::Callback(int value1, int value2, void* context)
{
    auto* watch = static_cast<DoneWatch*>(context);
    {
        std::lock_guard<std::mutex> guard(watch->lock);
        ++watch->calls;
        watch->value1 = value1;
        watch->value2 = value2;
    }
    watch->changed.notify_all();
    return 0;
}

bool DoneWatch::WaitForCalls(int count)
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(5), [&] { return calls >= count; });
}

double MeanOf(const std::vector<uint8_t>& frame, int channel)
{
    double sum = 0.0;
    // Bytes lie blue, green, red: for {10, 20, 30, 40, 50, 60} and channel 0 the sum is 10 + 40
    // and the mean 50 / 2 = 25.
    for (size_t i = channel; i < frame.size(); i += 3)
        sum += frame[i];
    return sum / static_cast<double>(frame.size() / 3);
}

std::vector<uint8_t> ReadFile(const std::wstring& path)
{
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::wstring TestFolder(const char* name)
{
    // The process number keeps test programs running side by side apart; the removal clears what
    // an earlier process with the same number left.
    auto folder = std::filesystem::temp_directory_path() /
                  (std::string("lumivue_backends_") + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.wstring() + L"/";
}

} // namespace backend_tests
