// Size-checked reading of resource bytes (little-endian, see ResourceFormat.h). Every read
// fails, without moving, when it would pass the end; a reader that failed once stays failed,
// so a parser may check only at the end.
#pragma once

#include "win32/types.h"

#include <bit>
#include <cstring>
#include <string>

namespace platform::user {

static_assert(std::endian::native == std::endian::little, "resource tables are little-endian");
static_assert(sizeof(wchar_t) == 4, "resource texts are stored as 32-bit code units");

class ByteReader {
public:
    ByteReader(const BYTE* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    bool Ok() const { return m_ok; }
    size_t Offset() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }

    WORD U16() { return Read<WORD>(); }
    short I16() { return Read<short>(); }
    DWORD U32() { return Read<DWORD>(); }
    int I32() { return Read<int>(); }
    bool Skip(size_t bytes)
    {
        if (!m_ok || bytes > Remaining())
            return Fail();
        m_pos += bytes;
        return true;
    }

    // A text in place: its characters (null-terminated in the table) and its length. The
    // characters must lie 4-aligned in memory to be read in place.
    bool TextView(const wchar_t** chars, size_t* length)
    {
        const BYTE* at = nullptr;
        size_t n = 0;
        if (!TextBytes(&at, &n) || reinterpret_cast<uintptr_t>(at) % alignof(wchar_t) != 0)
            return Fail();
        *chars = reinterpret_cast<const wchar_t*>(at);
        *length = n;
        return true;
    }

    // A copy of a text, wherever it lies.
    bool Text(std::wstring* text)
    {
        const BYTE* at = nullptr;
        size_t n = 0;
        if (!TextBytes(&at, &n))
            return false;
        text->resize(n);
        std::memcpy(text->data(), at, 4 * n);
        return true;
    }

private:
    template <class T>
    T Read()
    {
        T value{};
        if (!m_ok || sizeof(T) > Remaining()) {
            Fail();
            return value;
        }
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }

    // Reads a text's length and steps over its characters and terminator, which must be 0.
    bool TextBytes(const BYTE** at, size_t* length)
    {
        size_t n = U32();
        if (!m_ok || n > Remaining() / 4 || Remaining() / 4 - n < 1)
            return Fail();
        DWORD terminator = 0;
        std::memcpy(&terminator, m_data + m_pos + 4 * n, 4);
        if (terminator != 0)
            return Fail();
        *at = m_data + m_pos;
        *length = n;
        m_pos += 4 * (n + 1);
        return true;
    }

    bool Fail()
    {
        m_ok = false;
        return false;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

} // namespace platform::user
