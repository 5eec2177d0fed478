// The "参数调节" page: sliders and edits acting on the camera at once, per-type ranges and the
// microscope and monochrome variants.
#include "CmosDialogFixture.h"

#include "cmos/CmosExposureScale.h"

namespace cmosdlgtest {
namespace {

using Page = CCmosParamPage1;

// Separates two limits: the page's own maximum of 5000, applied before the call, and the fake's
// 4000, applied to what is stored. The slider, the edit, the calls and the record are each checked
// against the right one.
TEST_P(CmosDialogTest, ExposureSliderAndEditSetTheCameraAtOnce)
{
    // Lower than the slider's maximum on purpose, so that a value the page accepts can still be
    // cut by the library.
    m_pixlynx.LimitExposure(4000);
    int nMax = 0, nAfterSlide = 0;
    std::wstring slid, typed, kept;
    DWORD dwRecordDuring = 0;
    ASSERT_EQ(Run(Input(2),
                  [&](HWND) {
                      HWND h = Page1();
                      nMax = SliderMax(h, Page::IDC_EXPOSURE_SLIDER);
                      Slide(h, Page::IDC_EXPOSURE_SLIDER, 300);
                      slid = Text(h, Page::IDC_EXPOSURE);
                      // 7000 is above the slider's maximum, so the page cuts it to 5000 before
                      // sending. The edit and the slider both show 5000 after that.
                      Type(h, Page::IDC_EXPOSURE, L"7000");
                      typed = Text(h, Page::IDC_EXPOSURE);
                      nAfterSlide = SliderPos(h, Page::IDC_EXPOSURE_SLIDER);
                      // Pixlynx keeps at most 4000 lines: the slider shows what it kept.
                      Slide(h, Page::IDC_EXPOSURE_SLIDER, 4500);
                      kept = Text(h, Page::IDC_EXPOSURE);
                      // Read while the dialog is still open, to tell an early write to the
                      // caller's record from the one made by OK.
                      dwRecordDuring = m_capInfo.Exposure;
                  }),
              IDOK);
    EXPECT_EQ(nMax, 5000) << "line mode of device type 2";
    EXPECT_EQ(slid, L"300");
    EXPECT_EQ(typed, L"5000");
    EXPECT_EQ(nAfterSlide, 5000);
    EXPECT_EQ(kept, L"4000");
    // One call for each change, holding the value asked for: 7000 was already cut to 5000, while
    // 4500 goes out whole and is cut to 4000 by the fake.
    EXPECT_EQ(m_pixlynx.CallsOf("SetCapInfo"), (std::vector<std::string>{"300", "5000", "4500"}));
    EXPECT_EQ(dwRecordDuring, 200u) << "the camera's record changes only with OK";
    EXPECT_EQ(m_capInfo.Exposure, 4000u) << "OK reads the record back from Pixlynx";
}

// The same gain control has three destinations: one byte of the record for type 2, two bytes for
// type 19 and the separate QM_SetGainAll for type 24.
TEST_P(CmosDialogTest, GlobalGainGoesIntoTheRecordOrToGainAll)
{
    std::vector<std::wstring> shown;
    Run(Input(2), [&](HWND) {
        shown.push_back(Text(Page1(), Page::IDC_GAIN));
        Type(Page1(), Page::IDC_GAIN, L"40");
    });
    EXPECT_EQ(shown[0], L"32");
    EXPECT_EQ(m_pixlynx.State().capInfo.Gain[0], 40);
    // The gain travels inside the whole record, so the other fields have to be sent along
    // unchanged.
    EXPECT_EQ(m_pixlynx.State().capInfo.Exposure, 200u) << "the exposure stays as it was";
    EXPECT_TRUE(m_pixlynx.CallsOf("SetGainAll").empty());

    // Device type 19 counts its gain in two bytes: 7 bits, then the rest.
    m_capInfo.Gain[0] = 5;
    // With the second byte at 0 the gain is just the first byte, so the edit must show 5.
    m_capInfo.Gain[1] = 0;
    // The dialog's record and the fake's must match again, since the first run left a gain of 40
    // in both.
    m_pixlynx.State().capInfo = m_capInfo;
    Run(Input(19), [&](HWND) {
        shown.push_back(Text(Page1(), Page::IDC_GAIN));
        Slide(Page1(), Page::IDC_GAIN_SLIDER, 64);
    });
    EXPECT_EQ(shown[1], L"5");
    EXPECT_EQ(m_pixlynx.State().capInfo.Gain[0], 64);
    // 64 still fits in seven bits, so it goes whole into the first byte and the second stays 0.
    EXPECT_EQ(m_pixlynx.State().capInfo.Gain[1], 0);

    m_pixlynx.State().gainAll = 900;
    // Kept to show that the type 24 run leaves the record's gain byte alone.
    const BYTE nGainByte = m_pixlynx.State().capInfo.Gain[0];
    Run(Input(24), [&](HWND) {
        shown.push_back(Text(Page1(), Page::IDC_GAIN));
        Type(Page1(), Page::IDC_GAIN, L"1500");
    });
    EXPECT_EQ(shown[2], L"900");
    // The list was never cleared, so a single entry also proves that the type 19 run did not use
    // this call.
    EXPECT_EQ(m_pixlynx.CallsOf("SetGainAll"), std::vector<std::string>{"1500"});
    EXPECT_EQ(m_pixlynx.State().capInfo.Gain[0], nGainByte);
}

// One row of the table below: the limits a slider of the first page must have on a given device
// type.
struct RangeCase {
    int nDeviceType;
    int nSliderId;
    int nMin;
    int nMax;
};

// Opens a new dialog for each row, since the ranges are taken from the device type and the sizes
// in the input. The offset limits are the unused part of the sensor: 2592 - 1280 = 1312 and 1944 -
// 960 = 984. The crossline limits are the picture size itself, 1280 and 960.
TEST_P(CmosDialogTest, SliderRangesFollowTheDeviceType)
{
    const RangeCase cases[] = {
        {2, Page::IDC_CONTRAST_SLIDER, 1, 32},     {24, Page::IDC_CONTRAST_SLIDER, 1, 63},
        {2, Page::IDC_GAMMA_SLIDER, 1, 32},        {26, Page::IDC_GAMMA_SLIDER, 50, 220},
        {2, Page::IDC_GAIN_SLIDER, 1, 63},         {15, Page::IDC_GAIN_SLIDER, 1, 127},
        {16, Page::IDC_GAIN_SLIDER, 1, 255},       {20, Page::IDC_GAIN_SLIDER, 1, 255},
        {19, Page::IDC_GAIN_SLIDER, 1, 64},        {28, Page::IDC_GAIN_SLIDER, 1, 1957},
        {2, Page::IDC_GAIN_R_SLIDER, 1, 6000},     {24, Page::IDC_GAIN_B_SLIDER, 1, 512},
        {2, Page::IDC_SATURATION_SLIDER, 1, 16},   {26, Page::IDC_SATURATION_SLIDER, 1, 63},
        {2, Page::IDC_SHARPNESS_SLIDER, 1, 8},     {15, Page::IDC_SHARPNESS_SLIDER, 0, 7},
        {28, Page::IDC_SHARPNESS_SLIDER, 0, 2},    {2, Page::IDC_OFFSET_X_SLIDER, 0, 1312},
        {22, Page::IDC_OFFSET_X_SLIDER, 1, 255},   {2, Page::IDC_OFFSET_Y_SLIDER, 0, 984},
        {2, Page::IDC_VLINE_SLIDER, 0, 1280},      {2, Page::IDC_HLINE_SLIDER, 0, 960},
        {11, Page::IDC_EXPOSURE_SLIDER, 1, 10000}, {30, Page::IDC_EXPOSURE_SLIDER, 1, 500000},
    };
    for (const RangeCase& c : cases) {
        // -1 is no limit in the table, so a callback that did not run cannot pass.
        int nMin = -1, nMax = -1;
        Run(Input(c.nDeviceType), [&](HWND) {
            nMin = SliderMin(Page1(), c.nSliderId);
            nMax = SliderMax(Page1(), c.nSliderId);
        });
        // The type and the slider's id are added to the message because one loop covers all the
        // rows.
        EXPECT_EQ(nMin, c.nMin) << "type " << c.nDeviceType << " slider " << c.nSliderId;
        EXPECT_EQ(nMax, c.nMax) << "type " << c.nDeviceType << " slider " << c.nSliderId;
    }
}

// An edit's limits may be narrower than its slider's: on type 24 the edit stops at 511 where the
// slider reaches 512, and the horizontal offset cannot be typed below 1 although its slider starts
// at 0. Text that is not a number, such as "x", gives the contrast's minimum of 1.
TEST_P(CmosDialogTest, EditsClampToTheirLimits)
{
    struct EditCase {
        int nDeviceType;
        int nEditId;
        const wchar_t* pszTyped;
        const wchar_t* pszShown;
    };
    const EditCase cases[] = {
        {2, Page::IDC_CONTRAST, L"70", L"32"},    {2, Page::IDC_CONTRAST, L"0", L"1"},
        {24, Page::IDC_GAIN_R, L"512", L"511"},   {2, Page::IDC_SHARPNESS, L"0", L"1"},
        {26, Page::IDC_SHARPNESS, L"5", L"2"},    {2, Page::IDC_OFFSET_X, L"0", L"1"},
        {2, Page::IDC_OFFSET_Y, L"5000", L"984"}, {2, Page::IDC_CONTRAST, L"x", L"1"},
    };
    for (const EditCase& c : cases) {
        std::wstring shown;
        Run(Input(c.nDeviceType), [&](HWND) {
            // Type stands for a user's input, so the text read back next is what the page put in
            // its place.
            Type(Page1(), c.nEditId, c.pszTyped);
            shown = Text(Page1(), c.nEditId);
        });
        EXPECT_EQ(shown, c.pszShown) << "type " << c.nDeviceType << " edit " << c.nEditId;
    }
}

// Alternates between moving sliders and typing, so both ways of input are covered. Each setting
// gets a different number, which makes a value sent to the wrong entry show up.
TEST_P(CmosDialogTest, ValuesReachTheirEntryPoints)
{
    Run(Input(2), [&](HWND) {
        HWND h = Page1();
        Slide(h, Page::IDC_CONTRAST_SLIDER, 20);
        Type(h, Page::IDC_GAMMA, L"12");
        Slide(h, Page::IDC_GAIN_R_SLIDER, 700);
        Type(h, Page::IDC_GAIN_G, L"800");
        Slide(h, Page::IDC_GAIN_B_SLIDER, 900);
        Type(h, Page::IDC_SATURATION, L"10");
        Slide(h, Page::IDC_SHARPNESS_SLIDER, 4);
        Type(h, Page::IDC_OFFSET_X, L"300");
        Slide(h, Page::IDC_OFFSET_Y_SLIDER, 70);
    });
    const FakeCameraState& s = m_pixlynx.State();
    EXPECT_EQ(s.contrast, 20);
    EXPECT_EQ(s.gamma, 12);
    EXPECT_EQ(s.gainR, 700);
    EXPECT_EQ(s.gainG, 800);
    EXPECT_EQ(s.gainB, 900);
    EXPECT_EQ(s.saturation, 10);
    EXPECT_EQ(s.sharpness, 4);
    EXPECT_EQ(s.capInfo.HOff, 300u);
    EXPECT_EQ(s.capInfo.VOff, 70u);
    // On type 2 the gamma control must set gamma; on microscopes the same control sets the
    // auto-exposure brightness, so that value has to keep its start of 180.
    EXPECT_EQ(s.aeLight, 180) << "not a microscope camera";
    // The same edits must also appear in the values that OK hands back, not just in the camera.
    EXPECT_EQ(m_values.nContrast, 20);
    EXPECT_EQ(m_values.nGainG, 800);
    EXPECT_EQ(m_values.nSharpness, 4);
}

// The vertical line is the x position and the horizontal line the y position. They start at 640
// and 480, from SetUp, and moving one must leave the other where it is.
TEST_P(CmosDialogTest, CrosslineControlsDriveTheCamera)
{
    std::wstring hLine;
    int nVLineSlider = -1, nHLineSlider = -1;
    Run(Input(2), [&](HWND) {
        HWND h = Page1();
        Toggle(h, Page::IDC_CROSSLINE);
        Type(h, Page::IDC_HLINE, L"123");
        // Both sliders are read after typing 123 for the horizontal line and before the vertical
        // one is moved, so 640 here means untouched.
        nVLineSlider = SliderPos(h, Page::IDC_VLINE_SLIDER);
        nHLineSlider = SliderPos(h, Page::IDC_HLINE_SLIDER);
        Slide(h, Page::IDC_VLINE_SLIDER, 77);
        Toggle(h, Page::IDC_CROSS_CENTERED);
        Toggle(h, Page::IDC_AE_LIVING);
        hLine = Text(h, Page::IDC_HLINE);
    });
    EXPECT_EQ(nHLineSlider, 123);
    EXPECT_EQ(nVLineSlider, 640) << "typing the horizontal line moves only its slider";
    EXPECT_EQ(hLine, L"123");
    EXPECT_EQ(m_camera.crossOn, 1);
    // Switching on centring afterwards must not overwrite the position: 77 and 123 remain.
    EXPECT_EQ(m_camera.crossX, 77);
    EXPECT_EQ(m_camera.crossY, 123);
    EXPECT_EQ(m_camera.crossCentered, 1);
    EXPECT_EQ(m_camera.aeLiving, 1);
}

// Switches the mode on, moves the horizontal offset to 222 and switches the mode off again. The
// offset must survive the switch.
TEST_P(CmosDialogTest, OffCentreSwitchesAndReappliesTheOffsets)
{
    Run(Input(2), [&](HWND) {
        HWND h = Page1();
        Toggle(h, Page::IDC_OFF_CENTER);
        Slide(h, Page::IDC_OFFSET_X_SLIDER, 222);
        // Drops the calls of the first two steps, so the list holds what the second switch alone
        // causes.
        m_pixlynx.Calls().clear();
        Toggle(h, Page::IDC_OFF_CENTER);
    });
    // The order matters: first the mode is changed, then the record is sent again so that its
    // offsets apply in the new mode. The 200 is the record's exposure, which the fake notes for
    // that call.
    EXPECT_EQ(m_pixlynx.Calls(), (std::vector<std::string>{"SetOffCenter 0", "SetCapInfo 200"}));
    EXPECT_EQ(m_pixlynx.State().capInfo.HOff, 222u);
}

// On types 24, 26 and 28 the gamma control becomes the best brightness and the sharpness control
// the HDR value. Labels and calls are checked together, so a control cannot be renamed without
// also changing what it sets.
TEST_P(CmosDialogTest, MicroscopeTypesChangeTheMeaningOfControls)
{
    for (int nType : {24, 26, 28}) {
        m_pixlynx.Calls().clear();
        std::wstring gammaLabel, sharpLabel, green;
        // All start as true and must be turned to false by the callback, so reading nothing counts
        // as a failure.
        bool bGreen = true, bOffsetX = true, bOffCentre = true, bAeLiving = true;
        Run(Input(nType), [&](HWND) {
            HWND h = Page1();
            gammaLabel = Text(h, Page::IDC_GAMMA_LABEL);
            sharpLabel = Text(h, Page::IDC_SHARPNESS_LABEL);
            green = Text(h, Page::IDC_GAIN_G);
            // The slider and the edit are joined with "or", so a false result means that both are
            // disabled.
            bGreen = Enabled(h, Page::IDC_GAIN_G_SLIDER) || Enabled(h, Page::IDC_GAIN_G);
            bOffsetX = Enabled(h, Page::IDC_OFFSET_X_SLIDER) || Enabled(h, Page::IDC_OFFSET_Y);
            bOffCentre = Enabled(h, Page::IDC_OFF_CENTER);
            bAeLiving = Visible(h, Page::IDC_AE_LIVING);
            // 150 lies inside the microscope's range of 50 to 220, and the 2 of the next step is
            // the top of its range of 0 to 2, so neither is cut.
            Slide(h, Page::IDC_GAMMA_SLIDER, 150);
            Slide(h, Page::IDC_SHARPNESS_SLIDER, 2);
        });
        // Loaded from the language library of the current parameter, so the labels are checked in
        // both languages.
        CString best, hdr;
        best.LoadString(Page::IDS_BEST_BRIGHTNESS);
        hdr.LoadString(Page::IDS_HDR_VALUE);
        EXPECT_EQ(gammaLabel, static_cast<LPCTSTR>(best)) << nType;
        EXPECT_EQ(sharpLabel, static_cast<LPCTSTR>(hdr)) << nType;
        // Green is shown as a fixed 128 on these types, not as the gain the fake holds.
        EXPECT_EQ(green, L"128") << nType;
        EXPECT_FALSE(bGreen) << nType;
        EXPECT_FALSE(bOffsetX) << nType;
        EXPECT_FALSE(bOffCentre) << nType;
        EXPECT_FALSE(bAeLiving) << nType;
        EXPECT_EQ(m_pixlynx.CallsOf("SetAELight"), std::vector<std::string>{"150"}) << nType;
        EXPECT_EQ(m_pixlynx.CallsOf("SetHDRValue"), std::vector<std::string>{"2"}) << nType;
        // The ordinary entries must not be called as well, or one control would set two things.
        EXPECT_TRUE(m_pixlynx.CallsOf("SetGamma").empty()) << nType;
        EXPECT_TRUE(m_pixlynx.CallsOf("SetSharpness").empty()) << nType;
    }
}

// Two independent reasons for disabling controls are checked in one run: the first five ids depend
// on the camera being monochrome, the next three on the offsets being locked. The contrast edit
// comes last and must stay enabled, which shows that the page as a whole is still usable.
TEST_P(CmosDialogTest, MonochromeAndLockedOffsetsDisableTheirControls)
{
    CmosDialogInput input = Input(2);
    input.bMonochrome = 1;
    input.bOffsetsEnabled = 0;
    std::vector<bool> enabled;
    Run(input, [&](HWND) {
        for (int nId : {Page::IDC_GAIN_R_SLIDER, Page::IDC_GAIN_G, Page::IDC_GAIN_B,
                        Page::IDC_SATURATION_SLIDER, Page::IDC_SATURATION, Page::IDC_OFFSET_X,
                        Page::IDC_OFFSET_Y_SLIDER, Page::IDC_OFF_CENTER, Page::IDC_CONTRAST})
            enabled.push_back(Enabled(Page1(), nId));
    });
    EXPECT_EQ(enabled,
              (std::vector<bool>{false, false, false, false, false, false, false, false, true}));
}

// This type has no vertical offset and reuses the horizontal one for a value labelled "AD", which
// is why its slider runs from 1 to 255 in the range table instead of following the sensor size.
TEST_P(CmosDialogTest, DeviceType22UsesTheHorizontalOffsetForAD)
{
    std::wstring label;
    bool bOffsetY = true, bOffCentre = true;
    Run(Input(22), [&](HWND) {
        label = Text(Page1(), Page::IDC_OFFSET_X_LABEL);
        // One false result covers the slider, the edit and the label, so no part of the vertical
        // offset is left on the page.
        bOffsetY = Visible(Page1(), Page::IDC_OFFSET_Y_SLIDER) ||
                   Visible(Page1(), Page::IDC_OFFSET_Y) ||
                   Visible(Page1(), Page::IDC_OFFSET_Y_LABEL);
        bOffCentre = Visible(Page1(), Page::IDC_OFF_CENTER);
    });
    EXPECT_EQ(label, L"AD");
    EXPECT_FALSE(bOffsetY);
    EXPECT_FALSE(bOffCentre);
}

// The slider counts steps of 65 us and the edit shows us or ms. A typed number is read in the unit
// shown at that moment, so "0.5" typed at ms means 500 us, and "2000" typed at us means 2000 us,
// which is then shown as 2 ms.
TEST_P(CmosDialogTest, TimeUnitExposureSwitchesBetweenMicroAndMilliseconds)
{
    // Must be set before the dialog opens: the maximum of 1,000,000 us divided by the step of 65
    // gives the slider's 15384 positions, rounded down.
    m_camera.UseTimeUnit(65, 1000000);
    m_capInfo.Exposure = 20000;
    m_pixlynx.State().capInfo = m_capInfo;
    int nMax = 0, nPos = 0;
    std::vector<std::wstring> seen;
    Run(Input(2), [&](HWND) {
        HWND h = Page1();
        nMax = SliderMax(h, Page::IDC_EXPOSURE_SLIDER);
        nPos = SliderPos(h, Page::IDC_EXPOSURE_SLIDER);
        seen.push_back(Text(h, Page::IDC_EXPOSURE) + L" " + Text(h, Page::IDC_EXPOSURE_UNIT));
        Type(h, Page::IDC_EXPOSURE, L"0.5");
        seen.push_back(Text(h, Page::IDC_EXPOSURE) + L" " + Text(h, Page::IDC_EXPOSURE_UNIT));
        Type(h, Page::IDC_EXPOSURE, L"2000");
        seen.push_back(Text(h, Page::IDC_EXPOSURE) + L" " + Text(h, Page::IDC_EXPOSURE_UNIT));
        Slide(h, Page::IDC_EXPOSURE_SLIDER, 10);
        seen.push_back(Text(h, Page::IDC_EXPOSURE) + L" " + Text(h, Page::IDC_EXPOSURE_UNIT));
    });
    EXPECT_EQ(nMax, 15384);
    // 20000 / 65 is 307.7, so the slider stands at 307 while the edit still shows the exact 20 ms.
    EXPECT_EQ(nPos, 307);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"20 ms", L"500 us", L"2 ms", L"650 us"}));
    // The camera is given microseconds whatever unit is shown; position 10 of the slider becomes
    // 10 x 65 = 650.
    EXPECT_EQ(m_pixlynx.CallsOf("SetCapInfo"), (std::vector<std::string>{"500", "2000", "650"}));
}

// Tests the scale by itself, without a dialog, with inputs that the page tests do not reach.
TEST(CmosExposureScaleTest, StepAndLimitsAreSafe)
{
    // A zero step from a model table must not divide by zero.
    const CmosExposureScale zero = CmosExposureScale::Time(0, 100);
    EXPECT_EQ(zero.SliderMax(), 101);
    // Position 0 must still give an exposure of 1, never 0.
    EXPECT_EQ(zero.ExposureOf(0), 1u);
    CmosExposureScale::Unit unit{};
    // 9,000,000 us would be 9000 ms, but the displayed value stops at 5000 ms even though this
    // scale's own maximum is higher.
    EXPECT_EQ(CmosExposureScale::Time(10, 10000000).DisplayOf(9000000, &unit), 5000.0);
    EXPECT_EQ(unit, CmosExposureScale::Unit::Milli);
    // A line count beyond the range is brought back to the scale's last position, 500000, instead
    // of being passed on to the slider.
    EXPECT_EQ(CmosExposureScale::Lines(24).PositionOf(900000), 500000);
}

} // namespace
} // namespace cmosdlgtest
