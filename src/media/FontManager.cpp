/*
 * Reads a font configuration into a table of font entries per language, where the top-level
 * section forms a common set that every language inherits and may override by font name. Fonts for
 * one language are built either all at once by setLanguage, or step by step with beginLanguage,
 * repeated buildNextFont calls and commitLanguage, which swaps the pending fonts in whole. getFont
 * answers only from the committed fonts; createFont adds or replaces one font directly.
 */
#include "media/FontManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "kit/ofFontCharacterSet.h"
#include "utils/ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

FontManager::FontManager(std::string resourceRoot) : m_resourceRoot(std::move(resourceRoot)) {
    while (m_resourceRoot.size() > 1 && m_resourceRoot.back() == '/') m_resourceRoot.pop_back();
}

FontManager::~FontManager() = default;

// Never below 1 and rounded up: view scale 1.5 gives 2, and 0.5 gives 1.
float FontManager::fontScaleForViewScale(float viewScale) { return std::max(1.0f, std::ceil(viewScale)); }

void FontManager::load(const std::string& configPath) {
    // Cleared first, so a configuration that fails to load leaves no entries at all.
    m_table.clear();
    // Fonts are named relative to the configuration's place under the root,
    // so that the root is put in front of them exactly once.
    const std::string rootPrefix = m_resourceRoot + "/";
    std::string relative = configPath;
    // With root "/res", "/res/fonts/fonts.xml" becomes "fonts/fonts.xml" and is read from
    // "/res/fonts/fonts.xml"; another absolute path is read as given.
    if (relative.compare(0, rootPrefix.size(), rootPrefix) == 0) relative = relative.substr(rootPrefix.size());
    const std::string file = relative.empty() || relative[0] == '/' ? relative : joinPath(m_resourceRoot, relative);

    TiXmlDocument document;
    if (!xmlLoadFile(&document, file)) return;
    const TiXmlElement* fonts = document.FirstChildElement("Fonts");
    if (!fonts) {
        logMessage(OF_ERROR, "%s: no Fonts element", file.c_str());
        return;
    }
    // This call always creates the common entry, so a language whose upper-cased code equals
    // kCommonSet is skipped below as already present.
    readFonts(fonts, relative, m_table[kCommonSet]);
    for (const TiXmlElement* language = fonts->FirstChildElement("Language"); language;
         language = language->NextSiblingElement("Language")) {
        // Codes are stored upper-cased; languageSet looks them up as given, so only upper-case
        // codes find a language section.
        const std::string code = toUpper(xmlGetString(language, "name", std::string()));
        // The first section of a language counts.
        if (code.empty() || m_table.count(code)) continue;
        readFonts(language, relative, m_table[code]);
    }
}

void FontManager::readFonts(const TiXmlElement* parent, const std::string& configPath, FontSet& set) const {
    for (const TiXmlElement* font = parent->FirstChildElement("Font"); font;
         font = font->NextSiblingElement("Font")) {
        FontEntry entry;
        entry.name = xmlGetString(font, "name", std::string());
        const std::string path = xmlGetString(font, "path", std::string());
        entry.size = xmlGetFloat(font, "size", 0.0f);
        entry.lineHeight = xmlGetFloat(font, "line_height", 0.0f);
        entry.loadAllCharacters = xmlGetInt(font, "load_all_characters", 0) != 0;
        // A font without a name or path, or with size 0, is left out.
        if (entry.name.empty() || path.empty() || entry.size == 0.0f) continue;
        entry.path = resolveRelativePath(configPath, path);
        // A later font of the same name in the same section replaces the earlier one.
        set[entry.name] = entry;
    }
}

FontManager::FontSet FontManager::languageSet(const std::string& code) const {
    auto common = m_table.find(kCommonSet);
    // With nothing loaded there is no common set, and every language gets an empty set.
    if (common == m_table.end()) return {};
    FontSet entries = common->second;
    auto own = m_table.find(code);
    if (own != m_table.end())
        for (const auto& entry : own->second) entries[entry.first] = entry.second;
    return entries;
}

size_t FontManager::largestSetSize() const {
    size_t largest = 0;
    // The common set itself is measured too, since it is a key of the table.
    for (const auto& set : m_table) largest = std::max(largest, languageSet(set.first).size());
    return largest;
}

void FontManager::setLanguage(const std::string& code, const std::set<std::string>& keepGlyphImages) {
    // The fonts in use go first, so the two sets never take memory together.
    m_fonts.clear();
    beginLanguage(code, keepGlyphImages);
    commitLanguage();
}

void FontManager::beginLanguage(const std::string& code, const std::set<std::string>& keepGlyphImages) {
    // Any earlier unfinished build is discarded.
    m_pendingFonts.clear();
    m_pendingEntries.clear();
    for (const auto& item : languageSet(code)) m_pendingEntries.push_back(item.second);
    m_nextPending = 0;
    m_pendingKeep = keepGlyphImages;
    m_building = true;
}

bool FontManager::buildNextFont() {
    // Returns true for each entry taken, even when its font failed, and false once none are left
    // or no build is under way.
    if (!m_building || m_nextPending >= m_pendingEntries.size()) return false;
    const FontEntry& entry = m_pendingEntries[m_nextPending++];
    const std::string file =
        !entry.path.empty() && entry.path[0] == '/' ? entry.path : joinPath(m_resourceRoot, entry.path);
    // The line height is truncated to a whole number here.
    auto font = makeFont(entry.name, file, entry.size, static_cast<int>(entry.lineHeight),
                         m_pendingKeep.count(entry.name) != 0, ofFontCharacterSet::shared());
    // A font that failed leaves no entry, so getFont returns null for its name.
    if (font) m_pendingFonts[entry.name] = std::move(font);
    return true;
}

void FontManager::commitLanguage() {
    if (!m_building) return;
    while (buildNextFont()) {
    }
    // The whole committed map is replaced, so fonts made earlier by createFont are gone after a
    // commit.
    m_fonts = std::move(m_pendingFonts);
    m_pendingFonts.clear();
    m_pendingEntries.clear();
    m_pendingKeep.clear();
    m_nextPending = 0;
    m_building = false;
}

ScalingFont* FontManager::getFont(const std::string& name) const {
    auto found = m_fonts.find(name);
    return found == m_fonts.end() ? nullptr : found->second.get();
}

ScalingFont* FontManager::createFont(const std::string& name, const std::string& file, float size, int lineHeight,
                                     bool keepGlyphImages, std::shared_ptr<const ofFontCharacterSet> glyphSet) {
    // Erased first, so a font that fails to load leaves the name with no font rather than the old
    // one.
    m_fonts.erase(name);
    auto font = makeFont(name, file, size, lineHeight, keepGlyphImages, std::move(glyphSet));
    if (!font) return nullptr;
    ScalingFont* made = font.get();
    m_fonts[name] = std::move(font);
    return made;
}

std::unique_ptr<ScalingFont> FontManager::makeFont(const std::string& name, const std::string& file, float size,
                                                   int lineHeight, bool keepGlyphImages,
                                                   std::shared_ptr<const ofFontCharacterSet> glyphSet) const {
    auto font = std::make_unique<ScalingFont>();
    font->setCharacterSet(std::move(glyphSet));
    // The manager's current font scale is applied before the font loads.
    font->setScale(m_fontScale);
    if (!font->loadFont(file, size, keepGlyphImages)) {
        logMessage(OF_FATAL_ERROR, "Font \"%s\" failed to load from file \"%s\"", name.c_str(), file.c_str());
        return nullptr;
    }
    font->setLineHeight(static_cast<float>(lineHeight));
    return font;
}
