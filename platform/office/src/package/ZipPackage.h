// The zip container of an Office Open XML package: a bounded reader of the parts of a file and
// a writer of a new one.
//
// The reader takes the whole file into memory, walks the central directory and inflates a
// part only when it is asked for; every offset, length and count is checked against the data,
// a part whose size or checksum does not match is refused, and no part may grow beyond
// kMaxPartBytes. Only stored and deflated parts are read; encrypted or split archives are
// refused.
// Thread context: an object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace office::package {

constexpr size_t kMaxPartBytes = 64u * 1024u * 1024u;
constexpr size_t kMaxParts = 10000;

class ZipReader {
public:
    // False when the data is not a readable archive.
    bool Open(std::string data);
    // The part names in directory order.
    std::vector<std::string> Names() const;
    bool Has(const std::string& name) const;
    // The part's bytes; nullopt when it is missing or cannot be read whole.
    std::optional<std::string> Read(const std::string& name) const;

private:
    struct Entry {
        uint16_t method = 0;
        uint32_t crc = 0;
        uint64_t compressedSize = 0;
        uint64_t size = 0;
        uint64_t localOffset = 0;
    };
    bool ReadDirectory(size_t directoryOffset, size_t directorySize, size_t count);

    std::string m_data;
    std::vector<std::string> m_order;
    std::map<std::string, Entry> m_entries;
};

class ZipWriter {
public:
    // Adds a deflated part.
    void Add(const std::string& name, const std::string& bytes);
    // The archive's bytes.
    std::string Finish();

private:
    struct Written {
        std::string name;
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t size;
        uint32_t offset;
    };
    std::string m_out;
    std::vector<Written> m_written;
};

// Reads a whole file; nullopt when it cannot (or it is larger than maxBytes).
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes);
// Writes the bytes into a new file beside the path and renames it over the path, so that a
// failure leaves any earlier file whole. False on failure (nothing is left behind).
bool ReplaceFile(const std::string& path, const std::string& bytes);

} // namespace office::package
