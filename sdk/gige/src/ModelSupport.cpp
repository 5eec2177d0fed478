// What the camera model classes share.
#include "ModelSupport.h"

#include "NetlynxCodes.h"

#include "gigenet/GvcpCodec.h"

#include "win32/thread.h"

#include <algorithm>
#include <mutex>

namespace netlynx::models {

namespace {

// Guards g_sleep, which a test may replace while a camera thread waits in ModelSleep.
std::mutex g_sleepLock;
SleepFunction g_sleep;

// The character at position n of the version text minus the digit 0, signed; a position
// past the text's 32 bytes counts as the text's end (a zero byte).
int VersionDigit(std::span<const BYTE, kDiscoveryRecordSize> record, size_t n)
{
    const BYTE c = n < gigenet::DISCOVERY_STRING_SIZE
                       ? record[gigenet::DISCOVERY_VERSION_OFFSET + n]
                       : BYTE{0};
    return static_cast<int>(c) - '0';
}

} // namespace

int DeviceVersionClass(std::span<const BYTE, kDiscoveryRecordSize> record, bool cmosRootStep)
{
    if (VersionDigit(record, 1) < 4 || VersionDigit(record, 3) < 5) {
        return 0;
    }
    if (VersionDigit(record, 5) < 2) {
        return 1;
    }
    return cmosRootStep && VersionDigit(record, 7) >= 1 ? 3 : 2;
}

bool WidePixelsAllowed(std::span<const BYTE, kDiscoveryRecordSize> record)
{
    return VersionDigit(record, 7) >= 5 && VersionDigit(record, 1) != 3;
}

int LimitOffset(int value, int sensorSize, int regionSize)
{
    // Computed in 64 bits because a negative value turns into a large unsigned one: -1 becomes
    // 4294967294 and ends at the limit. With sensor 1280 and region 1000, 101 gives 100 and 500
    // gives 280. The limit itself is not rounded to even.
    const long long limit = std::max(0, sensorSize - regionSize);
    const long long even = static_cast<long long>(static_cast<DWORD>(value) & ~1u);
    return static_cast<int>(std::min(even, limit));
}

DWORD SpeedDivider(int speedMode)
{
    switch (speedMode) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 8;
    default:
        return 1;
    }
}

int AllocDisplayCopy(int allocated, FrameBuffer* copy, size_t wideRawBytes)
{
    if (allocated != kOk) {
        return allocated;
    }
    return copy->Ensure(wideRawBytes / 2) ? kOk : kNoMemory;
}

void SetModelSleepForTesting(SleepFunction sleep)
{
    std::lock_guard lock(g_sleepLock);
    g_sleep = std::move(sleep);
}

void ModelSleep(DWORD milliseconds)
{
    SleepFunction sleep;
    {
        std::lock_guard lock(g_sleepLock);
        // Copied so that the wait runs without the lock; otherwise a long wait would block
        // SetModelSleepForTesting, and a replacement that calls it would deadlock.
        sleep = g_sleep;
    }
    if (sleep) {
        sleep(milliseconds);
    } else {
        Sleep(milliseconds);
    }
}

void RegisterModelClasses()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the registration has finished.
    std::call_once(once, [] {
        RegisterGenericModels();
        RegisterCcdModels();
        RegisterCmosModels();
        RegisterCmos200Models();
    });
}

} // namespace netlynx::models
