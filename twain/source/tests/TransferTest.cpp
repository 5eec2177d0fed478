// The three transfers over the fake adapter: the native block with its header and palette, the
// BMP file as Debian's PIL reads it, the memory transfer with its rows top-down and red first,
// padded rows, the application's block enlarged (and only that one), and the file target.
// Fields of the 2-byte packed records are checked by value (TW_UINT32{...}): the checks take
// their arguments by reference, which a misaligned field cannot bind.
#include "SourceFixture.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include "win32/gdi_bitmap.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace twainsource::test {
namespace {

class Transfers : public SourceFixture {
protected:
    // The source opened and enabled without its dialog, with the fake camera's picture of
    // width x height at the bit depth.
    void Ready(int width, int height, int bits)
    {
        // The picture is set before the source is opened, so the source never sees another size or
        // depth.
        Fake().width = width;
        Fake().height = height;
        Fake().bitDepth = bits;
        ASSERT_EQ(OpenSource(), TWRC_SUCCESS);
        // Leaves the source in state 6 with a frame offered, so a transfer can follow at once.
        ASSERT_EQ(Enable(false), TWRC_SUCCESS);
    }
    // The next frame offered: the last one ended, the capture button pressed again.
    void OfferAgain()
    {
        // Needs a finished transfer of the last pending frame, that is state 7. Ending it leads to
        // 5 and the button to 6. After a transfer that failed the source is still in 6, and this
        // call would fail.
        TW_PENDINGXFERS pending{};
        ASSERT_EQ(Call(DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
        ASSERT_EQ(ProbeState(), 5);
        PressCapture();
        ASSERT_EQ(ProbeState(), 6);
    }
    // Moves the source from state 6 to 7 and returns a copy of the whole block: header, palette if
    // there is one, then the rows. It uses EXPECT because the ASSERT macros need a function that
    // returns void; without a picture the result is empty.
    std::vector<BYTE> NativeBlock()
    {
        TW_HANDLE picture = nullptr;
        EXPECT_EQ(Call(DAT_IMAGENATIVEXFER, MSG_GET, &picture, DG_IMAGE), TWRC_XFERDONE);
        if (picture == nullptr) {
            return {};
        }
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(picture));
        std::vector<BYTE> block(bytes, bytes + GlobalSize(picture));
        GlobalUnlock(picture);
        // GlobalFree returns null when it succeeds and the handle when it fails, so this also
        // proves what kind of memory was handed over.
        EXPECT_EQ(GlobalFree(picture), nullptr) << "the picture is a global block";
        return block;
    }
    // A memory transfer into a block of the size the source prefers.
    std::vector<BYTE> MemoryPicture(TW_IMAGEMEMXFER* transfer)
    {
        TW_SETUPMEMXFER setup{};
        EXPECT_EQ(Call(DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
        // The block goes over by handle and unlocked, so it has to be locked here before it can be
        // read.
        HGLOBAL block = GlobalAlloc(GHND, setup.Preferred);
        *transfer = TW_IMAGEMEMXFER{};
        transfer->Memory = {TWMF_APPOWNS | TWMF_HANDLE, setup.Preferred, block};
        EXPECT_EQ(Call(DAT_IMAGEMEMXFER, MSG_GET, transfer, DG_IMAGE), TWRC_XFERDONE);
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
        // Only the bytes the source says it wrote are taken, so the size of the result checks
        // BytesWritten and not the size of the block.
        std::vector<BYTE> picture(bytes, bytes + transfer->BytesWritten);
        GlobalUnlock(block);
        GlobalFree(block);
        return picture;
    }
    void SetFileName(const std::string& name, TW_UINT16 expected = TWRC_SUCCESS)
    {
        // The zeroed record and the copy of one byte less than the field keep the name terminated.
        TW_SETUPFILEXFER target{};
        std::strncpy(target.FileName, name.c_str(), sizeof target.FileName - 1);
        EXPECT_EQ(Call(DAT_SETUPFILEXFER, MSG_SET, &target), expected) << name;
    }

    testsupport::TempDir m_folder;
};

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode matters: in text mode Windows would turn CR LF pairs into LF and stop at a 0x1A
    // byte. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PPM file of top-down RGB rows (padding dropped), as PIL reads it.
void WritePpm(const std::filesystem::path& path, const std::vector<BYTE>& rows, int width,
              int height, size_t rowBytes)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        // Steps by rowBytes but writes only the pixels, since PPM rows have no padding. A row of
        // 1283 pixels would give 3849 bytes out of 3852.
        out.write(reinterpret_cast<const char*>(rows.data() + y * rowBytes), width * 3);
    }
}

TEST_F(Transfers, AnEightBitNativePictureIsADibWithTheGreyPalette)
{
    Ready(640, 480, 8);
    const std::vector<BYTE> block = NativeBlock();
    // The header, then 256 palette entries of 4 bytes, then 640 * 480 samples of one byte: 308,264
    // in all.
    ASSERT_EQ(block.size(), 40u + 1024u + 307200u);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, block.data(), sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 640);
    EXPECT_EQ(header.biHeight, 480) << "bottom-up";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, 307200u);
    EXPECT_EQ(header.biClrUsed, 256u);
    EXPECT_EQ(header.biClrImportant, 256u);
    // Entries are stored blue, green, red, reserved. Entry i holds i three times, so a sample is
    // its own brightness.
    for (int i = 0; i < 256; ++i) {
        const BYTE* entry = block.data() + 40 + i * 4;
        ASSERT_EQ(entry[0], i);
        ASSERT_EQ(entry[1], i);
        ASSERT_EQ(entry[2], i);
        ASSERT_EQ(entry[3], 0);
    }
    // The first row in memory is the picture's bottom row.
    const BYTE* bits = block.data() + 1064;
    // The bits start at 40 + 1024 = 1064. Memory row 0 is picture row 479, so picture row 0 is
    // memory row 479, and its column 5 lies at 479 * 640 + 5 = 306,565.
    EXPECT_EQ(bits[0], FakeSample(0, 479, 0));
    EXPECT_EQ(bits[479 * 640 + 5], FakeSample(5, 0, 0));
    // One transfer takes one grab, which asks for the samples alone, without header or palette.
    ASSERT_EQ(Fake().grabs.size(), 1u);
    EXPECT_EQ(Fake().grabs[0].BytesToCopy, 307200u);
    EXPECT_EQ(Fake().grabs[0].BitsPerPixel, 8u);
}

