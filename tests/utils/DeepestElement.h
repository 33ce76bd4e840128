#pragma once
// The level of the deepest element TinyXML built into a document (a root
// element is level 1), walked without recursion so that any document can be
// measured. What the nesting check is held to.

#include <tinyxml.h>

#include <cstddef>

inline size_t deepestElement(const TiXmlNode& document)
{
    size_t deepest = 0;
    size_t depth = 0;
    const TiXmlNode* node = document.FirstChild();
    while (node) {
        if (node->ToElement() && depth + 1 > deepest)
            deepest = depth + 1;
        if (node->FirstChild()) {
            ++depth;
            node = node->FirstChild();
            continue;
        }
        while (!node->NextSibling()) {
            node = node->Parent();
            if (!node || node == &document)
                return deepest;
            --depth;
        }
        node = node->NextSibling();
    }
    return deepest;
}
