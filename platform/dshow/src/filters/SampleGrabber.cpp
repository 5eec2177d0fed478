// The Sample Grabber: passes its stream through from its input to its output and hands each
// sample to its callback on the streaming thread (before passing it on), keeps a copy when
// buffering, and with one-shot on passes the first sample after a start only.
// Thread context: the media type, callback, buffering and one-shot settings are set on the
// graph's thread and read on the streaming thread under the grabber's lock; the callback is
// called with no lock held.
#include "Filters.h"

#include "base/BaseFilter.h"

#include "core/ComClasses.h"
#include "win32/qedit.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace platform::dshow {
namespace {

// Taps a stream between two pins that both use this object as their handler. While connecting, the
// input's type is held against the client's pattern, and the output then offers and accepts just
// the type the input got, so the input has to be connected first. While streaming, ReceiveOnPin
// decides under m_mutex whether a sample passes, copies it if asked, and calls the client and the
// next filter unlocked. The mutex is not recursive, so nothing that holds it may call out to
// client code.
class SampleGrabber final : public BaseFilter, public ISampleGrabber, public PinHandler {
public:
    SampleGrabber() : BaseFilter(CLSID_SampleGrabber)
    {
        m_input = AddPin(std::make_unique<HandledInputPin>(*this, *this, L"Input"));
        m_output = static_cast<OutputPin*>(
            AddPin(std::make_unique<HandledOutputPin>(*this, *this, L"Output")));
        m_wanted.formattype = GUID_NULL;
    }

    DSHOW_DELEGATE_UNKNOWN(BaseFilter)

