// Fonts per language from a font configuration held in memory, over the
// shipped DejaVu files, drawn on the recording backend; and the shipped
// configuration with the glyph set of the shipped Russian texts.

#include "media/FontManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/ScriptableDevice.h"
#include "kit/CapturedStdout.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/Localization.h"
#include "media/ScreenScaler.h"
#include "media/PictureDevice.h"
#include "core/MemoryDevice.h"
#include "utils/Utf8.h"

namespace {

// The resource root: configurations are written under it in the memory device, and font paths
// resolve against it.
const std::string kRoot = PK_DATA_DIR;

class FontManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The scaler is shared, so each test starts from a default one rather than one that
        // another test changed.
        ScreenScaler::instance() = ScreenScaler();
        // Fonts rasterise from the shared character set; each test sets an empty one and clears it
        // on teardown.
        ofFontCharacterSet::setShared(std::make_shared<ofFontCharacterSet>(""));
    }
    void TearDown() override { ofFontCharacterSet::setShared(nullptr); }

    // The configuration as "conf/fontconfig.xml" under the resource root.
    void configure(const std::string& fonts) {
        // The key is the full path under the root, behind an XML declaration.
        device->files[kRoot + "/conf/fontconfig.xml"] = "<?xml version=\"1.0\"?>\n" + fonts;
    }

    ScopedRecordingBackend backend;
    MemoryDevice::Install device;
    // Declared last, so it is destroyed first, while the backend and device it uses still exist.
    FontManager manager{kRoot};
};

// Regular, Bold: which file a made font came from.
std::string face(const ScalingFont* font) {
    // Tells the faces apart only by "Bold" in the path; a null font gives "none".
    if (!font) return "none";
    return font->getPath().find("Bold") == std::string::npos ? "regular" : "bold";
}

}  // namespace

TEST_F(FontManagerTest, EachLanguageGetsTheCommonFontsWithItsOwnSectionInPlace) {
    // A font needs a name, a path and a non-zero size, so zero, nopath and the unnamed one are
    // skipped. The section named ru is stored as RU, so the later RU section is dropped, and the
    // section with an empty name is left out.
    configure(R"(<Fonts>
        <Font name="small" path="/fonts/DejaVuSans.ttf" size="20" line_height="28.7"/>
        <Font name="title" path="../fonts/DejaVuSans.ttf" size="30"/>
        <Font name="zero" path="/fonts/DejaVuSans.ttf" size="0"/>
        <Font name="nopath" size="12"/>
        <Font path="/fonts/DejaVuSans.ttf" size="12"/>
        <Language name="ru">
            <Font name="small" path="/fonts/DejaVuSans-Bold.ttf" size="22" line_height="30"/>
        </Language>
        <Language name="RU">
            <Font name="small" path="/fonts/DejaVuSans.ttf" size="99"/>
            <Font name="extra" path="/fonts/DejaVuSans.ttf" size="10"/>
        </Language>
        <Language name="">
            <Font name="extra" path="/fonts/DejaVuSans.ttf" size="10"/>
        </Language>
        <Language name="JA">
            <Font name="only_ja" path="/fonts/DejaVuSans-Bold.ttf" size="16"/>
        </Language>
    </Fonts>)");
    manager.load("conf/fontconfig.xml");
    // Only common, RU and JA are kept as sections.
    ASSERT_EQ(manager.table().size(), 3u);  // common, RU, JA
    // Common holds small and title, the only fonts with all three attributes.
    EXPECT_EQ(manager.table().at("common").size(), 2u);
    // Resolved against the file's place under the root; the root comes once.
    EXPECT_EQ(manager.table().at("common").at("title").path, "fonts/DejaVuSans.ttf");
    // "/fonts/…" and "../fonts/…" (from conf/) both resolve to fonts/DejaVuSans.ttf, without the
    // root in front.
    EXPECT_EQ(manager.table().at("common").at("small").path, "fonts/DejaVuSans.ttf");

    struct Case {
        const char* language;
        const char* smallFace;
        float smallLineHeight;
        bool hasOnlyJa;
    };
    // line_height is kept as a whole number: 28.7 gives 28.
    const Case cases[] = {
        {"EN", "regular", 28.0f, false},  // no section: the common fonts
        {"RU", "bold", 30.0f, false},     // its section replaces "small"; the second RU is ignored
        {"JA", "regular", 28.0f, true},   // its section adds a font
    };
    for (const Case& c : cases) {
        // The second argument names fonts whose glyph images are kept; none here.
        manager.setLanguage(c.language, {});
        ScalingFont* small = manager.getFont("small");
        ASSERT_NE(small, nullptr) << c.language;
        EXPECT_EQ(face(small), c.smallFace) << c.language;
        EXPECT_EQ(small->getPath(), kRoot + (face(small) == "bold" ? "/fonts/DejaVuSans-Bold.ttf"
                                                                    : "/fonts/DejaVuSans.ttf"));
        EXPECT_FLOAT_EQ(small->getLineHeight(), c.smallLineHeight) << c.language;
        ScalingFont* title = manager.getFont("title");
        ASSERT_NE(title, nullptr) << c.language;
        EXPECT_TRUE(title->isLoaded());
        // A font without line_height reports 0.
        EXPECT_FLOAT_EQ(title->getLineHeight(), 0.0f) << "no line_height: 0";
        EXPECT_EQ(manager.getFont("only_ja") != nullptr, c.hasOnlyJa) << c.language;
        // Fonts skipped in the file, and extra from the dropped sections, exist in no language.
        for (const char* skipped : {"zero", "nopath", "", "extra"})
            EXPECT_EQ(manager.getFont(skipped), nullptr) << c.language << " " << skipped;
    }
}

