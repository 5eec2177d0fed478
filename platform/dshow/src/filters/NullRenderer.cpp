// The Null Renderer: takes any well-formed stream and discards its samples.
#include "Filters.h"

#include "base/BaseFilter.h"

#include "core/ComClasses.h"

namespace platform::dshow {
namespace {

class NullRenderer final : public BaseFilter, public PinHandler {
public:
    NullRenderer() : BaseFilter(CLSID_NullRenderer)
    {
        AddPin(std::make_unique<HandledInputPin>(*this, *this, L"In"));
    }

private:
    HRESULT CheckPinType(const PinBase& /*pin*/, const AM_MEDIA_TYPE& mt) override
    {
        return CheckWellFormed(mt);
    }
};

} // namespace

HRESULT CreateNullRenderer(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<NullRenderer>(riid, ppv);
}

} // namespace platform::dshow
