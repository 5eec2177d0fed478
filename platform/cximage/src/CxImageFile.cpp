// CxImage: loading and saving files, with the format taken from the content on loading.
#include "cximage/CxImage.h"

#include "Codecs.h"
#include "FileIo.h"
#include "PictureLimits.h"
#include "core/StringConv.h"

#include <cstring>
#include <new>

namespace platform::cximage {

// Moves pictures between files and the object's own pixel data. Load reads the whole file into
// memory, picks a decoder from the leading bytes and adopts the decoded picture; Save goes the
// other way and encodes into memory before it touches the file. The helpers write their reason for
// failing straight into m_lastError, so both methods can pass on a false result as it is. Running
// out of memory becomes an ordinary failure in both.
DWORD DetectFormat(const uint8_t* data, size_t size)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // In each test the size comparison comes first, so a short or empty file is never read past
    // its end and falls through to the unknown format.
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return CXIMAGE_FORMAT_BMP;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return CXIMAGE_FORMAT_JPG;
    if (size >= 8 && std::memcmp(data, kPng, sizeof(kPng)) == 0)
        return CXIMAGE_FORMAT_PNG;
    // Classic TIFF (42) and BigTIFF (43), in either byte order.
    if (size >= 4 && data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) &&
        data[3] == 0)
        return CXIMAGE_FORMAT_TIF;
    // Big-endian files store the 16-bit version high byte first, so the zero precedes the 42 or 43
    // here and follows it in the little-endian test above.
    if (size >= 4 && data[0] == 'M' && data[1] == 'M' && data[2] == 0 &&
        (data[3] == 42 || data[3] == 43))
        return CXIMAGE_FORMAT_TIF;
    return CXIMAGE_FORMAT_UNKNOWN;
}

namespace {

bool Decode(DWORD format, const FileBytes& bytes, PictureData* out, std::string* error)
{
    switch (format) {
    case CXIMAGE_FORMAT_BMP:
        return DecodeBmp(bytes.data(), bytes.size(), out, error);
    case CXIMAGE_FORMAT_JPG:
        return DecodeJpeg(bytes.data(), bytes.size(), out, error);
    case CXIMAGE_FORMAT_PNG:
        return DecodePng(bytes.data(), bytes.size(), out, error);
    case CXIMAGE_FORMAT_TIF:
        return DecodeTiff(bytes.data(), bytes.size(), out, error);
    default:
        *error = "unknown file format";
        return false;
    }
}

bool Encode(DWORD format, const PictureData& picture, int quality, FileBytes* out,
            std::string* error)
{
    switch (format) {
    case CXIMAGE_FORMAT_BMP:
        return EncodeBmp(picture, out, error);
    case CXIMAGE_FORMAT_JPG:
        return EncodeJpeg(picture, quality, out, error);
    case CXIMAGE_FORMAT_PNG:
        return EncodePng(picture, out, error);
    case CXIMAGE_FORMAT_TIF:
        return EncodeTiff(picture, out, error);
    default:
        *error = "unknown file format";
        return false;
    }
}

} // namespace

} // namespace platform::cximage

namespace cx = platform::cximage;

// The format code only names what the caller expects; the content decides, so that a file
// whose name does not match its content (a JPEG saved under ".tif") still loads.
bool CxImage::Load(const wchar_t* filename, DWORD)
{
    // Runs before the name is checked, so even a call with a null name gives up the previous
    // picture.
    Destroy();
    if (!filename || !*filename)
        return Fail("no file name");
    try {
        cx::FileBytes bytes;
        if (!cx::ReadFileBytes(platform::core::WideToUtf8(filename), cx::kMaxFileBytes, &bytes,
                               &m_lastError))
            return false;
        // Unrecognised content is not rejected here: the default case of Decode sets the error.
        const DWORD format = cx::DetectFormat(bytes.data(), bytes.size());
        cx::PictureData data;
        if (!cx::Decode(format, bytes, &data, &m_lastError))
            return false;
        Adopt(std::move(data));
        // Set only after a successful decode, and to the detected format rather than the one the
        // caller asked for.
        m_type = format;
        return Succeed();
    } catch (const std::bad_alloc&) {
        Destroy();
        return Fail("out of memory");
    }
}

bool CxImage::Save(const wchar_t* filename, DWORD imagetype) const
{
    if (!filename || !*filename)
        return Fail("no file name");
    if (!IsValid())
        return Fail("no picture");
    try {
        cx::FileBytes bytes;
        // The imagetype argument alone selects the encoder; neither the file extension nor m_type
        // is consulted. Encoding completes before WriteFileBytes truncates anything, so a picture
        // that cannot be encoded leaves an existing file untouched.
        if (!cx::Encode(imagetype, m_data, m_jpegQuality, &bytes, &m_lastError))
            return false;
        if (!cx::WriteFileBytes(platform::core::WideToUtf8(filename), bytes, &m_lastError))
            return false;
        return Succeed();
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    }
}