    HRESULT SetOneShot(BOOL OneShot) override
    {
        std::lock_guard lock(m_mutex);
        // The shot already taken is not reset here. ReceiveOnPin marks it for each sample it lets
        // through, one-shot or not, so switching this on in mid-stream refuses the very next
        // sample until OnPause rearms it.
        m_oneShot = OneShot != FALSE;
        return S_OK;
    }
    HRESULT SetMediaType(const AM_MEDIA_TYPE* pType) override
    {
        if (pType == nullptr)
            return E_POINTER;
        std::lock_guard lock(m_mutex);
        // The pattern is consulted when the input's type is checked or offered; a connection that
        // already exists is not checked again.
        m_wanted = MediaType(*pType);
        return S_OK;
    }
    HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* pType) override
    {
        return m_input->ConnectionMediaType(pType);
    }
    HRESULT SetBufferSamples(BOOL BufferThem) override
    {
        std::lock_guard lock(m_mutex);
        m_buffering = BufferThem != FALSE;
        if (!m_buffering)
            m_buffer.clear();
        return S_OK;
    }
    // Meant to be called twice: with a null pBuffer it reports the size, then with a buffer of
    // that size it copies. Sizes are in bytes although the buffer is a long*. A 320 x 240 RGB24
    // frame reports 230400. The buffer may be replaced by a larger sample between the two calls,
    // which makes the second one fail with E_OUTOFMEMORY.
    HRESULT GetCurrentBuffer(long* pBufferSize, long* pBuffer) override
    {
        if (pBufferSize == nullptr)
            return E_POINTER;
        std::lock_guard lock(m_mutex);
        if (!m_buffering || !m_hasBuffer)
            return VFW_E_WRONG_STATE;
        const long size = static_cast<long>(m_buffer.size());
        if (pBuffer == nullptr) {
            *pBufferSize = size;
            return S_OK;
        }
        if (*pBufferSize < size)
            return E_OUTOFMEMORY;
        std::memcpy(pBuffer, m_buffer.data(), m_buffer.size());
        *pBufferSize = size;
        return S_OK;
    }
    HRESULT GetCurrentSample(IMediaSample** ppSample) override
    {
        if (ppSample != nullptr)
            *ppSample = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SetCallback(ISampleGrabberCB* pCallback, long WhichMethodToCallback) override
    {
        if (WhichMethodToCallback != 0 && WhichMethodToCallback != 1)
            return E_INVALIDARG;
        // Declared before the locked block so that it outlives the lock: releasing the old
        // callback can run client code, which would deadlock if it called back into the grabber.
        ComPtr<ISampleGrabberCB> previous;
        {
            std::lock_guard lock(m_mutex);
            previous = std::move(m_callback);
            m_callback = pCallback;
            m_method = WhichMethodToCallback;
        }
        return S_OK; // the previous callback is released outside the lock
    }

protected:
    HRESULT QueryFilterInterface(REFIID riid, void** ppv) override
    {
        // The cast chooses the ISampleGrabber base of this object; with several bases its address
        // differs from that of the others, so a plain this would not do.
        if (riid == IID_ISampleGrabber)
            return Give(static_cast<ISampleGrabber*>(this), ppv);
        return E_NOINTERFACE;
    }
    HRESULT OnPause() override
    {
        std::lock_guard lock(m_mutex);
        m_shotTaken = false;
        return S_OK;
    }

private:
    HRESULT CheckPinType(const PinBase& pin, const AM_MEDIA_TYPE& mt) override
    {
        if (&pin == m_input) {
            std::lock_guard lock(m_mutex);
            if (!MatchesPattern(m_wanted, mt))
                return VFW_E_TYPE_NOT_ACCEPTED;
            return CheckWellFormed(mt);
        }
        // Samples are passed on unchanged, so the output cannot carry a type other than the
        // input's.
        return m_input->IsConnected() && SameMediaType(mt, m_input->ConnectedType())
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    bool GetPinType(const PinBase& pin, int position, MediaType* mt) override
    {
        if (&pin == m_input) {
            std::lock_guard lock(m_mutex);
            // A pattern without a major type is no usable proposal, so the input then offers
            // nothing and leaves the choice to the other pin.
            if (position != 0 || m_wanted.majortype == GUID_NULL)
                return false;
            *mt = m_wanted;
            return true;
        }
        if (position != 0 || !m_input->IsConnected())
            return false;
        *mt = m_input->ConnectedType();
        return true;
    }
    HRESULT ReceiveOnPin(const PinBase& /*pin*/, IMediaSample* sample) override;

    // The pins were handed over to AddPin in the constructor; these pointers do not own them.
    PinBase* m_input;
    OutputPin* m_output;
    std::mutex m_mutex;
    MediaType m_wanted;
    ComPtr<ISampleGrabberCB> m_callback;
    long m_method = 0;
    bool m_buffering = false;
    bool m_hasBuffer = false;
    std::vector<BYTE> m_buffer;
    bool m_oneShot = false;
    bool m_shotTaken = false;
};

HRESULT SampleGrabber::ReceiveOnPin(const PinBase& /*pin*/, IMediaSample* sample)
{
    ComPtr<ISampleGrabberCB> callback;
    long method = 0;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const long length = sample->GetActualDataLength();
    {
        std::lock_guard lock(m_mutex);
        // S_FALSE tells the sender that no more samples are wanted, without reporting an error.
        if (m_oneShot && m_shotTaken)
            return S_FALSE;
        m_shotTaken = true;
        callback = m_callback;
        method = m_method;
        // Copied before the callback runs, so a callback that calls GetCurrentBuffer gets the
        // sample it is being told about.
        if (m_buffering) {
            m_buffer.assign(data, data + length);
            m_hasBuffer = true;
        }
    }
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    // Callbacks take seconds, while sample times count units of 100 ns: a start of 5,000,000
    // becomes 0.5. A sample without a time is reported at 0.
    const double seconds = SUCCEEDED(sample->GetTime(&start, &end))
                               ? static_cast<double>(start) / kReferenceTimePerSecond
                               : 0.0;
    // The local reference keeps the callback alive even if SetCallback replaces it meanwhile. Its
    // result is ignored, so the client cannot stop the stream from here.
    if (callback) {
        if (method == 0)
            callback->SampleCB(seconds, sample);
        else
            callback->BufferCB(seconds, data, length);
    }
    return m_output->Deliver(sample);
}

} // namespace

HRESULT CreateSampleGrabber(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<SampleGrabber>(riid, ppv);
}

} // namespace platform::dshow
