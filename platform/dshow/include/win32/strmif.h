// The media layer's streaming interfaces: media types, pins and filters, the filter graph and
// the capture graph builder, media samples, stream configuration and dropped-frame counts of a
// capture pin, the system device enumerator, file sinks and kernel-streaming property sets.
//
// Conventions:
// - A filter owns its pins; a pin's reference counts are its filter's. A filter that joins a
//   graph keeps a plain pointer to it; the graph holds a reference on each of its filters.
// - Connections are made from an output pin (Connect) to an input pin (ReceiveConnection) on
//   a media type both accept; pins refuse a FORMAT_VideoInfo type whose format block is
//   missing or short, whose frame size is out of range, or whose image or sample size does not
//   match its frame, and an input pin refuses a sample that holds less data than the connected
//   uncompressed format needs or more than its buffer.
// - Media types handed out (EnumMediaTypes, GetFormat, GetStreamCaps) are task memory:
//   DeleteMediaType frees the record and its format block, FreeMediaType the block only.
// - Connecting and disconnecting need the filters stopped (VFW_E_NOT_STOPPED otherwise).
// - Samples travel on the graph's streaming thread, from the source through the pins'
//   Receive calls, while the graph runs.
#pragma once

#include "win32/amvideo.h"
#include "win32/com.h"
#include "win32/uuids.h"

typedef LONG_PTR OAHWND;
typedef LONG_PTR OAEVENT;
typedef long OAFilterState;

#define OATRUE (-1)
#define OAFALSE 0

// Result codes of the media layer.
#define VFW_E_INVALIDMEDIATYPE ((HRESULT)0x80040200u)
#define VFW_E_NEED_OWNER ((HRESULT)0x80040201u)
#define VFW_E_ALREADY_CONNECTED ((HRESULT)0x80040204u)
#define VFW_E_NO_ACCEPTABLE_TYPES ((HRESULT)0x80040207u)
#define VFW_E_INVALID_DIRECTION ((HRESULT)0x80040208u)
#define VFW_E_NOT_CONNECTED ((HRESULT)0x80040209u)
#define VFW_E_NO_TRANSPORT ((HRESULT)0x8004020Cu)
#define VFW_E_BUFFER_OVERFLOW ((HRESULT)0x8004020Du)
#define VFW_E_NOT_FOUND ((HRESULT)0x80040216u)
#define VFW_E_CANNOT_CONNECT ((HRESULT)0x80040217u)
#define VFW_E_CANNOT_RENDER ((HRESULT)0x80040218u)
#define VFW_E_NOT_STOPPED ((HRESULT)0x80040224u)
#define VFW_E_WRONG_STATE ((HRESULT)0x80040227u)
#define VFW_E_TYPE_NOT_ACCEPTED ((HRESULT)0x8004022Au)
#define VFW_E_CIRCULAR_GRAPH ((HRESULT)0x80040256u)
#define VFW_E_NOT_IN_GRAPH ((HRESULT)0x8004025Fu)
#define VFW_E_NO_CAPTURE_HARDWARE ((HRESULT)0x80040273u)
#define VFW_S_DUPLICATE_NAME ((HRESULT)0x0004022D)
#define E_PROP_ID_UNSUPPORTED ((HRESULT)0x80070490u)
#define E_PROP_SET_UNSUPPORTED ((HRESULT)0x80070492u)

#define MAX_PIN_NAME 128
#define MAX_FILTER_NAME 128

typedef struct _AMMediaType {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat; // task memory
} AM_MEDIA_TYPE;

typedef enum _FilterState { State_Stopped = 0, State_Paused = 1, State_Running = 2 } FILTER_STATE;
typedef enum _PinDirection { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 } PIN_DIRECTION;

struct IBaseFilter;
struct IFilterGraph;
struct IEnumMediaTypes;

typedef struct _PinInfo {
    IBaseFilter* pFilter; // a reference the caller releases
    PIN_DIRECTION dir;
    WCHAR achName[MAX_PIN_NAME];
} PIN_INFO;

typedef struct _FilterInfo {
    WCHAR achName[MAX_FILTER_NAME];
    IFilterGraph* pGraph; // a reference the caller releases; null outside a graph
} FILTER_INFO;

// Frees the format block (and the object) a media type holds; the record itself stays.
void FreeMediaType(AM_MEDIA_TYPE& mt);
// Frees a media type record from task memory with what it holds.
void DeleteMediaType(AM_MEDIA_TYPE* pmt);
// Copies pmtSource into pmtTarget with a format block of its own; E_OUTOFMEMORY on failure.
HRESULT CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource);
// A copy of a media type in task memory; null on failure.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* pSrc);

