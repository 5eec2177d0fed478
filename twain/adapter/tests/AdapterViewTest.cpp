// The preview over the recording library: starting and stopping it, the scroll bars of the
// preview window, OnScroll's moves, and the frame grab into the data source's memory.
#include "AdapterFixture.h"

#include "win32/controls.h"
#include "win32/message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pixtwain::test {
namespace {

using AdapterView = FakeLibraryFixture;

TEST_F(AdapterView, PreviewStartsInThePreviewWindowBySretchMode)
{
    struct Case {
        LONG stretch;
        std::vector<long long> start; // style, x, y, width, height, id
        bool barsEnabled;
    };
    // With stretch on the picture is fitted to the window: the view starts at 0, 0 with the
    // requested 800 x 600, and the position 10, 20 is dropped. With stretch off the position is
    // kept, but the view takes the frame's full 1280 x 1024 and the window shows a part of it.
    const Case cases[] = {
        {1, {0x11CF0000, 0, 0, 800, 600, 0}, false},
        {0, {0x50000000, 10, 20, 1280, 1024, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        CUSBDevice* device = OpenType(3);
        ASSERT_NE(device, nullptr);
        device->SetParam(TwainParamId::Stretch, c.stretch);
        library.Clear();
        device->StartPreview(10, 20, 800, 600);
        const std::vector<RecordedCall> starts = library.CallsNamed("QM_StartView:Camlora");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].args, c.start);
        EXPECT_EQ(starts[0].window, PreviewWindow());
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(PreviewWindow(), SB_HORZ, &info));
        if (c.barsEnabled) {
            // The range is the whole frame and the page is the visible part, so 1280 and 800 leave
            // 480 to scroll.
            EXPECT_EQ(info.nMax, 1280);
            EXPECT_EQ(info.nPage, 800u);
            ASSERT_TRUE(GetScrollInfo(PreviewWindow(), SB_VERT, &info));
            EXPECT_EQ(info.nMax, 1024);
            EXPECT_EQ(info.nPage, 600u);
        }
        // The structure is reused: after the unstretched case it holds the vertical bar, after the
        // stretched case still the horizontal one.
        EXPECT_EQ(info.nPos, 0);
        library.Clear();
        device->StopPreview();
        // The second stop must do nothing, which the single QM_StopView below proves.
        device->StopPreview();
        EXPECT_EQ(library.Names(), std::vector<std::string>{"QM_StopView"});
        Close();
    }
}

TEST_F(AdapterView, SubsamplingDividesTheScrollRange)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::Stretch, 0);
    // The bars are adjusted by the setters themselves; no preview has been started here. A factor
    // of 4 turns 1280 into 320 and 1024 into 256.
    device->SetParam(TwainParamId::Subsampling, 2); // factor 4
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    ASSERT_TRUE(GetScrollInfo(PreviewWindow(), SB_HORZ, &info));
    EXPECT_EQ(info.nMax, 1280 / 4);
    ASSERT_TRUE(GetScrollInfo(PreviewWindow(), SB_VERT, &info));
    EXPECT_EQ(info.nMax, 1024 / 4);
}

TEST_F(AdapterView, FullScreenRestartsThePreviewAtTheStoredSize)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::Stretch, 0);
    device->StartPreview(5, 5, 640, 480);
    library.Clear();
    device->SetParam(TwainParamId::FullScreen, 1);
    EXPECT_EQ(library.Names().at(0), "QM_StopView");
    // The 5, 5 and 640 x 480 given to StartPreview are not used for the restart: the view begins
    // at 0, 0 with the size of the frame.
    EXPECT_EQ(library.CallsNamed("QM_StartView:Camlora").at(0).args,
              (std::vector<long long>{0x50000000, 0, 0, 1280, 1024, 0}));
    EXPECT_EQ(Get(device, TwainParamId::FullScreen), 1);
}

