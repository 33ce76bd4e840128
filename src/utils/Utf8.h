#pragma once
// UTF-8 character walks for the fonts, the text layout and the alphabets: a
// font is given the set of characters its texts use and builds glyphs for
// exactly those, and draws and measures by the same decoding.
//
// Decoding takes the sequence length from the lead byte (up to 6 bytes, so
// code points up to 31 bits) and does not look for over-long forms or
// surrogates. A sequence that cannot be decoded counts as one character of
// code point 0, which no glyph set holds, so it is drawn and measured as one
// "?": a byte that cannot lead a sequence, and a lead byte with the
// continuation bytes that follow it before a byte that is none (or the end of
// the text). The byte that ends a broken sequence starts the next character,
// so a cut sequence never swallows the letters after it.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// Bytes in the sequence that leadByte starts: 1 for ASCII and for bytes that
// cannot lead a sequence (0x80-0xbf, 0xfd-0xff), else 2 to 6.
int utf8SequenceLength(unsigned char leadByte);

// The code point of the character at text, which has size bytes left;
// length gets the bytes it takes (at least 1 while size is not 0). 0 for a
// broken sequence.
uint32_t utf8Decode(const char* text, size_t size, int& length);
// The character at index, which moves past it.
uint32_t utf8Next(const std::string& text, size_t& index);

// Adds every character of text (its bytes, a broken sequence as one) to set.
void utf8CharacterSet(std::set<std::string>& set, const std::string& text);

// The set's characters in byte-wise ascending order, concatenated.
std::string joinCharacterSet(const std::set<std::string>& set);

// The longest start of text that fits maxBytes and does not end inside a
// character (as utf8Decode walks them).
std::string utf8Prefix(const std::string& text, size_t maxBytes);