TEST_F(Transfers, AnEightBitFileIsABmpThatPilReadsTheRightWayUp)
{
    Ready(640, 480, 8);
    const std::filesystem::path file = m_folder.Path() / "grey.bmp";
    SetFileName(file.string());
    ASSERT_EQ(Call(DAT_IMAGEFILEXFER, MSG_GET, nullptr, DG_IMAGE), TWRC_XFERDONE);
    const std::string bytes = ReadFile(file);
    // The native block of 308,264 bytes behind a file header of 14. The samples start at 14 + 40 +
    // 1024 = 1078.
    ASSERT_EQ(bytes.size(), 308278u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    BITMAPFILEHEADER header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(TW_UINT32{header.bfSize}, 308278u);
    EXPECT_EQ(TW_UINT32{header.bfOffBits}, 1078u);
    // Stands after the checks of the bytes, so these run even where PIL is not installed.
    SKIP_WITHOUT_PIL();
    const testsupport::PilPicture picture = testsupport::ReadWithPil(file.string());
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.format, "BMP");
    // PIL reports L for an 8-bit BMP only when its palette is a plain grey ramp; with other
    // palettes the mode would be P.
    EXPECT_EQ(picture.mode, "L");
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // PIL delivers rows from the top whatever their order in the file, so x and y are used
            // here without turning them over.
            ASSERT_EQ(picture.samples[y * 640 + x], FakeSample(x, y, 0)) << x << "," << y;
        }
    }
}

