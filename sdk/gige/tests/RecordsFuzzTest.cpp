// The library's decoders of what the driver hands it, fed random and cut-down input: the
// acknowledge view never points past what came, and a frame too short for its header is
// never dispatched.
#include "CNIC.h"
#include "GigERecords.h"
#include "NetlynxCodes.h"

#include "gigenet/ByteOrder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace netlynx {
namespace {

TEST(RecordsFuzz, AcknowledgeViewsStayInsideWhatCame)
{
    std::mt19937 random(99);
    for (int i = 0; i < 20000; ++i) {
        std::vector<BYTE> bytes(random() % 64);
        for (BYTE& b : bytes) {
            b = static_cast<BYTE>(random());
        }
        if (bytes.size() >= 8 && i % 2 == 0) {
            gigenet::StoreBe16(bytes.data() + 4, static_cast<uint16_t>(bytes.size() - 8));
        }
        AckView ack;
        if (ParseAck(bytes, &ack)) {
            ASSERT_GE(bytes.size(), 8u);
            ASSERT_EQ(ack.data.size(), ack.length);
            ASSERT_LE(ack.data.data() + ack.data.size(), bytes.data() + bytes.size());
        } else {
            ASSERT_TRUE(ack.data.empty());
        }
        FrameHeaderView header;
        ASSERT_EQ(ParseFrameHeader(bytes, &header), bytes.size() >= 48);
    }
}

TEST(RecordsFuzz, DispatchDropsFramesShorterThanTheirHeader)
{
    std::mt19937 random(5);
    CNIC adapter(nullptr, GigEAdapterNode{});
    for (int i = 0; i < 5000; ++i) {
        std::vector<BYTE> frame(random() % 48);
        for (BYTE& b : frame) {
            b = static_cast<BYTE>(random());
        }
        ASSERT_EQ(adapter.DispatchFrame(frame.data(), static_cast<DWORD>(frame.size())),
                  kPortUnknown);
    }
}

} // namespace
} // namespace netlynx
