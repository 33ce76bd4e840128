// The loading steps that prepare the texts (language choice, glyphs,
// quotes, the small font) over a small fixture of two languages, and the
// application's links, launch parameters, sessions and purchase event.

#include "app/Application.h"

#include <gtest/gtest.h>

#include "online/RemoteNotificationManager.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ScriptableDevice.h"
#include "core/SymbolSources.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "media/Localization.h"
#include "media/PictureDevice.h"
#include "core/QuoteTable.h"
#include "utils/Utf8.h"
#include "utils/json/JsonDocument.h"

namespace {

// Root of the two-language fixture; the language test appends a subfolder such as "/only_de" to
// start from a resource tree that offers fewer languages.
const std::string kFixture = std::string(PK_TESTS_DIR) + "/app/fixtures/texts";

// Real files; links are noted, never opened.
class TextsDevice : public PictureDevice {
public:
    // Only records the link, so the link test can compare what the device was asked to open with
    // what the event listener heard.
    void openLink(const std::string& link) override { links.push_back(link); }
    std::vector<std::string> links;
};

// Each test begins with a freshly built application over the fixture and an empty temporary data
// folder, and tears all of it down again, so no config or glyph state leaks between tests.
class TextsWorld : public testing::Test {
protected:
    void SetUp() override { start(kFixture); }
    void TearDown() override { stop(); }
    // Can be called again after stop() to restart over another resource folder. The device is
    // installed and the application registered before initConfig runs, and initConfig already
    // counts one session (see the session test).
    void start(const std::string& resources) {
        auto made = std::make_unique<TextsDevice>();
        device = made.get();
        installDevice(std::move(made));
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/pk_texts_XXXXXX";
        folder = mkdtemp(pattern);
        app = std::make_unique<Application>();
        app->setResourceFolder(resources);
        app->setDataFolder(folder);
        setApplication(app.get());
        app->initConfig();
    }
    // Clearing the shared character set here means each start() begins without the set a previous
    // createSmallFont installed, so the small-font test's non-null check proves its own call made
    // one.
    void stop() {
        app.reset();
        ofFontCharacterSet::setShared(nullptr);
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }
    // Splits UTF-8 text into one string per character, the same form as the application's glyphSet
    // entries.
    std::set<std::string> characters(const std::string& text) {
        std::set<std::string> set;
        utf8CharacterSet(set, text);
        return set;
    }

    TextsDevice* device = nullptr;
    std::string folder;
    std::unique_ptr<Application> app;
};

}  // namespace

TEST(ApplicationTexts, TheFixedCharactersAreTheKeyboardsLatinAndRussianLettersAndCurrencySigns) {
    // 1 + 10 + 27 + 52 + 66 + 4 gives 160 entries; the 66 Russian letters are 33 capitals and 33
    // small letters including Ё and ё.
    const std::set<std::string> fixed = Application::fixedGlyphs();
    // 1 space, 10 digits, 27 punctuation marks, 52 Latin and 66 Russian
    // letters, pound, yen, euro and rouble.
    EXPECT_EQ(fixed.size(), 1u + 10 + 27 + 52 + 66 + 4);
    // One or two samples from each group, including both backslash and backquote among the
    // punctuation.
    for (const char* c : {" ", "`", "\\", "Ё", "ё", "Я", "ъ", "£", "¥", "€", "₽", "z", "Z", "9"})
        EXPECT_EQ(fixed.count(c), 1u) << c;
}

