// FormatCall: the text a recording test double keeps for one call.
//
// "Name(argument,argument)": strings in UTF-8, rectangles as "left,top,right,bottom", every
// other value as a stream prints it (floats included).
#pragma once

#include "core/StringConv.h"
#include "mfc/CGeometry.h"
#include "mfc/CString.h"

#include <sstream>
#include <string>
#include <string_view>

namespace testdoubles {

namespace call_record {

inline void Append(std::ostringstream& out, const CString& text)
{
    out << platform::core::WideToUtf8(std::wstring_view(text.GetString(), text.GetLength()));
}

inline void Append(std::ostringstream& out, const CRect& rect)
{
    out << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom;
}

template <typename T>
void Append(std::ostringstream& out, const T& value)
{
    out << value;
}

} // namespace call_record

template <typename... Args>
std::string FormatCall(const char* name, const Args&... args)
{
    std::ostringstream out;
    out << name << '(';
    if constexpr (sizeof...(args) > 0) {
        const char* separator = "";
        ((out << separator, call_record::Append(out, args), separator = ","), ...);
    }
    out << ')';
    return out.str();
}

} // namespace testdoubles