TEST_F(Transfers, MemoryAndNativeTransfersGiveTheSamePicture)
{
    Ready(1280, 480, 24);
    TW_IMAGEMEMXFER transfer{};
    const std::vector<BYTE> rows = MemoryPicture(&transfer);
    // 1280 * 3 = 3840 is a multiple of 4, so these rows have no padding.
    EXPECT_EQ(TW_UINT32{transfer.BytesPerRow}, 3840u);
    EXPECT_EQ(TW_UINT32{transfer.Columns}, 1280u);
    EXPECT_EQ(TW_UINT32{transfer.Rows}, 480u);
    EXPECT_EQ(TW_UINT32{transfer.XOffset}, 0u);
    EXPECT_EQ(TW_UINT32{transfer.YOffset}, 0u);
    EXPECT_EQ(TW_UINT32{transfer.BytesWritten}, 3840u * 480u);
    ASSERT_EQ(rows.size(), 3840u * 480u);
    // Top-down and red first.
    EXPECT_EQ(rows[0], FakeSample(0, 0, 0));
    EXPECT_EQ(rows[2], FakeSample(0, 0, 2));
    // The bottom row, pixel 9, green: 479 * 3840 + 3 * 9 + 1 = 1,839,388.
    EXPECT_EQ(rows[479 * 3840 + 3 * 9 + 1], FakeSample(9, 479, 1));

    // A frame can be transferred once; a second transfer in state 7 would be a sequence error.
    OfferAgain();
    const std::vector<BYTE> block = NativeBlock();
    ASSERT_EQ(block.size(), 40u + 3840u * 480u);
    // At 24 bits there is no palette, so the pixels follow the 40-byte header directly.
    EXPECT_EQ(block[40], FakeSample(0, 479, 2)) << "native rows bottom-up, blue first";

    SKIP_WITHOUT_PIL();
    const std::filesystem::path native = m_folder.Path() / "native.bmp";
    {
        // A native block is a BMP without its file header. These 14 bytes supply the signature,
        // the total size and the offset of the pixels, 14 + 40 = 54. The braces close the file
        // before PIL opens it.
        BITMAPFILEHEADER header{0x4D42, static_cast<DWORD>(14 + block.size()), 0, 0, 54};
        std::ofstream out(native, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<long>(block.size()));
    }
    const std::filesystem::path memory = m_folder.Path() / "memory.ppm";
    WritePpm(memory, rows, 1280, 480, 3840);
    const testsupport::PilPicture fromNative = testsupport::ReadWithPil(native.string());
    const testsupport::PilPicture fromMemory = testsupport::ReadWithPil(memory.string());
    ASSERT_TRUE(fromNative.ok);
    ASSERT_TRUE(fromMemory.ok);
    EXPECT_EQ(fromNative.mode, "RGB");
    EXPECT_EQ(fromMemory.mode, "RGB");
    EXPECT_EQ(fromNative.width, 1280);
    EXPECT_EQ(fromNative.height, 480);
    EXPECT_TRUE(fromNative.samples == fromMemory.samples) << "the two transfers differ";
    // Equality alone would also hold for two pictures with the same mistake, so one sample is
    // checked against the camera: the blue of column 300, row 200.
    EXPECT_EQ(fromNative.samples[3 * (200 * 1280 + 300) + 2], FakeSample(300, 200, 2));
}

