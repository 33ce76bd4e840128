/*
 * Gives each character a glyph index in order of first addition, stored in a two-level table.
 * m_pageOf maps bits 8 to 15 of a code point to a page, and that page maps the low byte to the
 * index. Page 0 is never written, so absent characters read 0.
 */
#include "kit/ofFontCharacterSet.h"

#include "utils/Utf8.h"

namespace {

std::shared_ptr<const ofFontCharacterSet>& sharedSet() {
    static std::shared_ptr<const ofFontCharacterSet> set;
    return set;
}

}  // namespace

// Page 0 is created here so that indexOf can follow an unset m_pageOf entry without checking it.
// The loop relies on utf8Next moving i past each sequence it reads.
ofFontCharacterSet::ofFontCharacterSet(const std::string& list) : m_pages(1, Page{}) {
    const std::string& characters = list.empty() ? std::string(defaultList()) : list;
    for (size_t i = 0; i < characters.size();) add(utf8Next(characters, i));
    add(' ');
}

const char* ofFontCharacterSet::defaultList() {
    return " 0123456789~!@#$%^&*()_+|\\/?><'-=.,:;`"
           "abcdefghijklmnopqrstuvwxyz"
           "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

uint32_t ofFontCharacterSet::add(uint32_t codePoint) {
    if ((codePoint & 0xffff) == 0) return 0;
    const uint32_t high = (codePoint >> 8) & 0xff;
    const uint32_t low = codePoint & 0xff;
    if (m_pageOf[high] == 0) {
        m_pageOf[high] = static_cast<uint16_t>(m_pages.size());
        m_pages.push_back(Page{});
    }
    uint32_t& slot = m_pages[m_pageOf[high]][low];
    // Duplicates keep their first index. With the default list, ' ' gets 1 and '0' gets 2, so the
    // closing add(' ') changes nothing.
    if (slot == 0) slot = m_nextIndex++;
    return slot;
}

uint32_t ofFontCharacterSet::indexOf(uint32_t codePoint) const {
    return m_pages[m_pageOf[(codePoint >> 8) & 0xff]][codePoint & 0xff];
}

std::vector<uint32_t> ofFontCharacterSet::characters() const {
    std::vector<uint32_t> out;
    // The set holds m_nextIndex - 1 characters, because indices start at 1.
    out.reserve(m_nextIndex - 1);
    for (uint32_t high = 0; high < 256; ++high) {
        if (m_pageOf[high] == 0) continue;
        const Page& page = m_pages[m_pageOf[high]];
        for (uint32_t low = 0; low < 256; ++low)
            if (page[low] != 0) out.push_back(high << 8 | low);
    }
    return out;
}

std::shared_ptr<const ofFontCharacterSet> ofFontCharacterSet::shared() { return sharedSet(); }

void ofFontCharacterSet::setShared(std::shared_ptr<const ofFontCharacterSet> set) { sharedSet() = std::move(set); }