TEST_F(TextsWorld, TheLanguageIsTheSettingsElseTheDesktopsElseEnglishElseTheFirstOffered) {
    struct Case {
        const char* resources;
        const char* setting;
        std::vector<std::string> desktop;
        const char* language;
    };
    // Traced: "de" matches DE regardless of case; FR is not offered, so the desktop's EN wins;
    // under /only_de neither FR nor EN is offered, so the first offered, DE, is used; the
    // desktop's RU is not offered, so English is used.
    const Case cases[] = {
        {"", "DE", {"EN"}, "DE"},
        {"", "de", {"EN"}, "DE"},
        {"", "FR", {"EN"}, "EN"},
        {"/only_de", "FR", {"EN"}, "DE"},
        // A first start ("AUTO") follows the desktop; a chosen language wins.
        {"", "AUTO", {"DE", "EN"}, "DE"},
        {"", "EN", {"DE"}, "EN"},
        {"", "AUTO", {"RU"}, "EN"},
    };
    for (const Case& c : cases) {
        // desktop.front() needs every case to list at least one desktop language.
        SCOPED_TRACE(std::string(c.resources) + " " + c.setting + " " + c.desktop.front());
        stop();
        // A restart per case is needed because the resource folder differs between cases.
        start(kFixture + c.resources);
        device->preferredLanguages = c.desktop;
        app->getConfig()->setString(ConfigKey::options_language, c.setting);
        // The language is picked during collectGlyphs, which also makes that localization the
        // process-wide instance checked below.
        app->collectGlyphs();
        ASSERT_NE(app->getLocalization(), nullptr);
        EXPECT_EQ(app->getLocalization()->currentLanguage(), c.language);
        EXPECT_EQ(Localization::instance(), app->getLocalization());
    }
}

TEST_F(TextsWorld, TheSmallFontHoldsExactlyTheFixedCharactersAndThoseOfTheTextsQuotesAndMessages) {
    app->getConfig()->setString(ConfigKey::options_language, "DE");
    app->setFontManager(std::make_unique<FontManager>(PK_DATA_DIR));
    app->collectGlyphs();
    app->loadQuotes();
    app->createSmallFont();

    // Expected: the fixed set plus every character of the German texts, quotes and messages, each
    // counted once because these are sets.
    std::set<std::string> expected = Application::fixedGlyphs();
    // "_quotes.txt" is no extra file: its "ƕ" is nowhere.
    for (const char* text : {"Grüß Gott", "Wet ǅ", "Sage Ω", "Hot", "Steam ħ", "Hotter ŋ"})
        for (const std::string& c : characters(text)) expected.insert(c);
    EXPECT_EQ(app->glyphSet, expected);

    std::set<uint32_t> codePoints;
    for (const std::string& c : expected) {
        // utf8Next decodes the code point that starts at offset 0; each entry holds exactly one
        // character, so one call per entry is enough.
        size_t at = 0;
        codePoints.insert(utf8Next(c, at));
    }
    // createSmallFont installs this shared set, and it must hold exactly the code points of
    // glyphSet, no more and no fewer.
    auto shared = ofFontCharacterSet::shared();
    ASSERT_NE(shared, nullptr);
    const std::vector<uint32_t> held = shared->characters();
    EXPECT_EQ(std::set<uint32_t>(held.begin(), held.end()), codePoints);
}

