// The built game started on a player's folder that holds one hostile file:
// nested far past any stack, cut short, tens of megabytes, absurd numbers.
// Each case starts the game twice on the same folder (a file that survives
// the first start must not stop the second): both reach the main menu and
// end cleanly, and the rest of the player's progress (the first episode's
// thirteen elements, the settings) is what it was before. The kill harness's
// check of the folder (tools/kill_harness/check_player_folder.py), whose
// readers are not the game's, agrees with the game on every file: the
// hostile one is malformed before the starts unless the game keeps it, and
// afterwards the folder the game left is sound but for a hostile file it
// left in place.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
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
#include "platform/win/SteamDevice.h"
#include "utils/Base64.h"
#include "utils/ShellOutput.h"
#include "utils/json/JsonDocument.h"

namespace {

namespace fs = std::filesystem;

constexpr char kEpisode[] = "main_game_1";
constexpr char kEpisodeSave[] = "main_game_1_save.xml";
constexpr size_t kPlayedElements = 13;
// A setting the player's file holds, read back after every start.
constexpr char kSettingMarker[] = "hostile_files_marker 4242";
const std::string kChecker = std::string(PK_SOURCE_DIR) + "/tools/kill_harness/check_player_folder.py";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The elements the episode's save holds as found.
std::set<std::string> savedElements(const std::string& text) {
    std::set<std::string> names;
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* list = root ? root->FirstChildElement("ElementList") : nullptr;
    for (const TiXmlElement* element = list ? list->FirstChildElement("Element") : nullptr; element;
         element = element->NextSiblingElement("Element")) {
        const char* name = element->Attribute("name");
        const char* discovered = element->Attribute("discovered");
        if (name && discovered && std::string(discovered) == "1") names.insert(name);
    }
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

// Nested as deep, behind what only TinyXML's own reading sees through: a
// "<\"" that opens an unknown node up to the first ">" (a reading that takes
// it for a start tag runs off the end inside its quote), or end tags that sit
// inside numeric entities, which run to the next ";".
std::string nestedBehindUnknownNode(size_t depth) {
    std::string text = "<\" <a>";
    text.reserve(depth * 3 + 16);
    for (size_t i = 0; i < depth; ++i) text += "<a>";
    return text;
}

std::string nestedBehindEntities(const std::string& root, size_t depth) {
    std::string text = "<" + root + ">";
    text.reserve(depth * 13 + 64);
    for (size_t i = 0; i < depth; ++i) text += "<a>&#x</a>x5;";
    return text;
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

// A promotion list the manager takes, one of whose values is nested 100,000
// deep.
std::string deepPromoList() {
    return "{\"promo\":[{\"id\":7,\"promo_type\":\"fullscreen\",\"content\":[{\"type\":\"note\",\"deep\":" +
           std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
}

// A promotion whose content list holds some 350,000 items, within the
// megabyte the cache may take: read item by item from the first each time,
// it held every start for minutes.
std::string longPromoContent() {
    std::string text = "{\"promo\":[{\"id\":7,\"promo_type\":\"fullscreen\",\"content\":[{}";
    while (text.size() < (1u << 20) - 16) text += ",{}";
    return text + "]}]}";
}

// One element of attributes up to the given size: TinyXML compares each new
// attribute with every earlier one, so 200,000 held every start for minutes.
std::string manyAttributes(const std::string& root, size_t size) {
    std::string text = "<" + root;
    text.reserve(size);
    for (size_t i = 0; text.size() + 16 < size; ++i) text += " a" + std::to_string(i) + "=\"1\"";
    return text + "/>";
}

// A save's few elements of tens of thousands of attributes each, up to the
// given size.
std::string manyAttributesSave(size_t size) {
    std::string text = "<Save><ElementList>";
    const size_t each = (size - 64) / 4;
    for (int i = 0; i < 4; ++i) text += manyAttributes("Element", each);
    return text + "</ElementList></Save>";
}

// A run of text, a UTF-8 lead byte whose sequence holds a zero byte, and
// nodes after it, up to the given size: TinyXML steps over the zero and
// reads on, counting lines from the start again at every node; the game
// never reached its menu.
std::string zeroAfterLead(const std::string& root, size_t size) {
    std::string text = "<?xml version=\"1.0\"?><" + root + ">" + std::string(size / 2, 'x') + std::string("\xEF\0\0", 3);
    text.reserve(size);
    while (text.size() + root.size() + 8 < size) text += "<a/>";
    return text + "</" + root + ">";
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

// Found elements whose "discovered" no game wrote.
std::string absurdDiscovered(const std::string& before) {
    std::string text = before;
    size_t at = 0;
    for (const char* value : {"-1", "2147483647", "many"}) {
        at = text.find("discovered=\"1\"", at);
        if (at == std::string::npos) break;
        text.replace(at, std::strlen("discovered=\"1\""), std::string("discovered=\"") + value + "\"");
    }
    return text;
}

// The decoder pads its text with zero bytes; the settings end before them.
std::string settingsText(const std::string& encoded) { return base64Decode(encoded).c_str(); }

std::string withSettingLines(const std::string& encoded, const std::string& lines) {
    return asStored(settingsText(encoded) + lines);
}

std::string hugeSettingLine(const std::string& encoded) {
    return withSettingLines(encoded, "hostile_huge_value " + std::string(50u << 20, 'x') + "\n");
}

std::string absurdCounts(const std::string& encoded) {
    return withSettingLines(encoded, "reactions_count -2147483648\nsession_num many\nfortune_spin_count 1e9\n");
}

// A document that reads well but is some 50 MB long: the entry again and
// again between the head and the tail.
std::string hugeDocument(const std::string& head, const std::string& entry, const std::string& tail) {
    std::string text = head;
    text.reserve((50u << 20) + entry.size() + tail.size());
    while (text.size() < (50u << 20)) text += entry;
    return asStored(text + tail);
}

std::string hugeAchievements() {
    return hugeDocument("<Achievements>",
                        "<Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"701332\" dt=\"0\" />",
                        "</Achievements>");
}

std::string hugeQuestElements() {
    return hugeDocument("<Quests><Elements name=\"quest_egypt\">", "<Element name=\"Sand\" />", "</Elements></Quests>");
}

std::string hugeOrders() {
    std::string text;
    text.reserve(50u << 20);
    while (text.size() < (50u << 20)) text += "mana200\tticket-0123456789\n";
    return text;
}

// Where the hostile content is after the starts.
enum class After {
    Any,       // anything but a lost start or lost progress
    SetAside,  // kept as "<file>.broken" and no longer in place
    Cleaned,   // no longer in place, and the file is small again
    Kept,      // read and kept: nothing set aside
};

struct HostileFile {
    const char* name;  // the case, as the test is named
    const char* file;  // in the player's data folder
    std::function<std::string(const std::string& before)> make;
    After after;
    // Settings the player's file holds from the start (features switched on).
    const char* settings = "";
    // What the first start on the hostile file logs about it.
    const char* logged = "";
};

const HostileFile kCases[] = {
    {"DeepPurchases", "purchases.xml", [](const std::string&) { return nested("Purchases", 100000); },
     After::SetAside},
    {"UnknownNodeOverDeepPurchases", "purchases.xml", [](const std::string&) { return nestedBehindUnknownNode(100000); },
     After::SetAside},
    {"EntitiesOverDeepEpisodeSave", kEpisodeSave, [](const std::string&) { return nestedBehindEntities("Save", 100000); },
     After::SetAside},
    // The costly shapes at the largest size each reader takes: XML texts of
    // 32 MiB, episode saves of 4 MiB. Well-formed, 32 MiB of empty elements
    // held every start for half a minute.
    {"ManyAttributesPurchases", "purchases.xml",
     [](const std::string&) { return manyAttributes("Purchases", (size_t{32} << 20) - 1); }, After::SetAside, "",
     "more than 256 attributes"},
    {"ManyAttributesEpisodeSave", kEpisodeSave,
     [](const std::string&) { return manyAttributesSave((size_t{4} << 20) - 1); }, After::SetAside, "",
     "more than 256 attributes"},
    {"ManyNodesPurchases", "purchases.xml",
     [](const std::string&) {
         std::string text = "<Purchases>";
         text.reserve(size_t{32} << 20);
         while (text.size() + 32 < (size_t{32} << 20)) text += "<a/>";
         return text + "</Purchases>";
     },
     After::SetAside, "", "more than 1048576 nodes"},
    {"ZeroAfterLeadStatistics", "statistics.xml",
     [](const std::string&) { return asStored(zeroAfterLead("Queue", (size_t{32} << 20) - 1)); }, After::SetAside, "",
     "zero byte inside a character"},
    {"ZeroAfterLeadEpisodeSave", kEpisodeSave,
     [](const std::string&) { return zeroAfterLead("Save", (size_t{4} << 20) - 1); }, After::SetAside, "",
     "zero byte inside a character"},
    {"DeepAutoOffers", "auto_offers.xml", [](const std::string&) { return nested("Offers", 100000); },
     After::SetAside, "auto_offers_enabled 1\n", "auto_offers.xml is not readable"},
    {"DeepPromoPlaylist", "fullscreen_promo_playlist.xml",
     [](const std::string&) { return nested("FullscreenPromoPlaylist", 100000); }, After::Any},
    {"DeepStatistics", "statistics.xml", [](const std::string&) { return asStored(nested("Queue", 100000)); },
     After::SetAside},
    {"DeepAutoAction", "auto_action.xml", [](const std::string&) { return asStored(nested("Actions", 100000)); },
     After::SetAside, "auto_action_enable 1\n", "auto_action.xml is not readable"},
    {"DeepEpisodeSave", kEpisodeSave, [](const std::string&) { return nested("Save", 100000); }, After::SetAside},
    {"CutEpisodeSave", kEpisodeSave, [](const std::string& before) { return before.substr(0, before.size() / 2); },
     After::SetAside},
    {"AbsurdDiscovered", kEpisodeSave, absurdDiscovered, After::SetAside, "",
     "holds an element whose \"discovered\" is neither 0 nor 1"},
    {"CutPurchases", "purchases.xml", [](const std::string&) { return std::string("<Purchases><Purchase name=\"m"); },
     After::SetAside},
    {"CutSettings", "config.txt", cutSettings, After::SetAside},
    {"AbsurdSettings", "config.txt", absurdSettings, After::Any},
    {"AbsurdCounts", "config.txt", absurdCounts, After::Cleaned, "", "\"reactions_count\" holds no count"},
    {"HugeSettingLine", "config.txt", hugeSettingLine, After::Cleaned, "",
     "the line of \"hostile_huge_value\" is 52428819 bytes long"},
    {"HugeOrders", SteamDevice::kOrderRecord, [](const std::string&) { return hugeOrders(); }, After::SetAside,
     "steam_inapp_enable 1\n", "SteamDevice: steam_orders.txt holds "},
    {"DeepNotifications", "notifications_save.xml",
     [](const std::string&) { return asStored(nested("Notifications", 100000)); }, After::SetAside, "",
     "notifications_save.xml does not parse"},
    // A new player's game has written no tutorial state yet.
    {"CutTutorials", "tutorials_save.xml",
     [](const std::string&) { return asStored("<Tutoruals><Tutorial id=\"tut_planet_1\" comp"); },
     After::SetAside, "", "tutorials_save.xml does not parse"},
    {"HugeAchievements", "achievements_save.xml", [](const std::string&) { return hugeAchievements(); },
     After::SetAside, "", "achievements_save.xml cannot be read"},
    {"HugePromoCache", "promo_manager_settings.json", [](const std::string&) { return hugePromoList(); },
     After::SetAside, "", "promo_manager_settings.json is larger than any answer taken"},
    {"CutPromoCache", "promo_manager_settings.json",
     [](const std::string&) { return std::string("{\"promo\":[{\"id\":7,\"promo_type\":\"fullscr"); },
     After::SetAside, "", "promo_manager_settings.json holds no promotion list"},
    {"AbsurdPromoCache", "promo_manager_settings.json",
     [](const std::string&) { return std::string("{\"promo\":{\"id\":-1e999,\"promo\":[]}}"); }, After::SetAside,
     "", "promo_manager_settings.json holds no promotion list"},
    // The planet's file, the banner cache, the registry of quest elements
    // and the order record are all written by the game itself: each is set
    // aside once and replaced. (The missions' file is first read at a
    // reaction, after these starts; its reader's own test covers it.)
    {"DeepPlanetSave", "planet_save.xml", [](const std::string&) { return asStored(nested("Planet", 100000)); },
     After::SetAside, "", "planet_save.xml does not parse"},
    {"UnknownNodeOverDeepPlanetSave", "planet_save.xml",
     [](const std::string&) { return asStored(nestedBehindUnknownNode(100000)); }, After::SetAside, "",
     "planet_save.xml does not parse"},
    {"DeepFeaturedCache", "feature.xml", [](const std::string&) { return nested("Banners", 100000); },
     After::SetAside, "", "feature.xml cannot be read"},
    {"DeepQuestElements", "quest_opened_elements_save.xml",
     [](const std::string&) { return asStored(nested("Quests", 100000)); }, After::SetAside, "",
     "quest_opened_elements_save.xml does not parse"},
    {"CutQuestElements", "quest_opened_elements_save.xml",
     [](const std::string&) { return asStored("<Quests><Elements name=\"quest_egypt\"><Element na"); },
     After::SetAside, "", "quest_opened_elements_save.xml does not parse"},
    {"HugeQuestElements", "quest_opened_elements_save.xml", [](const std::string&) { return hugeQuestElements(); },
     After::SetAside, "", "quest_opened_elements_save.xml does not parse"},
    {"DeepOrders", SteamDevice::kOrderRecord,
     [](const std::string&) { return "mana200\tticket-0123456789\n" + nested("Orders", 100000) + "\n"; },
     After::SetAside, "steam_inapp_enable 1\n", "steam_orders.txt holds lines that are no orders"},
    {"HugeSlotLog", "slots_log_save.txt", [](const std::string&) { return hugeSlotLog(); }, After::Any},
    // Nesting and emptiness that are no damage: a promotion list nested far
    // past any stack, and the banner cache the game writes for no banners.
    {"DeepPromoCacheKept", "promo_manager_settings.json", [](const std::string&) { return deepPromoList(); },
     After::Kept},
    {"LongPromoContentKept", "promo_manager_settings.json", [](const std::string&) { return longPromoContent(); },
     After::Kept},
    {"EmptyFeaturedCache", "feature.xml", [](const std::string&) { return std::string(); }, After::Kept},
};

void PrintTo(const HostileFile& hostile, std::ostream* out) { *out << hostile.name << " (" << hostile.file << ")"; }

// What the kill harness's check makes of the folder: its report, and the
// files it calls malformed and those the game set aside. Not read when the
// check printed no report.
struct FolderCheck {
    std::string report;
    bool read = false;
    std::set<std::string> malformed;
    std::set<std::string> setAside;
};

FolderCheck checkFolder(const fs::path& folder) {
    FolderCheck check;
    check.report = shellOutput("/usr/bin/python3 '" + kChecker + "' '" + folder.string() + "' 2>&1");
    JsonDocument document(check.report);
    check.read = document.root().type() == JSON_OBJECT && document.child("malformed").type() == JSON_OBJECT;
    for (JsonValue entry = document.child("malformed").firstChild(); entry.isValid(); entry = entry.nextSibling())
        check.malformed.insert(entry.name());
    for (JsonValue entry = document.child("set_aside").firstChild(); entry.isValid(); entry = entry.nextSibling())
        check.setAside.insert(entry.asString());
    return check;
}

// The files the check reads.
bool checkedFile(const std::string& name) {
    auto endsWith = [&name](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith(".xml") || endsWith(".json") || name == "config.txt";
}

// One start of the game on the folder: it reaches the main menu and ends
// with status 0 when its window is closed; its log, when asked for.
void startAndClose(const PrivateDisplay& display, const std::string& home, const char* what,
                   std::string* log = nullptr) {
    GameProcess game(kGame, display.name(), "", home, true);
    ASSERT_TRUE(game.started()) << what;
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 90000)) << what << "\n" << game.log();
    const std::string window = gameWindow(display);
    ASSERT_FALSE(window.empty()) << what;
    ASSERT_TRUE(sendDeleteWindow(display.name(), window)) << what;
    ASSERT_TRUE(game.endsWithin(30000)) << what << "\n" << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << what << "\n" << game.log();
    if (log) *log = game.log();
}

class GameWindowHostileFiles : public testing::TestWithParam<HostileFile> {};

TEST_P(GameWindowHostileFiles, TheGameStartsTwiceAndKeepsTheRestOfTheProgress) {
    REQUIRE_GAME();
    const HostileFile& hostile = GetParam();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";

    // A player with 13 elements in the first episode, whose game has run
    // once on them and written its files.
    GameProcess setup(kGame, display.name(), "", "", true, std::string(kSettingMarker) + "\n" + hostile.settings);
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
    if (checkedFile(hostile.file)) {
        const FolderCheck before = checkFolder(data);
        ASSERT_TRUE(before.read) << before.report;
        const std::set<std::string> malformed = hostile.after == After::Kept ? std::set<std::string>()
                                                                               : std::set<std::string>{hostile.file};
        EXPECT_EQ(before.malformed, malformed) << before.report;
    }
    for (const char* start : {"the first start on the hostile file", "the second start"}) {
        std::string log;
        startAndClose(display, setup.home(), start, &log);
        if (HasFatalFailure()) return;
        // Told once; a second start that reads the same damage again has
        // left it in place.
        if (*hostile.logged && start == std::string("the first start on the hostile file")) {
            EXPECT_NE(log.find(hostile.logged), std::string::npos) << "not told: " << hostile.logged << "\n" << log;
        } else if (*hostile.logged) {
            EXPECT_EQ(log.find(hostile.logged), std::string::npos) << "told again: " << hostile.logged << "\n" << log;
        }
        EXPECT_EQ(savedElements(readFile(data / kEpisodeSave)), played) << start;
        EXPECT_NE(base64Decode(readFile(data / "config.txt")).find(kSettingMarker), std::string::npos) << start;
    }
    const FolderCheck after = checkFolder(data);
    ASSERT_TRUE(after.read) << after.report;
    for (const std::string& name : after.malformed)
        EXPECT_TRUE(name == hostile.file && readFile(data / name) == hostileText)
            << name << " is malformed, and the game wrote it: " << after.report;
    if (hostile.after == After::Kept) {
        EXPECT_FALSE(fs::exists(data / (std::string(hostile.file) + ".broken")));
        EXPECT_EQ(after.setAside.count(std::string(hostile.file) + ".broken"), 0u) << after.report;
    } else if (hostile.after != After::Any) {
        const std::string now = readFile(data / hostile.file);
        // Not EXPECT_NE: it would print tens of megabytes.
        EXPECT_TRUE(now != hostileText) << "left in place to be found at every start";
        if (hostile.after == After::SetAside) {
            EXPECT_TRUE(fs::exists(data / (std::string(hostile.file) + ".broken")));
            EXPECT_EQ(after.setAside.count(std::string(hostile.file) + ".broken"), 1u) << after.report;
        } else {
            EXPECT_LT(now.size(), size_t{1} << 20) << "the refused text is written back";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlayerFolder, GameWindowHostileFiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileFile>& info) { return info.param.name; });

}  // namespace
