// What the GigE adapter server and its client library exchange: two Unix-domain sockets in
// the private per-user folder, named after the pipes "\\.\pipe\QMGE_xPipe" (requests) and
// "\\.\pipe\QMGE_xPipe_SW" (replies), and two messages of exactly 10096 bytes each.
//
// The client connects to the request socket and sends a request carrying its process id,
// then connects to the reply socket and reads the reply: a count and one record per adapter.
// With the reply come the adapters' channels, one descriptor per record in record order
// (SCM_RIGHTS): each a UDP socket bound to the record's IPv4 address, which the client's
// network driver adopts as a bound handle. Both sides talk only to a peer of their own user;
// the server answers a reply connection only when its process asked on the request socket.
// Sockets are sequenced-packet sockets, so each message arrives whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gigeserver {

constexpr const char* kRequestSocketName = "QMGE_xPipe";
constexpr const char* kReplySocketName = "QMGE_xPipe_SW";
constexpr const wchar_t* kRequestPipeName = L"\\\\.\\pipe\\QMGE_xPipe";
constexpr const wchar_t* kReplyPipeName = L"\\\\.\\pipe\\QMGE_xPipe_SW";

constexpr size_t kMessageSize = 10096;
// The client reads at most this much of a reply.
constexpr size_t kReplyReadSize = kMessageSize - 1;

// GigEPipeRequest: | 0 | 4 | process id of the client (host order) | then zeros |
constexpr size_t REQUEST_PID_OFFSET = 0;

// Reply: | 0 | 4 | count of records (host order) | 4 | count x 536 | GigEAdapterRecord |
// There is room for 18 records; a larger count is taken as 18.
constexpr size_t REPLY_COUNT_OFFSET = 0;
constexpr size_t REPLY_RECORDS_OFFSET = 4;
constexpr int kMaxReplyRecords = 18;

// GigEAdapterRecord, 536 bytes:
// | offset | size | field                                                                |
// | 0      | 8    | driver handle in the client (the client fills the first 4 bytes with |
// |        |      | the handle its driver made of the record's channel; the server sends |
// |        |      | the record's index)                                                  |
// | 8      | 256  | adapter device name, UTF-16LE, 128 characters with terminator        |
// | 264    | 256  | adapter description, UTF-16LE, 128 characters with terminator        |
// | 520    | 4    | IPv4 address, network order                                          |
// | 524    | 4    | subnet mask, network order                                           |
// | 528    | 6    | MAC address                                                          |
// | 534    | 2    | reserved                                                             |
constexpr size_t RECORD_HANDLE_OFFSET = 0;
constexpr size_t RECORD_NAME_OFFSET = 8;
constexpr size_t RECORD_DESCRIPTION_OFFSET = 264;
constexpr size_t RECORD_TEXT_SIZE = 256;
constexpr size_t RECORD_IP_OFFSET = 520;
constexpr size_t RECORD_MASK_OFFSET = 524;
constexpr size_t RECORD_MAC_OFFSET = 528;
constexpr size_t kAdapterRecordSize = 536;

static_assert(REPLY_RECORDS_OFFSET + kMaxReplyRecords * kAdapterRecordSize <= kReplyReadSize);

} // namespace gigeserver
