#pragma once
// What the reaction screen tests share: the shipped data as resource root
// on the build variant that limits light (so the light is a setting the test
// sets), the shipped games, goods, element and group pictures, fonts, English
// texts and quotes, and a sound table whose every play is written into a
// log at once. Make it after a ScopedRecordingBackend. Element names come
// from the shipped game, never from the test.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "media/SoundFactory.h"
#include "ui/LoggedSounds.h"
#include "ui/WidgetXml.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"

class ReactionWorld : public FlowWorld {
public:
    static constexpr const char* kGame = "main_game_1";

    ReactionWorld() : FlowWorld(16, PK_DATA_DIR) {
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        ScreenScaler::instance().setWindowSize(1024, 768);
        clearXmlDocumentCache();
        app->createImageManager();
        app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->load("resolution/1024x768/fontconfig.xml");
        fonts->setLanguage("EN", {});
        app->setFontManager(std::move(fonts));
        app->collectGlyphs();
        app->loadQuotes();
        app->loadElementImages();
        app->loadGroupImages();
        app->getCommodityManager()->load(app->resourcePath("shop/commodities.xml"));
        registerScreens({"Groups"});
        flow().init();
        app->runMainThreadTasks();
        flow().setCurrentGame(kGame);

        // Every sound preloaded, so a play is logged in the frame it happens.
        installSoundFactory(std::make_unique<LoggedSoundFactory>(sounds));
        const std::string table = path("sounds.xml");
        std::ofstream out(table);
        out << "<Sounds>";
        for (const char* name : {"flight", "flash", "new_element", "old_element", "synthesis_complete"})
            out << "<Sound name=\"" << name << "\" preload=\"1\">/sounds/" << name << ".ogg</Sound>";
        out << "<Voice name=\"new_element\" preload=\"1\">/sounds/voice_new_element.ogg</Voice>";
        out << "<Voice name=\"morv_thanks\" preload=\"1\">/sounds/voice_morv_thanks.ogg</Voice>";
        out << "</Sounds>";
        out.close();
        app->getSoundLoader().load(table, PK_DATA_DIR);
        srand15(7);
        markRequests();
    }
    ~ReactionWorld() {
        clearXmlDocumentCache();
        installSoundFactory(nullptr);
        ScreenScaler::instance() = ScreenScaler();
    }

    // Forgets the screen requests made so far, for requests().
    void markRequests() { m_mark = requestedScreens().size(); }
    // How often the screen was asked for since the last mark.
    size_t requests(const std::string& name) const {
        const auto all = requestedScreens();
        size_t count = 0;
        for (size_t i = m_mark; i < all.size(); ++i) count += all[i].first == name ? 1 : 0;
        return count;
    }
    Game& game() { return *flow().getGame(kGame); }
    // The names of the shipped game's elements, in name order.
    std::vector<std::string> names(size_t count) {
        std::vector<std::string> out;
        for (const auto& entry : game().elements()) {
            if (out.size() == count) break;
            out.push_back(entry.first);
        }
        return out;
    }
    void setLight(int light) { config().setInt("initgame_params_light_power", light); }
    std::vector<std::string> playedSounds() const {
        std::vector<std::string> played;
        for (const std::string& line : sounds) played.push_back(line.substr(6));
        return played;
    }

    Log sounds;

private:
    size_t m_mark = 0;
};

// A "REACTION_ELEMENTS" text as the play screen writes it: the two sources
// with their frames, the results with their marks, no properties, the
// sources in order and the cost.
inline std::string reactionMessage(const std::string& game, const std::vector<std::string>& sources,
                                   const std::vector<std::pair<std::string, bool>>& results, int cost = 0,
                                   const std::vector<std::pair<std::string, std::string>>& properties = {}) {
    JsonDocument document("{}");
    document.addChild("game", JSON_STRING).setString(game);
    JsonValue elements = document.addChild("elements", JSON_ARRAY);
    for (size_t i = 0; i < sources.size(); ++i) {
        JsonValue entry = elements.addChild("", JSON_OBJECT);
        entry.addChild("name", JSON_STRING).setString(sources[i]);
        entry.addChild("rect", JSON_STRING).setString(i == 0 ? "40.0000000,112.5000000,96.0000000,96.0000000"
                                                             : "600.0000000,300.0000000,96.0000000,96.0000000");
    }
    JsonValue list = document.addChild("results", JSON_ARRAY);
    for (const auto& [name, isNew] : results) {
        JsonValue entry = list.addChild("", JSON_OBJECT);
        entry.addChild("name", JSON_STRING).setString(name);
        entry.addChild("new", JSON_BOOL).setBool(isNew);
    }
    JsonValue changes = document.addChild("properties", JSON_ARRAY);
    for (const auto& [name, value] : properties) {
        JsonValue entry = changes.addChild("", JSON_OBJECT);
        entry.addChild("name", JSON_STRING).setString(name);
        entry.addChild("value", JSON_STRING).setString(value);
    }
    JsonValue names = document.addChild("sources", JSON_ARRAY);
    for (const std::string& name : sources) names.addChild("", JSON_STRING).setString(name);
    document.addChild("cost", JSON_INT).setInt(cost);
    return document.write();
}