TEST_F(Transfers, PaddedRowsSwapOnlyTheirPixels)
{
    // 1283 * 3 = 3849 bytes of pixels, padded to 3852, the next multiple of 4.
    Ready(1283, 4, 24);
    TW_IMAGEINFO info{};
    ASSERT_EQ(Call(DAT_IMAGEINFO, MSG_GET, &info, DG_IMAGE), TWRC_SUCCESS);
    // The image record gives 1280 for a picture 1283 pixels wide, while the native header read
    // below keeps 1283. Code that sizes rows must not go by this field.
    EXPECT_EQ(info.ImageWidth, 1280);
    EXPECT_EQ(info.ImageLength, 4);
    EXPECT_EQ(info.SamplesPerPixel, 3);
    EXPECT_EQ(info.BitsPerPixel, 24);
    EXPECT_EQ(info.PixelType, TWPT_RGB);
    TW_IMAGEMEMXFER transfer{};
    const std::vector<BYTE> rows = MemoryPicture(&transfer);
    EXPECT_EQ(TW_UINT32{transfer.BytesPerRow}, 3852u);
    ASSERT_EQ(rows.size(), 3852u * 4u);
    for (int y = 0; y < 4; ++y) {
        const BYTE* row = rows.data() + y * 3852;
        // The last pixel starts at 3 * 1282 = 3846, and bytes 3849 to 3851 are padding. A swap
        // that went by the reported width of 1280 would leave this pixel blue first.
        EXPECT_EQ(row[3846], FakeSample(1282, y, 0)) << "the last pixel, red first";
        EXPECT_EQ(row[3848], FakeSample(1282, y, 2));
        EXPECT_EQ(row[3849], 0);
        EXPECT_EQ(row[3850], 0);
        EXPECT_EQ(row[3851], 0) << "padding stays where it is";
    }
    OfferAgain();
    const std::vector<BYTE> block = NativeBlock();
    BITMAPINFOHEADER header{};
    std::memcpy(&header, block.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 1283) << "the picture keeps its own width";
    EXPECT_EQ(header.biSizeImage, 3852u * 4u);
}

TEST_F(Transfers, OnlyTheApplicationsGlobalBlockIsEnlarged)
{
    Ready(640, 480, 24);
    const size_t image = 640u * 3u * 480u;
    // A block passed by pointer.
    HGLOBAL block = GlobalAlloc(GHND, 1000);
    TW_IMAGEMEMXFER transfer{};
    transfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, 1000, GlobalLock(block)};
    ASSERT_EQ(Call(DAT_IMAGEMEMXFER, MSG_GET, &transfer, DG_IMAGE), TWRC_XFERDONE);
    EXPECT_EQ(TW_UINT32{transfer.Memory.Length}, image);
    EXPECT_EQ(GlobalSize(block), image) << "the movable block keeps its handle";
    // This takes a second lock on the block, which is why two unlocks follow. The address is
    // compared after the call because enlarging may have moved the block.
    EXPECT_EQ(TW_MEMREF{transfer.Memory.TheMem}, GlobalLock(block));
    EXPECT_EQ(static_cast<const BYTE*>(transfer.Memory.TheMem)[0], FakeSample(0, 0, 0));
    GlobalUnlock(block);
    GlobalUnlock(block);
    GlobalFree(block);

    // A block passed by handle.
    OfferAgain();
    block = GlobalAlloc(GHND, 1000);
    transfer.Memory = {TWMF_APPOWNS | TWMF_HANDLE, 1000, block};
    ASSERT_EQ(Call(DAT_IMAGEMEMXFER, MSG_GET, &transfer, DG_IMAGE), TWRC_XFERDONE);
    // A block that came as a handle goes back as the same handle, not as the address it was
    // written through.
    EXPECT_EQ(TW_MEMREF{transfer.Memory.TheMem}, static_cast<TW_MEMREF>(block));
    EXPECT_EQ(TW_UINT32{transfer.Memory.Length}, image);
    EXPECT_EQ(GlobalSize(block), image);
    GlobalFree(block);

    // Memory of another kind that is too short is refused before anything is written.
    OfferAgain();
    std::vector<BYTE> foreign(1000, 0xCD);
    // Heap memory of the vector cannot be resized through a global handle, and 1000 bytes are too
    // few for 921,600. The fill value shows whether any byte was touched.
    transfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, 1000, foreign.data()};
    EXPECT_EQ(Call(DAT_IMAGEMEMXFER, MSG_GET, &transfer, DG_IMAGE), TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_OPERATIONERROR);
    EXPECT_EQ(std::count(foreign.begin(), foreign.end(), 0xCD), 1000);
    EXPECT_EQ(TW_UINT32{transfer.Memory.Length}, 1000u);
    // A Length larger than the global block behind it is not believed.
    block = GlobalAlloc(GHND, 1000);
    // The record claims 921,600 bytes for a block of 1000. The last call failed and left the
    // source in state 6, so the same frame serves here without being offered again.
    transfer.Memory = {TWMF_APPOWNS | TWMF_HANDLE, static_cast<TW_UINT32>(image), block};
    EXPECT_EQ(Call(DAT_IMAGEMEMXFER, MSG_GET, &transfer, DG_IMAGE), TWRC_XFERDONE);
    EXPECT_EQ(GlobalSize(block), image);
    GlobalFree(block);
    OfferAgain();
    // The length would be enough, so only the null address can cause the refusal.
    transfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(image), nullptr};
    EXPECT_EQ(Call(DAT_IMAGEMEMXFER, MSG_GET, &transfer, DG_IMAGE), TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_OPERATIONERROR);
    EXPECT_EQ(ProbeState(), 6);
}

