// An independent reader of the RIFF structure of a movie, for checks that do not trust the
// writer: it walks the RIFF parts, the headers and both indexes and reports what it found.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vfwtest {

// Reads bytes at an offset; false when they are not available.
using ByteReader = std::function<bool(uint64_t offset, size_t bytes, uint8_t* out)>;

// Both indexes are converted to this form, so their entries can be compared directly although the
// file stores their offsets differently. The size is that of the data, without the 8-byte header
// or the pad byte.
struct IndexedChunk {
    uint64_t offset = 0; // of the chunk header
    uint32_t size = 0;
    bool keyFrame = false;
};

struct RiffPart {
    // sizeField leaves out the first 8 bytes of the part but includes the form, so the part ends
    // at offset + 8 + sizeField.
    uint64_t offset = 0;
    uint32_t sizeField = 0;
    std::string form;
};

// Filled in as the walk goes on: after an error it still holds what was found before, and a header
// that was not met leaves its fields at zero.
struct MovieLayout {
    std::string error; // empty when the walk succeeded
    std::vector<RiffPart> parts;
    uint32_t avihMicroSecPerFrame = 0, avihTotalFrames = 0, avihSuggested = 0, avihWidth = 0,
             avihHeight = 0;
    uint32_t strhHandler = 0, strhScale = 0, strhRate = 0, strhLength = 0, strhSuggested = 0;
    uint32_t dmlhTotalFrames = 0;
    std::vector<uint8_t> format;
    std::vector<IndexedChunk> legacyIndex; // from idx1
    std::vector<IndexedChunk> fullIndex;   // from indx and the ix00 chunks
};

