/*
 * Parses a JSON text, copied into a buffer the document owns, into a tree of nodes taken from the
 * document's block allocator. Parser reads tokens in one flat loop instead of recursing: m_current
 * is the innermost open container, m_pendingName holds an object member's name until the node of
 * its value is made, and newNode links each node under m_current. Strings are decoded in place in
 * the buffer, so names and string values point into it. On failure the constructor records the
 * message, the byte offset and the line.
 */
#include "utils/json/JsonDocument.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "utils/json/JsonWriter.h"

namespace {

const char* const kUnexpectedCharacter = "Unexpected character";
const char* const kControlCharacter = "Control characters not allowed in strings";
const char* const kBadEscape = "Unrecognized escape sequence";
const char* const kBadCodepoint = "Bad unicode codepoint";
const char* const kBadInteger = "Bad integer number";
const char* const kBadFloat = "Bad float number";
const char* const kUnknownIdentifier = "Unknown identifier";
const char* const kSecondRoot = "Second root. Only one root allowed";
const char* const kMismatch = "Mismatch closing brace/bracket";
const char* const kNotClosed = "Not all objects/arrays have been properly closed";

// Texts of 14 bytes or more are 64-bit even when their value is small: stored
// files and server replies rely on long digit strings keeping that kind.
constexpr size_t kInt64TextLength = 14;

bool jsonDocumentIsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A number's text runs up to one of these bytes, so "12x" is read as the text "12x" and fails as a
// bad integer.
bool endsNumber(char c) {
    return c == 0 || jsonDocumentIsSpace(c) || c == ',' || c == ';' || c == ']' || c == '}';
}

bool jsonDocumentIsDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly four hex digits; stops at the terminating zero, which is no digit.
bool readHex4(const char* p, uint32_t* out) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = hexValue(p[i]);
        if (digit < 0) return false;
        value = value * 16 + uint32_t(digit);
    }
    *out = value;
    return true;
}

// Writes the 1 to 4 UTF-8 bytes of cp and returns the position after them; U+00E9 becomes C3 A9.
// Each encoding is shorter than the escape it replaces, which the in-place decoding relies on.
char* encodeUtf8(uint32_t cp, char* out) {
    if (cp < 0x80) {
        *out++ = char(cp);
    } else if (cp < 0x800) {
        *out++ = char(0xC0 | (cp >> 6));
        *out++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = char(0xE0 | (cp >> 12));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    } else {
        *out++ = char(0xF0 | (cp >> 18));
        *out++ = char(0x80 | ((cp >> 12) & 0x3F));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    }
    return out;
}

// Doubles beyond float's range become infinity here, because converting such a value to float
// directly is undefined behaviour.
float clampToFloat(double value) {
    if (value > double(FLT_MAX)) return INFINITY;
    if (value < -double(FLT_MAX)) return -INFINITY;
    return float(value);
}

// The permissive float form: optional sign, digits, optional "." and digits,
// optional "e"/"E" with optional sign and digits (an exponent without digits
// counts as none). The value is rounded once from the decimal text.
bool parseFloat(const char* begin, const char* end, float* out) {
    // Rebuilds the text in a form from_chars accepts: "-.5e" becomes "-0.50" and "1.5E+3" becomes
    // "1.50e3".
    const char* p = begin;
    std::string normal;
    if (p < end && (*p == '-' || *p == '+')) normal += *p++;
    const char* digits = p;
    while (p < end && jsonDocumentIsDigit(*p)) ++p;
    normal.append(digits, p);
    if (p == digits) normal += '0';
    normal += '.';
    if (p < end && *p == '.') {
        digits = ++p;
        while (p < end && jsonDocumentIsDigit(*p)) ++p;
        normal.append(digits, p);
    }
    normal += '0';
    bool negativeExponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        char sign = 0;
        if (p < end && (*p == '+' || *p == '-')) sign = *p++;
        digits = p;
        while (p < end && jsonDocumentIsDigit(*p)) ++p;
        if (p != digits) {
            normal += 'e';
            if (sign == '-') {
                normal += '-';
                negativeExponent = true;
            }
            normal.append(digits, p);
        }
    }
    // Any byte the form does not cover, such as the second "." of "1.2.3", rejects the whole text.
    if (p != end) return false;

    const char* first = normal.c_str();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double value = 0;
    auto result = std::from_chars(first, normal.c_str() + normal.size(), value);
    // The sign comes from the rebuilt text, whose first byte is "-" only for a negative number.
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond double's range: an exponent that large only leaves zero or infinity.
        bool negative = normal[0] == '-';
        value = negativeExponent ? 0.0 : INFINITY;
        if (negative) value = -value;
    } else if (result.ec != std::errc()) {
        return false;
    }
    *out = clampToFloat(value);
    return true;
}

class Parser {
public:
    // The buffer must be zero-terminated and writable, and must outlive the nodes, whose names and
    // strings point into it.
    Parser(char* buffer, BlockAllocator& allocator) : m_buffer(buffer), m_allocator(allocator) {}

