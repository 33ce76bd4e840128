#include "utils/XmlReaderBounds.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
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

// The names of one start tag's attributes, as views into the text. A name is
// looked for among the first few one by one, and past them in a set, so that
// a tag of many attributes costs the check no more than its length.
class AttributeNames {
public:
    void clear()
    {
        m_first.clear();
        if (!m_rest.empty())
            m_rest.clear();
    }

    // False when the name is there already.
    bool add(std::string_view name)
    {
        if (m_first.size() < kFirst) {
            for (std::string_view earlier : m_first) {
                if (earlier == name)
                    return false;
            }
            m_first.push_back(name);
            return true;
        }
        if (m_rest.empty())
            m_rest.insert(m_first.begin(), m_first.end());
        return m_rest.insert(name).second;
    }

    size_t size() const { return m_rest.empty() ? m_first.size() : m_rest.size(); }

private:
    static constexpr size_t kFirst = 16;
    std::vector<std::string_view> m_first;
    std::unordered_set<std::string_view> m_rest;
};

// One reading of a text. Each step below mirrors the node reader it is named
// after and answers what that reader answers: where it goes on, or null where
// it stops. A reader that stops ends the whole parse, so does the check.
class ReadingScan {
public:
    ReadingScan(const char* text, size_t length, TiXmlEncoding encoding, const TinyXmlBounds& bounds)
        : m_text(text), m_end(text + std::strlen(text)), m_endsInside(m_end < text + length), m_encoding(encoding),
          m_bounds(bounds)
    {
    }

