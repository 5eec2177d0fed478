// The window, dialog and control style names a script may use, with their values.
#include "StyleNames.h"

#include <array>
#include <cstring>

namespace rc {

namespace {

using F = StyleFamily;

// clang-format off
const StyleName kStyles[] = {
    {"WS_OVERLAPPED", 0x00000000, F::Window},
    {"WS_POPUP", 0x80000000, F::Window},
    {"WS_CHILD", 0x40000000, F::Window},
    {"WS_MINIMIZE", 0x20000000, F::Window},
    {"WS_VISIBLE", 0x10000000, F::Window},
    {"WS_DISABLED", 0x08000000, F::Window},
    {"WS_CLIPSIBLINGS", 0x04000000, F::Window},
    {"WS_CLIPCHILDREN", 0x02000000, F::Window},
    {"WS_MAXIMIZE", 0x01000000, F::Window},
    {"WS_CAPTION", 0x00C00000, F::Window},
    {"WS_BORDER", 0x00800000, F::Window},
    {"WS_DLGFRAME", 0x00400000, F::Window},
    {"WS_VSCROLL", 0x00200000, F::Window},
    {"WS_HSCROLL", 0x00100000, F::Window},
    {"WS_SYSMENU", 0x00080000, F::Window},
    {"WS_THICKFRAME", 0x00040000, F::Window},
    {"WS_SIZEBOX", 0x00040000, F::Window},
    {"WS_GROUP", 0x00020000, F::Window},
    {"WS_TABSTOP", 0x00010000, F::Window},
    {"WS_MINIMIZEBOX", 0x00020000, F::Window},
    {"WS_MAXIMIZEBOX", 0x00010000, F::Window},
    {"WS_OVERLAPPEDWINDOW", 0x00CF0000, F::Window},
    {"WS_POPUPWINDOW", 0x80880000, F::Window},
    {"WS_CHILDWINDOW", 0x40000000, F::Window},

    {"WS_EX_DLGMODALFRAME", 0x00000001, F::WindowEx},
    {"WS_EX_NOPARENTNOTIFY", 0x00000004, F::WindowEx},
    {"WS_EX_TOPMOST", 0x00000008, F::WindowEx},
    {"WS_EX_ACCEPTFILES", 0x00000010, F::WindowEx},
    {"WS_EX_TRANSPARENT", 0x00000020, F::WindowEx},
    {"WS_EX_MDICHILD", 0x00000040, F::WindowEx},
    {"WS_EX_TOOLWINDOW", 0x00000080, F::WindowEx},
    {"WS_EX_WINDOWEDGE", 0x00000100, F::WindowEx},
    {"WS_EX_CLIENTEDGE", 0x00000200, F::WindowEx},
    {"WS_EX_CONTEXTHELP", 0x00000400, F::WindowEx},
    {"WS_EX_RIGHT", 0x00001000, F::WindowEx},
    {"WS_EX_LEFT", 0x00000000, F::WindowEx},
    {"WS_EX_RTLREADING", 0x00002000, F::WindowEx},
    {"WS_EX_LTRREADING", 0x00000000, F::WindowEx},
    {"WS_EX_LEFTSCROLLBAR", 0x00004000, F::WindowEx},
    {"WS_EX_RIGHTSCROLLBAR", 0x00000000, F::WindowEx},
    {"WS_EX_CONTROLPARENT", 0x00010000, F::WindowEx},
    {"WS_EX_STATICEDGE", 0x00020000, F::WindowEx},
    {"WS_EX_APPWINDOW", 0x00040000, F::WindowEx},
    {"WS_EX_OVERLAPPEDWINDOW", 0x00000300, F::WindowEx},
    {"WS_EX_PALETTEWINDOW", 0x00000188, F::WindowEx},
    {"WS_EX_LAYERED", 0x00080000, F::WindowEx},
    {"WS_EX_NOACTIVATE", 0x08000000, F::WindowEx},

    {"DS_ABSALIGN", 0x0001, F::Dialog},
    {"DS_SYSMODAL", 0x0002, F::Dialog},
    {"DS_3DLOOK", 0x0004, F::Dialog},
    {"DS_FIXEDSYS", 0x0008, F::Dialog},
    {"DS_NOFAILCREATE", 0x0010, F::Dialog},
    {"DS_LOCALEDIT", 0x0020, F::Dialog},
    {"DS_SETFONT", 0x0040, F::Dialog},
    {"DS_MODALFRAME", 0x0080, F::Dialog},
    {"DS_NOIDLEMSG", 0x0100, F::Dialog},
    {"DS_SETFOREGROUND", 0x0200, F::Dialog},
    {"DS_CONTROL", 0x0400, F::Dialog},
    {"DS_CENTER", 0x0800, F::Dialog},
    {"DS_CENTERMOUSE", 0x1000, F::Dialog},
    {"DS_CONTEXTHELP", 0x2000, F::Dialog},
    {"DS_SHELLFONT", 0x0048, F::Dialog},

    {"BS_PUSHBUTTON", 0x0000, F::Button},
    {"BS_DEFPUSHBUTTON", 0x0001, F::Button},
    {"BS_CHECKBOX", 0x0002, F::Button},
    {"BS_AUTOCHECKBOX", 0x0003, F::Button},
    {"BS_RADIOBUTTON", 0x0004, F::Button},
    {"BS_3STATE", 0x0005, F::Button},
    {"BS_AUTO3STATE", 0x0006, F::Button},
    {"BS_GROUPBOX", 0x0007, F::Button},
    {"BS_USERBUTTON", 0x0008, F::Button},
    {"BS_AUTORADIOBUTTON", 0x0009, F::Button},
    {"BS_PUSHBOX", 0x000A, F::Button},
    {"BS_OWNERDRAW", 0x000B, F::Button},
    {"BS_LEFTTEXT", 0x0020, F::Button},
    {"BS_RIGHTBUTTON", 0x0020, F::Button},
    {"BS_TEXT", 0x0000, F::Button},
    {"BS_ICON", 0x0040, F::Button},
    {"BS_BITMAP", 0x0080, F::Button},
    {"BS_LEFT", 0x0100, F::Button},
    {"BS_RIGHT", 0x0200, F::Button},
    {"BS_CENTER", 0x0300, F::Button},
    {"BS_TOP", 0x0400, F::Button},
    {"BS_BOTTOM", 0x0800, F::Button},
    {"BS_VCENTER", 0x0C00, F::Button},
    {"BS_PUSHLIKE", 0x1000, F::Button},
    {"BS_MULTILINE", 0x2000, F::Button},
    {"BS_NOTIFY", 0x4000, F::Button},
    {"BS_FLAT", 0x8000, F::Button},

    {"ES_LEFT", 0x0000, F::Edit},
    {"ES_CENTER", 0x0001, F::Edit},
    {"ES_RIGHT", 0x0002, F::Edit},
    {"ES_MULTILINE", 0x0004, F::Edit},
    {"ES_UPPERCASE", 0x0008, F::Edit},
    {"ES_LOWERCASE", 0x0010, F::Edit},
    {"ES_PASSWORD", 0x0020, F::Edit},
    {"ES_AUTOVSCROLL", 0x0040, F::Edit},
    {"ES_AUTOHSCROLL", 0x0080, F::Edit},
    {"ES_NOHIDESEL", 0x0100, F::Edit},
    {"ES_OEMCONVERT", 0x0400, F::Edit},
    {"ES_READONLY", 0x0800, F::Edit},
    {"ES_WANTRETURN", 0x1000, F::Edit},
    {"ES_NUMBER", 0x2000, F::Edit},

    {"SS_LEFT", 0x0000, F::Static},
    {"SS_CENTER", 0x0001, F::Static},
    {"SS_RIGHT", 0x0002, F::Static},
    {"SS_ICON", 0x0003, F::Static},
    {"SS_BLACKRECT", 0x0004, F::Static},
    {"SS_GRAYRECT", 0x0005, F::Static},
    {"SS_WHITERECT", 0x0006, F::Static},
    {"SS_BLACKFRAME", 0x0007, F::Static},
    {"SS_GRAYFRAME", 0x0008, F::Static},
    {"SS_WHITEFRAME", 0x0009, F::Static},
    {"SS_USERITEM", 0x000A, F::Static},
    {"SS_SIMPLE", 0x000B, F::Static},
    {"SS_LEFTNOWORDWRAP", 0x000C, F::Static},
    {"SS_OWNERDRAW", 0x000D, F::Static},
    {"SS_BITMAP", 0x000E, F::Static},
    {"SS_ENHMETAFILE", 0x000F, F::Static},
    {"SS_ETCHEDHORZ", 0x0010, F::Static},
    {"SS_ETCHEDVERT", 0x0011, F::Static},
    {"SS_ETCHEDFRAME", 0x0012, F::Static},
    {"SS_REALSIZECONTROL", 0x0040, F::Static},
    {"SS_NOPREFIX", 0x0080, F::Static},
    {"SS_NOTIFY", 0x0100, F::Static},
    {"SS_CENTERIMAGE", 0x0200, F::Static},
    {"SS_RIGHTJUST", 0x0400, F::Static},
    {"SS_REALSIZEIMAGE", 0x0800, F::Static},
    {"SS_SUNKEN", 0x1000, F::Static},
    {"SS_EDITCONTROL", 0x2000, F::Static},
    {"SS_ENDELLIPSIS", 0x4000, F::Static},
    {"SS_PATHELLIPSIS", 0x8000, F::Static},
    {"SS_WORDELLIPSIS", 0xC000, F::Static},

    {"CBS_SIMPLE", 0x0001, F::ComboBox},
    {"CBS_DROPDOWN", 0x0002, F::ComboBox},
    {"CBS_DROPDOWNLIST", 0x0003, F::ComboBox},
    {"CBS_OWNERDRAWFIXED", 0x0010, F::ComboBox},
    {"CBS_OWNERDRAWVARIABLE", 0x0020, F::ComboBox},
    {"CBS_AUTOHSCROLL", 0x0040, F::ComboBox},
    {"CBS_OEMCONVERT", 0x0080, F::ComboBox},
    {"CBS_SORT", 0x0100, F::ComboBox},
    {"CBS_HASSTRINGS", 0x0200, F::ComboBox},
    {"CBS_NOINTEGRALHEIGHT", 0x0400, F::ComboBox},
    {"CBS_DISABLENOSCROLL", 0x0800, F::ComboBox},
    {"CBS_UPPERCASE", 0x2000, F::ComboBox},
    {"CBS_LOWERCASE", 0x4000, F::ComboBox},

    {"LBS_NOTIFY", 0x0001, F::ListBox},
    {"LBS_SORT", 0x0002, F::ListBox},
    {"LBS_NOREDRAW", 0x0004, F::ListBox},
    {"LBS_MULTIPLESEL", 0x0008, F::ListBox},
    {"LBS_OWNERDRAWFIXED", 0x0010, F::ListBox},
    {"LBS_OWNERDRAWVARIABLE", 0x0020, F::ListBox},
    {"LBS_HASSTRINGS", 0x0040, F::ListBox},
    {"LBS_USETABSTOPS", 0x0080, F::ListBox},
    {"LBS_NOINTEGRALHEIGHT", 0x0100, F::ListBox},
    {"LBS_MULTICOLUMN", 0x0200, F::ListBox},
    {"LBS_WANTKEYBOARDINPUT", 0x0400, F::ListBox},
    {"LBS_EXTENDEDSEL", 0x0800, F::ListBox},
    {"LBS_DISABLENOSCROLL", 0x1000, F::ListBox},
    {"LBS_NODATA", 0x2000, F::ListBox},
    {"LBS_NOSEL", 0x4000, F::ListBox},
    {"LBS_COMBOBOX", 0x8000, F::ListBox},
    {"LBS_STANDARD", 0x00A00003, F::ListBox},

    {"SBS_HORZ", 0x0000, F::ScrollBar},
    {"SBS_VERT", 0x0001, F::ScrollBar},
    {"SBS_TOPALIGN", 0x0002, F::ScrollBar},
    {"SBS_LEFTALIGN", 0x0002, F::ScrollBar},
    {"SBS_BOTTOMALIGN", 0x0004, F::ScrollBar},
    {"SBS_RIGHTALIGN", 0x0004, F::ScrollBar},
    {"SBS_SIZEBOXTOPLEFTALIGN", 0x0002, F::ScrollBar},
    {"SBS_SIZEBOXBOTTOMRIGHTALIGN", 0x0004, F::ScrollBar},
    {"SBS_SIZEBOX", 0x0008, F::ScrollBar},
    {"SBS_SIZEGRIP", 0x0010, F::ScrollBar},

    {"TBS_AUTOTICKS", 0x0001, F::Trackbar},
    {"TBS_VERT", 0x0002, F::Trackbar},
    {"TBS_HORZ", 0x0000, F::Trackbar},
    {"TBS_TOP", 0x0004, F::Trackbar},
    {"TBS_BOTTOM", 0x0000, F::Trackbar},
    {"TBS_LEFT", 0x0004, F::Trackbar},
    {"TBS_RIGHT", 0x0000, F::Trackbar},
    {"TBS_BOTH", 0x0008, F::Trackbar},
    {"TBS_NOTICKS", 0x0010, F::Trackbar},
    {"TBS_ENABLESELRANGE", 0x0020, F::Trackbar},
    {"TBS_FIXEDLENGTH", 0x0040, F::Trackbar},
    {"TBS_NOTHUMB", 0x0080, F::Trackbar},
    {"TBS_TOOLTIPS", 0x0100, F::Trackbar},
    {"TBS_REVERSED", 0x0200, F::Trackbar},
    {"TBS_DOWNISLEFT", 0x0400, F::Trackbar},

    {"UDS_WRAP", 0x0001, F::UpDown},
    {"UDS_SETBUDDYINT", 0x0002, F::UpDown},
    {"UDS_ALIGNRIGHT", 0x0004, F::UpDown},
    {"UDS_ALIGNLEFT", 0x0008, F::UpDown},
    {"UDS_AUTOBUDDY", 0x0010, F::UpDown},
    {"UDS_ARROWKEYS", 0x0020, F::UpDown},
    {"UDS_HORZ", 0x0040, F::UpDown},
    {"UDS_NOTHOUSANDS", 0x0080, F::UpDown},
    {"UDS_HOTTRACK", 0x0100, F::UpDown},

    {"PBS_SMOOTH", 0x0001, F::Progress},
    {"PBS_VERTICAL", 0x0004, F::Progress},
    {"PBS_MARQUEE", 0x0008, F::Progress},

    {"LVS_ICON", 0x0000, F::ListView},
    {"LVS_REPORT", 0x0001, F::ListView},
    {"LVS_SMALLICON", 0x0002, F::ListView},
    {"LVS_LIST", 0x0003, F::ListView},
    {"LVS_SINGLESEL", 0x0004, F::ListView},
    {"LVS_SHOWSELALWAYS", 0x0008, F::ListView},
    {"LVS_SORTASCENDING", 0x0010, F::ListView},
    {"LVS_SORTDESCENDING", 0x0020, F::ListView},
    {"LVS_SHAREIMAGELISTS", 0x0040, F::ListView},
    {"LVS_NOLABELWRAP", 0x0080, F::ListView},
    {"LVS_AUTOARRANGE", 0x0100, F::ListView},
    {"LVS_EDITLABELS", 0x0200, F::ListView},
    {"LVS_OWNERDRAWFIXED", 0x0400, F::ListView},
    {"LVS_ALIGNTOP", 0x0000, F::ListView},
    {"LVS_ALIGNLEFT", 0x0800, F::ListView},
    {"LVS_OWNERDATA", 0x1000, F::ListView},
    {"LVS_NOSCROLL", 0x2000, F::ListView},
    {"LVS_NOCOLUMNHEADER", 0x4000, F::ListView},
    {"LVS_NOSORTHEADER", 0x8000, F::ListView},

    {"TVS_HASBUTTONS", 0x0001, F::TreeView},
    {"TVS_HASLINES", 0x0002, F::TreeView},
    {"TVS_LINESATROOT", 0x0004, F::TreeView},
    {"TVS_EDITLABELS", 0x0008, F::TreeView},
    {"TVS_DISABLEDRAGDROP", 0x0010, F::TreeView},
    {"TVS_SHOWSELALWAYS", 0x0020, F::TreeView},
    {"TVS_RTLREADING", 0x0040, F::TreeView},
    {"TVS_NOTOOLTIPS", 0x0080, F::TreeView},
    {"TVS_CHECKBOXES", 0x0100, F::TreeView},
    {"TVS_TRACKSELECT", 0x0200, F::TreeView},
    {"TVS_SINGLEEXPAND", 0x0400, F::TreeView},
    {"TVS_INFOTIP", 0x0800, F::TreeView},
    {"TVS_FULLROWSELECT", 0x1000, F::TreeView},
    {"TVS_NOSCROLL", 0x2000, F::TreeView},
    {"TVS_NONEVENHEIGHT", 0x4000, F::TreeView},
    {"TVS_NOHSCROLL", 0x8000, F::TreeView},

    {"TCS_SCROLLOPPOSITE", 0x0001, F::TabControl},
    {"TCS_BOTTOM", 0x0002, F::TabControl},
    {"TCS_RIGHT", 0x0002, F::TabControl},
    {"TCS_MULTISELECT", 0x0004, F::TabControl},
    {"TCS_FLATBUTTONS", 0x0008, F::TabControl},
    {"TCS_FORCEICONLEFT", 0x0010, F::TabControl},
    {"TCS_FORCELABELLEFT", 0x0020, F::TabControl},
    {"TCS_HOTTRACK", 0x0040, F::TabControl},
    {"TCS_VERTICAL", 0x0080, F::TabControl},
    {"TCS_TABS", 0x0000, F::TabControl},
    {"TCS_BUTTONS", 0x0100, F::TabControl},
    {"TCS_SINGLELINE", 0x0000, F::TabControl},
    {"TCS_MULTILINE", 0x0200, F::TabControl},
    {"TCS_RIGHTJUSTIFY", 0x0000, F::TabControl},
    {"TCS_FIXEDWIDTH", 0x0400, F::TabControl},
    {"TCS_RAGGEDRIGHT", 0x0800, F::TabControl},
    {"TCS_FOCUSONBUTTONDOWN", 0x1000, F::TabControl},
    {"TCS_OWNERDRAWFIXED", 0x2000, F::TabControl},
    {"TCS_TOOLTIPS", 0x4000, F::TabControl},
    {"TCS_FOCUSNEVER", 0x8000, F::TabControl},
};
// clang-format on

struct ClassFamily {
    // Plain ASCII text, so that each char stands for one UTF-32 character when EqualNoCase
    // compares it with a script's class name. The spelling here may mix cases, as in
    // "SysListView32", because both sides are folded before they are compared.
    const char* className;
    // The one family of control styles that the class takes on top of the window styles. Window,
    // WindowEx and Dialog do not occur in the table below, since those families do not belong to a
    // single control class.
    StyleFamily family;
};

// Links a window class to the style names in kStyles through their shared StyleFamily value. Each
// family from Button to TabControl has one row, and the order of the rows does not matter because
// the class names all differ. A new control class with styles of its own needs a row here, its
// names in kStyles, a new enumerator in StyleFamily and a prefix at the matching place in
// FamilyPrefix. A class without a row is handled as a custom one.
const ClassFamily kClassFamilies[] = {
    {"BUTTON", F::Button},
    {"EDIT", F::Edit},
    {"STATIC", F::Static},
    {"COMBOBOX", F::ComboBox},
    {"LISTBOX", F::ListBox},
    {"SCROLLBAR", F::ScrollBar},
    {"msctls_trackbar32", F::Trackbar},
    {"msctls_updown32", F::UpDown},
    {"msctls_progress32", F::Progress},
    {"SysListView32", F::ListView},
    {"SysTreeView32", F::TreeView},
    {"SysTabControl32", F::TabControl},
};

char32_t AsciiUpper(char32_t c)
{
    // Shifts the letter by its distance from 'a': for 'm' that is 0x6D - 0x61 + 0x41 = 0x4D, which
    // is 'M'. Digits and the underscore in names such as "msctls_trackbar32" fall outside the
    // range and stay unchanged.
    return (c >= U'a' && c <= U'z') ? c - U'a' + U'A' : c;
}

// Compares a class name from the script, held as UTF-32, with a narrow name from the table,
// character by character and without building a converted copy. It relies on b being a
// null-terminated ASCII string: a multi-byte character in b would count as several characters in
// the length check and could not match its single UTF-32 counterpart.
bool EqualNoCase(std::u32string_view a, const char* b)
{
    size_t length = std::strlen(b);
    // Equal lengths are required first, which keeps a[i] within the view in the loop below and
    // stops a prefix from matching: "BUTTONS" has 7 characters against the 6 of "BUTTON" and is
    // turned down here.
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // Both sides are folded because the table itself holds lower-case letters. For
        // "SYSLISTVIEW32" against "SysListView32", the second pair is 'Y' and 'y', and only the
        // table's letter changes; with "syslistview32" the first pair differs in the script's
        // letter instead.
        if (AsciiUpper(a[i]) != AsciiUpper(static_cast<char32_t>(b[i])))
            return false;
    }
    return true;
}

} // namespace

