// Creation of the layer's filters; each file of this folder holds one filter class.
#pragma once

#include "dshow/SimulatedSources.h"
#include "win32/strmif.h"

namespace platform::dshow {

HRESULT CreateNullRenderer(REFIID riid, void** ppv);
HRESULT CreateSmartTee(REFIID riid, void** ppv);
HRESULT CreateSampleGrabber(REFIID riid, void** ppv);
HRESULT CreateVideoRenderer(REFIID riid, void** ppv);
HRESULT CreateAviMux(REFIID riid, void** ppv);
HRESULT CreateFileWriter(REFIID riid, void** ppv);
// The compressor filter of the installed video compressor fccHandler.
HRESULT CreateCompressorFilter(DWORD fccHandler, REFIID riid, void** ppv);
// A capture filter of the simulated source.
HRESULT CreateSourceFilter(const SourceModel& model, REFIID riid, void** ppv);

} // namespace platform::dshow