    // TiXmlDocument::Parse.
    TinyXmlReading document()
    {
        const char* p = m_text;
        if (!*p)
            return {TinyXmlReading::Within, 0};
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
            if (m_verdict != TinyXmlReading::Within)
                return {m_verdict, m_offset};
            // The first declaration of a text read without an encoding says
            // how the rest is read.
            if (m_encoding == TIXML_ENCODING_UNKNOWN && node == Node::Declaration)
                m_encoding = declaredEncoding(m_declared.c_str());
            p = Reader::SkipWhiteSpace(p, m_encoding);
        }
        return {TinyXmlReading::Within, 0};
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
            if (m_open >= m_bounds.maxDepth)
                return refuse(TinyXmlReading::TooDeep, p);
            if (!made(p))
                return nullptr;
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
            return refuse(TinyXmlReading::Unfollowed, p);
        p = Reader::ReadName(p, &m_name, m_encoding);
        if (!p || !*p)
            return nullptr;
        m_attributes.clear();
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
            const char* start = p;
            p = attribute(p);
            // An attribute whose value the reader read past the text's end:
            // it drops one named twice at once and stops, it reads on past
            // the end with any other.
            if (m_readPast)
                return m_attributes.add(m_attributeName) ? pastTheEnd() : nullptr;
            if (!p || !*p)
                return nullptr;
            // The reader refuses an attribute named twice; an attribute it
            // takes is compared with every one before it.
            if (!m_attributes.add(m_attributeName))
                return nullptr;
            if (m_attributes.size() > m_bounds.maxAttributes)
                return refuse(TinyXmlReading::TooManyAttributes, start);
            if (!made(start))
                return nullptr;
        }
        return refuse(TinyXmlReading::Unfollowed, p);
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
        m_attributeName = std::string_view();
        m_readPast = false;
        p = Reader::SkipWhiteSpace(p, m_encoding);
        if (!p || !*p)
            return nullptr;
        const char* name = p;
        p = Reader::ReadName(p, &m_ignored, m_encoding);
        if (!p || !*p)
            return nullptr;
        m_attributeName = std::string_view(name, static_cast<size_t>(p - name));
        p = Reader::SkipWhiteSpace(p, m_encoding);
        if (!p || !*p || *p != '=')
            return nullptr;
        p = Reader::SkipWhiteSpace(p + 1, m_encoding);
        if (!p || !*p)
            return nullptr;
        if (*p == '\'')
            return readText(p + 1, "\'", false);
        if (*p == '\"')
            return readText(p + 1, "\"", false);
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
        const char* start = p;
        p = readText(p, "<", true);
        if (m_readPast)
            return pastTheEnd();
        // The reader keeps a text that is not blank, whether it ended well
        // or not.
        for (const char c : m_value) {
            if (!Reader::IsWhiteSpace(c)) {
                if (!made(start))
                    return nullptr;
                break;
            }
        }
        return p && *p ? p - 1 : nullptr;
    }

    // The nodes that hold no others.
    const char* leaf(Node node, const char* p)
    {
        // The reader keeps each, whether it ended well or not.
        if (!made(p))
            return nullptr;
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
            p = readText(p, "]]>", false);
            return m_readPast ? pastTheEnd() : p;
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
        return refuse(TinyXmlReading::Unfollowed, p);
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
                continue;
            }
            if (m_readPast)
                return pastTheEnd();
        }
        return nullptr;
    }

    // TiXmlBase::ReadText, the one primitive that steps over more than one
    // byte at a time (a UTF-8 sequence by its lead byte): it is where the
    // reader can pass the text's first zero byte and read on. Whether it did
    // is kept for the caller.
    const char* readText(const char* p, const char* endTag, bool trimWhiteSpace)
    {
        const char* start = p;
        p = Reader::ReadText(p, &m_value, trimWhiteSpace, endTag, false, m_encoding);
        if (!m_endsInside)
            m_readPast = false;
        else if (p)
            m_readPast = p > m_end;
        else
            m_readPast = start && start < m_end && steppedOverTheEnd(start, endTag, trimWhiteSpace);
        return p;
    }

    // Whether a reading from start that ended at a zero byte (the reader
    // then answers null) had stepped over the text's end on its way. The
    // same bytes are read again with the end tag right after the end: a
    // reading that stepped over lands on it and ends well, one that did not
    // stops at the end as before. It ends the check, so the copy is made
    // once at most.
    bool steppedOverTheEnd(const char* start, const char* endTag, bool trimWhiteSpace)
    {
        std::string copy(start, m_end + 1);
        for (int i = 0; i < 4; ++i)
            copy += endTag;
        copy.append(8, '\0');
        return Reader::ReadText(copy.c_str(), &m_ignored, trimWhiteSpace, endTag, false, m_encoding) != nullptr;
    }

    const char* pastTheEnd() { return refuse(TinyXmlReading::PastTheEnd, m_end); }

    // One more node the reader makes at `at`: false once there are too many.
    bool made(const char* at)
    {
        if (++m_nodes <= m_bounds.maxNodes)
            return true;
        refuse(TinyXmlReading::TooManyNodes, at);
        return false;
    }

    const char* refuse(TinyXmlReading::Verdict verdict, const char* at)
    {
        m_verdict = verdict;
        m_offset = at ? static_cast<size_t>(at - m_text) : 0;
        return nullptr;
    }

    const char* const m_text;
    // The text's first zero byte, where it ends for the reader; only one
    // that lies inside the text can be read past, the rest are padding.
    const char* const m_end;
    const bool m_endsInside;
    TiXmlEncoding m_encoding;
    const TinyXmlBounds m_bounds;
    TinyXmlReading::Verdict m_verdict = TinyXmlReading::Within;
    size_t m_offset = 0;
    bool m_readPast = false;
    size_t m_nodes = 0;
    // The open elements' end tags ("</name"), innermost last; the strings
    // past m_open are kept for their memory.
    std::vector<std::string> m_endTags;
    size_t m_open = 0;
    // The start tag being read: its name and its attributes' names so far.
    std::string m_name;
    std::string_view m_attributeName;
    AttributeNames m_attributes;
    std::string m_ignored;
    // What the reader would have made of the last text or attribute value.
    std::string m_value;
    std::string m_declared;
};

} // namespace

TinyXmlReading tinyXmlReading(const char* text, size_t length, bool utf8, const TinyXmlBounds& bounds)
{
    ReadingScan scan(text, length, utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_UNKNOWN, bounds);
    return scan.document();
}
