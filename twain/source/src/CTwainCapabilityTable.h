// The data source's capability table: 35 capabilities with their allowed values, defaults and
// current values, answering DG_CONTROL / DAT_CAPABILITY.
#pragma once

#include "CapabilityContainers.h"

#include <array>

namespace twainsource {

// The private capability under which bit depth is kept; ICAP_BITDEPTH is answered from it.
inline constexpr TW_UINT16 CAP_CUSTOM_BITDEPTH = CAP_CUSTOMBASE + 0x1002;

// One capability: its id, item type, the container MSG_GET answers in and the one MSG_SET is
// expected in, the TWQC_* operations it serves, and its values in the native form (item list;
// for a range minimum, maximum and step; default and current values with their counts).
struct CapabilityEntry {
    TW_UINT16 CapabilityId = 0;
    TW_UINT16 ItemType = 0;
    TW_UINT16 GetContainer = 0;
    TW_UINT16 SetContainer = 0;
    TW_UINT32 Operations = 0;
    TW_UINT32 ItemCount = 0;
    NativeValue Items;
    TW_UINT32 DefaultCount = 0;
    NativeValue Defaults;
    TW_UINT32 CurrentCount = 0;
    NativeValue Current;
};

// The table lives from the source object's creation to its end; current values change only by
// MSG_SET and MSG_RESET (CAP_FEEDERLOADED follows the pending frames). Every answer is a new
// movable global block that the application frees; a refused request changes no value.
// Bound to the application's thread.
class CTwainCapabilityTable {
public:
    static constexpr size_t kSlots = 38;

    // Fills the entries with their defaults; false when the table cannot be made.
    bool Create();

    // Serves one request. framesPending tells CAP_FEEDERLOADED's value; application is the
    // identity of the application (its protocol decides the condition codes it is given).
    // Writes the condition code and returns the return code.
    TW_UINT16 OnCapability(pTW_CAPABILITY capability, TW_UINT16 msg, bool framesPending,
                           const TW_IDENTITY& application, TW_UINT16* condition);

    const CapabilityEntry* Find(TW_UINT16 capabilityId) const;

private:
    void Fill();
    CapabilityEntry* FindEntry(TW_UINT16 capabilityId);
    TW_UINT16 Serve(CapabilityEntry& entry, pTW_CAPABILITY capability, TW_UINT16 msg,
                    TW_UINT16* condition);
    TW_UINT16 Set(CapabilityEntry& entry, pTW_CAPABILITY capability, TW_UINT16* condition);
    TW_UINT16 Answer(pTW_CAPABILITY capability, TW_UINT16 conType, HGLOBAL container,
                     TW_UINT16* condition);
    HGLOBAL Get(const CapabilityEntry& entry, TW_UINT16* conType) const;
    HGLOBAL GetOne(const CapabilityEntry& entry, const NativeValue& values, TW_UINT32 count,
                   TW_UINT16* conType) const;
    bool Accepts(const CapabilityEntry& entry, const NativeValue& value) const;

    std::array<CapabilityEntry, kSlots> m_Entries;
};

} // namespace twainsource
