// The vendor property sets in probe order, each with the device kind its answer gives.
#include "VendorSets.h"

namespace tunerbox {
namespace {

using platform::core::GuidFromText;

// Holds the table that CheckDeviceType walks from the first row down, stopping at the first set
// the camera answers. Row order therefore decides the kind when a camera answers several sets:
// with rows 16 and 24 both answering, row 16 wins and the kind is 4, not 5. The number at the end
// of a row counts rows and is not the kind; 48 rows share 18 kinds. Row 14 repeats the GUID and
// kind of row 3, so a camera with that set is normally matched at row 3.
const VendorSet kSets[kVendorSetCount] = {
    {GuidFromText("1F8D9130-AB21-48FE-BEAB-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(1)},  // 1
    {GuidFromText("1F8D9D79-AB21-48FE-BEAB-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(3)},  // 2
    {GuidFromText("1F8D9200-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(3)},  // 3
    {GuidFromText("1F8D9300-AB21-48FE-BEAB-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(4)},  // 4
    {GuidFromText("1F8D9500-AB21-48FE-BEAB-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(6)},  // 5
    {GuidFromText("1F8D9D69-AB21-48FE-BEAB-519EBAED4B60"), static_cast<TBX_DEVICE_TYPE>(1)},  // 6
    {GuidFromText("1F8D9D79-AB21-48FE-BEAB-519EBAED4B00"), static_cast<TBX_DEVICE_TYPE>(4)},  // 7
    {GuidFromText("1F8D9300-AB21-48FE-BEAB-519EBAED4B00"), static_cast<TBX_DEVICE_TYPE>(4)},  // 8
    {GuidFromText("1F8D9130-AB21-48FE-0000-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(1)},  // 9
    {GuidFromText("1F8D9130-AB21-48FE-0000-509EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(1)},  // 10
    {GuidFromText("1F8D9130-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(1)},  // 11
    {GuidFromText("1F8D9130-AB21-48FE-0100-509EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(1)},  // 12
    {GuidFromText("1F8D9200-AB22-48FE-0101-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(3)},  // 13
    {GuidFromText("1F8D9200-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(3)},  // 14
    {GuidFromText("1F8D9300-AB21-48FE-0000-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(4)},  // 15
    {GuidFromText("1F8D9300-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(4)},  // 16
    {GuidFromText("1F8D9300-AB20-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(4)},  // 17
    {GuidFromText("1F8D9500-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(6)},  // 18
    {GuidFromText("1F8D9900-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(8)},  // 19
    {GuidFromText("1F8D9200-AB21-48FE-0000-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(3)},  // 20
    {GuidFromText("1F8D9500-AB21-48FE-0100-519EBAED4BFF"), static_cast<TBX_DEVICE_TYPE>(7)},  // 21
    {GuidFromText("1F8D9900-AB21-48FE-0100-519EBAED4BFF"), static_cast<TBX_DEVICE_TYPE>(8)},  // 22
    {GuidFromText("1F8D9130-AB21-48FE-0100-564741ED4B67"), static_cast<TBX_DEVICE_TYPE>(2)},  // 23
    {GuidFromText("1F8D9300-AB21-48FE-0100-564741ED4B67"), static_cast<TBX_DEVICE_TYPE>(5)},  // 24
    {GuidFromText("1F8D9500-AB21-48FE-0100-509EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(6)},  // 25
    {GuidFromText("1F8D9500-AB21-48FE-0100-509EBAED4BFF"), static_cast<TBX_DEVICE_TYPE>(7)},  // 26
    {GuidFromText("1F8D9900-AB21-48FE-0100-509EBAED4BFF"), static_cast<TBX_DEVICE_TYPE>(8)},  // 27
    {GuidFromText("1F8D9310-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(4)},  // 28
    {GuidFromText("1F8D9201-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(3)},  // 29
    {GuidFromText("1F8D9301-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(10)}, // 30
    {GuidFromText("1F8D9131-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(11)}, // 31
    {GuidFromText("1F8D9131-AB21-48FE-0100-509EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(11)}, // 32
    {GuidFromText("1F8D9501-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(7)},  // 33
    {GuidFromText("1F8D9501-AB21-48FE-0100-509EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(7)},  // 34
    {GuidFromText("1F8D9036-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(9)},  // 35
    {GuidFromText("1F8D9036-AB21-48FE-0100-509EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(9)},  // 36
    {GuidFromText("1F8D9140-AB21-48FE-0100-519EBAED4BFF"), static_cast<TBX_DEVICE_TYPE>(12)}, // 37
    {GuidFromText("1F8D9140-AB21-48FE-0100-519EBAED4B1F"), static_cast<TBX_DEVICE_TYPE>(12)}, // 38
    {GuidFromText("1F8D9400-AB21-48FE-0100-519EBAED4BFF"), static_cast<TBX_DEVICE_TYPE>(14)}, // 39
    {GuidFromText("1F8D9400-AB21-48FE-0100-519EBAED4B1F"), static_cast<TBX_DEVICE_TYPE>(14)}, // 40
    {GuidFromText("1F8D9121-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(13)}, // 41
    {GuidFromText("1F8D9121-AB21-48FE-0100-509EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(13)}, // 42
    {GuidFromText("1F8D1401-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(15)}, // 43
    {GuidFromText("1F8D1401-AB21-48FE-0100-509EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(15)}, // 44
    {GuidFromText("1F8D1001-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(16)}, // 45
    {GuidFromText("1F8D1001-AB21-48FE-0100-509EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(16)}, // 46
    {GuidFromText("1F8D1200-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(17)}, // 47
    {GuidFromText("1F8D9600-AB21-48FE-0100-519EBAED4B67"), static_cast<TBX_DEVICE_TYPE>(18)}, // 48
};

} // namespace

// Gives the probe a read-only view of the table without copying it. The table has static storage,
// so the view and references to its rows stay valid while the program runs. The rows come in probe
// order, and a caller that wants the same kind as CheckDeviceType must keep that order and stop at
// the first answer. A new row belongs after any row that should win over it, and its kind must not
// be 0, which callers read as no device found.
std::span<const VendorSet> VendorSets()
{
    // The span takes its length from the array type, so it covers kVendorSetCount rows, however
    // many are written out. Change that constant together with the table: with 49 rows and a count
    // of 48 the code does not compile, while with 47 rows the last element is filled with zeros
    // and would be probed as GUID_NULL with kind 0.
    return kSets;
}

} // namespace tunerbox
