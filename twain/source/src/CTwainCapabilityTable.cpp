// The capability table's answers: MSG_GET and its current and default forms, MSG_SET,
// MSG_RESET and MSG_QUERYSUPPORT, with the condition codes of each refusal.
#include "CTwainCapabilityTable.h"

#include "twain/TwainFix32.h"

#include <cmath>
#include <cstring>

namespace twainsource {

namespace {

// The highest protocol whose applications know only the condition codes up to TWCC_BADDEST.
constexpr TW_UINT16 kOldProtocolMajor = 1;
constexpr TW_UINT16 kOldProtocolMinor = 5;
constexpr size_t kRangeMinimum = 0;
constexpr size_t kRangeMaximum = 1;
constexpr size_t kRangeStep = 2;

bool IsOldApplication(const TW_IDENTITY& application)
{
    return application.ProtocolMajor <= kOldProtocolMajor &&
           application.ProtocolMinor <= kOldProtocolMinor;
}

const BYTE* Item(const CapabilityEntry& entry, const NativeValue& values, size_t index)
{
    return values.data() + index * ItemSize(entry.ItemType);
}

// The position of value in the item list; 0 when it is not there, so that an index never
// points outside the list it is sent with.
TW_UINT32 IndexOf(const CapabilityEntry& entry, const BYTE* value)
{
    const size_t size = ItemSize(entry.ItemType);
    for (TW_UINT32 i = 0; i < entry.ItemCount; ++i) {
        if (std::memcmp(Item(entry, entry.Items, i), value, size) == 0) {
            return i;
        }
    }
    return 0;
}

// A range value in the units it is stepped in: 1/65536 for FIX32, else whole numbers.
int64_t RangeUnits(TW_UINT16 itemType, const BYTE* native)
{
    const double number = NumberOf(itemType, native);
    if (itemType == TWTY_FIX32) {
        return platform::twain::ScaledFix32(platform::twain::ToFix32(number));
    }
    return static_cast<int64_t>(std::llround(number));
}

bool ServedAsRange(TW_UINT16 itemType)
{
    return itemType == TWTY_FIX32 || ItemSize(itemType) == sizeof(TW_UINT16);
}

} // namespace

const CapabilityEntry* CTwainCapabilityTable::Find(TW_UINT16 capabilityId) const
{
    for (const CapabilityEntry& entry : m_Entries) {
        if (entry.CapabilityId != 0 && entry.CapabilityId == capabilityId) {
            return &entry;
        }
    }
    return nullptr;
}

CapabilityEntry* CTwainCapabilityTable::FindEntry(TW_UINT16 capabilityId)
{
    return const_cast<CapabilityEntry*>(Find(capabilityId));
}

TW_UINT16 CTwainCapabilityTable::OnCapability(pTW_CAPABILITY capability, TW_UINT16 msg,
                                              bool framesPending, const TW_IDENTITY& application,
                                              TW_UINT16* condition)
{
    *condition = TWCC_CAPUNSUPPORTED;
    const TW_UINT16 id = capability->Cap == ICAP_BITDEPTH ? CAP_CUSTOM_BITDEPTH : capability->Cap;
    TW_UINT16 rc = TWRC_FAILURE;
    if (CapabilityEntry* entry = FindEntry(id)) {
        if (id == CAP_FEEDERLOADED) {
            entry->Current = NativeNumber(TWTY_BOOL, framesPending ? 1 : 0);
        }
        rc = Serve(*entry, capability, msg, condition);
    }
    if (IsOldApplication(application) && *condition > TWCC_BADDEST) {
        *condition = TWCC_BADCAP;
    }
    return rc;
}

TW_UINT16 CTwainCapabilityTable::Serve(CapabilityEntry& entry, pTW_CAPABILITY capability,
                                       TW_UINT16 msg, TW_UINT16* condition)
{
    const auto allowed = [&](TW_UINT32 operation) {
        if ((entry.Operations & operation) == 0) {
            *condition = TWCC_CAPBADOPERATION;
            return false;
        }
        return true;
    };
    TW_UINT16 conType = 0;
    HGLOBAL container = nullptr;
    switch (msg) {
    case MSG_GET:
        if (!allowed(TWQC_GET)) {
            return TWRC_FAILURE;
        }
        container = Get(entry, &conType);
        break;
    case MSG_GETCURRENT:
        if (!allowed(TWQC_GETCURRENT)) {
            return TWRC_FAILURE;
        }
        container = GetOne(entry, entry.Current, entry.CurrentCount, &conType);
        break;
    case MSG_GETDEFAULT:
        if (!allowed(TWQC_GETDEFAULT)) {
            return TWRC_FAILURE;
        }
        container = GetOne(entry, entry.Defaults, entry.DefaultCount, &conType);
        break;
    case MSG_SET:
        return allowed(TWQC_SET) ? Set(entry, capability, condition) : TWRC_FAILURE;
    case MSG_RESET:
        if (!allowed(TWQC_RESET)) {
            return TWRC_FAILURE;
        }
        entry.Current = entry.Defaults;
        entry.CurrentCount = entry.DefaultCount;
        container = GetOne(entry, entry.Defaults, entry.DefaultCount, &conType);
        break;
    case MSG_QUERYSUPPORT: {
        const NativeValue operations = NativeNumber(TWTY_UINT32, entry.Operations);
        conType = TWON_ONEVALUE;
        container = MakeOneValue(TWTY_UINT32, operations.data());
        break;
    }
    default:
        return TWRC_FAILURE;
    }
    return Answer(capability, conType, container, condition);
}

// MSG_SET: the application's one value, when the entry allows it, becomes the current value.
TW_UINT16 CTwainCapabilityTable::Set(CapabilityEntry& entry, pTW_CAPABILITY capability,
                                     TW_UINT16* condition)
{
    *condition = TWCC_BADVALUE;
    NativeValue offered;
    if (!ReadOfferedValue(capability->ConType, capability->hContainer, entry.ItemType, &offered) ||
        !Accepts(entry, offered)) {
        return TWRC_FAILURE;
    }
    entry.Current = offered;
    entry.CurrentCount = 1;
    *condition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

// Hands a built answer to the application. A zero container kind means the entry cannot be
// answered in its form, and the condition of the request stays.
TW_UINT16 CTwainCapabilityTable::Answer(pTW_CAPABILITY capability, TW_UINT16 conType,
                                        HGLOBAL container, TW_UINT16* condition)
{
    if (conType == 0) {
        return TWRC_FAILURE;
    }
    if (container == nullptr) {
        *condition = TWCC_LOWMEMORY;
        return TWRC_FAILURE;
    }
    capability->ConType = conType;
    capability->hContainer = container;
    *condition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

HGLOBAL CTwainCapabilityTable::Get(const CapabilityEntry& entry, TW_UINT16* conType) const
{
    const TW_UINT16 type = entry.ItemType;
    switch (entry.GetContainer) {
    case TWON_ARRAY:
        *conType = TWON_ARRAY;
        return MakeArray(type, entry.Items.data(), entry.ItemCount);
    case TWON_ENUMERATION:
        *conType = TWON_ENUMERATION;
        return MakeEnumeration(type, entry.Items.data(), entry.ItemCount,
                               IndexOf(entry, entry.Current.data()),
                               IndexOf(entry, entry.Defaults.data()));
    case TWON_RANGE:
        if (!ServedAsRange(type)) {
            return nullptr;
        }
        *conType = TWON_RANGE;
        return MakeRange(
            type, Item(entry, entry.Items, kRangeMinimum), Item(entry, entry.Items, kRangeMaximum),
            Item(entry, entry.Items, kRangeStep), entry.Defaults.data(), entry.Current.data());
    default:
        *conType = TWON_ONEVALUE;
        return MakeOneValue(type, entry.Current.data());
    }
}

// The answer of MSG_GETCURRENT and MSG_GETDEFAULT: the entry's container kind around the one
// value (an enumeration of that item with both indexes 0, a range from it to itself with both
// values it), or around the whole list for an array.
HGLOBAL CTwainCapabilityTable::GetOne(const CapabilityEntry& entry, const NativeValue& values,
                                      TW_UINT32 count, TW_UINT16* conType) const
{
    const TW_UINT16 type = entry.ItemType;
    const BYTE* value = values.data();
    switch (entry.GetContainer) {
    case TWON_ARRAY:
        *conType = TWON_ARRAY;
        return MakeArray(type, value, count);
    case TWON_ENUMERATION:
        *conType = TWON_ENUMERATION;
        return MakeEnumeration(type, value, 1, 0, 0);
    case TWON_RANGE:
        if (!ServedAsRange(type)) {
            return nullptr;
        }
        *conType = TWON_RANGE;
        return MakeRange(type, value, value, Item(entry, entry.Items, kRangeStep), value, value);
    default:
        *conType = TWON_ONEVALUE;
        return MakeOneValue(type, value);
    }
}

// Whether MSG_SET may make value current: a range takes every value of its step grid between
// its ends, any other entry the values of its item list.
bool CTwainCapabilityTable::Accepts(const CapabilityEntry& entry, const NativeValue& value) const
{
    const TW_UINT16 type = entry.ItemType;
    if (entry.GetContainer == TWON_RANGE) {
        const int64_t minimum = RangeUnits(type, Item(entry, entry.Items, kRangeMinimum));
        const int64_t maximum = RangeUnits(type, Item(entry, entry.Items, kRangeMaximum));
        const int64_t step = RangeUnits(type, Item(entry, entry.Items, kRangeStep));
        const int64_t offered = RangeUnits(type, value.data());
        return offered >= minimum && offered <= maximum && step > 0 &&
               (offered - minimum) % step == 0;
    }
    const size_t size = ItemSize(type);
    for (TW_UINT32 i = 0; i < entry.ItemCount; ++i) {
        if (std::memcmp(Item(entry, entry.Items, i), value.data(), size) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace twainsource
