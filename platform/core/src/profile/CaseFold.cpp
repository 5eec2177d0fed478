// Case folding over the UTF-8 C locale's tables.
#include "profile/CaseFold.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace platform::core {

namespace {

// The "C" locale folds only ASCII; the UTF-8 variant of it folds the rest of Unicode and is
// present on every glibc system. The locale lives as long as the process.
locale_t UnicodeLocale()
{
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (l == static_cast<locale_t>(0))
            l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return locale;
}

} // namespace

wchar_t FoldCase(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
    locale_t locale = UnicodeLocale();
    if (locale == static_cast<locale_t>(0))
        return static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
    return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale));
}

std::wstring FoldCase(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = FoldCase(c);
    return out;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

} // namespace platform::core
