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

void utf8CharacterSet(std::set<std::string>& set, const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t length = static_cast<size_t>(utf8SequenceLength(static_cast<unsigned char>(text[i])));
        set.insert(text.substr(i, length));
        i += length;
    }
}

std::string joinCharacterSet(const std::set<std::string>& set) {
    std::string out;
    for (const std::string& character : set) out += character;
    return out;
}
