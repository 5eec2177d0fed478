// Shared parts of the canvas tests: a pop-up window the canvas paints into, a private program
// folder for "Config.ini", pictures written to disk, and pixel reads of the window.
#pragma once

#include "canvas/CImageCanvas.h"

#include "testsupport/TempDir.h"

#include "cximage/CxImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace canvastest {

// Client size of the test window.
inline constexpr int kClientWidth = 200;
inline constexpr int kClientHeight = 150;

class CanvasTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A 24-bit picture of w x h in colour fill, with pixel (x, y) (from the top) of each entry
    // of marks in mark; saved in the temporary folder under name with the format code.
    std::wstring WritePicture(const std::string& name, int w, int h, COLORREF fill,
                              DWORD format = CXIMAGE_FORMAT_BMP);
    // A canvas on the window that has loaded the picture at path.
    std::unique_ptr<CImageCanvas> LoadedCanvas(const std::wstring& path, int imageType);
    // The pixel the window shows at client (x, y).
    COLORREF WindowPixel(int x, int y) const;
    // Writes a "Config.ini" with the given text into the program folder.
    void WriteConfig(const std::string& text) const;

    testsupport::TempDir m_dir;
    HWND m_hWnd = nullptr;
    static int s_nextDocument;
};

// A horizontal line from (x0, y) to (x1, y) in picture pixels, black, 1 pixel wide, no label.
CCLLine* NewLine(float x0, float y0, float x1, float y1, COLORREF color = RGB(0, 0, 0));

// The object-list block of the canvas, as the history and the measurement file store it.
// Labels are marked for rebuilding first, so that drawing in between does not count.
std::string ObjectListBytes(CImageCanvas& canvas);

// Whether two pictures have the same geometry and the same bytes.
bool SamePixels(const CxImage& a, const CxImage& b);

} // namespace canvastest