TEST_F(FontManagerTest, SettingALanguageAgainDeletesTheFontsOfTheLastOne) {
    configure(R"(<Fonts><Font name="small" path="/fonts/DejaVuSans.ttf" size="12"/></Fonts>)");
    // The full path under the root is taken the same way as the relative one.
    manager.load(kRoot + "/conf/fontconfig.xml");  // a full path under the root works alike
    // "small" is listed, so its glyph images are kept, as checked two lines on.
    manager.setLanguage("EN", {"small"});
    const TextureId first = manager.getFont("small")->getPages().at(0).texture;
    EXPECT_FALSE(manager.getFont("small")->getGlyph(1)->image.empty()) << "kept glyph images";
    // Cleared, so the first command recorded by the next switch can be checked.
    backend->clearCommands();
    manager.setLanguage("EN", {});
    // Switching again first deletes the texture of the old small font.
    EXPECT_EQ(backend->descriptions().front(), "delete " + std::to_string(first));
    // small is not listed this time, so its glyph images are dropped.
    EXPECT_TRUE(manager.getFont("small")->getGlyph(1)->image.empty());
}

TEST_F(FontManagerTest, AFontAtATimeTheOldSetStaysInUseUntilTheWholeNewOneReplacesIt) {
    configure(R"(<Fonts>
        <Font name="small" path="/fonts/DejaVuSans.ttf" size="12" line_height="15"/>
        <Font name="title" path="/fonts/DejaVuSans.ttf" size="20"/>
        <Language name="JA">
            <Font name="small" path="/fonts/DejaVuSans-Bold.ttf" size="14" line_height="18"/>
            <Font name="only_ja" path="/fonts/DejaVuSans-Bold.ttf" size="16"/>
        </Language>
    </Fonts>)");
    manager.load("conf/fontconfig.xml");
    // The largest set is JA's: its small, the common title and only_ja.
    EXPECT_EQ(manager.largestSetSize(), 3u) << "JA: small, title and its own";

    // What the one call makes, to compare with.
    manager.setLanguage("JA", {"small"});
    struct Made {
        std::string path;
        float size;
        float lineHeight;
        bool keptImages;
    };
    // The fonts that one setLanguage call makes, recorded to check the staged build against.
    std::map<std::string, Made> oneCall;
    for (const char* name : {"small", "title", "only_ja"}) {
        const ScalingFont* font = manager.getFont(name);
        ASSERT_NE(font, nullptr) << name;
        oneCall[name] = {font->getPath(), font->getPixelSize(), font->getLineHeight(),
                         !font->getGlyph(1)->image.empty()};
    }

    manager.setLanguage("EN", {});
    ScalingFont* const englishSmall = manager.getFont("small");
    ScalingFont* const englishTitle = manager.getFont("title");
    const TextureId englishPage = englishSmall->getPages().at(0).texture;

    // beginLanguage only starts a set; nothing changes for lookups until commitLanguage.
    manager.beginLanguage("JA", {"small"});
    EXPECT_TRUE(manager.languagePending());
    int built = 0;
    // Each call makes one font and answers true while it made one. JA has three fonts, so there
    // are three rounds.
    while (manager.buildNextFont()) {
        ++built;
        // Half made: lookups still answer the English set, alive.
        EXPECT_EQ(manager.getFont("small"), englishSmall) << built;
        EXPECT_EQ(manager.getFont("title"), englishTitle) << built;
        EXPECT_EQ(manager.getFont("only_ja"), nullptr) << built;
        // The English texture stays alive while the new set is only half made.
        EXPECT_TRUE(backend->isTexture(englishPage)) << built;
    }
    EXPECT_EQ(built, 3);
    EXPECT_FALSE(manager.buildNextFont());
    // The commit swaps the sets in; the English textures are deleted with the old set.
    manager.commitLanguage();
    EXPECT_FALSE(manager.languagePending());
    EXPECT_FALSE(backend->isTexture(englishPage)) << "the old set goes with the swap";
    // The staged build must match the one-call result in path, size, line height and kept images.
    for (const auto& expected : oneCall) {
        const ScalingFont* font = manager.getFont(expected.first);
        ASSERT_NE(font, nullptr) << expected.first;
        EXPECT_EQ(font->getPath(), expected.second.path) << expected.first;
        EXPECT_EQ(font->getPixelSize(), expected.second.size) << expected.first;
        EXPECT_EQ(font->getLineHeight(), expected.second.lineHeight) << expected.first;
        EXPECT_EQ(!font->getGlyph(1)->image.empty(), expected.second.keptImages) << expected.first;
    }

    // A commit makes what was not built yet; beginning again drops a set
    // half made for another language; a commit with nothing begun does nothing.
    manager.beginLanguage("JA", {});
    // One JA font made, then dropped by the next begin.
    manager.buildNextFont();
    manager.beginLanguage("EN", {});
    manager.buildNextFont();
    // The commit makes the EN fonts not yet built, so title exists and only_ja does not.
    manager.commitLanguage();
    EXPECT_NE(manager.getFont("title"), nullptr);
    EXPECT_EQ(manager.getFont("small")->getPath(), kRoot + "/fonts/DejaVuSans.ttf");
    EXPECT_EQ(manager.getFont("only_ja"), nullptr);
    ScalingFont* const kept = manager.getFont("small");
    // Nothing is pending, so this commit leaves the same font objects.
    manager.commitLanguage();
    EXPECT_EQ(manager.getFont("small"), kept);
}

