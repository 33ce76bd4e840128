#pragma once
// The glyph set every font of the process rasterises: the characters the
// game's texts use, each with a glyph index given in order of first addition
// (1, 2, ...; 0 means absent). Fonts index their glyph records by it, so a set
// only grows. The shell builds one from the default list and the loaded
// language's texts before the fonts load; fonts hold it by shared pointer, so
// it lives as long as the last of them. Main thread only.
//
// Lookups go through 256 pages of 256 slots by the low 16 bits of the code
// point: a character above U+FFFF shares the slot of the one with the same
// low 16 bits.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ofFontCharacterSet {
public:
    // Adds the characters of the UTF-8 list in order, then the space. An
    // empty list stands for the default one: blank, digits, the ASCII
    // punctuation of a keyboard's top rows and the Latin letters.
    explicit ofFontCharacterSet(const std::string& list = std::string());

    // The character's index, given the next one if it had none; 0 for code
    // point 0, which stands for a broken sequence and never has a glyph.
    uint32_t add(uint32_t codePoint);
    uint32_t indexOf(uint32_t codePoint) const;
    // The index the next new character gets: the number of characters + 1.
    uint32_t nextIndex() const { return m_nextIndex; }
    // Every character (its low 16 bits) in ascending order.
    std::vector<uint32_t> characters() const;

    // The set the fonts of the process share; null until the shell makes it.
    static std::shared_ptr<const ofFontCharacterSet> shared();
    static void setShared(std::shared_ptr<const ofFontCharacterSet> set);

    // The characters an empty list stands for.
    static const char* defaultList();

private:
    using Page = std::array<uint32_t, 256>;

    std::array<uint16_t, 256> m_pageOf{};  // 0: the shared empty page
    std::vector<Page> m_pages;
    uint32_t m_nextIndex = 1;
};
