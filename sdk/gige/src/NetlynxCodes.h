// Result codes of the library: those its exports return, and those that pass only between its
// own parts.
#pragma once

namespace netlynx {

constexpr int kOk = 0;
constexpr int kFailed = -1; // a GVCP exchange failed, or no frame came in time
constexpr int kNullPointer = 2;
constexpr int kNoFastFrame = 13;  // fast capture: no frame came back
constexpr int kNotSupported = 17; // not supported by this model, format or state
constexpr int kBusy = 18;         // recording or an automatic algorithm runs
constexpr int kNoTypeId = 19;
constexpr int kOutOfRange = 20;
constexpr int kNoCamera = 21;
constexpr int kServerReadFailed = 22;
constexpr int kServerNoAdapter = 23;
constexpr int kAlreadyInitialised = 24;
constexpr int kNotInitialised = 25;
constexpr int kNoMemory = 32;
constexpr int kNotStreaming = 33;
constexpr int kStreaming = 34;
constexpr int kNoAdapter = 35;
constexpr int kNoDriver = 37; // also: a firmware chunk failed (kFirmwareChunkFailed)
constexpr int kFirmwareChunkFailed = 37;
constexpr int kNoControl = 48;

// Internal only.
constexpr int kNoFirmwareFile = 3;
constexpr int kNullCamera = 7;
constexpr int kNoPortInUse = 8;
constexpr int kPortTaken = 9;
constexpr int kPortUnknown = 16;
constexpr int kDiscoveryFailed = 36;
constexpr int kThreadStarted = 39;
constexpr int kThreadNotStarted = 40;
constexpr int kNoRecords = 41;
constexpr int kAlreadyEnumerated = 52;

} // namespace netlynx
