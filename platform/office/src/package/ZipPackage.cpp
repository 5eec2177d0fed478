// The zip container: central-directory reader with raw inflate, and a deflating writer.
#include "package/ZipPackage.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace office::package {

namespace {

// Reads and writes zip archives held in memory, and loads and replaces whole files on disk. On the
// reading side, Open searches backwards for the end record, ReadDirectory turns the central
// directory into a map of entries, and Read later locates, unpacks and checks one part from the
// kept data. On the writing side, Add appends a local header and packed bytes and remembers what
// it wrote, and Finish repeats those facts as the central directory. The byte helpers treat
// numbers as little-endian and do no bounds checks, so callers test the range first.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;

// The casts to unsigned char stop bytes of 0x80 and above from being sign-extended into the upper
// bits. Bytes 34 12 give 0x1234. The caller must ensure that at + 1 is inside the data.
uint16_t Get16(const std::string& d, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(d[at]) |
                                 (static_cast<unsigned char>(d[at + 1]) << 8));
}

uint32_t Get32(const std::string& d, size_t at)
{
    return static_cast<uint32_t>(Get16(d, at)) | (static_cast<uint32_t>(Get16(d, at + 2)) << 16);
}

// Keeps only the low 16 bits of the value, low byte first.
void Put16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

uint32_t Crc(const std::string& bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t done = 0;
    while (done < bytes.size()) {
        // zlib takes the length as a uInt, so a large buffer goes in pieces of at most 1 GiB, each
        // continuing the running checksum. A 2.5 GiB buffer takes three calls.
        const size_t chunk = std::min<size_t>(bytes.size() - done, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done),
                    static_cast<uInt>(chunk));
        done += chunk;
    }
    return static_cast<uint32_t>(crc);
}

// Raw inflate of exactly expected bytes.
std::optional<std::string> Inflate(const char* data, size_t size, size_t expected)
{
    // Checked before the output is allocated, so a directory entry cannot demand more than
    // kMaxPartBytes. It also keeps both sizes within the uInt fields below.
    if (size > (1u << 31) || expected > kMaxPartBytes)
        return std::nullopt;
    std::string out(expected, '\0');
    z_stream stream{};
    // Negative window bits select a raw deflate stream, as zip parts carry no zlib header or
    // trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(expected);
    const int rc = inflate(&stream, Z_FINISH);
    const size_t produced = expected - stream.avail_out;
    inflateEnd(&stream);
    // The output buffer is exactly the promised size, so a longer stream cannot reach its end mark
    // and a shorter one leaves room over; both are refused.
    if (rc != Z_STREAM_END || produced != expected)
        return std::nullopt;
    return out;
}

std::string Deflate(const std::string& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the parameters set by deflateInit2, so it is asked for afterwards. A
    // buffer of that size lets a single deflate call with Z_FINISH complete, and total_out then
    // trims it.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

bool ZipReader::Open(std::string data)
{
    m_data = std::move(data);
    m_order.clear();
    m_entries.clear();
    if (m_data.size() < kEndSize)
        return false;
    // The end record lies within the last 64 KiB plus its own size (the comment's limit).
    const size_t lowest = m_data.size() > kEndSize + 0xffff ? m_data.size() - kEndSize - 0xffff : 0;
    // The decrement happens inside the test, so the first position tried is size - 22 and the last
    // is lowest itself. With exactly 22 bytes, at starts at 1 and the body runs once with 0. The
    // match nearest the end of the data decides; there is no further search if its directory turns
    // out unreadable.
    for (size_t at = m_data.size() - kEndSize + 1; at-- > lowest;) {
        if (Get32(m_data, at) != kEndSignature)
            continue;
        if (Get16(m_data, at + 4) != 0 || Get16(m_data, at + 6) != 0)
            return false; // split archives are not read
        const size_t count = Get16(m_data, at + 10);
        const size_t directorySize = Get32(m_data, at + 12);
        const size_t directoryOffset = Get32(m_data, at + 16);
        return ReadDirectory(directoryOffset, directorySize, count);
    }
    return false;
}

bool ZipReader::ReadDirectory(size_t offset, size_t size, size_t count)
{
    // The offset is tested first, so the subtraction cannot wrap; adding offset and size is then
    // known to stay within the data.
    if (count > kMaxParts || offset > m_data.size() || size > m_data.size() - offset)
        return false;
    const size_t end = offset + size;
    size_t at = offset;
    for (size_t i = 0; i < count; ++i) {
        // at never passes end, because each record is checked to fit before the cursor advances,
        // so end - at cannot wrap either.
        if (end - at < kCentralSize || Get32(m_data, at) != kCentralSignature)
            return false;
        const uint16_t flags = Get16(m_data, at + 8);
        Entry entry;
        entry.method = Get16(m_data, at + 10);
        entry.crc = Get32(m_data, at + 16);
        entry.compressedSize = Get32(m_data, at + 20);
        entry.size = Get32(m_data, at + 24);
        const size_t nameLength = Get16(m_data, at + 28);
        const size_t extraLength = Get16(m_data, at + 30);
        const size_t commentLength = Get16(m_data, at + 32);
        entry.localOffset = Get32(m_data, at + 42);
        const size_t recordSize = kCentralSize + nameLength + extraLength + commentLength;
        if (recordSize > end - at || (flags & 0x1) != 0)
            return false; // truncated or encrypted
        std::string name = m_data.substr(at + kCentralSize, nameLength);
        // For a duplicate name the first record wins, and the name is listed once in m_order.
        if (m_entries.emplace(name, entry).second)
            m_order.push_back(std::move(name));
        at += recordSize;
    }
    return true;
}

std::vector<std::string> ZipReader::Names() const
{
    return m_order;
}

bool ZipReader::Has(const std::string& name) const
{
    return m_entries.count(name) != 0;
}

std::optional<std::string> ZipReader::Read(const std::string& name) const
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return std::nullopt;
    const Entry& entry = it->second;
    if (entry.size > kMaxPartBytes || entry.localOffset > m_data.size() ||
        m_data.size() - entry.localOffset < kLocalSize ||
        Get32(m_data, entry.localOffset) != kLocalSignature)
        return std::nullopt;
    // The name and extra lengths are read from the local header, since they may differ from those
    // in the directory. The sizes and the checksum come from the directory entry.
    const size_t dataOffset = entry.localOffset + kLocalSize +
                              Get16(m_data, entry.localOffset + 26) +
                              Get16(m_data, entry.localOffset + 28);
    if (dataOffset > m_data.size() || entry.compressedSize > m_data.size() - dataOffset)
        return std::nullopt;
    std::optional<std::string> bytes;
    // A stored part must have equal sizes. Any method other than 0 and 8 leaves bytes unset, which
    // the next check turns into a refusal.
    if (entry.method == 0 && entry.compressedSize == entry.size)
        bytes = m_data.substr(dataOffset, entry.size);
    else if (entry.method == 8)
        bytes = Inflate(m_data.data() + dataOffset, entry.compressedSize, entry.size);
    if (!bytes || Crc(*bytes) != entry.crc)
        return std::nullopt;
    return bytes;
}

