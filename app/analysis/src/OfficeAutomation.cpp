// The shared steps of the Office exports.
#include "OfficeAutomation.h"

#include "AppStrings.h"
#include "CExportFileList.h"
#include "CMessageDlg.h"
#include "IniSettings.h"

#include "mfc/CWinThread.h"
#include "win32/commdlg.h"

#include <vector>

namespace analysis {

// Wraps the automation calls, messages, settings lookups and file dialog that the Office exports
// share. Variant owns one VARIANT, and every constructor starts from this one, so that the later
// copy and clear work on an initialised value. Call and CallForObject copy their arguments into a
// vector and pass pointers to them through InvokeVariants, which leaves the copies alive until the
// call returns. Failures of a call travel as exceptions up to the export, which gives them to
// ReportAutomationFailure.
Variant::Variant()
{
    VariantInit(&m_value);
}

Variant::Variant(const CString& text) : Variant()
{
    m_value.vt = VT_BSTR;
    // Allocates a BSTR of the text's full length, which VariantClear in the destructor frees.
    m_value.bstrVal = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
}

Variant::Variant(LONG value) : Variant()
{
    m_value.vt = VT_I4;
    m_value.lVal = value;
}

Variant Variant::Bool(bool value)
{
    Variant v;
    v.m_value.vt = VT_BOOL;
    // Automation's true is VARIANT_TRUE, which is -1 and not 1.
    v.m_value.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

Variant Variant::Missing()
{
    Variant v;
    v.m_value.vt = VT_ERROR;
    // This error code in a VT_ERROR variant is how automation marks an optional argument as left
    // out.
    v.m_value.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

Variant Variant::Object(IDispatch* object)
{
    Variant v;
    v.m_value.vt = VT_DISPATCH;
    v.m_value.pdispVal = object;
    // The destructor releases the object, so the variant needs a reference of its own; the caller
    // keeps its own.
    if (object)
        object->AddRef();
    return v;
}

Variant::Variant(const Variant& other) : Variant()
{
    VariantCopy(&m_value, &other.m_value);
}

Variant& Variant::operator=(const Variant& other)
{
    // VariantCopy clears the old content before it copies, so a string or object held so far is
    // not leaked.
    VariantCopy(&m_value, &other.m_value);
    return *this;
}

Variant::~Variant()
{
    VariantClear(&m_value);
}

namespace {

// Invokes with the arguments as a list of variant pointers; at most eleven.
void InvokeVariants(COleDispatchDriver& object, DISPID id, WORD kind, VARTYPE vtRet, void* pvRet,
                    std::vector<Variant>& args, bool byReference)
{
    // Each argument is described by one type character, so a string of equal characters as long as
    // the list describes them all.
    const char code = byReference ? VTS_PVARIANT[0] : VTS_VARIANT[0];
    const std::string types(args.size(), code);
    const BYTE* info = reinterpret_cast<const BYTE*>(types.c_str());
    // InvokeHelper takes as many arguments as the type string has characters; the unused slots
    // stay null and are not read.
    VARIANT* a[11] = {};
    for (size_t i = 0; i < args.size() && i < 11; ++i)
        a[i] = args[i].Get();
    object.InvokeHelper(id, kind, vtRet, pvRet, info, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                        a[7], a[8], a[9], a[10]);
}

} // namespace

COleDispatchDriver GetObject(COleDispatchDriver& object, DISPID id)
{
    LPDISPATCH p = nullptr;
    object.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &p, nullptr);
    // The driver takes over the returned reference and releases it when it is destroyed.
    return COleDispatchDriver(p);
}

COleDispatchDriver CallForObject(COleDispatchDriver& object, DISPID id, WORD kind,
                                 std::initializer_list<Variant> args, bool byReference)
{
    // Elements of an initializer_list are const, while Get() needs variants that can be changed.
    std::vector<Variant> list(args);
    LPDISPATCH p = nullptr;
    InvokeVariants(object, id, kind, VT_DISPATCH, &p, list, byReference);
    return COleDispatchDriver(p);
}

void Call(COleDispatchDriver& object, DISPID id, WORD kind, std::initializer_list<Variant> args,
          bool byReference)
{
    std::vector<Variant> list(args);
    InvokeVariants(object, id, kind, VT_EMPTY, nullptr, list, byReference);
}

void ShowExportMessage(const CString& strText)
{
    CMessageDlg dlg(strText, L"Scopyra", TRUE);
    dlg.DoModal();
}

void ShowExportMessage(UINT nID)
{
    ShowExportMessage(appcore::LoadAppString(nID));
}

void ReportAutomationFailure(CException* pException)
{
    WCHAR szText[512] = {};
    // Falls back to a fixed text, so the user does not get an empty box when the exception has no
    // message.
    if (!pException->GetErrorMessage(szText, 512) || szText[0] == L'\0')
        wcscpy(szText, L"Office automation failed.");
    // The exception is deleted here once its text is copied, so the caller must not use or delete
    // it afterwards.
    pException->Delete();
    ShowExportMessage(CString(szText));
}

int TemplatePosition(const wchar_t* pszSectionFormat, int nNumber)
{
    CString strSection;
    strSection.Format(pszSectionFormat, nNumber);
    CIniSettings settings;
    int nPosition = 0;
    return settings.ReadInt(&nPosition, strSection, L"Position", 0);
}

int LanguageNumber()
{
    CIniSettings settings;
    int nLanguage = 0;
    return settings.ReadInt(&nLanguage, L"Option", L"LAN", 0);
}

CString ChooseExportFile(bool bSave, const wchar_t* pszFilter)
{
    constexpr DWORD kMaxPathChars = 32768;
    // Zero-filled, since the dialog reads the buffer as the suggested name; it opens with none.
    std::vector<WCHAR> buffer(kMaxPathChars, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
    ofn.lpstrFilter = pszFilter;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kMaxPathChars;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    const BOOL bChosen = bSave ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    return bChosen ? CString(buffer.data()) : CString();
}

void ListExportedFile(const CString& strPath)
{
    // Without a program list the file stays saved but is not listed.
    if (CExportFileList* pList = CExportFileList::ProgramList())
        pList->AddFile(strPath, 0, CString());
}

} // namespace analysis
