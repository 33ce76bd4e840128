// The built game started on a player's folder that holds one hostile file:
// nested far past any stack, cut short, tens of megabytes, absurd numbers.
// Each case starts the game twice on the same folder (a file that survives
// the first start must not stop the second): both reach the main menu and
// end cleanly, and the rest of the player's progress (the first episode's
// thirteen elements, the settings) is what it was before.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "GameDisplay.h"
#include "GameProcess.h"
#include "GameWindowSession.h"
#include "app/FlowWorld.h"
#include "core/BackgroundWriter.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/ReactionInfo.h"
#include "kit/DeleteWindow.h"
#include "utils/Base64.h"

namespace {

namespace fs = std::filesystem;

constexpr char kEpisode[] = "main_game_1";
constexpr char kEpisodeSave[] = "main_game_1_save.xml";
constexpr size_t kPlayedElements = 13;
// A setting the player's file holds, read back after every start.
constexpr char kSettingMarker[] = "hostile_files_marker 4242";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The elements the episode's save holds.
std::set<std::string> savedElements(const std::string& text) {
    std::set<std::string> names;
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* list = root ? root->FirstChildElement("ElementList") : nullptr;
    for (const TiXmlElement* element = list ? list->FirstChildElement("Element") : nullptr; element;
         element = element->NextSiblingElement("Element"))
        if (const char* name = element->Attribute("name")) names.insert(name);
    return names;
}

// Plays the first episode of the shipped world to 13 elements (the first
// reactions found among the opened ones) and copies its save into the folder.
bool writePlayedEpisode(const fs::path& dataFolder) {
    FlowWorld world(4, PK_DATA_DIR);
    GameFlow& flow = world.flow();
    flow.init();
    flow.setCurrentGame(kEpisode);
    Game* game = flow.getCurrentGame();
    if (!game) return false;
    for (bool found = true; found && game->opened().size() < kPlayedElements;) {
        found = false;
        std::vector<std::string> names;
        for (const auto& entry : game->opened()) names.push_back(entry.first);
        for (size_t i = 0; i < names.size() && !found; ++i) {
            for (size_t j = i; j < names.size() && !found; ++j) {
                const ReactionSource source{names[i], names[j]};
                const ReactionResult result = game->findReactionResult(source);
                bool opensOne = false;
                for (const std::string& name : result.names()) opensOne = opensOne || !game->isElementOpened(name);
                if (opensOne) found = flow.performReaction(source, result);
            }
        }
    }
    if (game->opened().size() < kPlayedElements) return false;
    game->save();
    world.app->getWriter().flush();
    std::error_code error;
    fs::copy_file(world.path(kEpisodeSave), dataFolder / kEpisodeSave, fs::copy_options::overwrite_existing, error);
    return !error;
}

std::string nested(const std::string& root, size_t depth) {
    std::string text = "<" + root + ">";
    text.reserve(depth * 7 + 64);
    for (size_t i = 0; i < depth; ++i) text += "<a>";
    for (size_t i = 0; i < depth; ++i) text += "</a>";
    return text + "</" + root + ">";
}

// The desktop store's device keeps some of the player's files in Base64
// ("statistics.xml", "auto_action.xml", "config.txt"): so does a hostile one.
std::string asStored(const std::string& text) { return base64Encode(text.data(), text.size()); }

// A promotion list that is valid and some 50 MB long.
std::string hugePromoList() {
    std::string text = "{\"promo\":[";
    const std::string entry = "{\"id\":7,\"promo_type\":\"fullscreen\",\"content\":[{\"type\":\"note\"}]},";
    text.reserve(50u << 20);
    while (text.size() < (50u << 20)) text += entry;
    text.back() = ']';
    return text + "}";
}

std::string hugeSlotLog() {
    std::string text;
    text.reserve(50u << 20);
    while (text.size() < (50u << 20)) text += "Greed:Demon:Greed:15:150\n";
    return text;
}

// The settings file is Base64 in the player's folder; the cut is made in the
// plain text, so the marker line is past it.
std::string cutSettings(const std::string& encoded) {
    const std::string plain = base64Decode(encoded);
    const size_t marker = plain.find(kSettingMarker);
    const std::string cut = plain.substr(0, marker == std::string::npos ? plain.size() / 2 : marker + 9);
    return asStored(cut);
}

std::string absurdSettings(const std::string& encoded) {
    const std::string plain = base64Decode(encoded) +
                              "mana 99999999999999999999999999\n"
                              "config_update_time -1\n"
                              "reactions_count 1e308\n"
                              "social_net_session_begin 18446744073709551617\n";
    return asStored(plain);
}

struct HostileFile {
    const char* name;  // the case, as the test is named
    const char* file;  // in the player's data folder
    std::function<std::string(const std::string& before)> make;
    // The hostile content is no longer in place after the starts (it was
    // kept aside and replaced).
    bool replaced;
};

const HostileFile kCases[] = {
    {"DeepPurchases", "purchases.xml", [](const std::string&) { return nested("Purchases", 100000); }, true},
    {"DeepAutoOffers", "auto_offers.xml", [](const std::string&) { return nested("Offers", 100000); }, false},
    {"DeepPromoPlaylist", "fullscreen_promo_playlist.xml",
     [](const std::string&) { return nested("FullscreenPromoPlaylist", 100000); }, false},
    {"DeepStatistics", "statistics.xml", [](const std::string&) { return asStored(nested("Queue", 100000)); }, true},
    {"DeepAutoAction", "auto_action.xml", [](const std::string&) { return asStored(nested("Actions", 100000)); },
     false},
    {"DeepEpisodeSave", kEpisodeSave, [](const std::string&) { return nested("Save", 100000); }, true},
    {"CutEpisodeSave", kEpisodeSave, [](const std::string& before) { return before.substr(0, before.size() / 2); },
     true},
    {"CutPurchases", "purchases.xml", [](const std::string&) { return std::string("<Purchases><Purchase name=\"m"); },
     true},
    {"CutSettings", "config.txt", cutSettings, true},
    {"AbsurdSettings", "config.txt", absurdSettings, false},
    {"HugePromoCache", "promo_manager_settings.json", [](const std::string&) { return hugePromoList(); }, false},
    {"HugeSlotLog", "slots_log_save.txt", [](const std::string&) { return hugeSlotLog(); }, false},
};

void PrintTo(const HostileFile& hostile, std::ostream* out) { *out << hostile.name << " (" << hostile.file << ")"; }

// One start of the game on the folder: it reaches the main menu and ends
// with status 0 when its window is closed.
void startAndClose(const PrivateDisplay& display, const std::string& home, const char* what) {
    GameProcess game(kGame, display.name(), "", home, true);
    ASSERT_TRUE(game.started()) << what;
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 90000)) << what << "\n" << game.log();
    const std::string window = gameWindow(display);
    ASSERT_FALSE(window.empty()) << what;
    ASSERT_TRUE(sendDeleteWindow(display.name(), window)) << what;
    ASSERT_TRUE(game.endsWithin(30000)) << what << "\n" << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << what << "\n" << game.log();
}

