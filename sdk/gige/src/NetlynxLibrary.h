// The library-wide state of Netlynx: one instance per process, built when the library is
// loaded. It has no lock: the host initialises and uninitialises from one thread while no
// other call into the library runs.
#pragma once

#include "win32/types.h"

#include <memory>
#include <string>

namespace netlynx {

class CCameraManager;
class CNICManager;

CCameraManager& CameraManager();

// The adapter manager, null until an initialisation succeeded.
CNICManager* AdapterManager();
void SetAdapterManager(std::unique_ptr<CNICManager> manager);

// Numbers given to the next adapter and the next camera object.
int TakeAdapterNumber();
void ResetAdapterCounter();
int TakeCameraIndex();
void ResetCameraCounter();

// The compressor of every camera's movies (a four-character code, 0 for none). Thread-safe.
DWORD LibraryAviCompressor();
void SetLibraryAviCompressor(DWORD fourcc);

bool AdapterServerUsed();
void SetAdapterServerUsed(bool used);

// The folder of the library file itself, without a trailing separator.
const std::wstring& ModuleFolder();

// The library's debugger messages; written to the standard error stream when the environment
// variable QMGE_DEBUG is set, dropped otherwise.
void DebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The driver's device name.
constexpr const wchar_t* kDriverDeviceName = L"\\\\.\\ROZUZIZORO";

} // namespace netlynx
