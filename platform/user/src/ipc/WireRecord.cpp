// The window-socket records.
#include "ipc/WireRecord.h"

#include "core/StringConv.h"

#include <cstring>

namespace platform::user::ipc {

namespace {

void PutU32(std::string* out, uint32_t value)
{
    out->append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Moves *at only on success. The first test keeps the unsigned subtraction from wrapping when *at
// lies past the end.
bool GetU32(const std::string& in, size_t* at, uint32_t* value)
{
    if (*at > in.size() || in.size() - *at < sizeof(uint32_t))
        return false;
    std::memcpy(value, in.data() + *at, sizeof(uint32_t));
    *at += sizeof(uint32_t);
    return true;
}

void PutText(std::string* out, const std::optional<std::wstring>& text)
{
    std::string bytes = text ? platform::core::WideToUtf16LeBytes(*text) : std::string();
    // The flag tells a null text from an empty one: null is written as 0, 0, empty as 1, 0, and
    // "ab" as 1, 4 and four bytes.
    PutU32(out, text ? 1 : 0);
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    out->append(bytes);
}

bool GetText(const std::string& in, size_t* at, std::optional<std::wstring>* text)
{
    uint32_t present = 0;
    uint32_t bytes = 0;
    // Both reads come first, so *at is within the payload when it is subtracted. An odd length
    // cannot be UTF-16 and is refused.
    if (!GetU32(in, at, &present) || !GetU32(in, at, &bytes) || present > 1 || (bytes & 1) ||
        bytes > in.size() - *at)
        return false;
    if (present)
        *text = platform::core::Utf16LeBytesToWide(std::string_view(in).substr(*at, bytes));
    else if (bytes)
        return false;
    else
        text->reset();
    *at += bytes;
    return true;
}

} // namespace

bool CheckRequestHeader(const RequestHeader& header)
{
    // The kind range follows RecordKind, so a new kind must raise the 5. The server sizes its
    // payload buffer only after this check.
    return header.magic == kRequestMagic && header.kind >= 1 && header.kind <= 5 &&
           header.payloadBytes <= kMaxPayloadBytes && header.reserved == 0;
}

bool CheckReplyHeader(const ReplyHeader& header)
{
    return header.magic == kReplyMagic && header.status <= 3 &&
           header.payloadBytes <= kMaxPayloadBytes;
}

std::string EncodeFind(const std::optional<std::wstring>& className,
                       const std::optional<std::wstring>& title)
{
    std::string out;
    PutText(&out, className);
    PutText(&out, title);
    return out;
}

bool DecodeFind(const std::string& payload, std::optional<std::wstring>* className,
                std::optional<std::wstring>* title)
{
    size_t at = 0;
    // The texts must use up the payload: two null texts take exactly 16 bytes, and a 17th makes it
    // fail.
    return GetText(payload, &at, className) && GetText(payload, &at, title) && at == payload.size();
}

} // namespace platform::user::ipc
