// The GigE library's picture file names: the type's extension appended unless present.
#include "writers/ImageFiles.h"

#include <array>
#include <initializer_list>

namespace writers {

namespace {

// Names of at most this many characters fit the fixed name buffers of the library.
constexpr size_t kMaxNameLength = 259;

struct ExtensionRule {
    std::initializer_list<const wchar_t*> accepted;
    const wchar_t* appended;
};

const ExtensionRule& RuleOf(ImageFileType type)
{
    static const std::array<ExtensionRule, 4> rules{{
        {{L".bmp", L".BMP"}, L".bmp"},
        {{L".jpg", L".JPG", L".jpeg", L".JPEG"}, L".jpg"},
        {{L".tif", L".TIF", L".tiff", L".TIFF"}, L".tif"},
        {{L".png", L".PNG"}, L".png"},
    }};
    return rules[static_cast<size_t>(type)];
}

bool EndsWith(const std::wstring& name, const std::wstring& ending)
{
    return name.size() >= ending.size() &&
           name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

bool NameWithImageExtension(const std::wstring& name, ImageFileType type, std::wstring* result)
{
    const ExtensionRule& rule = RuleOf(type);
    std::wstring full = name;
    bool accepted = false;
    for (const wchar_t* ending : rule.accepted)
        accepted = accepted || EndsWith(name, ending);
    if (!accepted)
        full += rule.appended;
    if (full.size() > kMaxNameLength)
        return false;
    *result = std::move(full);
    return true;
}

} // namespace writers