// A frame of 1280 x 1024 previewed at 800 x 600: the horizontal end is 480, the vertical 424.
class AdapterScroll : public FakeLibraryFixture {
protected:
    // Stretch is switched off before the start so that the frame is larger than the window and
    // there is something to scroll. The record is cleared last, so a test sees just the calls it
    // causes.
    CUSBDevice* Preview()
    {
        CUSBDevice* device = OpenType(3);
        device->SetParam(TwainParamId::Stretch, 0);
        device->StartPreview(0, 0, 800, 600);
        library.Clear();
        return device;
    }
    // Packs the arguments as Windows does for scroll messages, with the code in the low word and
    // the thumb position in the high word. The view's height is passed before its width.
    int Send(CUSBDevice* device, UINT message, int code, int thumb = 0)
    {
        return device->OnScroll(PreviewWindow(), message, MAKEWPARAM(code, thumb), 0, 600, 800);
    }
};

TEST_F(AdapterScroll, MovesByScrollCode)
{
    struct Case {
        const char* what;
        UINT message;
        int start; // the position reached with a thumb move first
        int code;
        int thumb;
        int result;
        int position;
    };
    // A line moves by 1 and a page by 100. The result is 0 when there is nothing left to move or
    // when a page jumps to an end, as from 380 to 480. At exactly 100 the axes differ: a
    // horizontal page back counts as the jump home and returns 0, a vertical one counts as a
    // normal step and returns 1, though both arrive at 0.
    const Case cases[] = {
        {"line left at 0", WM_HSCROLL, 0, SB_LINELEFT, 0, 0, 0},
        {"line left", WM_HSCROLL, 10, SB_LINELEFT, 0, 1, 9},
        {"line right", WM_HSCROLL, 0, SB_LINERIGHT, 0, 1, 1},
        {"line right at the end", WM_HSCROLL, 480, SB_LINERIGHT, 0, 0, 480},
        {"line down at the end", WM_VSCROLL, 424, SB_LINEDOWN, 0, 0, 424},
        {"page left", WM_HSCROLL, 150, SB_PAGELEFT, 0, 1, 50},
        {"page left from 100 goes home", WM_HSCROLL, 100, SB_PAGELEFT, 0, 0, 0},
        {"page up from 100", WM_VSCROLL, 100, SB_PAGEUP, 0, 1, 0},
        {"page up from 99 goes home", WM_VSCROLL, 99, SB_PAGEUP, 0, 0, 0},
        {"page right", WM_HSCROLL, 300, SB_PAGERIGHT, 0, 1, 400},
        {"page right near the end goes to it", WM_HSCROLL, 380, SB_PAGERIGHT, 0, 0, 480},
        {"page down", WM_VSCROLL, 0, SB_PAGEDOWN, 0, 1, 100},
        {"thumb", WM_HSCROLL, 0, SB_THUMBPOSITION, 250, 1, 250},
        {"track is not served", WM_HSCROLL, 20, SB_THUMBTRACK, 90, 1, 20},
        {"end scroll", WM_VSCROLL, 20, SB_ENDSCROLL, 0, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUSBDevice* device = Preview();
        ASSERT_NE(device, nullptr);
        // Brings the bar to the start position through the same entry point; the record is then
        // cleared so that this move is not counted.
        Send(device, c.message, SB_THUMBPOSITION, c.start);
        library.Clear();
        EXPECT_EQ(Send(device, c.message, c.code, c.thumb), c.result);
        const bool horizontal = c.message == WM_HSCROLL;
        const POINT display = device->DisplayOffset();
        EXPECT_EQ(horizontal ? display.x : display.y, c.position);
        // A scroll on one axis must leave the other at 0.
        EXPECT_EQ(horizontal ? display.y : display.x, 0);
        const DWORD working = horizontal ? device->WorkingCopy().HOff : device->WorkingCopy().VOff;
        EXPECT_EQ(working, static_cast<DWORD>(c.position));
        // A case that stays where it was, such as a line left at 0, must not trouble the camera
        // with an unchanged offset.
        if (c.position != c.start || c.code == SB_THUMBPOSITION) {
            const std::vector<RecordedCall> offsets = library.CallsNamed("QM_SetScrollOffset");
            ASSERT_EQ(offsets.size(), 1u);
            EXPECT_EQ(offsets[0].args.at(horizontal ? 0 : 1), c.position);
        } else {
            EXPECT_TRUE(library.CallsNamed("QM_SetScrollOffset").empty());
        }
        // The codes up to SB_THUMBPOSITION are the line, page and thumb moves; the limit leaves
        // out tracking and end of scroll, which return 1 without moving anything. Results of 0 are
        // left out as well.
        if (c.result == 1 && c.code <= SB_THUMBPOSITION) {
            EXPECT_EQ(GetScrollPos(PreviewWindow(), horizontal ? SB_HORZ : SB_VERT), c.position);
        }
        Close();
    }
}

TEST_F(AdapterScroll, ALineStepMovesTheDisplayOffsetAndNothingElse)
{
    CUSBDevice* device = Preview();
    ASSERT_NE(device, nullptr);
    const CapInfo before = device->Settings();
    EXPECT_EQ(Send(device, WM_HSCROLL, SB_LINERIGHT), 1);
    EXPECT_EQ(library.Names(), std::vector<std::string>{"QM_SetScrollOffset"});
    EXPECT_EQ(library.Calls().at(0).args, (std::vector<long long>{1, 0}));
    // Scrolling shifts what is displayed, while the offset in the settings stays as the user set
    // it. The working copy does follow, as the table test above checks.
    EXPECT_EQ(device->Settings().HOff, before.HOff);
    EXPECT_EQ(device->Settings().VOff, before.VOff);
    EXPECT_EQ(device->DisplayOffset().y, 0);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AdapterScroll, OtherMessagesAreNotHandled)
{
    CUSBDevice* device = Preview();
    ASSERT_NE(device, nullptr);
    // The result is 1, the same as for a normal move, so a caller cannot tell an ignored message
    // from the result alone.
    EXPECT_EQ(device->OnScroll(PreviewWindow(), WM_MOUSEMOVE, 0, 0, 600, 800), 1);
    EXPECT_TRUE(library.Calls().empty());
}

using AdapterGrab = FakeLibraryFixture;

// Group 27 lists its largest size first: the buffers must hold it, whichever entry is last.
TEST_F(AdapterGrab, TheLargestEntryOfADescendingListFitsTheBuffers)
{
    // Must be written before the device is opened. It makes the first entry, the largest, the
    // current one.
    WriteValue("Software\\PixCam530\\CAPINFO", "SizeMode", 0);
    CUSBDevice* device = OpenType(27);
    ASSERT_NE(device, nullptr);
    // Makes sure the large entry is really in use; with a smaller one the buffer checks would pass
    // without testing anything.
    ASSERT_EQ(device->Settings().Width, 2592u);
    ASSERT_EQ(device->Settings().Height, 2048u);
    const size_t frameBytes = 2592u * 2048u * 3u;
    std::vector<BYTE> destination(frameBytes, 0);
    TwainFrameRequest request;
    request.Destination = destination.data();
    request.BytesToCopy = static_cast<DWORD>(frameBytes);
    ASSERT_TRUE(device->GrabFrame(&request));
    EXPECT_EQ(request.Width, 2592u);
    EXPECT_EQ(request.Height, 2048u);
    EXPECT_EQ(library.LastRgbBytes(), frameBytes);
    // The raw buffer needs one byte per pixel, 5308416 in all, and the colour buffer three times
    // as much, 15925248.
    EXPECT_EQ(library.LastRawBytes(), 2592u * 2048u);
    const RecordedCall grab = library.CallsNamed("QM_GetRgbFrame").at(0);
    EXPECT_EQ(grab.args, std::vector<long long>{0}); // rows as the library keeps them
    EXPECT_NE(grab.record.Buffer, nullptr);          // the raw buffer travels in word 0
    // Samples about 3900 places instead of comparing every byte. The step does not divide the row
    // of 7776 bytes, so the samples fall in changing columns.
    for (size_t i = 0; i < frameBytes; i += 4099) {
        ASSERT_EQ(destination[i], RecordingCameraLibrary::RgbByte(i)) << i;
    }
    // The last sample lies at 15924615, short of the end, so the final byte is checked on its own.
    EXPECT_EQ(destination.back(), RecordingCameraLibrary::RgbByte(frameBytes - 1));
}

TEST_F(AdapterGrab, RowsArePaddedAndNeverPastTheBytesToCopy)
{
    struct Case {
        const char* what;
        LONG colourMode;
        DWORD bytesToCopy;
    };
    // 1920 bytes are already a multiple of four, so the rows follow each other without a gap and
    // byte i of the destination can be compared with byte i of the source.
    const size_t rgbRow = 640 * 3;
    // The second case ends 7 bytes into the eleventh row, at 19207, so the copy must stop between
    // row boundaries. The last one asks for no bytes and must still succeed.
    const Case cases[] = {
        {"a whole colour frame", 0, static_cast<DWORD>(rgbRow * 480)},
        {"cut inside a row", 0, static_cast<DWORD>(rgbRow * 10 + 7)},
        {"a whole grey frame", 1, 640 * 480},
        {"nothing", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUSBDevice* device = OpenType(3);
        ASSERT_NE(device, nullptr);
        device->SetParam(TwainParamId::ResolutionIndex, 0);
        device->SetParam(TwainParamId::ColorModeWrite, c.colourMode);
        constexpr size_t kGuard = 64;
        // The 64 guard bytes behind the requested length show any write beyond it. They also keep
        // the buffer from being empty when nothing is to be copied.
        std::vector<BYTE> destination(c.bytesToCopy + kGuard, 0xEE);
        TwainFrameRequest request;
        request.Destination = destination.data();
        request.BytesToCopy = c.bytesToCopy;
        ASSERT_TRUE(device->GrabFrame(&request));
        for (size_t i = 0; i < c.bytesToCopy; ++i) {
            ASSERT_EQ(destination[i], RecordingCameraLibrary::RgbByte(i)) << i;
        }
        for (size_t i = c.bytesToCopy; i < destination.size(); ++i) {
            ASSERT_EQ(destination[i], 0xEE) << "written past the bytes to copy at " << i;
        }
        Close();
    }
}

TEST_F(AdapterGrab, AFailedGrabSaysSoAndCopiesNothing)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    // Set after the device is open, so the failure concerns the grab alone.
    library.frameCode = 13;
    std::vector<BYTE> destination(1280 * 1024 * 3, 0xEE);
    TwainFrameRequest request;
    request.Destination = destination.data();
    request.BytesToCopy = static_cast<DWORD>(destination.size());
    EXPECT_FALSE(device->GrabFrame(&request));
    // The size is filled in even though the grab fails, so a caller has to go by the return value
    // and not by the width.
    EXPECT_EQ(request.Width, 1280u);
    EXPECT_EQ(destination.front(), 0xEE);
    EXPECT_EQ(destination.back(), 0xEE);
    EXPECT_FALSE(device->GrabFrame(nullptr));
}

TEST_F(AdapterGrab, GreyPaletteAndResolutionList)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    RGBQUAD palette[256];
    // Fills the palette with a value that is wrong for nearly every byte, so that the zeros in
    // rgbReserved and in entry 0 must have been written by the call.
    std::memset(palette, 0xAB, sizeof palette);
    EXPECT_EQ(device->GetGrayPalette(palette), 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(palette[i].rgbBlue, i);
        EXPECT_EQ(palette[i].rgbGreen, i);
        EXPECT_EQ(palette[i].rgbRed, i);
        EXPECT_EQ(palette[i].rgbReserved, 0);
    }
    TwainResolution* list = nullptr;
    int count = 0;
    ASSERT_EQ(device->GetResolutionList(&list, &count), 1);
    // Stops the test before list[3] is read if the list is shorter than expected.
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(list[3].Name, "1280 * 1024");
    EXPECT_EQ(list[3].Width, 1280);
    EXPECT_EQ(list[3].Height, 1024);
}

} // namespace
} // namespace pixtwain::test
