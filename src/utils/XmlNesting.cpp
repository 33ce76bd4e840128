#include "utils/XmlNesting.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// The reader's own primitives, which it keeps to itself: reading with them
// leaves no room for a second idea of what a name, a white space, an entity
// or a UTF-8 sequence is. Never made; it only opens the door.
struct Reader : TiXmlBase {
    using TiXmlBase::IsAlpha;
    using TiXmlBase::IsWhiteSpace;
    using TiXmlBase::ReadName;
    using TiXmlBase::ReadText;
    using TiXmlBase::SkipWhiteSpace;
    using TiXmlBase::StringEqual;
};

// One reading of a text. Each step below mirrors the node reader it is named
// after and answers what that reader answers: where it goes on, or null where
// it stops. A reader that stops ends the whole parse, so does the check.
class NestingScan {
public:
    NestingScan(TiXmlEncoding encoding, size_t maxDepth) : m_encoding(encoding), m_maxDepth(maxDepth) {}

    // TiXmlDocument::Parse.
    bool documentWithin(const char* p)
    {
        if (!p || !*p)
            return true;
        if (m_encoding == TIXML_ENCODING_UNKNOWN) {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            if (u[0] == 0xEFu && u[1] == 0xBBu && u[2] == 0xBFu)
                m_encoding = TIXML_ENCODING_UTF8;
        }
        p = Reader::SkipWhiteSpace(p, m_encoding);
        while (p && *p) {
            const Node node = identify(p);
            if (node == Node::None)
                break;
            p = node == Node::Element ? element(p) : leaf(node, p);
            if (m_refused)
                return false;
            // The first declaration of a text read without an encoding says
            // how the rest is read.
            if (m_encoding == TIXML_ENCODING_UNKNOWN && node == Node::Declaration)
                m_encoding = declaredEncoding(m_declared.c_str());
            p = Reader::SkipWhiteSpace(p, m_encoding);
        }
        return true;
    }

private:
    enum class Node { None, Declaration, Comment, CData, Unknown, Element };

    // TiXmlNode::Identify, at a "<".
    Node identify(const char* p) const
    {
        p = Reader::SkipWhiteSpace(p, m_encoding);
        if (!p || !*p || *p != '<')
            return Node::None;
        if (Reader::StringEqual(p, "<?xml", true, m_encoding))
            return Node::Declaration;
        if (Reader::StringEqual(p, "<!--", false, m_encoding))
            return Node::Comment;
        if (Reader::StringEqual(p, "<![CDATA[", false, m_encoding))
            return Node::CData;
        if (Reader::StringEqual(p, "<!", false, m_encoding))
            return Node::Unknown;
        if (Reader::IsAlpha(static_cast<unsigned char>(p[1]), m_encoding) || p[1] == '_')
            return Node::Element;
        return Node::Unknown;
    }

    static TiXmlEncoding declaredEncoding(const char* name)
    {
        if (*name == 0 || Reader::StringEqual(name, "UTF-8", true, TIXML_ENCODING_UNKNOWN)
            || Reader::StringEqual(name, "UTF8", true, TIXML_ENCODING_UNKNOWN))
            return TIXML_ENCODING_UTF8;
        return TIXML_ENCODING_LEGACY;
    }

    // An element and everything inside it: TiXmlElement::Parse and ReadValue,
    // which call each other once per level, with the open elements' end tags
    // kept on a stack instead.
    const char* element(const char* p)
    {
        m_open = 0;
        for (;;) {
            // p is at the "<" of an element m_open levels down. The reader
            // links an element below its parent before it reads it, so one
            // that fails at once counts too.
            if (m_open >= m_maxDepth)
                return refuse();
            const size_t outside = m_open;
            p = startTag(p);
            if (!p)
                return nullptr;
            if (m_open == outside && outside == 0)
                return p;
            // The content of the innermost open element, and after each end
            // tag its parent's, until a child element starts.
            for (;;) {
                const Step step = content(p);
                if (step == Step::Stop)
                    return nullptr;
                if (step == Step::ChildElement)
                    break;
                if (--m_open == 0)
                    return p;
            }
        }
    }