class GameWindowHostileFiles : public testing::TestWithParam<HostileFile> {};

TEST_P(GameWindowHostileFiles, TheGameStartsTwiceAndKeepsTheRestOfTheProgress) {
    REQUIRE_GAME();
    const HostileFile& hostile = GetParam();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";

    // A player with 13 elements in the first episode, whose game has run
    // once on them and written its files.
    GameProcess setup(kGame, display.name(), "", "", true, std::string(kSettingMarker) + "\n");
    ASSERT_TRUE(setup.waitForLine("first frame of \"MainMenu\" drawn", 90000)) << setup.log();
    ASSERT_TRUE(sendDeleteWindow(display.name(), gameWindow(display)));
    ASSERT_TRUE(setup.endsWithin(30000)) << setup.log();
    const fs::path data = fs::path(setup.home()) / "data" / "PellixKavrin";
    ASSERT_TRUE(writePlayedEpisode(data));
    startAndClose(display, setup.home(), "the played folder");
    if (HasFatalFailure()) return;
    const std::set<std::string> played = savedElements(readFile(data / kEpisodeSave));
    ASSERT_GE(played.size(), kPlayedElements);
    ASSERT_NE(base64Decode(readFile(data / "config.txt")).find(kSettingMarker), std::string::npos);

    const std::string hostileText = hostile.make(readFile(data / hostile.file));
    writeFile(data / hostile.file, hostileText);
    for (const char* start : {"the first start on the hostile file", "the second start"}) {
        startAndClose(display, setup.home(), start);
        if (HasFatalFailure()) return;
        EXPECT_EQ(savedElements(readFile(data / kEpisodeSave)), played) << start;
        EXPECT_NE(base64Decode(readFile(data / "config.txt")).find(kSettingMarker), std::string::npos) << start;
    }
    if (hostile.replaced) {
        EXPECT_NE(readFile(data / hostile.file), hostileText) << "left in place to be found at every start";
        if (!hostileText.empty()) {
            EXPECT_TRUE(fs::exists(data / (std::string(hostile.file) + ".broken")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlayerFolder, GameWindowHostileFiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileFile>& info) { return info.param.name; });

}  // namespace
