// The interfaces the layer's own objects speak among themselves: the graph's event sink, the
// sources its streaming thread drives, and the frame sink of the file writer that the AVI
// multiplexer feeds.
#pragma once

#include "win32/strmif.h"

namespace platform::dshow {

inline constexpr IID IID_IGraphEventSink =
    platform::core::GuidFromText("84184728-E8CB-4CA3-991D-89E082233DF1");
inline constexpr IID IID_IStreamSource =
    platform::core::GuidFromText("88401617-BC91-496F-88D6-41FF875DAC88");
inline constexpr IID IID_IAviFrameSink =
    platform::core::GuidFromText("F5957AF4-5879-49D5-9EDC-C98004C2A906");

// The graph's queue of events (IMediaEvent); thread-safe.
struct IGraphEventSink : IUnknown {
    virtual void Notify(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

// A filter that produces frames on the graph's streaming thread.
struct IStreamSource : IUnknown {
    // The stream time of the next frame; kNoFrameDue when it produces none.
    virtual REFERENCE_TIME NextFrameDue() = 0;
    // Delivers the frame that is due by streamTime (the stream time now); frames whose time
    // passed while the stream was busy are counted as dropped.
    virtual void DeliverDue(REFERENCE_TIME streamTime) = 0;
    // Whether the source wants its frames without waiting for their time.
    virtual bool Unpaced() = 0;
};
inline constexpr REFERENCE_TIME kNoFrameDue = 0x7FFFFFFFFFFFFFFFLL;

// The file writer's side of the multiplexer's output connection. Called on the streaming
// thread; Begin opens the movie of the format, Write puts one frame at a position, End finishes
// the movie (also done when the writer stops).
struct IAviFrameSink : IUnknown {
    virtual HRESULT Begin(const VIDEOINFOHEADER& format) = 0;
    virtual HRESULT Write(LONG position, const BYTE* data, long bytes, bool keyFrame) = 0;
    virtual void End() = 0;
};

} // namespace platform::dshow

PLATFORM_COM_INTERFACE(platform::dshow::IGraphEventSink, IUnknown,
                       platform::dshow::IID_IGraphEventSink);
PLATFORM_COM_INTERFACE(platform::dshow::IStreamSource, IUnknown,
                       platform::dshow::IID_IStreamSource);
PLATFORM_COM_INTERFACE(platform::dshow::IAviFrameSink, IUnknown,
                       platform::dshow::IID_IAviFrameSink);
