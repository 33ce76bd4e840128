/*
 * Holds stateless text helpers built on the 32-bit readers of NumberScan and on ofToFloat and
 * ofToString. The number parsers share one rule: the reader must stop exactly at the end of the
 * string. Leading white space is therefore accepted, but trailing white space, an embedded NUL or
 * any stray character is a failure. splitString underlies the list parsers, and
 * resolveRelativePath underlies resolveResourcePath, which only decides where a rooted path is
 * joined.
 */
#include "utils/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "utils/ofUtils.h"
#include "utils/NumberScan.h"

namespace {

const char* const kWhiteSpace = " \t\n\v\f\r";
// Blanks, commas and semicolons all cut a list, and runs of them make empty pieces that splitList
// then skips.
const char* const kListSeparators = " ,;";

bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ok is "the whole text was consumed"; an embedded NUL ends the number but not
// the text, so such a text is not a number.
bool consumedAll(const std::string& text, const char* end) {
    return end == text.c_str() + text.size();
}

void splitList(std::vector<std::string>& pieces, const std::string& text) {
    splitString(pieces, text, kListSeparators, true);
}

}  // namespace

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

std::string& trimLeft(std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    // An all-blank text is erased entirely; otherwise only the part before the first other
    // character goes.
    text.erase(0, first == std::string::npos ? text.size() : first);
    return text;
}

std::string& trimRight(std::string& text) {
    size_t last = text.find_last_not_of(" \t");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

void splitString(std::vector<std::string>& out, const std::string& text,
                 const std::string& delimiters, bool skipEmpty) {
    out.clear();
    size_t start = 0;
    while (true) {
        // With no delimiters the whole text comes back as a single trimmed piece.
        size_t cut = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, start);
        std::string piece = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        trimRight(trimLeft(piece));
        if (!piece.empty() || !skipEmpty) out.push_back(piece);
        if (cut == std::string::npos) break;
        // A delimiter at the end still leaves one more, empty, piece: "a,b," cut on "," gives "a",
        // "b" and "" when skipEmpty is false.
        start = cut + 1;
    }
}

int32_t parseInt(const std::string& text, bool& ok) {
    const char* end = nullptr;
    int32_t value = scanLong32(text.c_str(), &end);
    // A leading space passes and a trailing one fails: " 12" is ok and "12 " is not, though both
    // give 12.
    ok = consumedAll(text, end);
    return value;
}

int32_t parseInt(const std::string& text) {
    bool ok = false;
    return parseInt(text, ok);
}

uint32_t parseUInt(const std::string& text, bool& ok) {
    const char* end = nullptr;
    uint32_t value = scanULong32(text.c_str(), &end, 10);
    ok = consumedAll(text, end);
    return value;
}

uint32_t parseUInt(const std::string& text) {
    bool ok = false;
    return parseUInt(text, ok);
}

uint32_t parseHexUInt(const std::string& text, bool& ok) {
    const char* end = nullptr;
    uint32_t value = scanULong32(text.c_str(), &end, 16);
    ok = consumedAll(text, end);
    return value;
}

uint32_t parseHexUInt(const std::string& text) {
    bool ok = false;
    return parseHexUInt(text, ok);
}

bool parseWholeUInt(const char* text, uint32_t& value) {
    if (!text) return false;
    bool ok = false;
    uint32_t parsed = parseUInt(text, ok);
    if (ok) value = parsed;
    return ok;
}

bool parseWholeInt(const char* text, int32_t& value) {
    if (!text) return false;
    bool ok = false;
    int32_t parsed = parseInt(text, ok);
    if (ok) value = parsed;
    return ok;
}

// Any nonzero number is true, so "2" and "-1" (read as 4294967295) both count as true.
bool parseBool(const std::string& text, bool& ok) { return parseUInt(text, ok) != 0; }

bool parseBool(const std::string& text) {
    bool ok = false;
    return parseBool(text, ok);
}

bool isWholeNonZero(const std::string& text) {
    bool ok = false;
    bool value = parseBool(text, ok);
    return ok && value;
}

bool parseIntPair(const std::string& text, int32_t& first, int32_t& second) {
    first = 0;
    second = 0;
    const char* p = text.c_str();
    const char* end = nullptr;
    int32_t a = scanLong32(p, &end);
    if (end == p) return false;
    first = a;
    p = end;
    // The second number is read from where the first ended, so only white space may separate them.
    // "3 4" gives both, while "3,4" stops at the comma and returns false with first already set to
    // 3.
    int32_t b = scanLong32(p, &end);
    if (end == p) return false;
    second = b;
    return true;
}

bool parseIntQuad(const std::string& text, int* values) {
    if (!values) return true;
    std::vector<std::string> pieces;
    splitList(pieces, text);
    // A piece that is not wholly a number still gives what its leading digits read: "7px" gives 7,
    // and a piece with no leading digit gives 0.
    for (size_t i = 0; i < pieces.size() && i < 4; ++i) values[i] = scanLong32(pieces[i].c_str(), nullptr);
    return true;
}

bool parseFloatPair(const std::string& text, float* values) {
    if (!values) return true;
    std::vector<std::string> pieces;
    splitList(pieces, text);
    for (size_t i = 0; i < pieces.size() && i < 2; ++i)
        values[i] = static_cast<float>(scanDouble(pieces[i].c_str(), nullptr));
    return true;
}

bool parseFloatList(const std::string& text, std::vector<float>& out) {
    std::vector<std::string> pieces;
    splitList(pieces, text);
    for (const std::string& piece : pieces) out.push_back(static_cast<float>(scanDouble(piece.c_str(), nullptr)));
    return true;
}

