// The camera base's own settings: packet size rules, the discovery record it hands back, and
// the checks before it talks to a camera.
#include "CDefaultCamera.h"
#include "NetlynxCodes.h"

#include "gigenet/ByteOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace netlynx {
namespace {

// Lets a test choose the device version directly instead of through a version text, and works
// without an adapter.
class VersionedCamera : public CDefaultCamera {
public:
    VersionedCamera(int version, std::span<const BYTE, kDiscoveryRecordSize> record)
        : CDefaultCamera(nullptr, record)
    {
        // Set after the base constructor has run, so it replaces whatever version the base stored.
        m_deviceVersion = version;
    }
    // Succeeds without touching a register, as there is no adapter to send anything through.
    int ApplyStartupRegisters() override { return kOk; }
};

struct PacketCase {
    int size;
    int result;
    WORD packet;
};

// Both limits are inclusive. The last case, 65536 + 1500, would become 1500 if cut to 16 bits, so
// the range must be checked on the full int.
TEST(IGigECamera, PacketSizesFrom1500To10000AreRoundedDownToFour)
{
    const std::array<BYTE, kDiscoveryRecordSize> record{};
    VersionedCamera camera(1, record);
    const PacketCase cases[] = {{1499, kOutOfRange, 1500},
                                {10001, kOutOfRange, 1500},
                                {1503, kOk, 1500},
                                {9999, kOk, 9996},
                                {1500, kOk, 1500},
                                {10000, kOk, 10000},
                                {65536 + 1500, kOutOfRange, 1500}};
    for (const PacketCase& c : cases) {
        EXPECT_EQ(camera.SetPackageSize(c.size), c.result) << c.size;
        EXPECT_EQ(camera.PacketSize(), c.packet) << c.size;
        EXPECT_EQ(camera.PayloadPerPacket(), c.packet - 36) << c.size;
        // Puts the size back so that a rejected case can show that 1500 was left unchanged. The
        // first case relies on the constructor's value instead.
        camera.SetPackageSize(1500);
    }
}

// Capping is not an error: a request for 9000 still answers kOk, and GetNicPackageSize reports the
// capped 8000 rather than the 9000 asked for.
TEST(IGigECamera, TheAdaptersPacketSizeIsCappedAt8000ForVersionClasses0And3)
{
    const std::array<BYTE, kDiscoveryRecordSize> record{};
    for (int version : {0, 1, 2, 3}) {
        VersionedCamera camera(version, record);
        EXPECT_EQ(camera.SetPacketSize(9000), kOk);
        const bool capped = version == 0 || version == 3;
        EXPECT_EQ(camera.PacketSize(), capped ? 8000 : 9000) << version;
        int requested = 0;
        EXPECT_EQ(camera.GetNicPackageSize(&requested), kOk);
        EXPECT_EQ(requested, capped ? 8000 : 9000);
    }
}

TEST(IGigECamera, InfoTurnsTheAddressesToHostOrderAndCallsNeedAnAdapter)
{
    std::array<BYTE, kDiscoveryRecordSize> record{};
    // The record holds its addresses in big-endian order. Read unconverted on a little-endian
    // host, this one would come out as 0x0501A8C0.
    gigenet::StoreBe32(record.data() + 36, 0xC0A80105);
    gigenet::StoreBe32(record.data() + 52, 0xFFFFFF00);
    gigenet::StoreBe32(record.data() + 68, 0xC0A80101);
    record[104] = 'X';
    VersionedCamera camera(0, record);
    BYTE info[kDiscoveryRecordSize] = {};
    ASSERT_EQ(camera.GetCameraInfo(info), kOk);
    DWORD ip = 0, mask = 0, gateway = 0;
    // Copied with memcpy because a byte buffer promises no alignment for a DWORD.
    std::memcpy(&ip, info + 36, 4);
    std::memcpy(&mask, info + 52, 4);
    std::memcpy(&gateway, info + 68, 4);
    EXPECT_EQ(ip, 0xC0A80105u);
    EXPECT_EQ(mask, 0xFFFFFF00u);
    EXPECT_EQ(gateway, 0xC0A80101u);
    // A text byte must come through unchanged; only the address fields are turned.
    EXPECT_EQ(info[104], 'X');
    EXPECT_EQ(camera.GetCameraInfo(nullptr), kNullPointer);

    DWORD value = 7;
    EXPECT_EQ(camera.ReadRegister(0, &value), kNoAdapter);
    EXPECT_EQ(camera.WriterRegister(0, 1), kNoAdapter);
    EXPECT_EQ(camera.ResetCameraPort(60000), kNoAdapter);
    int type = 0;
    // The type id is still 0 in this class, which is reported as an error of its own, not as a
    // missing adapter.
    EXPECT_EQ(camera.GetCameraType(&type), kNoTypeId);
    EXPECT_EQ(camera.SetExposure(100), kNoAdapter);
}

} // namespace
} // namespace netlynx