inline uint32_t ReadU32(const uint8_t* p)
{
    // Assembled byte by byte, lowest first, so neither the host's byte order nor the alignment of
    // p matters: 38 00 00 00 (hex) gives 56.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint64_t ReadU64(const uint8_t* p)
{
    return uint64_t{ReadU32(p)} | uint64_t{ReadU32(p + 4)} << 32;
}

inline std::string FourccText(const uint8_t* p)
{
    // The length is explicit because the four bytes have no terminator; trailing spaces stay, so
    // comparisons need "AVI " with its space.
    return std::string(reinterpret_cast<const char*>(p), 4);
}

// One object makes one walk. The parts come first, then the headers of the first part, which also
// note where idx1 and the movi list are and keep the super index; the two index steps depend on
// those notes. Every index entry is checked against the chunk it points at before it is listed.
class MovieWalk {
public:
    MovieWalk(ByteReader reader, uint64_t fileSize) : m_read(std::move(reader)), m_size(fileSize) {}

    MovieLayout Run()
    {
        if (WalkParts() && WalkHeaders() && WalkLegacyIndex())
            WalkFullIndex();
        return m_layout;
    }

private:
    // Keeps the first error, which is closest to the cause, when callers further up report their
    // own. Returning false lets a step end with "return Fail(...)".
    bool Fail(const std::string& text)
    {
        if (m_layout.error.empty())
            m_layout.error = text;
        return false;
    }

    bool Read(uint64_t offset, size_t bytes, std::vector<uint8_t>* out)
    {
        out->resize(bytes);
        if (offset + bytes > m_size || !m_read(offset, bytes, out->data()))
            return Fail("cannot read " + std::to_string(bytes) + " bytes at " +
                        std::to_string(offset));
        return true;
    }

    bool WalkParts()
    {
        uint64_t at = 0;
        std::vector<uint8_t> header;
        while (at < m_size) {
            if (!Read(at, 12, &header))
                return false;
            if (FourccText(header.data()) != "RIFF")
                return Fail("no RIFF at " + std::to_string(at));
            RiffPart part{at, ReadU32(header.data() + 4), FourccText(header.data() + 8)};
            if (at + 8 + part.sizeField > m_size)
                return Fail("RIFF part runs past the end of the file");
            m_layout.parts.push_back(part);
            // Chunks start at even offsets, so an odd size is followed by a pad byte that the size
            // does not count: size 5 advances by 8 + 5 + 1 = 14.
            at += 8 + part.sizeField + (part.sizeField & 1);
        }
        // An empty file never enters the loop and is reported here. Only the first part's form is
        // checked; later ones are just recorded.
        if (m_layout.parts.empty() || m_layout.parts[0].form != "AVI ")
            return Fail("the first RIFF part is not 'AVI '");
        return true;
    }

    // Calls visit(id, data offset, size) for each chunk inside [begin, end).
    bool ForEachChunk(uint64_t begin, uint64_t end,
                      const std::function<bool(const std::string&, uint64_t, uint32_t)>& visit)
    {
        std::vector<uint8_t> header;
        for (uint64_t at = begin; at < end;) {
            if (!Read(at, 8, &header))
                return false;
            const uint32_t size = ReadU32(header.data() + 4);
            // The limit is tested without the pad byte, so an odd last chunk may end exactly at
            // end; the step below then passes end by one, which the loop condition accepts.
            if (at + 8 + size > end)
                return Fail("chunk " + FourccText(header.data()) + " runs past its list");
            if (!visit(FourccText(header.data()), at + 8, size))
                return false;
            at += 8 + size + (size & 1);
        }
        return true;
    }

    // The data of a LIST starts with its four-character type, so its child chunks start 4 bytes
    // after dataOffset.
    bool ListType(uint64_t dataOffset, std::string* type)
    {
        std::vector<uint8_t> bytes;
        if (!Read(dataOffset, 4, &bytes))
            return false;
        *type = FourccText(bytes.data());
        return true;
    }

    bool WalkStreamList(uint64_t begin, uint64_t end)
    {
        return ForEachChunk(begin, end, [&](const std::string& id, uint64_t data, uint32_t size) {
            std::vector<uint8_t> bytes;
            if (!Read(data, size, &bytes))
                return false;
            // A shorter strh is passed over and its fields stay zero. If there are several stream
            // lists, values read later replace earlier ones.
            if (id == "strh" && size >= 56) {
                m_layout.strhHandler = ReadU32(&bytes[4]);
                m_layout.strhScale = ReadU32(&bytes[20]);
                m_layout.strhRate = ReadU32(&bytes[24]);
                m_layout.strhLength = ReadU32(&bytes[32]);
                m_layout.strhSuggested = ReadU32(&bytes[36]);
            } else if (id == "strf") {
                m_layout.format = bytes;
            } else if (id == "indx") {
                // Kept as raw bytes, since its entries point at ix00 chunks elsewhere in the file;
                // WalkFullIndex decodes it after the other steps.
                m_superIndex = bytes;
            }
            return true;
        });
    }

    bool WalkHeaderList(uint64_t begin, uint64_t end)
    {
        return ForEachChunk(begin, end, [&](const std::string& id, uint64_t data, uint32_t size) {
            if (id == "avih") {
                std::vector<uint8_t> bytes;
                // The size test comes first so that the fixed offsets below stay inside the
                // buffer. If Read fails, its own message is the one kept.
                if (size < 56 || !Read(data, size, &bytes))
                    return Fail("bad avih");
                m_layout.avihMicroSecPerFrame = ReadU32(&bytes[0]);
                m_layout.avihTotalFrames = ReadU32(&bytes[16]);
                m_layout.avihSuggested = ReadU32(&bytes[28]);
                m_layout.avihWidth = ReadU32(&bytes[32]);
                m_layout.avihHeight = ReadU32(&bytes[36]);
                return true;
            }
            if (id != "LIST")
                return true;
            std::string type;
            if (!ListType(data, &type))
                return false;
            if (type == "strl")
                return WalkStreamList(data + 4, data + size);
            if (type == "odml") {
                return ForEachChunk(data + 4, data + size,
                                    [&](const std::string& inner, uint64_t at, uint32_t) {
                                        std::vector<uint8_t> bytes;
                                        if (inner == "dmlh" && Read(at, 4, &bytes))
                                            m_layout.dmlhTotalFrames = ReadU32(bytes.data());
                                        return true;
                                    });
            }
            return true;
        });
    }

    bool WalkHeaders()
    {
        const RiffPart& first = m_layout.parts[0];
        const uint64_t end = first.offset + 8 + first.sizeField;
        bool sawHeaders = false;
        // Starts at 12, past "RIFF", the size and the form. With a sizeField of 1000 the chunks
        // lie in [12, 1008).
        const bool walked =
            ForEachChunk(12, end, [&](const std::string& id, uint64_t data, uint32_t size) {
                std::string type;
                if (id == "LIST" && !ListType(data, &type))
                    return false;
                if (id == "LIST" && type == "hdrl") {
                    sawHeaders = true;
                    return WalkHeaderList(data + 4, data + size);
                }
                if (id == "LIST" && type == "movi")
                    m_firstMoviFourcc = data;
                if (id == "idx1") {
                    m_idx1Offset = data;
                    m_idx1Size = size;
                }
                return true;
            });
        if (!walked)
            return false;
        // Zero can stand for "not found" because list data never starts at the beginning of the
        // file. A missing idx1 is left for WalkLegacyIndex to report.
        if (!sawHeaders || m_firstMoviFourcc == 0)
            return Fail("no hdrl or movi list in the first part");
        return true;
    }

    // Ties an index entry to the file: a stream 0 video chunk must start at the offset and carry
    // the same size. Both index walks use it.
    bool CheckChunkAt(const IndexedChunk& chunk)
    {
        std::vector<uint8_t> header;
        if (!Read(chunk.offset, 8, &header))
            return false;
        const std::string id = FourccText(header.data());
        if ((id != "00db" && id != "00dc") || ReadU32(header.data() + 4) != chunk.size)
            return Fail("index entry does not match the chunk at " + std::to_string(chunk.offset));
        return true;
    }

    bool WalkLegacyIndex()
    {
        if (m_idx1Offset == 0)
            return Fail("no idx1");
        std::vector<uint8_t> bytes;
        if (!Read(m_idx1Offset, m_idx1Size, &bytes))
            return false;
        // Each entry is 16 bytes: id, flags, offset, size. A remainder shorter than that is
        // ignored.
        for (size_t at = 0; at + 16 <= bytes.size(); at += 16) {
            // With "movi" at 2048, an entry offset of 4 gives a chunk header at 2052, right after
            // that word. Flag 0x10 marks a key frame.
            IndexedChunk chunk{m_firstMoviFourcc + ReadU32(&bytes[at + 8]),
                               ReadU32(&bytes[at + 12]), (ReadU32(&bytes[at + 4]) & 0x10) != 0};
            if (!CheckChunkAt(chunk))
                return false;
            m_layout.legacyIndex.push_back(chunk);
        }
        return true;
    }

    bool WalkFullIndex()
    {
        if (m_superIndex.size() < 24)
            return Fail("no super index");
        const uint32_t entries = ReadU32(&m_superIndex[4]);
        for (uint32_t i = 0; i < entries; ++i) {
            // Entries of 16 bytes follow a 24-byte header, so entry 2 occupies bytes 56 to 71.
            const size_t at = 24 + 16 * size_t{i};
            if (at + 16 > m_superIndex.size())
                return Fail("super index entry past its chunk");
            const uint64_t ixOffset = ReadU64(&m_superIndex[at]);
            const uint32_t duration = ReadU32(&m_superIndex[at + 12]);
            std::vector<uint8_t> header;
            if (!Read(ixOffset, 8, &header) || FourccText(header.data()) != "ix00")
                return Fail("super index entry does not point at an ix00 chunk");
            std::vector<uint8_t> index;
            if (!Read(ixOffset + 8, ReadU32(header.data() + 4), &index) || index.size() < 24)
                return false;
            const uint32_t count = ReadU32(&index[4]);
            const uint64_t base = ReadU64(&index[12]);
            // Each indexed chunk counts as one frame, so the duration in the super index must
            // equal the number of entries; the second test keeps the loop below inside the buffer.
            if (count != duration || 24 + 8 * size_t{count} > index.size())
                return Fail("ix00 entry count differs from the super index");
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t sizeWord = ReadU32(&index[24 + 8 * k + 4]);
                // Entries here point at the chunk's data, so 8 is subtracted to reach its header:
                // base 1000 and offset 512 give 1504. The top bit of the size word marks a frame
                // that is not a key frame: 0x80000200 means 512 bytes, not key.
                IndexedChunk chunk{base + ReadU32(&index[24 + 8 * k]) - 8, sizeWord & 0x7FFFFFFFu,
                                   (sizeWord & 0x80000000u) == 0};
                if (!CheckChunkAt(chunk))
                    return false;
                m_layout.fullIndex.push_back(chunk);
            }
        }
        return true;
    }

    ByteReader m_read;
    uint64_t m_size;
    MovieLayout m_layout;
    uint64_t m_firstMoviFourcc = 0;
    uint64_t m_idx1Offset = 0;
    uint32_t m_idx1Size = 0;
    std::vector<uint8_t> m_superIndex;
};

// Walks a movie file on disk.
inline MovieLayout WalkMovieFile(const std::string& path)
{
    // Opened at the end so that tellg gives the file size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        MovieLayout layout;
        layout.error = "cannot open " + path;
        return layout;
    }
    const auto size = static_cast<uint64_t>(file.tellg());
    auto reader = [&file](uint64_t offset, size_t bytes, uint8_t* out) {
        // A short read leaves the stream in a failed state, in which later seeks and reads would
        // fail too; clearing it makes each call independent.
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(bytes));
        return file.gcount() == static_cast<std::streamsize>(bytes);
    };
    return MovieWalk(reader, size).Run();
}

} // namespace vfwtest
