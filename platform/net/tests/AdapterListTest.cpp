// The adapter list and address conversion as the GigE library uses them.
#include "win32/iphlpapi.h"
#include "win32/winsock2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the adapter list and the address conversion against known values. QueryAdapters gets a
// filled buffer by asking again when the first size is too small, and the loopback test walks the
// linked entries inside it. The other tests cover the size negotiation and the text conversion.
std::vector<uint8_t> QueryAdapters()
{
    // The first ask into a small buffer, then again at the size the list asks for.
    std::vector<uint8_t> buffer(648);
    ULONG size = static_cast<ULONG>(buffer.size());
    DWORD result = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size);
    if (result == ERROR_BUFFER_OVERFLOW) {
        EXPECT_GT(size, buffer.size());
        buffer.resize(size);
        result = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size);
    }
    EXPECT_EQ(result, static_cast<DWORD>(ERROR_SUCCESS));
    // The entries link to each other by pointers into this block; returning the vector keeps the
    // block, so they stay valid.
    return buffer;
}

TEST(AdapterList, ListsTheLoopbackAdapterWithItsAddressAndMask)
{
    std::vector<uint8_t> buffer = QueryAdapters();
    const IP_ADAPTER_INFO* loopback = nullptr;
    int count = 0;
    for (auto* a = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); a; a = a->Next) {
        // Each entry has to lie inside the buffer, so a stray Next pointer stops the test here.
        ASSERT_GE(reinterpret_cast<const uint8_t*>(a), buffer.data());
        ASSERT_LT(reinterpret_cast<const uint8_t*>(a), buffer.data() + buffer.size());
        ++count;
        if (std::strcmp(a->AdapterName, "lo") == 0) {
            loopback = a;
        }
    }
    ASSERT_NE(loopback, nullptr);
    EXPECT_GE(count, 1);
    EXPECT_EQ(loopback->Type, static_cast<UINT>(MIB_IF_TYPE_LOOPBACK));
    EXPECT_STREQ(loopback->IpAddressList.IpAddress.String, "127.0.0.1");
    EXPECT_STREQ(loopback->IpAddressList.IpMask.String, "255.0.0.0");
    // inet_addr gives network byte order, so the host-order constant goes through htonl first.
    EXPECT_EQ(inet_addr(loopback->IpAddressList.IpAddress.String), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(loopback->CurrentIpAddress, &loopback->IpAddressList);
}

TEST(AdapterList, AsksForTheSizeItNeedsAndRejectsAMissingLength)
{
    ULONG size = 0;
    EXPECT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_GE(size, sizeof(IP_ADAPTER_INFO));
    std::vector<uint8_t> buffer(size);
    ULONG tooSmall = size - 1;
    EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &tooSmall),
              static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    // The failed call writes the needed size back over the length it was given, one byte short
    // before.
    EXPECT_EQ(tooSmall, size);
    EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), nullptr),
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(AddressConversion, RoundTripsDottedTextAndRejectsOtherText)
{
    IN_ADDR address{};
    address.s_addr = inet_addr("192.168.10.7");
    // In host order the bytes read left to right: 192 is C0, 168 is A8, 10 is 0A and 7 is 07.
    EXPECT_EQ(ntohl(address.s_addr), 0xC0A80A07u);
    EXPECT_STREQ(inet_ntoa(address), "192.168.10.7");
    EXPECT_EQ(inet_addr("not an address"), INADDR_NONE);
}

} // namespace
