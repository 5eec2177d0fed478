// The pages on the host's tab control, and the exposure time the parameter pages hand to the
// parameter-file dialog.
#include "cmos/PageControls.h"

namespace lumivue::cmosdlg {
namespace {

// Places two dialog pages on a tab control, switches between them, and turns an exposure in lines
// into a time with a fitting unit. The time is lines times line length times this clock period in
// microseconds.
constexpr double kLineClockMicros = 0.025;
constexpr int kLineLengthDoubleWindow = 3106;
constexpr int kLineLength = 2984;

} // namespace

void CreateTabPages(CTabCtrl& tabs, UINT nFirstCaption, UINT nSecondCaption, CDialog& first,
                    UINT nFirstTemplate, CDialog& second, UINT nSecondTemplate)
{
    CString strTab;
    strTab.LoadString(nFirstCaption);
    tabs.InsertItem(0, strTab);
    strTab.LoadString(nSecondCaption);
    tabs.InsertItem(1, strTab);
    // The pages become children of the tab control, so the rectangle below is in its client
    // coordinates.
    first.Create(nFirstTemplate, &tabs);
    second.Create(nSecondTemplate, &tabs);

    CRect rcPage;
    tabs.GetClientRect(&rcPage);
    CRect rcItem;
    tabs.GetItemRect(0, &rcItem);
    // Starts the page two pixels below the tab captions so that it does not cover them.
    rcPage.top = rcItem.bottom + 2;
    for (CDialog* pPage : {&first, &second}) {
        // A page whose creation failed has no window and is skipped, here and in ShowTabPage.
        if (pPage->GetSafeHwnd() != nullptr)
            pPage->MoveWindow(&rcPage);
    }
    tabs.SetCurSel(0);
}

void ShowTabPage(CDialog& first, CDialog& second, int nSelection)
{
    if (first.GetSafeHwnd() != nullptr)
        first.ShowWindow(nSelection == 0 ? SW_SHOW : SW_HIDE);
    if (second.GetSafeHwnd() != nullptr)
        second.ShowWindow(nSelection == 1 ? SW_SHOW : SW_HIDE);
}

void ExposureTimeOf(const CapInfo& info, double* pTime, CString* pUnit)
{
    const int nLineLength =
        (info.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0 ? kLineLengthDoubleWindow : kLineLength;
    // 1000 lines at length 2984 give 74600 us, returned as 74.6 ms. The comparisons are strict, so
    // exactly 1000 us stays in us.
    const double dMicros = static_cast<double>(info.Exposure) * nLineLength * kLineClockMicros;
    if (dMicros > 1000000.0) {
        *pTime = dMicros * 0.000001;
        *pUnit = L"s";
    } else if (dMicros > 1000.0) {
        *pTime = dMicros * 0.001;
        *pUnit = L"ms";
    } else {
        *pTime = dMicros;
        *pUnit = L"us";
    }
}

} // namespace lumivue::cmosdlg
