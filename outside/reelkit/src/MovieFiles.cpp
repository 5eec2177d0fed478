// Listing movie files and saving captured frames.
#include "MovieFiles.h"

#include "core/StringConv.h"

#include "win32/error.h"
#include "win32/file.h"
#include "win32/gdi_bitmap.h"
#include "win32/handle.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <filesystem>

namespace reelkit {

namespace {

// Lists the movies of a folder and writes a shown frame as a BMP file. Saving builds the complete
// file in memory first, then tries numbered names one after another until a create that refuses
// existing files succeeds, so that checking a name and claiming it are a single step. A failure
// that has nothing to do with the name ends the attempts at once. No state is kept between calls.
constexpr int kMaxNameTries = 1000;

bool IsMovieName(const std::filesystem::path& path)
{
    std::wstring extension = path.extension().wstring();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::towlower);
    return extension == L".avi";
}

// The picture as a bottom-up 24-bit BMP file.
std::vector<uint8_t> BmpBytes(const platform::vfw::AviPicture& picture)
{
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    // The rows are copied with the stride they have, so the stride must already be the BMP one,
    // padded to a multiple of four bytes: 33 pixels take 99 bytes and need a stride of 100.
    const size_t imageBytes = picture.stride * static_cast<size_t>(picture.height);
    file.bfType = 0x4D42;
    // At 24 bits no palette follows the headers, so the pixels begin right behind them, at 14 + 40
    // = 54.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + imageBytes);
    info.biSize = sizeof(info);
    info.biWidth = picture.width;
    info.biHeight = picture.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(imageBytes);
    std::vector<uint8_t> bytes(file.bfOffBits + imageBytes);
    std::memcpy(bytes.data(), &file, sizeof(file));
    std::memcpy(bytes.data() + sizeof(file), &info, sizeof(info));
    // The picture holds its top row first, while a positive biHeight promises the bottom row
    // first. With 24 rows, file row 0 takes picture row 23.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(bytes.data() + file.bfOffBits + static_cast<size_t>(y) * picture.stride,
                    picture.bgr.data() +
                        static_cast<size_t>(picture.height - 1 - y) * picture.stride,
                    picture.stride);
    return bytes;
}

std::wstring CaptureName(const SYSTEMTIME& t, int attempt)
{
    wchar_t name[80];
    // 14 March 2026, 09:26:53.589 gives Capture_202603140926530589; the milliseconds take four
    // digits.
    std::swprintf(name, 80, L"Capture_%4d%02d%02d%02d%02d%02d%04d", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    std::wstring text = name;
    if (attempt > 1)
        text += L"_" + std::to_wstring(attempt);
    return text + L".bmp";
}

bool WriteNewFile(const std::wstring& path, const std::vector<uint8_t>& bytes, bool* taken)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The error is read before any other call can replace it. It tells the caller whether
        // another name could help.
        const DWORD error = GetLastError();
        *taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // A file written only in part is removed again, and taken stays false so that the caller gives
    // up instead of trying more names.
    if (!ok || written != bytes.size()) {
        DeleteFileW(path.c_str());
        *taken = false;
        return false;
    }
    return true;
}

} // namespace

std::wstring WithSeparator(const std::wstring& folder)
{
    if (folder.empty() || folder.back() == L'/')
        return folder;
    return folder + L"/";
}

std::vector<std::wstring> MoviesNewestFirst(const std::wstring& folder)
{
    namespace fs = std::filesystem;
    struct Movie {
        fs::file_time_type time;
        std::wstring path;
    };
    std::vector<Movie> movies;
    std::error_code error;
    const fs::path root(platform::core::WideToUtf8(folder));
    // A folder that cannot be read sets error before the first pass, which gives an empty list. An
    // entry that fails is left out; the increment then resets error, so the scan goes on.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || !IsMovieName(it->path()))
            continue;
        const fs::file_time_type time = it->last_write_time(error);
        if (!error)
            movies.push_back({time, platform::core::Utf8ToWide(it->path().string())});
    }
    // The path decides between equal times, so the order does not depend on how the directory is
    // enumerated.
    std::sort(movies.begin(), movies.end(), [](const Movie& a, const Movie& b) {
        return a.time != b.time ? a.time > b.time : a.path < b.path;
    });
    std::vector<std::wstring> paths;
    for (Movie& movie : movies)
        paths.push_back(std::move(movie.path));
    return paths;
}

std::wstring SaveCapturedFrame(const std::wstring& folder, const SYSTEMTIME& time,
                               const platform::vfw::AviPicture& picture)
{
    // An empty folder is refused because the bare file name would otherwise land in the current
    // directory.
    if (picture.width <= 0 || picture.height <= 0 || folder.empty())
        return {};
    const std::vector<uint8_t> bytes = BmpBytes(picture);
    for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
        const std::wstring path = WithSeparator(folder) + CaptureName(time, attempt);
        bool taken = false;
        if (WriteNewFile(path, bytes, &taken))
            return path;
        if (!taken)
            return {};
    }
    return {};
}

} // namespace reelkit
