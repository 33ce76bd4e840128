/*
 * Decodes UTF-8 by the length its lead byte gives and walks strings one character at a time. It
 * also gathers a text's distinct characters into a set and cuts a text at a character boundary.
 * utf8Next, utf8CharacterSet and utf8Prefix all advance by the length utf8Decode reports, so they
 * agree on where each character ends.
 */
#include "utils/Utf8.h"

int utf8SequenceLength(unsigned char leadByte) {
    if (leadByte < 0x80) return 1;
    if (leadByte >= 0xc0 && leadByte <= 0xdf) return 2;
    if (leadByte >= 0xe0 && leadByte <= 0xef) return 3;
    if (leadByte >= 0xf0 && leadByte <= 0xf7) return 4;
    if (leadByte >= 0xf8 && leadByte <= 0xfb) return 5;
    if (leadByte == 0xfc) return 6;
    return 1;
}

uint32_t utf8Decode(const char* text, size_t size, int& length) {
    length = 0;
    if (!text || size == 0) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    length = 1;
    if (lead < 0x80) return lead;
    const int expected = utf8SequenceLength(lead);
    // length is already 1 here, so a byte that cannot lead a sequence is used up alone.
    if (expected == 1) return 0;
    // Payload bits of the lead byte: 5 for a 2-byte sequence down to 1 for 6.
    uint32_t codePoint = lead & (0x7fu >> expected);
    for (int i = 1; i < expected; ++i) {
        // A cut sequence keeps the bytes read so far: "\xe2\x82" with size 2 gives 0 with length
        // 2.
        if (static_cast<size_t>(i) >= size) return 0;
        const auto next = static_cast<unsigned char>(text[i]);
        // The non-continuation byte is not counted, so it starts the next character.
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3fu);
        length = i + 1;
    }
    return codePoint;
}

uint32_t utf8Next(const std::string& text, size_t& index) {
    if (index >= text.size()) return 0;
    int length = 0;
    const uint32_t codePoint = utf8Decode(text.data() + index, text.size() - index, length);
    // length is at least 1 whenever index is inside the text, so callers' loops always advance.
    index += static_cast<size_t>(length);
    return codePoint;
}

void utf8CharacterSet(std::set<std::string>& set, const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        utf8Next(text, i);
        set.insert(text.substr(start, i - start));
    }
}

std::string joinCharacterSet(const std::set<std::string>& set) {
    std::string out;
    for (const std::string& character : set) out += character;
    return out;
}

std::string utf8Prefix(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = 0;
    while (end < text.size()) {
        int length = 0;
        utf8Decode(text.data() + end, text.size() - end, length);
        // For "a\xc3\xa9" and maxBytes 2, 'a' ends at 1, but the next character would end at 3, so
        // the result is "a".
        if (length <= 0 || end + static_cast<size_t>(length) > maxBytes) break;
        end += static_cast<size_t>(length);
    }
    return text.substr(0, end);
}
