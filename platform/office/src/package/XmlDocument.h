// A small XML reader for the parts of an Office Open XML package: elements, attributes and
// text into a tree, with names kept without their namespace prefix.
//
// Bounded: at most kMaxDepth nested elements and kMaxNodes elements; character and the five
// predefined entity references are decoded, document type declarations are refused (no
// entity of a document is ever expanded), comments, processing instructions and CDATA are
// handled. Any malformed input makes Parse return false.
// Thread context: an object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace office::package {

constexpr size_t kMaxDepth = 256;
constexpr size_t kMaxNodes = 4000000;

struct XmlElement {
    std::string name;                                            // local name, prefix removed
    std::vector<std::pair<std::string, std::string>> attributes; // local names, decoded values
    std::vector<std::unique_ptr<XmlElement>> children;
    std::string text; // the element's own character data, concatenated

    // The attribute's value, or fallback when absent.
    std::string Attribute(std::string_view local, std::string_view fallback = "") const;
    bool HasAttribute(std::string_view local) const;
    // The first child of that name; null when none.
    const XmlElement* Child(std::string_view local) const;
    // Every child of that name, in order.
    std::vector<const XmlElement*> Children(std::string_view local) const;
};

// Parses the whole text; null when it is not well-formed within the bounds.
std::unique_ptr<XmlElement> ParseXml(std::string_view text);

} // namespace office::package
