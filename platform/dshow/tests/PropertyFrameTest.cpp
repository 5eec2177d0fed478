// The property frame and the pages of the capture source: the stream format page sets the pin's
// format, the camera control page the vendor properties, Cancel sets nothing.
#include "DshowTestSupport.h"

#include "dshow/PropertyPages.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/controls.h"
#include "win32/dialog.h"

namespace {

using dshowtest::ComPtr;
using platform::dshow::kPropertyFrameTemplateId;

// Plugs a source with two sizes and keeps its capture pin at hand. The hook scope and the source
// list are declared before the COM pointers, so they exist when SetUp runs and outlast the filter
// and the pin on destruction.
class PropertyFrameTest : public testing::Test {
protected:
    // The application object has to exist before a page can create its windows. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_NE(platform::user::EnsureApplication(), nullptr);
        m_source = dshowtest::FirstSource();
        m_pin = dshowtest::PinNamed(m_source.Get(), L"Capture");
    }
    // Shows the object's pages; answer runs inside the frame.
    HRESULT Show(IUnknown* object, const wchar_t* caption, std::function<int(HWND frame)> answer)
    {
        // The answer is registered first because the property frame is modal: the call that shows
        // it returns only after the frame has closed.
        platform::user::AnswerDialog(kPropertyFrameTemplateId, std::move(answer), 1);
        // The object names its own pages through ISpecifyPropertyPages, which lets the same helper
        // serve the pin and the filter.
        const ComPtr<ISpecifyPropertyPages> pages =
            ComPtr<IUnknown>(object).As<ISpecifyPropertyPages>();
        CAUUID list{};
        EXPECT_EQ(pages->GetPages(&list), S_OK);
        IUnknown* objects[] = {object};
        const HRESULT hr = OleCreatePropertyFrame(nullptr, 0, 0, caption, 1, objects, list.cElems,
                                                  list.pElems, 0, 0, nullptr);
        // GetPages hands the page array to the caller, who must release it with the task
        // allocator.
        CoTaskMemFree(list.pElems);
        // The result is S_OK after Cancel as well as after OK, so it can't tell how the frame was
        // left. The tests look at the source's settings for that.
        return hr;
    }
    // Reads the width back from the pin and not from the page, so it shows what was really
    // applied. GetFormat allocates both the struct and its format block, and DeleteMediaType frees
    // the two together.
    LONG Width()
    {
        AM_MEDIA_TYPE* mt = nullptr;
        m_pin.As<IAMStreamConfig>()->GetFormat(&mt);
        const LONG width = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat)->bmiHeader.biWidth;
        DeleteMediaType(mt);
        return width;
    }

    platform::user::DialogHookScope m_dialogs;
    // The pin starts with the first size, 640x480. The tests pick list index 1, which is 1280x960.
    dshowtest::ScopedSources m_sources{"sizes=640x480|1280x960,fps=30"};
    ComPtr<IBaseFilter> m_source;
    ComPtr<IPin> m_pin;
};

// Chooses the second size and 25 frames per second, then checks the pin after the frame has
// closed.
TEST_F(PropertyFrameTest, TheFormatPageSetsTheChosenSizeAndRateOnOk)
{
    std::wstring caption;
    std::wstring current;
    int sizes = 0;
    // The answer has finished by the time Show returns, so it can fill the local variables by
    // reference.
    ASSERT_EQ(Show(m_pin.Get(), L"Capture",
                   [&](HWND frame) {
                       WCHAR text[64] = {};
                       GetWindowTextW(frame, text, 64);
                       caption = text;
                       // The page is a child window of the frame and is found by its template id,
                       // which doubles as its control id.
                       HWND page = GetDlgItem(frame, platform::dshow::kStreamFormatPageTemplateId);
                       sizes = static_cast<int>(SendDlgItemMessageW(
                           page, platform::dshow::kStreamFormatSizeList, CB_GETCOUNT, 0, 0));
                       // Read before the selection changes, so the text still describes the
                       // starting format.
                       GetDlgItemTextW(page, platform::dshow::kStreamFormatCurrent, text, 64);
                       current = text;
                       SendDlgItemMessageW(page, platform::dshow::kStreamFormatSizeList,
                                           CB_SETCURSEL, 1, 0);
                       // CB_SETCURSEL moves the selection without telling the parent. The
                       // notification a user's click would cause is sent by hand, or the page
                       // wouldn't learn of the new size.
                       SendMessageW(
                           page, WM_COMMAND,
                           MAKEWPARAM(platform::dshow::kStreamFormatSizeList, CBN_SELCHANGE), 0);
                       SetDlgItemTextW(page, platform::dshow::kStreamFormatRate, L"25");
                       return IDOK;
                   }),
              S_OK);
    EXPECT_EQ(caption, L"Capture");
    EXPECT_EQ(sizes, 2);
    EXPECT_EQ(current, L"640 x 480, 30.000 F/s");
    EXPECT_EQ(Width(), 1280);
    AM_MEDIA_TYPE* mt = nullptr;
    m_pin.As<IAMStreamConfig>()->GetFormat(&mt);
    // Frame times count units of 100 ns: 10000000 / 25 = 400000.
    EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat)->AvgTimePerFrame, 400000);
    DeleteMediaType(mt);
    const auto shown = platform::user::ShownDialogs();
    // One frame and no further dialog, such as an error message, may have come up.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].answered);
}

