// Shared helpers of the measurement tests: archive round trips through memory, a little-endian
// byte writer for golden record images, and the string table the labels are built from.
#pragma once

#include "CCLObject.h"

#include "mfc/CArchive.h"
#include "mfc/CMemFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace measuretest {

// The bytes that obj.Serialize writes into a storing archive.
std::string Store(CObject& obj);
// Lets obj.Serialize read the bytes from a loading archive; the archive's exceptions pass.
void Load(CObject& obj, const std::string& bytes);
// The bytes, or false when loading threw the archive's end-of-file exception.
bool LoadReportsEndOfFile(CObject& obj, const std::string& bytes);

// Builds byte images field by field, in the archive's little-endian forms.
class Bytes {
public:
    Bytes& Int(int32_t v) { return Raw(&v, 4); }
    Bytes& Uint(uint32_t v) { return Raw(&v, 4); }
    Bytes& Float(float v) { return Raw(&v, 4); }
    Bytes& Byte(uint8_t v) { return Raw(&v, 1); }
    // A wide string: 0xFF, 0xFFFE, the length prefix, then UTF-16LE code units.
    Bytes& WString(const std::u16string& s);
    Bytes& Append(const std::string& s)
    {
        m_bytes += s;
        return *this;
    }
    const std::string& Get() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    Bytes& Raw(const void* p, size_t n)
    {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string m_bytes;
};

// The program's own Chinese string table for the ids the labels load, as the test's string
// source; ids outside the table load as empty strings.
CString ChineseString(UINT nID);

// A LOGFONTW with a face name and the given height and weight.
LOGFONTW MakeFont(const wchar_t* face, LONG height, LONG weight);

} // namespace measuretest
