// The File Writer: the file sink of the AVI Mux. Its input takes the mux's AVI stream and
// answers the mux's frame sink; each movie is written through the AVIFile calls of the video
// layer into the file named with SetFileName (created afresh, or overwritten, when the movie
// begins) and finished when it ends or the writer stops.
// Thread context: the file name is set on the graph's thread while stopped; the movie is
// written on the streaming thread and finished there or, after the streaming thread was
// joined, on the graph's thread.
#include "Filters.h"

#include "base/BaseFilter.h"
#include "base/Internal.h"

#include "core/ComClasses.h"
#include "win32/vfw.h"

#include <cstring>
#include <numeric>
#include <string>

namespace platform::dshow {
namespace {

class FileWriter;

// The writer's input pin, which also answers the frame sink.
class WriterPin final : public HandledInputPin {
public:
    WriterPin(BaseFilter& filter, PinHandler& handler, IAviFrameSink& sink)
        : HandledInputPin(filter, handler, L"in"), m_sink(sink)
    {}

protected:
    HRESULT QueryPinInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IAviFrameSink)
            return HandledInputPin::QueryPinInterface(riid, ppv);
        *ppv = &m_sink;
        AddRef();
        return S_OK;
    }

private:
    IAviFrameSink& m_sink;
};

class FileWriter final : public BaseFilter,
                         public IFileSinkFilter,
                         public IAviFrameSink,
                         public PinHandler {
public:
    FileWriter() : BaseFilter(CLSID_FileWriter)
    {
        AddPin(std::make_unique<WriterPin>(*this, *this, *this));
    }
    ~FileWriter() override { End(); }

    DSHOW_DELEGATE_UNKNOWN(BaseFilter)

    HRESULT SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override
    {
        if (pszFileName == nullptr)
            return E_POINTER;
        if (State() != State_Stopped)
            return VFW_E_NOT_STOPPED;
        m_fileName = pszFileName;
        m_fileType = pmt != nullptr ? MediaType(*pmt) : MediaType();
        return S_OK;
    }
    HRESULT GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override
    {
        if (ppszFileName == nullptr)
            return E_POINTER;
        *ppszFileName = nullptr;
        if (m_fileName.empty())
            return E_FAIL;
        const size_t bytes = (m_fileName.size() + 1) * sizeof(OLECHAR);
        *ppszFileName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (*ppszFileName == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(*ppszFileName, m_fileName.c_str(), bytes);
        return pmt != nullptr ? CopyMediaType(pmt, &m_fileType) : S_OK;
    }

    HRESULT Begin(const VIDEOINFOHEADER& format) override;
    HRESULT Write(LONG position, const BYTE* data, long bytes, bool keyFrame) override;
    void End() override;

protected:
    HRESULT QueryFilterInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IFileSinkFilter)
            return Give(static_cast<IFileSinkFilter*>(this), ppv);
        return E_NOINTERFACE;
    }
    HRESULT OnStop() override
    {
        End();
        return S_OK;
    }

private:
    HRESULT CheckPinType(const PinBase& /*pin*/, const AM_MEDIA_TYPE& mt) override
    {
        return mt.majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    std::wstring m_fileName;
    MediaType m_fileType;
    PAVIFILE m_file = nullptr;
    PAVISTREAM m_stream = nullptr;
    LONG m_length = 0; // positions written so far
};

HRESULT FileWriter::Begin(const VIDEOINFOHEADER& format)
{
    End();
    if (m_fileName.empty())
        return E_FAIL;
    const BITMAPINFOHEADER& header = format.bmiHeader;
    const ULONGLONG frameTime = format.AvgTimePerFrame > 0 ? format.AvgTimePerFrame : 1;
    const ULONGLONG divisor = std::gcd(frameTime, static_cast<ULONGLONG>(kReferenceTimePerSecond));
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = header.biCompression == BI_RGB ? 0 : header.biCompression;
    info.dwScale = static_cast<DWORD>(frameTime / divisor);
    info.dwRate = static_cast<DWORD>(kReferenceTimePerSecond / divisor);
    info.dwQuality = static_cast<DWORD>(-1);
    info.dwSuggestedBufferSize = header.biSizeImage;
    info.rcFrame =
        RECT{0, 0, header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight};
    HRESULT hr = AVIFileOpenW(&m_file, m_fileName.c_str(), OF_WRITE | OF_CREATE, nullptr);
    if (hr != AVIERR_OK) {
        m_file = nullptr;
        return hr;
    }
    hr = AVIFileCreateStreamW(m_file, &m_stream, &info);
    if (hr == AVIERR_OK) {
        BITMAPINFOHEADER stored = header;
        hr = AVIStreamSetFormat(m_stream, 0, &stored, sizeof stored);
    }
    if (hr != AVIERR_OK)
        End();
    m_length = 0;
    return hr;
}

HRESULT FileWriter::Write(LONG position, const BYTE* data, long bytes, bool keyFrame)
{
    if (m_stream == nullptr)
        return E_UNEXPECTED;
    // A frame whose time rounds onto the previous one's goes right after it.
    const LONG at = position < m_length ? m_length : position;
    const HRESULT hr = AVIStreamWrite(m_stream, at, 1, const_cast<BYTE*>(data), bytes,
                                      keyFrame ? AVIIF_KEYFRAME : 0, nullptr, nullptr);
    if (hr == AVIERR_OK)
        m_length = at + 1;
    return hr;
}

void FileWriter::End()
{
    if (m_stream != nullptr)
        AVIStreamRelease(m_stream);
    if (m_file != nullptr)
        AVIFileRelease(m_file);
    m_stream = nullptr;
    m_file = nullptr;
}

} // namespace

HRESULT CreateFileWriter(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<FileWriter>(riid, ppv);
}

} // namespace platform::dshow
