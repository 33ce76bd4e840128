#pragma once
// The named fonts texts are drawn with ("small" and whatever else the font
// configuration names). Which file and size stand behind a name depends on
// the language, because some languages need other faces: "fontconfig.xml"
// holds a common set and a set per language, and setting a language makes
// one ScalingFont per name. Owned by the application; main thread only.
//
//     <Fonts>
//         <Font name="small" path="/fonts/DejaVuSans.ttf" size="18" line_height="22"/>
//         <Language name="JA"><Font name="small" path="..." size="18"/></Language>
//     </Fonts>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "media/ScalingFont.h"

class ofFontCharacterSet;

class FontManager {
public:
    struct FontEntry {
        std::string name;
        // Relative to the resource root, or absolute for a configuration
        // read from outside it.
        std::string path;
        float size = 0.0f;
        float lineHeight = 0.0f;
        bool loadAllCharacters = false;  // read and kept; fonts use the glyph set
    };
    using FontSet = std::map<std::string, FontEntry>;
    // "common" (lower case, so no language code can name it) and one set per
    // upper-cased language code.
    using FontTable = std::map<std::string, FontSet>;
    static constexpr const char* kCommonSet = "common";

    // Font paths are resolved against the resource root, once.
    explicit FontManager(std::string resourceRoot);
    ~FontManager();

    // Replaces the table with the one in the configuration, named under the
    // resource root (or by a full path); a missing or broken file leaves it
    // empty. A font's path is relative to the configuration's folder, or to
    // the resource root when it begins with "/".
    void load(const std::string& configPath);
    // Deletes every font, then makes those of the language: the common set
    // with the language's own entries in place of or beside it. Fonts whose
    // name is in keepGlyphImages keep their glyph images. Pointers to the
    // fonts made before are no longer valid.
    void setLanguage(const std::string& code, const std::set<std::string>& keepGlyphImages);
    // The same set made over several calls, for loading a frame at a time:
    // begin lists the language's fonts, each buildNextFont makes one of them
    // (false once none is left), and commit makes whatever is still missing
    // and replaces every font at once. Until then getFont answers from the
    // fonts in use, so no one sees a half-made set. Beginning again drops
    // what was made for the last begin.
    void beginLanguage(const std::string& code, const std::set<std::string>& keepGlyphImages);
    bool buildNextFont();
    void commitLanguage();
    bool languagePending() const { return m_building; }
    // The most fonts any language's set holds: the calls of buildNextFont a
    // language needs at most.
    size_t largestSetSize() const;
    // The font of that name, or null.
    ScalingFont* getFont(const std::string& name) const;
    // Loads a font from a file (the glyph set given, at the manager's font
    // scale) and registers it under the name, replacing one of that name;
    // null, logged, when it does not load.
    ScalingFont* createFont(const std::string& name, const std::string& file, float size, int lineHeight,
                            bool keepGlyphImages, std::shared_ptr<const ofFontCharacterSet> glyphSet);

    // Glyphs are rasterised at this many pixels per content pixel.
    void setFontScale(float scale) { m_fontScale = scale; }
    float getFontScale() const { return m_fontScale; }
    // The font scale for a view scale: rounded up to a whole number, at least 1.
    static float fontScaleForViewScale(float viewScale);

    const FontTable& table() const { return m_table; }

private:
    void readFonts(const class TiXmlElement* parent, const std::string& configPath, FontSet& set) const;
    FontSet languageSet(const std::string& code) const;
    std::unique_ptr<ScalingFont> makeFont(const std::string& name, const std::string& file, float size,
                                          int lineHeight, bool keepGlyphImages,
                                          std::shared_ptr<const ofFontCharacterSet> glyphSet) const;

    std::string m_resourceRoot;
    FontTable m_table;
    std::map<std::string, std::unique_ptr<ScalingFont>> m_fonts;
    // What begin listed and what was made of it so far.
    std::vector<FontEntry> m_pendingEntries;
    size_t m_nextPending = 0;
    std::set<std::string> m_pendingKeep;
    std::map<std::string, std::unique_ptr<ScalingFont>> m_pendingFonts;
    bool m_building = false;
    float m_fontScale = 1.0f;
};