    enum class Step { Stop, ChildElement, EndTag };

    // TiXmlElement::ReadValue from p, the innermost open element's content:
    // texts and leaves until a child element starts (p at its "<") or the
    // element's end tag has been read (p after it).
    Step content(const char*& p)
    {
        for (;;) {
            p = Reader::SkipWhiteSpace(p, m_encoding);
            if (!p || !*p)
                return Step::Stop;
            if (*p != '<') {
                p = text(p);
                continue;
            }
            if (Reader::StringEqual(p, "</", false, m_encoding)) {
                p = endTag(p);
                return p ? Step::EndTag : Step::Stop;
            }
            const Node node = identify(p);
            if (node == Node::None)
                return Step::Stop;
            if (node == Node::Element)
                return Step::ChildElement;
            p = leaf(node, p);
        }
    }

    // TiXmlElement::Parse up to the end of its start tag. An element that
    // opens (">") is pushed; an empty one ("/>") has ended.
    const char* startTag(const char* p)
    {
        p = Reader::SkipWhiteSpace(p, m_encoding);
        if (!p || !*p || *p != '<')
            return nullptr;
        p = Reader::SkipWhiteSpace(p + 1, m_encoding);
        if (!p)
            return refuse();
        p = Reader::ReadName(p, &m_name, m_encoding);
        if (!p || !*p)
            return nullptr;
        m_attributeCount = 0;
        while (p && *p) {
            p = Reader::SkipWhiteSpace(p, m_encoding);
            if (!p || !*p)
                return nullptr;
            if (*p == '/') {
                ++p;
                if (*p != '>')
                    return nullptr;
                return p + 1;
            }
            if (*p == '>') {
                if (m_endTags.size() <= m_open)
                    m_endTags.resize(m_open + 1);
                m_endTags[m_open].assign("</").append(m_name);
                ++m_open;
                return p + 1;
            }
            p = attribute(p);
            if (!p || !*p)
                return nullptr;
            // The reader refuses an attribute named twice.
            for (size_t i = 0; i < m_attributeCount; ++i) {
                if (m_attributeNames[i] == m_attributeName)
                    return nullptr;
            }
            if (m_attributeNames.size() <= m_attributeCount)
                m_attributeNames.resize(m_attributeCount + 1);
            m_attributeNames[m_attributeCount++] = m_attributeName;
        }
        return refuse();
    }

    // The rest of TiXmlElement::Parse, at "</": the innermost element's own
    // end tag, else the reader stops.
    const char* endTag(const char* p) const
    {
        const std::string& expected = m_endTags[m_open - 1];
        if (!Reader::StringEqual(p, expected.c_str(), false, m_encoding))
            return nullptr;
        p = Reader::SkipWhiteSpace(p + expected.size(), m_encoding);
        if (p && *p && *p == '>')
            return p + 1;
        return nullptr;
    }

    // TiXmlAttribute::Parse; its name and value are kept for the caller.
    const char* attribute(const char* p)
    {
        m_value.clear();
        m_attributeName.clear();
        p = Reader::SkipWhiteSpace(p, m_encoding);
        if (!p || !*p)
            return nullptr;
        p = Reader::ReadName(p, &m_attributeName, m_encoding);
        if (!p || !*p)
            return nullptr;
        p = Reader::SkipWhiteSpace(p, m_encoding);
        if (!p || !*p || *p != '=')
            return nullptr;
        p = Reader::SkipWhiteSpace(p + 1, m_encoding);
        if (!p || !*p)
            return nullptr;
        if (*p == '\'')
            return Reader::ReadText(p + 1, &m_value, false, "\'", false, m_encoding);
        if (*p == '\"')
            return Reader::ReadText(p + 1, &m_value, false, "\"", false, m_encoding);
        while (p && *p && !Reader::IsWhiteSpace(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '\"')
                return nullptr;
            m_value += *p;
            ++p;
        }
        return p;
    }