// First builds the reference state with the one-shot calls for German and records each common
// font's path and size; then restarts in English and redoes the German load with the sliced,
// queued steps, expecting identical results.
TEST_F(TextsWorld, TheQueuedStepsGatherWhatTheOneCallsDoAndShowTheFontsOnlyWhenAllAreMade) {
    ScopedRecordingBackend backend;
    app->getConfig()->setString(ConfigKey::options_language, "DE");
    app->setFontManager(std::make_unique<FontManager>(PK_DATA_DIR));
    app->getFontManager()->load("resolution/1024x768/fontconfig.xml");
    // More than one set ensures the stepping loop below really takes several steps.
    ASSERT_GT(app->getFontManager()->largestSetSize(), 1u);
    app->collectGlyphs();
    app->loadQuotes();
    app->createSmallFont();
    const std::set<std::string> glyphs = app->glyphSet;
    const std::vector<uint32_t> characters = ofFontCharacterSet::shared()->characters();
    std::map<std::string, std::string> fonts;
    // at() throws if the manager has no common set, which fails the test rather than silently
    // checking nothing.
    for (const auto& entry : app->getFontManager()->table().at(FontManager::kCommonSet)) {
        const ScalingFont* font = app->getFontManager()->getFont(entry.first);
        ASSERT_NE(font, nullptr) << entry.first;
        fonts[entry.first] = font->getPath() + " " + std::to_string(font->getPixelSize());
    }

    // Again as the loading queue runs them, from a language with other texts.
    stop();
    start(kFixture);
    app->getConfig()->setString(ConfigKey::options_language, "EN");
    app->setFontManager(std::make_unique<FontManager>(PK_DATA_DIR));
    app->getFontManager()->load("resolution/1024x768/fontconfig.xml");
    app->collectGlyphs();
    app->loadQuotes();
    app->createSmallFont();
    // Kept to show the English small font stays in place until finishSmallFont swaps in the new
    // one.
    ScalingFont* const before = app->getFontManager()->getFont("small");
    app->getConfig()->setString(ConfigKey::options_language, "DE");
    app->loadTextLanguage();
    // kGlyphSlices calls together must gather the same characters as one collectGlyphs call.
    for (size_t i = 0; i < Application::kGlyphSlices; ++i) app->collectGlyphSlice();
    app->loadQuotes();
    EXPECT_EQ(app->glyphSet, glyphs);
    app->beginSmallFont();
    for (size_t i = 0; i < app->getFontManager()->largestSetSize(); ++i) {
        app->buildNextSmallFont();
        // While fonts are still being built, screens keep drawing with the old small font.
        EXPECT_EQ(app->getFontManager()->getFont("small"), before) << i;
    }
    app->finishSmallFont();
    // Compares the vectors, so the order of the characters must match as well as their content.
    EXPECT_EQ(ofFontCharacterSet::shared()->characters(), characters);
    for (const auto& expected : fonts) {
        const ScalingFont* font = app->getFontManager()->getFont(expected.first);
        ASSERT_NE(font, nullptr) << expected.first;
        EXPECT_EQ(font->getPath() + " " + std::to_string(font->getPixelSize()), expected.second);
        // A letter only the German texts hold has a glyph of its own.
        EXPECT_NE(font->glyphIndexFor(0xDF), font->glyphIndexFor('?')) << expected.first;
    }
}

TEST_F(TextsWorld, AnExtraQuoteFileReplacesOnlyTheKeysItNames) {
    app->getConfig()->setString(ConfigKey::options_language, "DE");
    app->collectGlyphs();
    app->loadQuotes();
    const QuoteTable& quotes = *app->getQuoteTable();
    // "Fire" holds only the extra file's quote, while "Water", which the extra file does not name,
    // keeps its base quote.
    ASSERT_EQ(quotes.getList("Fire").size(), 1u);
    EXPECT_EQ(quotes.getList("Fire")[0].second, "Hotter ŋ");
    ASSERT_EQ(quotes.getList("Water").size(), 1u) << "\"_quotes.txt\" is not read";
    EXPECT_EQ(quotes.getList("Water")[0].second, "Wet ǅ");
    EXPECT_EQ(quotes.getList("FireWater").size(), 1u);
    EXPECT_EQ(quotes.getList("WaterFire").size(), 1u);

    // Read again, nothing doubles.
    app->loadQuotes();
    EXPECT_EQ(app->getQuoteTable()->getList("Water").size(), 1u);
}

TEST_F(TextsWorld, CollectingTheLanguageAlreadyLoadedStillGathersItsCharacters) {
    app->getConfig()->setString(ConfigKey::options_language, "DE");
    app->collectGlyphs();
    app->glyphSet.clear();
    // A second collection for the language already loaded must still refill the cleared set; ß
    // appears only in the German texts.
    app->collectGlyphs();
    EXPECT_EQ(app->glyphSet.count("ß"), 1u);
}

