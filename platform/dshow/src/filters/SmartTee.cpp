// The Smart Tee: one input, and a capture and a preview output that both get every sample.
// The outputs offer the input's type, so they connect after the input; the capture output is
// served first and its result is the input's, a preview output that fails is not counted.
#include "Filters.h"

#include "base/BaseFilter.h"

#include "core/ComClasses.h"

namespace platform::dshow {
namespace {

class SmartTee final : public BaseFilter, public PinHandler {
public:
    SmartTee() : BaseFilter(CLSID_SmartTee)
    {
        m_input = AddPin(std::make_unique<HandledInputPin>(*this, *this, L"Input"));
        m_capture = static_cast<OutputPin*>(AddPin(
            std::make_unique<HandledOutputPin>(*this, *this, L"Capture", &PIN_CATEGORY_CAPTURE)));
        m_preview = static_cast<OutputPin*>(AddPin(
            std::make_unique<HandledOutputPin>(*this, *this, L"Preview", &PIN_CATEGORY_PREVIEW)));
    }

private:
    HRESULT CheckPinType(const PinBase& pin, const AM_MEDIA_TYPE& mt) override
    {
        if (&pin == m_input)
            return CheckWellFormed(mt);
        return m_input->IsConnected() && SameMediaType(mt, m_input->ConnectedType())
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    bool GetPinType(const PinBase& pin, int position, MediaType* mt) override
    {
        if (&pin == m_input || position != 0 || !m_input->IsConnected())
            return false;
        *mt = m_input->ConnectedType();
        return true;
    }
    HRESULT ReceiveOnPin(const PinBase& /*pin*/, IMediaSample* sample) override
    {
        const HRESULT hr = m_capture->Deliver(sample);
        m_preview->Deliver(sample);
        return hr;
    }

    PinBase* m_input;
    OutputPin* m_capture;
    OutputPin* m_preview;
};

} // namespace

HRESULT CreateSmartTee(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<SmartTee>(riid, ppv);
}

} // namespace platform::dshow
