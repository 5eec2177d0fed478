// The stream format page of a capture pin: the frame size from the pin's capabilities and the
// frame rate, set on the pin's IAMStreamConfig.
#include "Pages.h"
#include "PropertyPageBase.h"

#include "base/MediaTypes.h"

#include "core/ComClasses.h"
#include "dshow/PropertyPages.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace platform::dshow {
namespace {

// Shows the formats a capture pin offers and sets the chosen one on it. On activation the page
// reads the current format and the capabilities through the pin's IAMStreamConfig, keeps copies of
// the capabilities and fills the size list and the rate. On apply it takes the capability at the
// list's selection, puts the typed rate into it as a frame interval and passes it to SetFormat.
// The base class decides when both steps run and keeps the page dirty if the pin refuses.
platform::user::DialogTemplate FormatTemplate()
{
    return PageTemplate(
        230, 120,
        {
            Control(L"STATIC", -1, L"Output size:", 8, 10, 80, 8),
            Control(L"COMBOBOX", kStreamFormatSizeList, L"", 92, 8, 120, 100,
                    CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            Control(L"STATIC", -1, L"Frame rate (frames per second):", 8, 30, 80, 16),
            Control(L"EDIT", kStreamFormatRate, L"", 92, 30, 60, 12,
                    ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            Control(L"STATIC", -1, L"Current format:", 8, 56, 80, 8),
            Control(L"STATIC", kStreamFormatCurrent, L"", 92, 56, 130, 8),
        });
}

std::wstring SizeText(LONG width, LONG height)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%ld x %ld", static_cast<long>(width), static_cast<long>(height));
    return text;
}

class StreamFormatPage final : public PropertyPageBase {
public:
    StreamFormatPage()
        : PropertyPageBase(L"Stream Format", kStreamFormatPageTemplateId, FormatTemplate())
    {}

protected:
    void OnActivate() override;
    HRESULT OnApply() override;

private:
    // Copies taken at the last activation; OnApply reads them without asking the pin again.
    std::vector<MediaType> m_capabilities;
};

void StreamFormatPage::OnActivate()
{
    // Each activation has a new, empty list box, so the copies of an earlier one must go too.
    m_capabilities.clear();
    const ComPtr<IAMStreamConfig> config = Object<IAMStreamConfig>();
    AM_MEDIA_TYPE* current = nullptr;
    if (!config || FAILED(config->GetFormat(&current)))
        return;
    // The copy outlives the task memory block, which this method owns and frees on the next line.
    const MediaType format(*current);
    DeleteMediaType(current);
    int count = 0;
    int size = 0;
    config->GetNumberOfCapabilities(&count, &size);
    // At least one byte is allocated so that data() is a real pointer even when no size was
    // reported. If the call above fails and leaves count at zero, the loop does not run.
    std::vector<BYTE> caps(static_cast<size_t>(size > 0 ? size : 1));
    const VIDEOINFOHEADER* info = format.VideoInfo();
    int selected = -1;
    for (int i = 0; i < count; ++i) {
        AM_MEDIA_TYPE* mt = nullptr;
        // S_FALSE, the answer for an index past the end, is a success code, so SUCCEEDED would not
        // be enough here.
        if (config->GetStreamCaps(i, &mt, caps.data()) != S_OK)
            continue;
        m_capabilities.emplace_back(*mt);
        DeleteMediaType(mt);
        const VIDEOINFOHEADER* offered = m_capabilities.back().VideoInfo();
        if (offered == nullptr)
            continue;
        SendDlgItemMessageW(
            Window(), kStreamFormatSizeList, CB_ADDSTRING, 0,
            reinterpret_cast<LPARAM>(
                SizeText(offered->bmiHeader.biWidth, offered->bmiHeader.biHeight).c_str()));
        if (info != nullptr && offered->bmiHeader.biWidth == info->bmiHeader.biWidth &&
            offered->bmiHeader.biHeight == info->bmiHeader.biHeight && selected < 0)
            selected = static_cast<int>(m_capabilities.size()) - 1;
    }
    SendDlgItemMessageW(Window(), kStreamFormatSizeList, CB_SETCURSEL, selected < 0 ? 0 : selected,
                        0);
    // Without a positive interval there is no rate to work out, and the division below would fail
    // to give one; the rate and current format stay blank.
    if (info == nullptr || info->AvgTimePerFrame <= 0)
        return;
    wchar_t rate[32];
    // The rate is the inverse of the interval in 100 ns units: 333333 shows as 30.000.
    std::swprintf(rate, 32, L"%.3f", double(kReferenceTimePerSecond) / info->AvgTimePerFrame);
    SetDlgItemTextW(Window(), kStreamFormatRate, rate);
    const std::wstring text =
        SizeText(info->bmiHeader.biWidth, info->bmiHeader.biHeight) + L", " + rate + L" F/s";
    SetDlgItemTextW(Window(), kStreamFormatCurrent, text.c_str());
}

HRESULT StreamFormatPage::OnApply()
{
    const ComPtr<IAMStreamConfig> config = Object<IAMStreamConfig>();
    const LRESULT chosen = SendDlgItemMessageW(Window(), kStreamFormatSizeList, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected, which ends here as E_FAIL.
    if (!config || chosen < 0 || static_cast<size_t>(chosen) >= m_capabilities.size())
        return E_FAIL;
    // A copy is edited, so a refused rate does not alter the stored capability.
    MediaType format = m_capabilities[static_cast<size_t>(chosen)];
    wchar_t text[32] = {};
    GetDlgItemTextW(Window(), kStreamFormatRate, text, 32);
    wchar_t* end = nullptr;
    const double rate = std::wcstod(text, &end);
    // Refuses text with no leading number, zero and negative rates. Written as a negated
    // comparison, the test also catches NaN, and isfinite catches an infinity, which wcstod can
    // parse.
    if (end == text || !(rate > 0.0) || !std::isfinite(rate))
        return E_INVALIDARG;
    // Rounds to the nearest 100 ns unit: 29.97 becomes 333667.
    format.VideoInfo()->AvgTimePerFrame =
        static_cast<REFERENCE_TIME>(std::llround(kReferenceTimePerSecond / rate));
    return config->SetFormat(&format);
}

} // namespace

HRESULT CreateStreamFormatPage(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<StreamFormatPage>(riid, ppv);
}

} // namespace platform::dshow
