#pragma once
// UTF-8 character walks for the fonts: a font is given the set of characters
// its texts use and builds glyphs for exactly those.

#include <set>
#include <string>

// Bytes in the sequence that leadByte starts: 1 for ASCII and for bytes that
// cannot lead a sequence (0x80-0xbf, 0xfd-0xff), else 2 to 6.
int utf8SequenceLength(unsigned char leadByte);

// Adds every character of text (its bytes, cut short at the end) to set.
void utf8CharacterSet(std::set<std::string>& set, const std::string& text);

// The set's characters in byte-wise ascending order, concatenated.
std::string joinCharacterSet(const std::set<std::string>& set);