    // TiXmlText::Parse for the text between markup, which ends before a "<".
    const char* text(const char* p)
    {
        p = Reader::ReadText(p, &m_value, true, "<", false, m_encoding);
        return p && *p ? p - 1 : nullptr;
    }

    // The nodes that hold no others.
    const char* leaf(Node node, const char* p)
    {
        switch (node) {
        case Node::Declaration:
            return declaration(p);
        case Node::Comment:
            // TiXmlComment::Parse: anything up to the first "-->".
            p = Reader::SkipWhiteSpace(p, m_encoding);
            if (!p || !*p || !Reader::StringEqual(p, "<!--", false, m_encoding))
                return nullptr;
            p = bytesUpTo(p + 4, "-->");
            return p && *p ? p + 3 : p;
        case Node::CData:
            // TiXmlText::Parse in its CDATA form; a section that ends the
            // text stops the reader.
            if (!Reader::StringEqual(p, "<![CDATA[", false, m_encoding))
                return nullptr;
            p = bytesUpTo(p + 9, "]]>");
            return Reader::ReadText(p, &m_value, false, "]]>", false, m_encoding);
        case Node::Unknown:
            // TiXmlUnknown::Parse: anything up to the first ">".
            p = Reader::SkipWhiteSpace(p, m_encoding);
            if (!p || !*p || *p != '<')
                return nullptr;
            for (++p; *p && *p != '>'; ++p) {
            }
            return *p == '>' ? p + 1 : p;
        case Node::None:
        case Node::Element:
            break;
        }
        return refuse();
    }

    // Byte by byte, as comments and CDATA sections are read, up to the end
    // mark or the end of the text.
    const char* bytesUpTo(const char* p, const char* end) const
    {
        while (p && *p && !Reader::StringEqual(p, end, false, m_encoding))
            ++p;
        return p;
    }

    // TiXmlDeclaration::Parse. It never ends well but at its ">"; what its
    // last "encoding" said is kept.
    const char* declaration(const char* p)
    {
        m_declared.clear();
        p = Reader::SkipWhiteSpace(p, m_encoding);
        if (!p || !*p || !Reader::StringEqual(p, "<?xml", true, m_encoding))
            return nullptr;
        p += 5;
        while (p && *p) {
            if (*p == '>')
                return p + 1;
            p = Reader::SkipWhiteSpace(p, m_encoding);
            if (!p || !*p)
                break;
            if (Reader::StringEqual(p, "version", true, m_encoding)
                || Reader::StringEqual(p, "standalone", true, m_encoding)) {
                p = attribute(p);
            } else if (Reader::StringEqual(p, "encoding", true, m_encoding)) {
                p = attribute(p);
                // The reader keeps the value as a C string.
                m_declared = m_value.c_str();
            } else {
                while (p && *p && *p != '>' && !Reader::IsWhiteSpace(*p))
                    ++p;
            }
        }
        return nullptr;
    }

    // A state the reader cannot reach: the check does not guess.
    const char* refuse()
    {
        m_refused = true;
        return nullptr;
    }

    TiXmlEncoding m_encoding;
    const size_t m_maxDepth;
    bool m_refused = false;
    // The open elements' end tags ("</name"), innermost last; the strings
    // past m_open are kept for their memory.
    std::vector<std::string> m_endTags;
    size_t m_open = 0;
    // The start tag being read: its name and its attributes' names so far.
    std::string m_name;
    std::string m_attributeName;
    std::vector<std::string> m_attributeNames;
    size_t m_attributeCount = 0;
    // What the reader would have made of the last text or attribute value.
    std::string m_value;
    std::string m_declared;
};

} // namespace

bool tinyXmlNestsWithin(const char* text, bool utf8, size_t maxDepth)
{
    NestingScan scan(utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_UNKNOWN, maxDepth);
    return scan.documentWithin(text);
}