void ZipWriter::Add(const std::string& name, const std::string& bytes)
{
    const std::string packed = Deflate(bytes);
    // The offset is the size of m_out before the header is appended, so this must stay ahead of
    // the first Put32.
    Written written{name, Crc(bytes), static_cast<uint32_t>(packed.size()),
                    static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(m_out.size())};
    Put32(m_out, kLocalSignature);
    Put16(m_out, 20);
    Put16(m_out, 0x0800); // names in UTF-8
    Put16(m_out, 8);
    Put16(m_out, 0);
    Put16(m_out, 0x21); // 1980-01-01
    Put32(m_out, written.crc);
    Put32(m_out, written.compressedSize);
    Put32(m_out, written.size);
    Put16(m_out, static_cast<uint32_t>(name.size()));
    Put16(m_out, 0);
    m_out += name;
    m_out += packed;
    m_written.push_back(written);
}

std::string ZipWriter::Finish()
{
    // Taken before the first directory record is appended; the directory size below is the growth
    // since then.
    const uint32_t directoryOffset = static_cast<uint32_t>(m_out.size());
    for (const Written& w : m_written) {
        Put32(m_out, kCentralSignature);
        Put16(m_out, 20);
        Put16(m_out, 20);
        Put16(m_out, 0x0800);
        Put16(m_out, 8);
        Put16(m_out, 0);
        Put16(m_out, 0x21);
        Put32(m_out, w.crc);
        Put32(m_out, w.compressedSize);
        Put32(m_out, w.size);
        Put16(m_out, static_cast<uint32_t>(w.name.size()));
        Put16(m_out, 0);
        Put16(m_out, 0);
        Put16(m_out, 0);
        Put16(m_out, 0);
        Put32(m_out, 0);
        Put32(m_out, w.offset);
        m_out += w.name;
    }
    const uint32_t directorySize = static_cast<uint32_t>(m_out.size()) - directoryOffset;
    Put32(m_out, kEndSignature);
    Put16(m_out, 0);
    Put16(m_out, 0);
    // Both counts are the same because the archive is a single volume; Open reads the second one,
    // at offset 10.
    Put16(m_out, static_cast<uint32_t>(m_written.size()));
    Put16(m_out, static_cast<uint32_t>(m_written.size()));
    Put32(m_out, directorySize);
    Put32(m_out, directoryOffset);
    Put16(m_out, 0);
    // Moves the buffer out, so Finish is the last call on a writer, after all Add calls.
    return std::move(m_out);
}

std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which must be caught before the cast to an unsigned type.
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes)
        return std::nullopt;
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    // A file that shrank since it was measured fails here. An empty file succeeds with an empty
    // string, which differs from nullopt.
    if (!in.read(bytes.data(), size))
        return std::nullopt;
    return bytes;
}

bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    // In the same directory as the target, so the rename stays within one file system and replaces
    // the old file in one step.
    const std::string temporary = path + ".saving";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out so that a write error, such as a full disk, shows in the
        // stream state before the rename. The inner scope closes the stream first as well.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace office::package
