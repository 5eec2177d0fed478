// The 35 entries of the capability table with their allowed values, defaults and current values.
#include "CTwainCapabilityTable.h"

#include <initializer_list>
#include <new>

namespace twainsource {

namespace {

// Builds the capability table in memory. Create runs Fill, which encodes numbers, strings and
// frames as native bytes, lets Enumeration, OneValue and Range shape the common kinds of entry
// through Entry, and copies the finished array into m_Entries. Each entry starts with its current
// value equal to its default. The list of supported ids is kept apart from the entries, and the
// build checks that both have the same length.
constexpr TW_UINT32 kGetOperations = TWQC_GET | TWQC_GETDEFAULT | TWQC_GETCURRENT;
constexpr TW_UINT32 kAllOperations = kGetOperations | TWQC_SET | TWQC_RESET;

// The capabilities CAP_SUPPORTEDCAPS lists: the table's own, with ICAP_BITDEPTH for the private
// bit-depth capability.
constexpr TW_UINT16 kSupportedCaps[] = {
    CAP_SUPPORTEDCAPS,
    ICAP_PIXELFLAVOR,
    ICAP_XFERMECH,
    ICAP_PLANARCHUNKY,
    ICAP_COMPRESSION,
    ICAP_PHYSICALWIDTH,
    ICAP_PHYSICALHEIGHT,
    ICAP_MINIMUMHEIGHT,
    ICAP_MINIMUMWIDTH,
    ICAP_UNITS,
    CAP_DEVICEONLINE,
    CAP_AUTOFEED,
    CAP_FEEDERLOADED,
    ICAP_AUTOBRIGHT,
    ICAP_BRIGHTNESS,
    ICAP_CONTRAST,
    ICAP_HIGHLIGHT,
    ICAP_ORIENTATION,
    ICAP_SHADOW,
    ICAP_BITDEPTH,
    ICAP_PIXELTYPE,
    ICAP_BITDEPTHREDUCTION,
    ICAP_BITORDER,
    ICAP_HALFTONES,
    ICAP_THRESHOLD,
    ICAP_FRAMES,
    ICAP_MAXFRAMES,
    ICAP_XNATIVERESOLUTION,
    ICAP_YNATIVERESOLUTION,
    CAP_XFERCOUNT,
    ICAP_IMAGEFILEFORMAT,
    ICAP_UNDEFINEDIMAGESIZE,
    CAP_INDICATORS,
    CAP_UICONTROLLABLE,
    ICAP_SUPPORTEDSIZES,
};

// The values are laid end to end without separators, so they must all have the full size of one
// item type; two strings of 34 bytes give 68, which Entry counts as two items.
NativeValue Joined(std::initializer_list<NativeValue> values)
{
    NativeValue joined;
    for (const NativeValue& value : values) {
        joined.insert(joined.end(), value.begin(), value.end());
    }
    return joined;
}

// Encodes each number in the given type and appends it, so the order of the list becomes the item
// order: {0, 1, 3} as TWTY_UINT16 gives six bytes.
NativeValue Numbers(TW_UINT16 itemType, std::initializer_list<double> values)
{
    NativeValue joined;
    for (double value : values) {
        const NativeValue native = NativeNumber(itemType, value);
        joined.insert(joined.end(), native.begin(), native.end());
    }
    return joined;
}

// Counts are derived from the byte lengths, so items and defaultValue must already be encoded in
// itemType, and that type must have a nonzero ItemSize because it is the divisor.
CapabilityEntry Entry(TW_UINT16 id, TW_UINT16 itemType, TW_UINT16 getContainer,
                      TW_UINT32 operations, NativeValue items, NativeValue defaultValue)
{
    CapabilityEntry entry;
    entry.CapabilityId = id;
    entry.ItemType = itemType;
    entry.GetContainer = getContainer;
    // The container for setting differs from the one for getting: an entry reported as an
    // enumeration or a range still names TWON_ONEVALUE here.
    entry.SetContainer = id == CAP_SUPPORTEDCAPS ? TWON_ARRAY : TWON_ONEVALUE;
    entry.Operations = operations;
    // The count has to be taken before the vector is moved on the next line, which leaves items
    // without dependable contents.
    entry.ItemCount = static_cast<TW_UINT32>(items.size() / ItemSize(itemType));
    entry.Items = std::move(items);
    entry.DefaultCount = static_cast<TW_UINT32>(defaultValue.size() / ItemSize(itemType));
    // The default is copied here and moved only into Current below; moving it here would leave the
    // current value empty.
    entry.Defaults = defaultValue;
    entry.CurrentCount = entry.DefaultCount;
    entry.Current = std::move(defaultValue);
    return entry;
}

// The default is given as a value, not as an index: for the items {8, 16, 24, 32} the default is
// 32, not 3.
CapabilityEntry Enumeration(TW_UINT16 id, TW_UINT32 operations, std::initializer_list<double> items,
                            double defaultValue)
{
    return Entry(id, TWTY_UINT16, TWON_ENUMERATION, operations, Numbers(TWTY_UINT16, items),
                 NativeNumber(TWTY_UINT16, defaultValue));
}

// The items may hold more values than the single one the container carries: a TWTY_BOOL entry with
// {1, 0} has an ItemCount of 2 but a DefaultCount of 1.
CapabilityEntry OneValue(TW_UINT16 id, TW_UINT16 itemType, TW_UINT32 operations,
                         std::initializer_list<double> items, double defaultValue)
{
    return Entry(id, itemType, TWON_ONEVALUE, operations, Numbers(itemType, items),
                 NativeNumber(itemType, defaultValue));
}

// A FIX32 range: minimum, maximum and step, with its default.
CapabilityEntry Range(TW_UINT16 id, double minimum, double maximum, double step,
                      double defaultValue)
{
    // The three items are bounds and step, not a list of choices, so ItemCount is 3 however many
    // values the range covers. With -1000, 1000 and step 1000 the values are -1000, 0 and 1000.
    return Entry(id, TWTY_FIX32, TWON_RANGE, kAllOperations,
                 Numbers(TWTY_FIX32, {minimum, maximum, step}),
                 NativeNumber(TWTY_FIX32, defaultValue));
}

} // namespace

// Only running out of memory is turned into false. Copying into m_Entries allocates too, so after
// a failure the table may be partly filled and must not be used.
bool CTwainCapabilityTable::Create()
{
    try {
        Fill();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CTwainCapabilityTable::Fill()
{
    // The encoded id list serves as items and as default of CAP_SUPPORTEDCAPS, so its current
    // value is the whole list and not a single id.
    NativeValue supported;
    for (TW_UINT16 id : kSupportedCaps) {
        const NativeValue native = NativeNumber(TWTY_UINT16, id);
        supported.insert(supported.end(), native.begin(), native.end());
    }
    // CAP_XFERCOUNT: -1 (all frames) and 1 to 25.
    NativeValue counts = NativeNumber(TWTY_INT16, -1);
    // Together with the -1 already in place this makes 26 items of two bytes, 52 bytes in all.
    for (int count = 1; count <= 25; ++count) {
        const NativeValue native = NativeNumber(TWTY_INT16, count);
        counts.insert(counts.end(), native.begin(), native.end());
    }
    // ICAP_FRAMES: the physical page, 8.5 by 11.0 inches.
    const NativeValue page = NativeFrame(0.0, 0.0, 8.5, 11.0);
    // One value is used both as the first item and as the default, so the two cannot drift apart
    // in spelling.
    const NativeValue floyd = NativeString("FLOYD/STEINBURG");
    // The items need not be in ascending order, and their position is what an index refers to:
    // ICAP_BITORDER lists 1 before 0, so its default of 1 is the item at index 0. Entries with
    // kGetOperations do not declare set or reset.
    const CapabilityEntry entries[] = {
        Entry(CAP_SUPPORTEDCAPS, TWTY_UINT16, TWON_ARRAY, kGetOperations, supported, supported),
        Enumeration(ICAP_PIXELFLAVOR, kAllOperations, {0, 1}, 0),
        Enumeration(ICAP_XFERMECH, kAllOperations, {TWSX_NATIVE, TWSX_FILE, TWSX_MEMORY}, 0),
        Enumeration(ICAP_PLANARCHUNKY, kGetOperations, {0, 1}, 0),
        Enumeration(ICAP_COMPRESSION, kAllOperations, {TWCP_NONE}, 0),
        OneValue(ICAP_MINIMUMWIDTH, TWTY_FIX32, kGetOperations, {1.0}, 1.0),
        OneValue(ICAP_MINIMUMHEIGHT, TWTY_FIX32, kGetOperations, {1.0}, 1.0),
        OneValue(ICAP_PHYSICALWIDTH, TWTY_FIX32, kGetOperations, {8.5}, 8.5),
        OneValue(ICAP_PHYSICALHEIGHT, TWTY_FIX32, kGetOperations, {11.0}, 11.0),
        Enumeration(ICAP_UNITS, kAllOperations, {TWUN_INCHES, TWUN_CENTIMETERS, TWUN_PIXELS}, 0),
        OneValue(CAP_DEVICEONLINE, TWTY_BOOL, kGetOperations, {1, 0}, 1),
        OneValue(CAP_AUTOFEED, TWTY_BOOL, kGetOperations, {1, 0}, 0),
        OneValue(CAP_FEEDERLOADED, TWTY_BOOL, kGetOperations, {0, 1}, 0),
        OneValue(ICAP_AUTOBRIGHT, TWTY_BOOL, kAllOperations, {1, 0}, 0),
        Range(ICAP_BRIGHTNESS, -1000, 1000, 1000, 0),
        Range(ICAP_CONTRAST, -1000, 1000, 1000, 0),
        Range(ICAP_HIGHLIGHT, 0, 255, 1, 128),
        Enumeration(ICAP_ORIENTATION, kAllOperations, {0, 1, 2, 3}, 0),
        Range(ICAP_SHADOW, 0, 255, 1, 128),
        Enumeration(CAP_CUSTOM_BITDEPTH, kAllOperations, {8, 16, 24, 32}, 32),
        Enumeration(ICAP_PIXELTYPE, kAllOperations, {TWPT_RGB, TWPT_RGB}, TWPT_RGB),
        Enumeration(ICAP_BITDEPTHREDUCTION, kAllOperations, {0, 1, 3}, 0),
        Enumeration(ICAP_BITORDER, kGetOperations, {1, 0}, 1),
        Range(ICAP_THRESHOLD, 0, 255, 1, 128),
        Entry(ICAP_HALFTONES, TWTY_STR32, TWON_ENUMERATION, kAllOperations,
              Joined({floyd, NativeString("ORDERED")}), floyd),
        Entry(ICAP_FRAMES, TWTY_FRAME, TWON_ONEVALUE, kAllOperations, page, page),
        OneValue(ICAP_MAXFRAMES, TWTY_UINT16, kGetOperations, {1}, 1),
        OneValue(ICAP_XNATIVERESOLUTION, TWTY_FIX32, kGetOperations, {100.0}, 100.0),
        OneValue(ICAP_YNATIVERESOLUTION, TWTY_FIX32, kGetOperations, {100.0}, 100.0),
        Entry(CAP_XFERCOUNT, TWTY_INT16, TWON_ONEVALUE, kAllOperations, counts,
              NativeNumber(TWTY_INT16, -1)),
        Enumeration(ICAP_IMAGEFILEFORMAT, kAllOperations, {TWFF_TIFF, TWFF_BMP}, TWFF_BMP),
        OneValue(ICAP_UNDEFINEDIMAGESIZE, TWTY_BOOL, kAllOperations, {0, 1}, 0),
        OneValue(CAP_INDICATORS, TWTY_BOOL, kAllOperations, {1, 0}, 1),
        OneValue(CAP_UICONTROLLABLE, TWTY_BOOL, kGetOperations, {1, 0}, 1),
        Enumeration(ICAP_SUPPORTEDSIZES, kAllOperations, {TWSS_USLETTER}, TWSS_USLETTER),
    };
    // A capability added to only one of the two lists stops the build. Only the lengths are
    // compared, so a wrong id in either list would pass.
    static_assert(std::size(entries) == std::size(kSupportedCaps));
    static_assert(std::size(entries) <= kSlots);
    // Slots follow the order of entries, which differs from that of kSupportedCaps, so a position
    // in one list must not be used in the other. Slots after the last entry are left untouched.
    for (size_t i = 0; i < std::size(entries); ++i) {
        m_Entries[i] = entries[i];
    }
}

} // namespace twainsource
