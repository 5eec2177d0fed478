// Finding pins of a filter.
#include "PinSearch.h"

namespace platform::dshow {

// Turns the COM enumeration and query calls on filters and pins into plain functions that return
// owning pointers, vectors of them or booleans. The full pin list feeds the search by direction,
// which in turn feeds the search for a free pin, while the connection test rests on the peer
// lookup. A failed COM call reads as nothing found: an empty vector, a null pointer or false.
std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter)
{
    std::vector<ComPtr<IPin>> pins;
    ComPtr<IEnumPins> list;
    if (filter == nullptr || FAILED(filter->EnumPins(list.Put())) || !list)
        return pins;
    IPin* pin = nullptr;
    // Next hands over a reference that the caller owns, so Adopt takes it without adding another.
    while (list->Next(1, &pin, nullptr) == S_OK)
        pins.push_back(ComPtr<IPin>::Adopt(pin));
    return pins;
}

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter, PIN_DIRECTION direction)
{
    std::vector<ComPtr<IPin>> pins;
    for (ComPtr<IPin>& pin : PinsOf(filter)) {
        PIN_DIRECTION given = PINDIR_INPUT;
        if (SUCCEEDED(pin->QueryDirection(&given)) && given == direction)
            pins.push_back(std::move(pin));
    }
    return pins;
}

ComPtr<IPin> ConnectedPeer(IPin* pin)
{
    ComPtr<IPin> peer;
    if (pin != nullptr && SUCCEEDED(pin->ConnectedTo(peer.Put())))
        return peer;
    return nullptr;
}

bool IsPinConnected(IPin* pin)
{
    return static_cast<bool>(ConnectedPeer(pin));
}

ComPtr<IBaseFilter> FilterOf(IPin* pin)
{
    PIN_INFO info{};
    if (pin == nullptr || FAILED(pin->QueryPinInfo(&info)))
        return nullptr;
    // QueryPinInfo adds a reference to the filter it reports; adopting it keeps that reference
    // from leaking.
    return ComPtr<IBaseFilter>::Adopt(info.pFilter);
}

ComPtr<IPin> FirstUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction)
{
    for (ComPtr<IPin>& pin : PinsOf(filter, direction))
        if (!IsPinConnected(pin.Get()))
            return pin;
    return nullptr;
}

bool PinHasCategory(IPin* pin, const GUID& category)
{
    ComPtr<IKsPropertySet> properties;
    if (FAILED(pin->QueryInterface(IID_PPV_ARGS(properties.Put()))))
        return false;
    GUID given{};
    DWORD returned = 0;
    // The size check rejects an answer that filled only part of the GUID.
    return SUCCEEDED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &given,
                                     sizeof given, &returned)) &&
           returned == sizeof given && given == category;
}

bool PinHasMajorType(IPin* pin, const GUID& majorType)
{
    AM_MEDIA_TYPE connected{};
    // A connected pin is judged by its connection type alone; the offered types count only when
    // this call fails.
    if (SUCCEEDED(pin->ConnectionMediaType(&connected))) {
        const bool same = connected.majortype == majorType;
        FreeMediaType(connected);
        return same;
    }
    ComPtr<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(types.Put())) || !types)
        return false;
    AM_MEDIA_TYPE* mt = nullptr;
    bool found = false;
    while (!found && types->Next(1, &mt, nullptr) == S_OK) {
        found = mt->majortype == majorType;
        DeleteMediaType(mt);
    }
    return found;
}

} // namespace platform::dshow
