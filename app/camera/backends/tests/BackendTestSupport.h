// Support of the backend tests: the state of every entry of a table, the program folder, an
// environment variable set for one test, and a frame callback that tests can wait on.
#pragma once

#include "ChargelynxApi.h"
#include "ClasslynxApi.h"
#include "NetlynxApi.h"
#include "PixlynxApi.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace backend_tests {

// The window style of the live view, and the stream size the tests use.
inline constexpr DWORD kChildVisible = 0x50000000; // WS_CHILD | WS_VISIBLE
inline constexpr int kWidth = 64;
inline constexpr int kHeight = 48;
inline constexpr size_t kFrameBytes = kWidth * kHeight * 3;

struct EntryState {
    std::string name;
    bool bound; // the table holds an address
    bool typed; // the table knows the entry's signature (not an untyped address)
};

std::vector<EntryState> ChargelynxEntries();
std::vector<EntryState> PixlynxEntries();
std::vector<EntryState> NetlynxEntries();
std::vector<EntryState> ClasslynxEntries();

// The folder of the test program (the program folder), with its trailing '/'.
std::string ProgramFolder();

// Sets an environment variable for the life of the object and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    bool m_hadValue;
    std::string m_oldValue;
};

// A frame callback target: counts the frames, keeps a copy of the last one (frameBytes long)
// and, after copying, writes kMark into its first three bytes, as a host drawing into the
// frame would. Thread-safe.
class FrameWatch {
public:
    static constexpr uint8_t kMark[3] = {0x11, 0x22, 0x33};

    explicit FrameWatch(size_t frameBytes) : m_frameBytes(frameBytes) {}
    static int CALLBACK Callback(BYTE* frame, int zero, void* context);
    // Waits at most 5 s until count frames have arrived.
    bool WaitForFrames(int count);
    int Count() const;
    std::vector<uint8_t> Last() const;
    void Resize(size_t frameBytes);
    // A handle operation the next callback runs on the stream thread, and its result.
    void RunInCallback(int (*operation)(void* argument), void* argument);
    bool WaitForCallbackResult(int* result);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    size_t m_frameBytes;
    int m_count = 0;
    std::vector<uint8_t> m_last;
    int (*m_operation)(void*) = nullptr;
    void* m_argument = nullptr;
    bool m_haveResult = false;
    int m_result = 0;
};

// A done callback target: counts calls and keeps the last values. Thread-safe.
struct DoneWatch {
    static int CALLBACK Callback(int value1, int value2, void* context);
    bool WaitForCalls(int count);
    std::mutex lock;
    std::condition_variable changed;
    int calls = 0;
    int value1 = 0;
    int value2 = 0;
};

// The mean of one channel (0 blue, 1 green, 2 red) of a 24-bit frame.
double MeanOf(const std::vector<uint8_t>& frame, int channel);
// The bytes of a whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFile(const std::wstring& path);
// A fresh folder for a test's files, with its trailing '/'.
std::wstring TestFolder(const char* name);

} // namespace backend_tests