// Separates the two ways of changing nothing: a real change that is cancelled, and an OK on a page
// that was never told of a change.
TEST_F(PropertyFrameTest, CancelAndAnUnchangedPageSetNothing)
{
    ASSERT_EQ(Show(m_pin.Get(), L"",
                   [](HWND frame) {
                       HWND page = GetDlgItem(frame, platform::dshow::kStreamFormatPageTemplateId);
                       SendDlgItemMessageW(page, platform::dshow::kStreamFormatSizeList,
                                           CB_SETCURSEL, 1, 0);
                       // The page is notified just as in the OK test, so the different outcome
                       // comes from IDCANCEL alone.
                       SendMessageW(
                           page, WM_COMMAND,
                           MAKEWPARAM(platform::dshow::kStreamFormatSizeList, CBN_SELCHANGE), 0);
                       return IDCANCEL;
                   }),
              S_OK);
    EXPECT_EQ(Width(), 640);
    // Without a change OK applies nothing, and the Apply button stays disabled.
    bool applyEnabled = true;
    ASSERT_EQ(Show(m_pin.Get(), L"",
                   [&](HWND frame) {
                       HWND page = GetDlgItem(frame, platform::dshow::kStreamFormatPageTemplateId);
                       // No CBN_SELCHANGE follows this time. The list shows 1280x960, but the page
                       // doesn't count as changed, so OK must leave the width at 640.
                       SendDlgItemMessageW(page, platform::dshow::kStreamFormatSizeList,
                                           CB_SETCURSEL, 1, 0);
                       // The variable starts as true, so the check below would also fail if this
                       // answer never ran.
                       applyEnabled =
                           IsWindowEnabled(GetDlgItem(frame, platform::dshow::kPropertyFrameApply));
                       return IDOK;
                   }),
              S_OK);
    EXPECT_FALSE(applyEnabled);
    EXPECT_EQ(Width(), 640);
}

// Shows the pages of the filter, not of the pin, and reads the result back through the filter's
// property set.
TEST_F(PropertyFrameTest, TheCameraControlPageSetsTheVendorProperties)
{
    ASSERT_EQ(Show(m_source.Get(), L"",
                   [](HWND frame) {
                       HWND page = GetDlgItem(frame, platform::dshow::kCameraControlPageTemplateId);
                       SetDlgItemTextW(page, platform::dshow::kCameraControlExposure, L"750");
                       CheckDlgButton(page, platform::dshow::kCameraControlBlackWhite, BST_CHECKED);
                       // CheckDlgButton sets the mark without sending BN_CLICKED, so the click is
                       // reported to the page by hand.
                       SendMessageW(
                           page, WM_COMMAND,
                           MAKEWPARAM(platform::dshow::kCameraControlBlackWhite, BN_CLICKED), 0);
                       return IDOK;
                   }),
              S_OK);
    const ComPtr<IKsPropertySet> properties = m_source.As<IKsPropertySet>();
    // Both values start at 0, which differs from the expected 750 and 1, so a Get that fails can't
    // pass unnoticed.
    LONG exposure = 0;
    LONG blackWhite = 0;
    properties->Get(platform::dshow::kDefaultVendorSet, platform::dshow::kPropExposure, &exposure,
                    4, &exposure, 4, nullptr);
    properties->Get(platform::dshow::kDefaultVendorSet, platform::dshow::kPropBlackWhite,
                    &blackWhite, 4, &blackWhite, 4, nullptr);
    EXPECT_EQ(exposure, 750);
    EXPECT_EQ(blackWhite, 1);
}

// Gives the frame one wrong argument per call and keeps the others usable, so the code that comes
// back belongs to that argument. No answer is registered, as no dialog may open.
TEST_F(PropertyFrameTest, RefusesAFrameWithoutObjectsOrPages)
{
    IUnknown* objects[] = {m_pin.Get()};
    CLSID page = CLSID_StreamFormatPropertyPage;
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, L"", 0, objects, 1, &page, 0, 0, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, L"", 1, objects, 0, &page, 0, 0, nullptr),
              E_INVALIDARG);
    // A real class of this library, but not one that implements a property page.
    CLSID unknown = CLSID_FilterGraph;
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, L"", 1, objects, 1, &unknown, 0, 0, nullptr),
              E_NOINTERFACE)
        << "a class that is no page";
    // The refusals must come before a window is shown, not after an empty frame has been opened.
    EXPECT_TRUE(platform::user::ShownDialogs().empty());
}

} // namespace