struct IPin : IUnknown {
    // Output pins: connects to pReceivePin on pmt, or on the first type both accept when pmt is
    // null or partly given (GUID_NULL fields match anything).
    virtual HRESULT Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) = 0;
    // Input pins: accepts a connection from pConnector on pmt.
    virtual HRESULT ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) = 0;
    // Breaks this end of the connection; S_FALSE when not connected.
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin** pPin) = 0;
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* pInfo) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* pPinDir) = 0;
    // *Id is task memory.
    virtual HRESULT QueryId(LPWSTR* Id) = 0;
    // S_OK when the pin would take the type, S_FALSE otherwise.
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes** ppEnum) = 0;
    virtual HRESULT EndOfStream() = 0;
};
PLATFORM_COM_INTERFACE(IPin, IUnknown, IID_IPin);

struct IEnumPins : IUnknown {
    virtual HRESULT Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cPins) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPins** ppEnum) = 0;
};
PLATFORM_COM_INTERFACE(IEnumPins, IUnknown, IID_IEnumPins);

struct IEnumMediaTypes : IUnknown {
    // Each type returned is task memory (DeleteMediaType).
    virtual HRESULT Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cMediaTypes) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMediaTypes** ppEnum) = 0;
};
PLATFORM_COM_INTERFACE(IEnumMediaTypes, IUnknown, IID_IEnumMediaTypes);

struct IMediaFilter : IPersist {
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    // tStart: the reference time at which stream time 0 falls.
    virtual HRESULT Run(REFERENCE_TIME tStart) = 0;
    virtual HRESULT GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) = 0;
};
PLATFORM_COM_INTERFACE(IMediaFilter, IPersist, IID_IMediaFilter);

struct IBaseFilter : IMediaFilter {
    virtual HRESULT EnumPins(IEnumPins** ppEnum) = 0;
    virtual HRESULT FindPin(LPCWSTR Id, IPin** ppPin) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* pInfo) = 0;
    // Called by the graph when the filter is added (pGraph, pName) or removed (null, null).
    virtual HRESULT JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) = 0;
    virtual HRESULT QueryVendorInfo(LPWSTR* pVendorInfo) = 0;
};
PLATFORM_COM_INTERFACE(IBaseFilter, IMediaFilter, IID_IBaseFilter);

struct IEnumFilters : IUnknown {
    virtual HRESULT Next(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cFilters) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilters** ppEnum) = 0;
};
PLATFORM_COM_INTERFACE(IEnumFilters, IUnknown, IID_IEnumFilters);

struct IFilterGraph : IUnknown {
    // A name that is taken already gets " 0001" (and so on) added: VFW_S_DUPLICATE_NAME.
    virtual HRESULT AddFilter(IBaseFilter* pFilter, LPCWSTR pName) = 0;
    // Disconnects the filter's pins and releases it.
    virtual HRESULT RemoveFilter(IBaseFilter* pFilter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters** ppEnum) = 0;
    virtual HRESULT FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) = 0;
    virtual HRESULT ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT Reconnect(IPin* ppin) = 0;
    // Disconnects one end of a connection (callers disconnect both).
    virtual HRESULT Disconnect(IPin* ppin) = 0;
    virtual HRESULT SetDefaultSyncSource() = 0;
};
PLATFORM_COM_INTERFACE(IFilterGraph, IUnknown, IID_IFilterGraph);

struct IGraphBuilder : IFilterGraph {
    // Connects the pins directly, or through a compressor of the graph when no type of the
    // output pin is taken directly.
    virtual HRESULT Connect(IPin* ppinOut, IPin* ppinIn) = 0;
    // Connects the output pin to a renderer of the graph that takes its type.
    virtual HRESULT Render(IPin* ppinOut) = 0;
};
PLATFORM_COM_INTERFACE(IGraphBuilder, IFilterGraph, IID_IGraphBuilder);

struct IFileSinkFilter : IUnknown {
    virtual HRESULT SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) = 0;
    // *ppszFileName is task memory; pmt (may be null) receives the type set with the name.
    virtual HRESULT GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) = 0;
};
PLATFORM_COM_INTERFACE(IFileSinkFilter, IUnknown, IID_IFileSinkFilter);

struct ICaptureGraphBuilder2 : IUnknown {
    virtual HRESULT SetFiltergraph(IGraphBuilder* pfg) = 0;
    virtual HRESULT GetFiltergraph(IGraphBuilder** ppfg) = 0;
    // A multiplexer of *pType (MEDIASUBTYPE_Avi) and a file writer for lpstrFile, both added to
    // the graph and connected.
    virtual HRESULT SetOutputFileName(const GUID* pType, LPCOLESTR lpstrFile, IBaseFilter** ppf,
                                      IFileSinkFilter** ppSink) = 0;
    // The interface riid of pf or, with a category or type, of its first pin of that category
    // (or media type), searching downstream from it when the filter has none itself.
    virtual HRESULT FindInterface(const GUID* pCategory, const GUID* pType, IBaseFilter* pf,
                                  REFIID riid, void** ppint) = 0;
    // Connects an unconnected output pin of pSource (a filter or an output pin; of pCategory
    // and pType when given) through pfCompressor (may be null) to pfRenderer (null: a renderer
    // of the graph that takes the stream).
    virtual HRESULT RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource,
                                 IBaseFilter* pfCompressor, IBaseFilter* pfRenderer) = 0;
    virtual HRESULT FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory,
                            const GUID* pType, BOOL fUnconnected, int num, IPin** ppPin) = 0;
};
PLATFORM_COM_INTERFACE(ICaptureGraphBuilder2, IUnknown, IID_ICaptureGraphBuilder2);

