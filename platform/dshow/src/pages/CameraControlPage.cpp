// The camera control page of a simulated source: exposure, the colour gains, black and white,
// video zoom and the crossline of its vendor property set.
#include "Pages.h"
#include "PropertyPageBase.h"

#include "source/SourceFilter.h"

#include "core/ComClasses.h"
#include "dshow/PropertyPages.h"
#include "win32/controls.h"
#include "win32/dialog.h"

namespace platform::dshow {
namespace {

// Shows a source's camera properties in a dialog and writes them back, driven by two tables that
// pair a control with a property id: one for numeric edit fields, one for check boxes. Activation
// reads each property into its control, and applying goes the other way. Both first look up the
// property set interface and the GUID of the vendor set, and without these the page shows zeros in
// disabled controls and refuses to apply.
struct NumberField {
    int control;
    DWORD property;
};
// A control listed here also needs an item with the same id in ControlTemplate, since both
// OnActivate and OnApply find it by that id.
constexpr NumberField kNumbers[] = {
    {kCameraControlExposure, kPropExposure},     {kCameraControlGainRed, kPropGainRed},
    {kCameraControlGainGreen, kPropGainGreen},   {kCameraControlGainBlue, kPropGainBlue},
    {kCameraControlCrossX, kPropCrossLineFirst}, {kCameraControlCrossY, kPropCrossLineSecond},
};
// Kept apart from the numbers because these travel as 0 or 1 through a check box instead of as
// text.
constexpr NumberField kSwitches[] = {
    {kCameraControlBlackWhite, kPropBlackWhite},
    {kCameraControlZoom, kPropVideoZoom},
    {kCameraControlCrossLine, kPropCrossLine},
};

platform::user::DialogTemplate ControlTemplate()
{
    const DWORD number = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    // Positions are in dialog units. Rows of the left column are 18 apart, and each label sits 2
    // below the top of its edit field (10 against 8, 28 against 26) so that the texts line up.
    return PageTemplate(
        230, 130,
        {
            Control(L"STATIC", -1, L"Exposure:", 8, 10, 60, 8),
            Control(L"EDIT", kCameraControlExposure, L"", 72, 8, 50, 12, number),
            Control(L"STATIC", -1, L"Red gain:", 8, 28, 60, 8),
            Control(L"EDIT", kCameraControlGainRed, L"", 72, 26, 50, 12, number),
            Control(L"STATIC", -1, L"Green gain:", 8, 46, 60, 8),
            Control(L"EDIT", kCameraControlGainGreen, L"", 72, 44, 50, 12, number),
            Control(L"STATIC", -1, L"Blue gain:", 8, 64, 60, 8),
            Control(L"EDIT", kCameraControlGainBlue, L"", 72, 62, 50, 12, number),
            Control(L"BUTTON", kCameraControlBlackWhite, L"Black and white", 132, 8, 90, 10, check),
            Control(L"BUTTON", kCameraControlZoom, L"Video zoom", 132, 26, 90, 10, check),
            Control(L"BUTTON", kCameraControlCrossLine, L"Crossline", 132, 44, 90, 10, check),
            Control(L"STATIC", -1, L"Crossline x:", 132, 64, 44, 8),
            Control(L"EDIT", kCameraControlCrossX, L"", 178, 62, 44, 12, number),
            Control(L"STATIC", -1, L"Crossline y:", 132, 82, 44, 8),
            Control(L"EDIT", kCameraControlCrossY, L"", 178, 80, 44, 12, number),
        });
}

class CameraControlPage final : public PropertyPageBase {
public:
    CameraControlPage()
        : PropertyPageBase(L"Camera Controls", kCameraControlPageTemplateId, ControlTemplate())
    {}

protected:
    void OnActivate() override;
    HRESULT OnApply() override;

private:
    // The property set and its vendor set; false when the object answers none.
    bool Target(ComPtr<IKsPropertySet>* properties, GUID* set) const;
};

bool CameraControlPage::Target(ComPtr<IKsPropertySet>* properties, GUID* set) const
{
    const ComPtr<IVendorSetInfo> info = Object<IVendorSetInfo>();
    *properties = Object<IKsPropertySet>();
    // Both interfaces are tested before VendorSet is called, so set is filled only when there is
    // also a property set to use it with.
    return info && *properties && info->VendorSet(set);
}

void CameraControlPage::OnActivate()
{
    ComPtr<IKsPropertySet> properties;
    GUID set{};
    const bool available = Target(&properties, &set);
    for (const NumberField& field : kNumbers) {
        // The result of Get is not checked, so a property that the source fails to give shows as
        // this 0 unless the call wrote to value.
        LONG value = 0;
        if (available)
            properties->Get(set, field.property, &value, sizeof value, &value, sizeof value,
                            nullptr);
        // The last argument makes the text signed: a value of -5 passes through the UINT cast and
        // still appears as -5.
        SetDlgItemInt(Window(), field.control, static_cast<UINT>(value), TRUE);
        EnableWindow(GetDlgItem(Window(), field.control), available);
    }
    for (const NumberField& field : kSwitches) {
        LONG value = 0;
        if (available)
            properties->Get(set, field.property, &value, sizeof value, &value, sizeof value,
                            nullptr);
        CheckDlgButton(Window(), field.control, value != 0 ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(Window(), field.control), available);
    }
}

HRESULT CameraControlPage::OnApply()
{
    ComPtr<IKsPropertySet> properties;
    GUID set{};
    if (!Target(&properties, &set))
        return E_FAIL;
    HRESULT result = S_OK;
    // Keeps the first failure but goes on writing. If the exposure is refused and the red gain
    // accepted, the gain is set and OnApply still returns the error of the exposure.
    const auto put = [&](DWORD property, LONG value) {
        const HRESULT hr =
            properties->Set(set, property, &value, sizeof value, &value, sizeof value);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    };
    for (const NumberField& field : kNumbers) {
        BOOL translated = FALSE;
        const LONG value =
            static_cast<LONG>(GetDlgItemInt(Window(), field.control, &translated, TRUE));
        // An empty field or text that is no number leaves translated FALSE; the property is then
        // not written and does not affect the result.
        if (translated)
            put(field.property, value);
    }
    // Each switch is written whether or not the user touched it, as the page does not compare with
    // the values it loaded.
    for (const NumberField& field : kSwitches)
        put(field.property, IsDlgButtonChecked(Window(), field.control) == BST_CHECKED ? 1 : 0);
    return result;
}

} // namespace

HRESULT CreateCameraControlPage(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<CameraControlPage>(riid, ppv);
}

} // namespace platform::dshow