TEST_F(Transfers, AGrabWithoutFrameHandsNothingOver)
{
    Ready(640, 480, 24);
    // Set after Ready, so a frame has been offered and the camera fails only when it is grabbed.
    Fake().givesFrames = false;
    TW_HANDLE picture = nullptr;
    EXPECT_EQ(Call(DAT_IMAGENATIVEXFER, MSG_GET, &picture, DG_IMAGE), TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_OPERATIONERROR);
    EXPECT_EQ(picture, nullptr);
    // Exactly as large as the picture, so the failure cannot come from a short block.
    std::vector<BYTE> memory(640 * 3 * 480, 0xCD);
    TW_IMAGEMEMXFER transfer{};
    transfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(memory.size()),
                       memory.data()};
    EXPECT_EQ(Call(DAT_IMAGEMEMXFER, MSG_GET, &transfer, DG_IMAGE), TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_OPERATIONERROR);
    EXPECT_EQ(TW_UINT32{transfer.BytesWritten}, 0u);
    // Both failures leave the frame pending, so the application can try again or reset.
    EXPECT_EQ(ProbeState(), 6);
}

TEST_F(Transfers, TheFileTargetMustBeAFileThatCanBeMade)
{
    ASSERT_EQ(OpenSource(), TWRC_SUCCESS);
    // The folder above the file does not exist; the source reports this when the name is set, not
    // at the transfer.
    SetFileName((m_folder.Path() / "missing" / "picture.bmp").string(), TWRC_FAILURE);
    SetFileName(m_folder.Path().string(), TWRC_FAILURE); // a folder
    SetFileName("", TWRC_FAILURE);
    const std::filesystem::path fresh = m_folder.Path() / "fresh.bmp";
    SetFileName(fresh.string());
    // Accepting a name creates the file at once.
    ASSERT_TRUE(std::filesystem::exists(fresh));
    EXPECT_EQ(std::filesystem::file_size(fresh), 0u) << "empty until the transfer";
    // A name that fills the whole field is read no further than the field.
    TW_SETUPFILEXFER full{};
    // Joining an empty name adds the trailing separator, so the letters that follow become the
    // file's name.
    const std::string prefix = (m_folder.Path() / "").string();
    // Fills the field to its last byte and leaves no terminator for the source to stop at.
    std::memset(full.FileName, 'a', sizeof full.FileName);
    std::memcpy(full.FileName, prefix.data(), prefix.size());
    EXPECT_EQ(Call(DAT_SETUPFILEXFER, MSG_SET, &full), TWRC_SUCCESS);
    // The source keeps 255 characters: with a folder prefix of 30 the name has 225 letters. The
    // prefix must be shorter than 255.
    EXPECT_TRUE(std::filesystem::exists(prefix + std::string(255 - prefix.size(), 'a')));

    // The long name above has become the target, so the first one is set again, while the source
    // is still in state 4.
    SetFileName(fresh.string());
    ASSERT_EQ(Enable(false), TWRC_SUCCESS);
    ASSERT_EQ(Call(DAT_IMAGEFILEXFER, MSG_GET, nullptr, DG_IMAGE), TWRC_XFERDONE);
    // File header and picture header, 14 + 40, and then the default picture at 24 bits, 921,654
    // bytes together. The transfer fills the file that was empty before.
    EXPECT_EQ(std::filesystem::file_size(fresh), 54u + 640u * 3u * 480u);
}

} // namespace
} // namespace twainsource::test