struct IMediaSample : IUnknown {
    virtual HRESULT GetPointer(BYTE** ppBuffer) = 0;
    virtual long GetSize() = 0;
    // VFW_E_SAMPLE_TIME_NOT_SET when the sample carries no time.
    virtual HRESULT GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) = 0;
    virtual HRESULT SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) = 0;
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(BOOL bIsSyncPoint) = 0;
    virtual long GetActualDataLength() = 0;
    // VFW_E_BUFFER_OVERFLOW beyond the buffer's size.
    virtual HRESULT SetActualDataLength(long lLen) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(BOOL bDiscontinuity) = 0;
    virtual HRESULT GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) = 0;
    virtual HRESULT SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) = 0;
};
PLATFORM_COM_INTERFACE(IMediaSample, IUnknown, IID_IMediaSample);
#define VFW_E_SAMPLE_TIME_NOT_SET ((HRESULT)0x80040249u)
#define VFW_E_MEDIA_TIME_NOT_SET ((HRESULT)0x80040251u)

struct IMemInputPin : IUnknown {
    // Runs on the streaming thread; the sample stays the caller's (AddRef to keep it).
    virtual HRESULT Receive(IMediaSample* pSample) = 0;
    virtual HRESULT ReceiveCanBlock() = 0;
};
PLATFORM_COM_INTERFACE(IMemInputPin, IUnknown, IID_IMemInputPin);

struct IAMStreamConfig : IUnknown {
    // The format of the pin's next connection: a FORMAT_VideoInfo type of one of the
    // capabilities, whose frame interval lies within the capability's range (0: the current
    // one). The pin derives the image and sample sizes from the frame. VFW_E_ALREADY_CONNECTED
    // while connected.
    virtual HRESULT SetFormat(AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT GetFormat(AM_MEDIA_TYPE** ppmt) = 0;
    // piSize: the size of a capability record (sizeof VIDEO_STREAM_CONFIG_CAPS).
    virtual HRESULT GetNumberOfCapabilities(int* piCount, int* piSize) = 0;
    // pSCC receives a VIDEO_STREAM_CONFIG_CAPS; S_FALSE for an index past the last.
    virtual HRESULT GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) = 0;
};
PLATFORM_COM_INTERFACE(IAMStreamConfig, IUnknown, IID_IAMStreamConfig);

struct IAMDroppedFrames : IUnknown {
    virtual HRESULT GetNumDropped(long* plDropped) = 0;
    virtual HRESULT GetNumNotDropped(long* plNotDropped) = 0;
    // The numbers of the last dropped frames, at most lSize of them.
    virtual HRESULT GetDroppedInfo(long lSize, long* plArray, long* plNumCopied) = 0;
    virtual HRESULT GetAverageFrameSize(long* plAverageSize) = 0;
};
PLATFORM_COM_INTERFACE(IAMDroppedFrames, IUnknown, IID_IAMDroppedFrames);

#define CDEF_DEVMON_FILTER 0x2u

struct ICreateDevEnum : IUnknown {
    // The devices of the category; S_FALSE and a null *ppEnumMoniker when it has none.
    virtual HRESULT CreateClassEnumerator(REFCLSID clsidDeviceClass, IEnumMoniker** ppEnumMoniker,
                                          DWORD dwFlags) = 0;
};
PLATFORM_COM_INTERFACE(ICreateDevEnum, IUnknown, IID_ICreateDevEnum);

#define KSPROPERTY_SUPPORT_GET 1u
#define KSPROPERTY_SUPPORT_SET 2u
#define AMPROPERTY_PIN_CATEGORY 0u

// Properties of a property set by id; the instance data qualifies the property.
struct IKsPropertySet : IUnknown {
    virtual HRESULT Set(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData,
                        DWORD cbInstanceData, LPVOID pPropData, DWORD cbPropData) = 0;
    virtual HRESULT Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData,
                        DWORD cbInstanceData, LPVOID pPropData, DWORD cbPropData,
                        DWORD* pcbReturned) = 0;
    virtual HRESULT QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) = 0;
};
PLATFORM_COM_INTERFACE(IKsPropertySet, IUnknown, IID_IKsPropertySet);
