// The 36-byte image of CapInfo.
#include "device/CapInfo.h"

#include <gtest/gtest.h>

namespace {

using pixlynx::device::CapInfoImage;
using pixlynx::device::DecodeCapInfo;
using pixlynx::device::EncodeCapInfo;

// Encodes a record with telling values, compares the image byte by byte, then decodes it and
// encodes it again. Fields of several bytes are stored low byte first, so a Height of 0x01020304
// becomes 04 03 02 01. The values differ from field to field, so two fields that changed places
// would show up.
TEST(CapInfoImage, FieldsSitAtTheirOffsetsLittleEndian)
{
    CapInfo info;
    info.Buffer = reinterpret_cast<BYTE*>(uintptr_t{0x1122334455667788});
    info.Height = 0x01020304;
    info.Width = 0x0A0B0C0D;
    info.HOff = 17;
    info.VOff = 0x100;
    info.Exposure = 0xDEADBEEF;
    info.Gain[0] = 0x41;
    info.Gain[1] = 0x42;
    info.Gain[2] = 0x43;
    info.Control = 0x81;
    for (int i = 0; i < 8; ++i) {
        info.Reserved[i] = static_cast<BYTE>(0xF0 + i);
    }
    const CapInfoImage image = EncodeCapInfo(info);
    const CapInfoImage expected = {0x88, 0x77, 0x66, 0x55, 0x04, 0x03, 0x02, 0x01, 0x0D,
                                   0x0C, 0x0B, 0x0A, 17,   0,    0,    0,    0x00, 0x01,
                                   0,    0,    0xEF, 0xBE, 0xAD, 0xDE, 0x41, 0x42, 0x43,
                                   0x81, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(image, expected);

    const CapInfo back = DecodeCapInfo(image);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(back.Buffer), 0x55667788u); // the image keeps 32 bits
    EXPECT_EQ(back.Height, info.Height);
    EXPECT_EQ(back.Width, info.Width);
    EXPECT_EQ(back.HOff, info.HOff);
    EXPECT_EQ(back.VOff, info.VOff);
    EXPECT_EQ(back.Exposure, info.Exposure);
    EXPECT_EQ(back.Control, info.Control);
    // Covers Gain and Reserved as well, which have no check of their own after decoding.
    EXPECT_EQ(EncodeCapInfo(back), image);
}

} // namespace