TEST_F(TextsWorld, ALinkKeyOpensItsLinkAndTellsIt) {
    // The fixture's English texts define the link keys, so "$links.any" resolves to "true".
    app->collectGlyphs();  // EN, which has the links
    SymbolSourceResolver symbols;
    EXPECT_EQ(symbols.resolve("$links.any"), "true");
    struct Heard : EventListener {
        bool onEvent(Event* event) override {
            if (const std::string* text = event->parameter.asText()) links.push_back(*text);
            // Returning false lets the event go on to other listeners.
            return false;
        }
        std::vector<std::string> links;
    } heard;
    EventManager::instance()->addListener(event_wikipedia_click, &heard);
    app->openUrlFromKey("LINK_HELP");
    // Capture only around the unknown key, so the log holds just its message; the one-element
    // vectors below show that it sent no event and opened nothing.
    testing::internal::CaptureStdout();
    app->openUrlFromKey("NO_SUCH_LINK");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("no link for \"NO_SUCH_LINK\""), std::string::npos) << log;
    EXPECT_EQ(heard.links, std::vector<std::string>{"https://example.org/help"});
    EXPECT_EQ(device->links, std::vector<std::string>{"https://example.org/help"});
}

TEST_F(TextsWorld, AnActivationIsCountedOncePerRegain) {
    // initConfig counted the start.
    EXPECT_EQ(app->getConfig()->getUInt(ConfigKey::social_net_session_number), 1u);
    // countSession stamps this value as the session start, checked at the end.
    app->now = 1700000000;
    // The activation from initConfig is still counted, so this call leaves the number at 1.
    app->countSession();
    EXPECT_EQ(app->getConfig()->getUInt(ConfigKey::social_net_session_number), 1u);
    app->activationCounted = false;  // what a focus loss does
    app->countSession();
    // The second call after the reset changes nothing: the count rises from 1 to 2 once.
    app->countSession();
    EXPECT_EQ(app->getConfig()->getUInt(ConfigKey::social_net_session_number), 2u);
    EXPECT_EQ(app->getConfig()->getInt(ConfigKey::social_net_session_begin), 1700000000);
}

TEST_F(TextsWorld, LaunchParametersWaitForTheRemoteNotifications) {
    const std::string payload = R"({"pellix": {"id": "bonus", "n": "3"}})";
    // The parameters are only kept, because no notification manager exists yet.
    app->handleLaunchParams(payload);
    EXPECT_EQ(app->launchSource, 1);
    EXPECT_EQ(app->pendingLaunchParams(), payload);
    // This device has none: they stay kept.
    app->createRemoteNotifications();
    EXPECT_EQ(app->getRemoteNotificationManager(), nullptr);
    device->flags["hasRemoteNotifications"] = true;
    // Once the device reports support, the manager is created and takes the kept parameters, which
    // empties the pending string.
    app->createRemoteNotifications();
    ASSERT_NE(app->getRemoteNotificationManager(), nullptr);
    EXPECT_EQ(app->pendingLaunchParams(), "");
    // Delivered to the new manager, waiting for the next screen change.
    EXPECT_EQ(app->getRemoteNotificationManager()->pendingCount(), 1u);
}

TEST_F(TextsWorld, AnInAppBuyEventWithoutItsDocumentDoesNothingAndTravelsOn) {
    struct Later : EventListener {
        bool onEvent(Event*) override {
            ++heard;
            return false;
        }
        int heard = 0;
    } later;
    EventManager::instance()->addListener(event_inapp_buy, &later);
    // These calls go straight to the application, not through the event manager, so the later
    // listener does not hear them; only the sendEventByName calls count.
    for (const EventParameter& parameter : {EventParameter(), EventParameter::fromNumber(3.0)}) {
        Event event(event_inapp_buy, nullptr, parameter);
        EXPECT_FALSE(app->onEvent(&event));
    }
    // Without a document the purchase is ignored, and since the event is not consumed, the later
    // listener still hears it.
    EXPECT_FALSE(sendEventByName(event_inapp_buy, nullptr));
    EXPECT_EQ(later.heard, 1);
    EXPECT_FALSE(app->getConfig()->getBool(ConfigKey::social_net_starter_kit_bought));

    JsonDocument document(R"({"id": "inappStarterKit", "ticket": "dA=="})");
    // With a document naming the starter kit, the flag is set and the event still travels on,
    // bringing the count to 2.
    EXPECT_FALSE(sendEventByName(event_inapp_buy, nullptr, EventParameter::fromJson(document)));
    EXPECT_EQ(later.heard, 2);
    EXPECT_TRUE(app->getConfig()->getBool(ConfigKey::social_net_starter_kit_bought));
}
