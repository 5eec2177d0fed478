// The in-process Office servers of this layer: "Excel.Application" (workbooks written with
// libxlsxwriter) and "Word.Application" (documents written by our own WordprocessingML
// writer). Both register their class and program id when the library loads; tests may take
// one away to see what the program does without it.
#pragma once

#include "win32/com.h"

namespace platform::office {

inline constexpr CLSID CLSID_ExcelApplication =
    platform::core::GuidFromText("6F1D2A41-9B7C-4E25-8E0A-3C54D1F0A201");
inline constexpr CLSID CLSID_WordApplication =
    platform::core::GuidFromText("6F1D2A41-9B7C-4E25-8E0A-3C54D1F0A202");

// Registers both servers (again); called at load.
void RegisterOfficeServers();
// Removes the server of that program id ("Excel.Application" or "Word.Application").
void UnregisterOfficeServer(LPCOLESTR progId);

} // namespace platform::office
