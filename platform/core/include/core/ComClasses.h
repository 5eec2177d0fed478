// The in-process classes that CoCreateInstance and CoGetClassObject find: each layer that
// serves classes registers a creator per class id when it loads. Thread-safe.
#pragma once

#include "core/ComObject.h"

namespace platform::core {

// Creates a new object of the class and gives its riid interface (one reference) in *ppv;
// E_NOINTERFACE (and *ppv null) when the object has no such interface.
using InprocClassCreator = HRESULT (*)(REFIID riid, void** ppv);

// A later registration of the same id replaces the earlier one.
void RegisterInprocClass(REFCLSID clsid, InprocClassCreator creator);
void UnregisterInprocClass(REFCLSID clsid);

// The program id that CLSIDFromProgID answers with the class id (names compare exactly); a
// later registration of the same name replaces the earlier one.
void RegisterProgId(LPCOLESTR progId, REFCLSID clsid);
void UnregisterProgId(LPCOLESTR progId);

} // namespace platform::core
