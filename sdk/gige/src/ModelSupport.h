// What the camera model classes share: the device-version class of a discovery record, the
// pixel formats and valid-bits windows they write, and the wait some models make after a
// region change on long exposures (a process-wide seam that tests replace).
#pragma once

#include "FrameBuffer.h"
#include "GigERecords.h"

#include "win32/types.h"

#include <functional>
#include <span>

namespace netlynx::models {

constexpr DWORD kRegPixelFormat = 0xF0000000;
constexpr DWORD kRegValidBits = 0xF0005400;
constexpr DWORD kPixelFormatMono8 = 0x01080001;
constexpr DWORD kPixelFormatMono12 = 0x01100005;
constexpr DWORD kValidBitsBeforeMono12 = 32;
constexpr int kWideColorMode = 4;

// The device-version class of the record's device version text: 0, 1 or 2; with
// cmosRootStep, 3 when the text allows it (the extra step of the CMOS root class).
int DeviceVersionClass(std::span<const BYTE, kDiscoveryRecordSize> record, bool cmosRootStep);
// An offset as the models take it: the value as unsigned, rounded down to even, at most the
// sensor size minus the region size.
int LimitOffset(int value, int sensorSize, int regionSize);
// The code the models write for a speed mode: 2, 4, 8 for 1, 2, 3; 1 for any other.
DWORD SpeedDivider(int speedMode);

// Whether a camera of that version text sends 16-bit pixels (the wide CMOS130M rule).
bool WidePixelsAllowed(std::span<const BYTE, kDiscoveryRecordSize> record);

// After the base buffers (allocated is their result): the display conversion buffer of a wide
// model, half the wide raw size; 32 when it cannot be had.
int AllocDisplayCopy(int allocated, FrameBuffer* copy, size_t wideRawBytes);

using SleepFunction = std::function<void(DWORD milliseconds)>;
// Installs the wait the models use; an empty function restores Sleep. Thread-safe.
void SetModelSleepForTesting(SleepFunction sleep);
void ModelSleep(DWORD milliseconds);

// Registers every model class with the camera factory (once).
void RegisterModelClasses();
void RegisterCcdModels();
void RegisterCmosModels();
void RegisterCmos200Models();
void RegisterGenericModels();

} // namespace netlynx::models