    // True with root() set, or false with error() and errorAt() set.
    bool run() {
        char* p = m_buffer;
        while (*p) {
            if (!token(p)) return false;
            while (jsonDocumentIsSpace(*p)) ++p;
        }
        // Every container still open at the end, including one holding an unterminated string, is
        // reported here at the terminating zero.
        if (m_current) return fail(kNotClosed, p);
        // Only a text that starts with a zero byte gets here without a root.
        if (!m_root) return fail(kUnexpectedCharacter, m_buffer);
        return true;
    }

    JsonNode* root() const { return m_root; }
    const char* error() const { return m_error; }
    const char* errorAt() const { return m_errorAt; }

private:
    bool fail(const char* message, const char* at) {
        m_error = message;
        m_errorAt = at;
        return false;
    }

    // The node starts zeroed, so its links and value are empty. Inside an object it takes the
    // pending name, and a value without one gets a null name. A node is linked only under an open
    // container; the root is set by open.
    JsonNode* newNode(JsonType type) {
        JsonNode* node = static_cast<JsonNode*>(m_allocator.allocate(sizeof(JsonNode)));
        std::memset(node, 0, sizeof(JsonNode));
        node->type = type;
        node->name = m_pendingName;
        m_pendingName = nullptr;
        if (m_current) appendChild(m_current, node);
        return node;
    }

    // The grammar is lenient: "," and ";" are accepted anywhere inside a container, ":" and "="
    // anywhere inside an object, and neither is checked against its neighbours.
    bool token(char*& p) {
        switch (*p) {
        case '"':
            return string(p);
        case ',':
        case ';':
            if (!m_current) return fail(kUnexpectedCharacter, p);
            ++p;
            return true;
        case ':':
        case '=':
            if (!m_current || m_current->type != JSON_OBJECT) return fail(kUnexpectedCharacter, p);
            ++p;
            return true;
        case '{':
        case '[':
            return open(p);
        case '}':
        case ']': {
            JsonType wanted = *p == '}' ? JSON_OBJECT : JSON_ARRAY;
            // Closing the root leaves m_current null, after which every further token fails.
            if (!m_current || m_current->type != wanted) return fail(kMismatch, p);
            m_current = m_current->parent;
            ++p;
            return true;
        }
        case 't':
        case 'f':
        case 'n':
            return literal(p);
        default:
            if (*p == '-' || jsonDocumentIsDigit(*p)) return number(p);
            return fail(kUnexpectedCharacter, p);
        }
    }

    bool open(char*& p) {
        // The error points one byte past the brace of the second root.
        if (!m_current && m_root) return fail(kSecondRoot, p + 1);
        JsonNode* node = newNode(*p == '{' ? JSON_OBJECT : JSON_ARRAY);
        if (!m_current) m_root = node;
        m_current = node;
        ++p;
        return true;
    }

    bool literal(char*& p) {
        // Scalars need an open container, so a text made of a bare scalar fails here.
        if (!m_current) return fail(kUnexpectedCharacter, p);
        // Only the literal's own bytes are compared; whatever follows is the next token.
        if (std::strncmp(p, "true", 4) == 0) {
            newNode(JSON_BOOL)->value.b = 1;
            p += 4;
        } else if (std::strncmp(p, "false", 5) == 0) {
            newNode(JSON_BOOL)->value.b = 0;
            p += 5;
        } else if (std::strncmp(p, "null", 4) == 0) {
            newNode(JSON_NULL);
            p += 4;
        } else {
            return fail(kUnknownIdentifier, p);
        }
        return true;
    }

    // Any ".", "e" or "E" in the text makes it a float; otherwise each byte after an optional "-"
    // must be a digit.
    bool number(char*& p) {
        if (!m_current) return fail(kUnexpectedCharacter, p);
        char* begin = p;
        char* end = p;
        bool isFloat = false;
        while (!endsNumber(*end)) {
            if (*end == '.' || *end == 'e' || *end == 'E') isFloat = true;
            ++end;
        }
        if (isFloat) {
            float value = 0;
            if (!parseFloat(begin, end, &value)) return fail(kBadFloat, begin);
            newNode(JSON_FLOAT)->value.f = value;
            p = end;
            return true;
        }

        const char* q = begin;
        bool negative = *q == '-';
        if (negative) ++q;
        uint64_t magnitude = 0;
        bool overflow = false;
        for (; q < end; ++q) {
            if (!jsonDocumentIsDigit(*q)) return fail(kBadInteger, begin);
            unsigned digit = unsigned(*q - '0');
            // Catches overflow before it happens: with magnitude 1844674407370955161, a digit of 6
            // would pass UINT64_MAX and sets overflow. The loop still runs on to check that the
            // remaining bytes are digits.
            if (magnitude > (UINT64_MAX - digit) / 10) overflow = true;
            else magnitude = magnitude * 10 + digit;
        }
        // A negative number may reach 2^63, which is INT64_MIN's magnitude; "-9223372036854775808"
        // still fits in 64 bits.
        const uint64_t int64Limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
        if (overflow || magnitude > int64Limit) {
            // Beyond 64 bits a wrapped value would be garbage; keep the magnitude instead.
            float value = 0;
            // The text is all digits here, so parseFloat cannot reject it, and its result is not
            // checked.
            parseFloat(begin, end, &value);
            newNode(JSON_FLOAT)->value.f = value;
        } else {
            int64_t value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
            bool fits32 = value >= INT32_MIN && value <= INT32_MAX;
            // "-2147483648" (11 bytes) is stored as a 32-bit int, while "00000000000005" (14
            // bytes) is stored as a 64-bit int holding 5.
            if (size_t(end - begin) < kInt64TextLength && fits32) {
                newNode(JSON_INT)->value.i = int32_t(value);
            } else {
                newNode(JSON_INT64)->value.l = value;
            }
        }
        p = end;
        return true;
    }

