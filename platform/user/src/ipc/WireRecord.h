// The records of the window sockets: a request from a client process and the server's answer.
// Both sides run on the same machine, so fields are in the machine's byte order.
//
// Request, 40 bytes, then payloadBytes of payload:
//   offset  0  u32  magic (kRequestMagic)
//   offset  4  u32  kind (RecordKind)
//   offset  8  u32  window: the target's handle in the server's process
//   offset 12  u32  flags (FlashWindow: bInvert)
//   offset 16  u64  wParam (WM_COPYDATA: the sending window in the client's process)
//   offset 24  u64  dwData (WM_COPYDATA)
//   offset 32  u32  payloadBytes (at most kMaxPayloadBytes)
//   offset 36  u32  reserved, 0
// Reply, 24 bytes, then payloadBytes of payload:
//   offset  0  u32  magic (kReplyMagic)
//   offset  4  u32  status (ReplyStatus)
//   offset  8  i64  result
//   offset 16  u32  payloadBytes (at most kMaxPayloadBytes)
//   offset 20  u32  thread id of the window (Find)
// Find payload: u32 class flag, u32 class bytes, class (UTF-16LE), u32 title flag, u32 title
// bytes, title (UTF-16LE); a flag of 0 stands for a null string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::user::ipc {

constexpr uint32_t kRequestMagic = 0x3157564C; // "LVW1"
constexpr uint32_t kReplyMagic = 0x3152564C;   // "LVR1"
constexpr size_t kRequestHeaderSize = 40;
constexpr size_t kReplyHeaderSize = 24;
constexpr uint32_t kMaxPayloadBytes = 1u << 20;

enum class RecordKind : uint32_t { Find = 1, CopyData = 2, Flash = 3, Alive = 4, Text = 5 };
enum class ReplyStatus : uint32_t { Ok = 0, Refused = 1, NoWindow = 2, BadRecord = 3 };

struct RequestHeader {
    uint32_t magic = kRequestMagic;
    uint32_t kind = 0;
    uint32_t window = 0;
    uint32_t flags = 0;
    uint64_t wParam = 0;
    uint64_t dwData = 0;
    uint32_t payloadBytes = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(RequestHeader) == kRequestHeaderSize);

struct ReplyHeader {
    uint32_t magic = kReplyMagic;
    uint32_t status = 0;
    int64_t result = 0;
    uint32_t payloadBytes = 0;
    uint32_t threadId = 0;
};
static_assert(sizeof(ReplyHeader) == kReplyHeaderSize);

// Checks a received request header: magic, kind, and the payload bound.
bool CheckRequestHeader(const RequestHeader& header);
bool CheckReplyHeader(const ReplyHeader& header);

// The find payload of an optional class name and title.
std::string EncodeFind(const std::optional<std::wstring>& className,
                       const std::optional<std::wstring>& title);
// false for a payload that does not hold exactly what EncodeFind writes.
bool DecodeFind(const std::string& payload, std::optional<std::wstring>* className,
                std::optional<std::wstring>* title);

} // namespace platform::user::ipc