// Searches kStyles from the top and returns a pointer to the entry itself, which stays valid for
// the whole run, so the caller must not free it. The entry carries the family as well as the
// value, which lets a caller check the name against the result of ControlStyleFamily. A value can
// hold bits that belong to another family: LBS_STANDARD is 0x00A00003, that is WS_BORDER and
// WS_VSCROLL together with LBS_SORT and LBS_NOTIFY.
const StyleName* FindStyleName(std::string_view name)
{
    for (const StyleName& style : kStyles) {
        // The comparison is by content and length, since style.name is converted to a string_view.
        // Different names may share one value, as BS_LEFTTEXT and BS_RIGHTBUTTON do with 0x0020,
        // so an entry can be found by its name but not by its value.
        if (name == style.name)
            return &style;
    }
    // Null is the only sign of an unknown name. A value of 0 would not do, because real styles
    // such as WS_OVERLAPPED and SS_LEFT have that value.
    return nullptr;
}

// Walks kClassFamilies and gives the family of the first class that matches. "button" and "Button"
// both give Button, while "Foo" gives an empty result. Callers have to test the optional before
// they use it, for instance before they pass the family to FamilyPrefix.
std::optional<StyleFamily> ControlStyleFamily(std::u32string_view className)
{
    for (const ClassFamily& entry : kClassFamilies) {
        if (EqualNoCase(className, entry.className))
            return entry.family;
    }
    // Reached for an empty class name too, since no row has a name of length 0. The empty optional
    // keeps a custom class apart from the real families, whose enumerators start at 0 with Window.
    return std::nullopt;
}

// Uses the enumerator as an index into a fixed table, so the argument has to be one of the
// declared StyleFamily values; a number cast to the enum from outside that range would read past
// the array. The result points to a string literal, which the caller can keep but must not free.
const char* FamilyPrefix(StyleFamily family)
{
    // The prefixes stand in the order of the StyleFamily enumerators, which have no explicit
    // values and so count from 0 to 14. Moving or inserting an enumerator without the same change
    // here would make messages name the wrong family. The size of 15 has to grow with the enum:
    // too many strings do not compile, but too few leave null pointers at the end.
    static const std::array<const char*, 15> kPrefixes = {"WS_",  "WS_EX_", "DS_",  "BS_",  "ES_",
                                                          "SS_",  "CBS_",   "LBS_", "SBS_", "TBS_",
                                                          "UDS_", "PBS_",   "LVS_", "TVS_", "TCS_"};
    // StyleFamily is a scoped enum and does not convert to an integer by itself, hence the cast.
    // Static, for example, is the sixth enumerator and gives index 5, which is "SS_".
    return kPrefixes[static_cast<size_t>(family)];
}

} // namespace rc
