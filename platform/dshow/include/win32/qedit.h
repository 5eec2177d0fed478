// The Sample Grabber: a filter that passes its stream through and hands every sample (or a
// copy of its bytes) to a callback on the streaming thread.
#pragma once

#include "win32/strmif.h"

struct ISampleGrabberCB : IUnknown {
    // Method 0: the sample itself; SampleTime in seconds of stream time.
    virtual HRESULT SampleCB(double SampleTime, IMediaSample* pSample) = 0;
    // Method 1: the sample's bytes.
    virtual HRESULT BufferCB(double SampleTime, BYTE* pBuffer, long BufferLen) = 0;
};
PLATFORM_COM_INTERFACE(ISampleGrabberCB, IUnknown, IID_ISampleGrabberCB);

struct ISampleGrabber : IUnknown {
    // Passes the first sample only, then ends the stream.
    virtual HRESULT SetOneShot(BOOL OneShot) = 0;
    // The type the input pin takes: GUID_NULL fields (and FORMAT_None) match any.
    virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* pType) = 0;
    virtual HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* pType) = 0;
    // Keeps a copy of each sample for GetCurrentBuffer.
    virtual HRESULT SetBufferSamples(BOOL BufferThem) = 0;
    // pBuffer null: *pBufferSize receives the size needed. E_OUTOFMEMORY when the buffer is
    // smaller than the kept sample; VFW_E_WRONG_STATE when none is kept.
    virtual HRESULT GetCurrentBuffer(long* pBufferSize, long* pBuffer) = 0;
    virtual HRESULT GetCurrentSample(IMediaSample** ppSample) = 0;
    // WhichMethodToCallback: 0 SampleCB, 1 BufferCB. The grabber holds a reference on the
    // callback until it is replaced or the grabber goes.
    virtual HRESULT SetCallback(ISampleGrabberCB* pCallback, long WhichMethodToCallback) = 0;
};
PLATFORM_COM_INTERFACE(ISampleGrabber, IUnknown, IID_ISampleGrabber);
