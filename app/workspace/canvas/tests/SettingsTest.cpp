// The drawing defaults and print calibration in "Config.ini": missing keys keep the canvas's
// own defaults, present keys replace them, and a save writes every key back readably.
#include "CanvasTestSupport.h"

#include "LengthUnit.h"

#include <cwchar>

namespace canvastest {
namespace {

class SettingsTest : public CanvasTest {};

// Shared by the cases that must end in the same defaults; the text tells which of them failed.
void ExpectConstructorDefaults(const CImageCanvas& canvas, const char* pszWhat)
{
    EXPECT_EQ(canvas.cursorType, 0) << pszWhat;
    EXPECT_EQ(canvas.penWidth, 1) << pszWhat;
    EXPECT_EQ(canvas.drawColor, 0u) << pszWhat;
    // Colours are stored as 0x00BBGGRR, so 200 is a dark red, and 0x649664 below is red 100, green
    // 150, blue 100.
    EXPECT_EQ(canvas.selectColor, 200u) << pszWhat;
    EXPECT_EQ(canvas.labelBackground, 1) << pszWhat;
    EXPECT_EQ(canvas.labelBackColor, 0x649664u) << pszWhat;
    EXPECT_EQ(canvas.penStyle, 0) << pszWhat;
    EXPECT_EQ(canvas.precision, 2) << pszWhat;
    EXPECT_EQ(canvas.labelMode, 0) << pszWhat;
    EXPECT_EQ(canvas.printMagnification, 1) << pszWhat;
    EXPECT_EQ(canvas.printScale, 1.0f) << pszWhat;
    EXPECT_EQ(CString(canvas.printUnit), CString(LengthUnit::GetText(0))) << pszWhat;
    EXPECT_EQ(CString(canvas.unit), CString(LengthUnit::GetText(0))) << pszWhat;
    // The default font is the system's stock font, so the expected values are asked for at run
    // time. The face name must also be non-empty, or two empty names would pass as equal.
    LOGFONTW system{};
    ::GetObjectW(::GetStockObject(SYSTEM_FONT), sizeof(system), &system);
    EXPECT_STREQ(canvas.font.lfFaceName, system.lfFaceName) << pszWhat;
    EXPECT_NE(canvas.font.lfFaceName[0], 0) << pszWhat;
    EXPECT_EQ(canvas.font.lfHeight, system.lfHeight) << pszWhat;
    EXPECT_EQ(canvas.font.lfWeight, system.lfWeight) << pszWhat;
}

TEST_F(SettingsTest, MissingOrEmptyConfigGivesTheDefaults)
{
    {
        // The constructor reads the settings, so a file has to be written before the canvas is
        // made; this first canvas meets no file.
        CImageCanvas canvas(m_hWnd);
        ExpectConstructorDefaults(canvas, "no Config.ini");
    }
    WriteConfig("[CLdraw]\n[Print]\n[FSet]\n");
    CImageCanvas canvas(m_hWnd);
    ExpectConstructorDefaults(canvas, "sections without keys");
}

TEST_F(SettingsTest, PartialConfigReplacesOnlyThePresentKeys)
{
    // One or two keys in each of several sections: a section that is present must not reset the
    // keys it lacks.
    WriteConfig("[CLdraw]\nLW=3\nColor=255\n[Print]\nPUnit=mm\n[Option]\nNF=4\n[FSet]\nWe=700\n");
    CImageCanvas canvas(m_hWnd);
    EXPECT_EQ(canvas.penWidth, 3);
    EXPECT_EQ(canvas.drawColor, 255u);
    EXPECT_EQ(CString(canvas.printUnit), CString(L"mm"));
    EXPECT_EQ(canvas.precision, 4);
    EXPECT_EQ(canvas.font.lfWeight, 700);
    // Keys that are missing keep their defaults.
    EXPECT_EQ(canvas.printScale, 1.0f);
    EXPECT_EQ(canvas.printMagnification, 1);
    EXPECT_EQ(canvas.selectColor, 200u);
    EXPECT_EQ(CString(canvas.unit), CString(LengthUnit::GetText(0)));
    EXPECT_NE(canvas.font.lfFaceName[0], 0);
}

TEST_F(SettingsTest, SaveWritesEveryKeyAndANewCanvasReadsThemBack)
{
    {
        // This canvas is gone before the second one is made, so the values can reach that one
        // through the file alone.
        CImageCanvas canvas(m_hWnd);
        canvas.penWidth = 4;
        canvas.labelBackColor = RGB(1, 2, 3);
        canvas.printUnit = L"cm";
        canvas.printMagnification = 5;
        canvas.font.lfItalic = 1;
        // A negative height must keep its sign on the way through the text file.
        canvas.font.lfHeight = -19;
        wcscpy(canvas.font.lfFaceName, L"DejaVu Serif");
        canvas.SaveSettings();
    }
    const std::string text = m_dir.ReadFile("Config.ini");
    // Values that were not changed are written too: the select colour and the print scale, the
    // latter with six decimals.
    EXPECT_NE(text.find("SColor=200"), std::string::npos) << text;
    EXPECT_NE(text.find("PBS=1.000000"), std::string::npos) << text;
    for (const char* pszKey :
         {"PenType=", "LW=",    "Color=", "TB=", "TBColor=", "LT=", "Unit=", "NF=", "TH=",
          "PScl=",    "PUnit=", "He=",    "Wi=", "Es=",      "Or=", "We=",   "It=", "Un=",
          "St=",      "Ch=",    "Ou=",    "Cl=", "Qu=",      "Pi=", "Fa="})
        EXPECT_NE(text.find(pszKey), std::string::npos) << pszKey;

    CImageCanvas canvas(m_hWnd);
    EXPECT_EQ(canvas.penWidth, 4);
    EXPECT_EQ(canvas.labelBackColor, RGB(1, 2, 3));
    // The select colour and the print scale must come back from the file equal to the defaults
    // they were saved with.
    EXPECT_EQ(canvas.selectColor, 200u);
    EXPECT_EQ(CString(canvas.printUnit), CString(L"cm"));
    EXPECT_EQ(canvas.printMagnification, 5);
    EXPECT_EQ(canvas.printScale, 1.0f);
    EXPECT_EQ(canvas.font.lfItalic, 1);
    EXPECT_EQ(canvas.font.lfHeight, -19);
    EXPECT_STREQ(canvas.font.lfFaceName, L"DejaVu Serif");
}

TEST_F(SettingsTest, LongFaceNameIsCutToThirtyOneCharacters)
{
    // lfFaceName has room for 32 characters including the terminating null, so 31 of the 40
    // remain.
    const std::string face(40, 'F');
    WriteConfig("[FSet]\nFa=" + face + "\n");
    CImageCanvas canvas(m_hWnd);
    EXPECT_EQ(std::wstring(canvas.font.lfFaceName), std::wstring(31, L'F'));
}

TEST_F(SettingsTest, FileInformationShowsSizeAndResolution)
{
    auto canvas = LoadedCanvas(WritePicture("info.bmp", 640, 480, RGB(9, 9, 9)), 1);
    // The length is in KB: a missing file gives 0 and 2048 bytes give 2.
    EXPECT_EQ(CImageCanvas::GetFileLength(CString(m_dir.WidePath("missing.bmp").c_str())), 0.0f);
    m_dir.WriteFile("two-kb.bin", std::string(2048, 'x'));
    EXPECT_EQ(CImageCanvas::GetFileLength(CString(m_dir.WidePath("two-kb.bin").c_str())), 2.0f);
    const CString strText = canvas->FileInfoText();
    EXPECT_NE(strText.Find(L"640*480\n\n"), -1);
    // Position 0 means the text begins with the picture's path.
    EXPECT_EQ(strText.Find(canvas->picturePath), 0);
    CString strKB;
    strKB.Format(L"%0.2fKB", static_cast<double>(canvas->fileSizeKB));
    EXPECT_NE(strText.Find(strKB), -1);
    // 640 x 480 pixels of 3 bytes are 921600 bytes, exactly 900 KB, and the file's header takes it
    // just above that.
    EXPECT_GT(canvas->fileSizeKB, 900.0f);
}

} // namespace
} // namespace canvastest