std::string uintToString(uint32_t value, int width) {
    // Padding never cuts: 12345 with width 3 stays "12345", and 7 with width 3 gives "007".
    std::string digits = std::to_string(value);
    if (width > 0 && digits.size() < static_cast<size_t>(width))
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

std::string longToString(int32_t value) { return std::to_string(value); }

std::string boolToString(bool value) { return value ? "1" : "0"; }

std::string intPairToString(int32_t first, int32_t second) {
    return std::to_string(first) + " " + std::to_string(second);
}

std::string rectangleToString(const ofRectangle& rect) {
    return ofToString(rect.x, 7) + "," + ofToString(rect.y, 7) + "," + ofToString(rect.width, 7) + "," +
           ofToString(rect.height, 7);
}

ofPoint parsePoint(const std::string& text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) {
        float v = ofToFloat(text);
        return ofPoint(v, v, 0.0f);
    }
    // Only the first comma splits; everything after it goes to ofToFloat for y.
    return ofPoint(ofToFloat(text.substr(0, comma)), ofToFloat(text.substr(comma + 1)), 0.0f);
}

ofRectangle parseRect(const std::string& text) {
    float values[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 4 && start <= text.size(); ++i) {
        size_t comma = text.find(',', start);
        // A missing trailing field stays 0: "1,2" gives x 1, y 2, and width and height 0.
        values[i] = ofToFloat(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return ofRectangle(values[0], values[1], values[2], values[3]);
}

ofPoint parsePoint3(const std::string& text, const ofPoint& defaultPoint) {
    ofPoint p = defaultPoint;
    std::vector<std::string> pieces;
    splitString(pieces, text, " ,", true);
    // Pieces beyond the third are ignored.
    if (pieces.size() > 0) p.x = ofToFloat(pieces[0]);
    if (pieces.size() > 1) p.y = ofToFloat(pieces[1]);
    if (pieces.size() > 2) p.z = ofToFloat(pieces[2]);
    return p;
}

std::string toUpper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string toLower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string urlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        // These are the only bytes that pass unchanged; every byte at or above 0x80 is encoded
        // too.
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            // High nibble first, so a space becomes "%20".
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string queryDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
                   hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool queryValue(const std::string& address, const std::string& name, std::string& value) {
    const size_t question = address.find('?');
    if (question == std::string::npos) return false;
    // A fragment ends the query; with no "#" the query runs to the end of the address.
    const size_t end = std::min(address.find('#', question), address.size());
    size_t start = question + 1;
    while (start <= end) {
        size_t next = address.find('&', start);
        if (next == std::string::npos || next > end) next = end;
        const std::string pair = address.substr(start, next - start);
        const size_t equals = pair.find('=');
        // Names are compared after decoding, so "a%20b" matches "a b"; a pair with no "=" yields
        // an empty value.
        if (queryDecode(pair.substr(0, equals)) == name) {
            value = equals == std::string::npos ? std::string() : queryDecode(pair.substr(equals + 1));
            return true;
        }
        start = next + 1;
    }
    return false;
}

std::string joinPath(const std::string& first, const std::string& second) {
    size_t last = first.find_last_not_of('/');
    size_t begin = second.find_first_not_of('/');
    std::string head = last == std::string::npos ? std::string() : first.substr(0, last + 1);
    std::string tail = begin == std::string::npos ? std::string() : second.substr(begin);
    // Exactly one slash joins them: "a//" and "/b" give "a/b", and an empty first gives "/b".
    return head + "/" + tail;
}

std::string resolveRelativePath(const std::string& baseFile, const std::string& path) {
    // A rooted path skips the base folder and loses only its first slash.
    if (!path.empty() && path[0] == '/') return path.substr(1);
    size_t slash = baseFile.rfind('/');
    // A base file with no folder leaves the path as written.
    std::string working = slash == std::string::npos ? path : joinPath(baseFile.substr(0, slash), path);

    // Each ".." removes the segment before it; one with nothing before it is
    // dropped, so a data path never climbs above the folder it started from.
    std::vector<std::string> kept;
    size_t start = 0;
    bool sawParent = false;
    while (true) {
        size_t cut = working.find('/', start);
        std::string segment = working.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (segment == "..") {
            sawParent = true;
            if (!kept.empty()) kept.pop_back();
        } else {
            kept.push_back(segment);
        }
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    // Without any ".." the joined text is returned untouched, empty segments and "." included.
    if (!sawParent) return working;
    // With "data/levels/one.xml" and "../img/a.png", the working path "data/levels/../img/a.png"
    // becomes "data/img/a.png".
    std::string out;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i) out += '/';
        out += kept[i];
    }
    return out;
}

std::string resolveResourcePath(const std::string& resourceRoot, const std::string& baseFile,
                                const std::string& path) {
    std::string resolved = resolveRelativePath(baseFile, path);
    // The resolved rooted path has already lost its slash, so joinPath puts exactly one slash
    // between it and the root.
    return !path.empty() && path[0] == '/' ? joinPath(resourceRoot, resolved) : resolved;
}

std::string unescapeLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Each pair is consumed whole, so a backslash that ends the text is copied as it stands.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string bytesToHex(const void* bytes, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    const auto* at = static_cast<const unsigned char*>(bytes);
    std::string hex;
    hex.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // High nibble first: byte 0x0F gives "0f".
        hex += kDigits[at[i] >> 4];
        hex += kDigits[at[i] & 0x0F];
    }
    return hex;
}
