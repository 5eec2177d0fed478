// The shared steps of the Office exports: calls by DISPID with variant arguments, the
// program's messages, the template lookups and the hand-over of a saved file to the
// exported-files list.
#pragma once

#include "office/COleDispatchDriver.h"

#include <initializer_list>

namespace analysis {

// A VARIANT owned by the caller: a string, a 4-byte integer, a bool, an object or the
// "missing" argument.
class Variant {
public:
    Variant();
    explicit Variant(const CString& text);
    explicit Variant(LONG value);
    static Variant Bool(bool value);
    static Variant Missing();
    static Variant Object(IDispatch* object);
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    ~Variant();
    VARIANT* Get() { return &m_value; }

private:
    VARIANT m_value;
};

// A get without arguments that gives an object.
COleDispatchDriver GetObject(COleDispatchDriver& object, DISPID id);
// A call with up to eleven variant arguments (passed as VTS_VARIANT, or VTS_PVARIANT when
// byReference) and an object or no result.
COleDispatchDriver CallForObject(COleDispatchDriver& object, DISPID id, WORD kind,
                                 std::initializer_list<Variant> args, bool byReference = false);
void Call(COleDispatchDriver& object, DISPID id, WORD kind, std::initializer_list<Variant> args,
          bool byReference = false);

// Shows the text in the program's message box, caption "Scopyra", with OK and Cancel.
void ShowExportMessage(const CString& strText);
// The message of a string-table id.
void ShowExportMessage(UINT nID);
// The one message of an automation failure caught at an export's boundary.
void ReportAutomationFailure(CException* pException);

// The "Position" key of the template section ("ExcelTemplate%d" / "WordTemplate%d").
int TemplatePosition(const wchar_t* pszSectionFormat, int nNumber);
// Config.ini [Option] LAN, 0 when missing.
int LanguageNumber();

// The path chosen in the open-file (or save-file) dialog with the filter ("name\0pattern\0"),
// owned by the main window, read-only box hidden, asking before an overwrite; empty on Cancel.
CString ChooseExportFile(bool bSave, const wchar_t* pszFilter);

// Puts the saved file at the top of the composite bar's exported-files list.
void ListExportedFile(const CString& strPath);

} // namespace analysis