TEST_F(FontManagerTest, FontsAreRasterisedAtTheFontScale) {
    const struct {
        float viewScale;
        float fontScale;
    } scales[] = {{1.5f, 2.0f}, {0.8f, 1.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {2.01f, 3.0f}};
    // The font scale is the view scale rounded up to a whole number, at least 1: 1.5 gives 2, 2.01
    // gives 3, and 0.8 gives 1.
    for (const auto& s : scales) EXPECT_EQ(FontManager::fontScaleForViewScale(s.viewScale), s.fontScale) << s.viewScale;

    configure(R"(<Fonts><Font name="small" path="/fonts/DejaVuSans.ttf" size="12" line_height="15"/></Fonts>)");
    manager.load("conf/fontconfig.xml");
    // Set before the language, so the fonts are made at scale 2. Size 12 is rasterised at 24
    // pixels, while line_height stays 15.
    manager.setFontScale(2.0f);
    manager.setLanguage("EN", {});
    const ScalingFont* small = manager.getFont("small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getScale(), 2.0f);
    EXPECT_EQ(small->getPixelSize(), 24.0f);
    EXPECT_FLOAT_EQ(small->getLineHeight(), 15.0f);
}

TEST_F(FontManagerTest, WhatDoesNotLoadIsLoggedAndLeftOut) {
    // No configuration at all: no table, no fonts.
    std::string log = capturedStdout([&] { manager.load("conf/missing.xml"); });
    EXPECT_NE(log.find("conf/missing.xml"), std::string::npos) << log;
    manager.setLanguage("EN", {});
    EXPECT_EQ(manager.getFont("small"), nullptr);

    // A broken file, and one without Fonts, leave the table empty as well.
    for (const char* text : {"<Fonts><Font name=\"small\"", "<Other/>"}) {
        configure(text);
        log = capturedStdout([&] { manager.load("conf/fontconfig.xml"); });
        EXPECT_FALSE(log.empty()) << text;
        EXPECT_TRUE(manager.table().empty()) << text;
    }

    // A font file that does not load; the others are still made.
    configure(R"(<Fonts>
        <Font name="small" path="/fonts/DejaVuSans.ttf" size="12"/>
        <Font name="gone" path="/fonts/Missing.ttf" size="12"/>
    </Fonts>)");
    manager.load("conf/fontconfig.xml");
    // The failing font is logged with its full path; small is still made.
    log = capturedStdout([&] { manager.setLanguage("EN", {}); });
    EXPECT_NE(log.find("Font \"gone\" failed to load from file \"" + kRoot + "/fonts/Missing.ttf\""),
              std::string::npos)
        << log;
    EXPECT_EQ(manager.getFont("gone"), nullptr);
    EXPECT_NE(manager.getFont("small"), nullptr);
}

// The shipped configuration and the glyph set the shell builds from the
// shipped texts: switching to Russian remakes the fonts, and Cyrillic comes
// from the glyph set rather than as question marks.
TEST(FontManagerShipped, SwitchingToRussianRemakesTheFontsWithCyrillicGlyphs) {
    // Outside the fixture, this test resets the scaler and installs file access itself.
    ScreenScaler::instance() = ScreenScaler();
    ScopedRecordingBackend backend;
    installDevice(std::make_unique<PictureDevice>());
    Localization localization(kRoot + "/localization", "EN");
    std::set<std::string> characters;
    localization.setLanguage("RU", characters);
    ASSERT_EQ(localization.getText("MESSAGEBOX_YES"), "\xD0\x94\xD0\xB0");  // "Да"
    // Builds the shared glyph set from the characters the Russian texts use, so the fonts
    // rasterise those glyphs.
    ofFontCharacterSet::setShared(std::make_shared<ofFontCharacterSet>(joinCharacterSet(characters)));

    FontManager manager(kRoot);
    manager.load("resolution/1024x768/fontconfig.xml");
    manager.setLanguage("EN", {"small"});
    const TextureId englishPage = manager.getFont("small")->getPages().at(0).texture;
    // The switch remakes the fonts, so the English page texture is deleted.
    manager.setLanguage("RU", {"small"});
    for (const char* name : {"small", "verysmall", "veryverysmall"}) {
        ScalingFont* font = manager.getFont(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_TRUE(font->isLoaded()) << name;
    }
    EXPECT_FALSE(backend->isTexture(englishPage));

    ScalingFont* small = manager.getFont("small");
    // The glyph a missing character would fall back to; each Cyrillic character must map
    // elsewhere, to its own glyph.
    const uint32_t question = small->glyphIndexFor('?');
    const std::string yes = localization.getText("MESSAGEBOX_YES");
    // utf8Next reads one whole character and moves i past its bytes.
    for (size_t i = 0; i < yes.size();) {
        const uint32_t character = utf8Next(yes, i);
        EXPECT_NE(small->glyphIndexFor(character), question) << std::hex << character;
        EXPECT_EQ(small->getGlyph(small->glyphIndexFor(character))->character, character);
    }
    backend->clearCommands();
    small->drawString(yes, 0.0f, 0.0f);
    size_t vertices = 0;
    for (const GraphicsCommand& command : backend->commands())
        if (command.kind == GraphicsCommandKind::Triangles) vertices += command.vertices.size();
    // Twelve vertices are six for each of the two characters, so both are drawn.
    EXPECT_EQ(vertices, 12u);

    // Clears the shared glyph set and device so later tests start without them.
    ofFontCharacterSet::setShared(nullptr);
    installDevice(nullptr);
}