    // Decodes in place: escapes shrink where they stand and the closing
    // quote becomes the terminating zero.
    bool string(char*& p) {
        // A string is only a name or a value, so it needs an open container.
        if (!m_current) return fail(kUnexpectedCharacter, p);
        char* start = p + 1;
        char* src = start;
        // dst never passes src, because each escape decodes to fewer bytes than it occupies.
        char* dst = start;
        for (;;) {
            unsigned char c = static_cast<unsigned char>(*src);
            if (c == 0) {
                *dst = 0;  // unterminated: the open container reports it at the end
                break;
            }
            if (c == '"') {
                *dst = 0;
                ++src;
                break;
            }
            // Bytes from 0x80 upward pass this check because c is unsigned, so UTF-8 in the source
            // is copied as it stands.
            if (c < 0x20) return fail(kControlCharacter, start);
            if (c != '\\') {
                *dst++ = *src++;
                continue;
            }
            char simple = 0;
            // A backslash just before the terminating zero falls into the default case and fails
            // as a bad escape.
            switch (src[1]) {
            case '"': simple = '"'; break;
            case '/': simple = '/'; break;
            case '\\': simple = '\\'; break;
            case 'b': simple = '\b'; break;
            case 'f': simple = '\f'; break;
            case 'n': simple = '\n'; break;
            case 'r': simple = '\r'; break;
            case 't': simple = '\t'; break;
            case 'u': break;
            default: return fail(kBadEscape, start);
            }
            if (simple) {
                *dst++ = simple;
                src += 2;
                continue;
            }
            uint32_t cp = 0;
            // This error points at the backslash, while control-character and bad-escape errors
            // point at the string's first byte.
            if (!readHex4(src + 2, &cp)) return fail(kBadCodepoint, src);
            src += 6;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                uint32_t low = 0;
                if (src[0] == '\\' && src[1] == 'u' && readHex4(src + 2, &low) && low >= 0xDC00 &&
                    low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    src += 6;
                } else {
                    cp = 0xFFFD;  // a lone half would make the text invalid UTF-8
                }
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                cp = 0xFFFD;
            }
            dst = encodeUtf8(cp, dst);
        }
        // p lands after the closing quote, or on the terminating zero when the string is
        // unterminated, which ends run's loop.
        p = src;

        // Inside an object, strings alternate between name and value: the first becomes the
        // pending name and the next, if it is a string, becomes its value.
        if (m_current->type == JSON_OBJECT && !m_pendingName) {
            m_pendingName = start;
        } else {
            newNode(JSON_STRING)->value.s = start;
        }
        return true;
    }

    char* m_buffer;
    BlockAllocator& m_allocator;
    JsonNode* m_root = nullptr;
    JsonNode* m_current = nullptr;
    const char* m_pendingName = nullptr;
    const char* m_error = "";
    const char* m_errorAt = nullptr;
};

}  // namespace

// An empty text is parsed as "{}", so it yields a root object with no children instead of an
// error.
JsonDocument::JsonDocument(const std::string& text) {
    static const std::string kEmptyObject = "{}";
    const std::string& source = text.empty() ? kEmptyObject : text;
    // The parser decodes strings over this copy; a zero byte inside the text ends parsing at that
    // byte.
    m_buffer.reset(new char[source.size() + 1]);
    std::memcpy(m_buffer.get(), source.data(), source.size());
    m_buffer[source.size()] = 0;

    Parser parser(m_buffer.get(), m_allocator);
    if (parser.run()) {
        m_root = parser.root();
        return;
    }
    m_errorDescription = parser.error();
    m_errorPosition = int(parser.errorAt() - m_buffer.get());
    // Lines are counted in the source, before escapes were decoded over it.
    // The first byte never counts; the byte at the error does.
    size_t last = std::min(size_t(m_errorPosition), source.size() - 1);
    m_errorLine = 1 + int(std::count(source.begin() + 1, source.begin() + last + 1, '\n'));
}

JsonDocument::~JsonDocument() = default;

JsonValue JsonDocument::root() { return JsonValue(m_root, this); }

JsonValue JsonDocument::child(const std::string& name) { return root().child(name); }

JsonValue JsonDocument::addChild(const std::string& name, JsonType type) {
    return root().addChild(name, type);
}

// True for a failed parse and for a root container without children, such as the one built from
// empty text.
bool JsonDocument::isEmpty() const { return !m_root || !m_root->firstChild; }

std::string JsonDocument::write(const std::string& newline) {
    return JsonWriter::write(m_root, newline, "", true);
}
