// The count results dialog's choice of picture format from the chosen save name: only the exact
// lower-case extensions it offers pick their format, every other name saves JPEG.
#include "CCountResultDlg.h"

#include <gtest/gtest.h>

namespace {

struct SaveCase {
    const wchar_t* name;
    DWORD format;
};

TEST(CountResultSaveFormat, ExactLowerCaseExtensionsPickTheirFormatOthersSaveJpeg)
{
    for (const SaveCase& c :
         {SaveCase{L"/tmp/a.jpg", CXIMAGE_FORMAT_JPG}, SaveCase{L"/tmp/a.bmp", CXIMAGE_FORMAT_BMP},
          SaveCase{L"/tmp/a.tiff", CXIMAGE_FORMAT_TIF}, SaveCase{L"/tmp/a.BMP", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/a.TIFF", CXIMAGE_FORMAT_JPG}, SaveCase{L"/tmp/a.tif", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/a.png", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/a.bmp.png", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/x.tiff/name", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/noext", CXIMAGE_FORMAT_JPG}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(CCountResultDlg::SaveFormatOf(c.name), c.format);
    }
}

} // namespace
