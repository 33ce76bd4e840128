// The built game killed at random moments of play, again and again, with
// one player's folder: each round starts the game, opens "Basics" on both
// panes of the group screen, drops an element onto another that reacts with
// it and kills the game (SIGKILL) somewhere between the drop and the saves
// that follow it. After every kill the folder is read by readers that are not
// the game's own (tools/kill_harness/check_player_folder.py): every file must
// be well-formed, none may have been set aside as damaged, and
// "reactions_count" may not lag the elements found. The registry of opened
// elements follows the episode's save and is rebuilt from the saves at each
// start, so its lag after a kill is only counted; once the kills are over, the
// game starts once more and is closed, and then the registry must hold every
// element too. The next round's start checks that the game comes back to its
// menu.
//
// PK_KILL_ROUNDS sets the rounds (3 in the test command; the harness
// tools/kill_harness/run.sh asks for 200), PK_KILL_SEED the random moments,
// PK_KILL_AFTER_MS their window after the drop ("40-80"; 0-2500 unless
// given) and PK_KILL_SETTING_BYTES, when given, the length of a setting line put
// into the player's settings file before every round (a large file is slow
// to write); the figures end the output as one "kill harness:" line.

#include "GameWindowSession.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

namespace {

const std::string kChecker = std::string(PK_SOURCE_DIR) + "/tools/kill_harness/check_player_folder.py";

int environmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

struct Drop {
    std::string from, onto, result;
    // Whether the result is neither shown nor made by an earlier drop.
    bool findsNew = false;
};

// A reaction of the first main episode between an element the left pane
// shows and one the right pane shows; random among those whose result is
// new to the player (not shown, not made by an earlier drop), else among all.
bool anyShownPair(const Arranged& left, const Arranged& right, const std::set<std::string>& made,
                  std::mt19937& random, Drop& drop) {
    std::ifstream table(std::string(PK_DATA_DIR) + "/data/games/main_game_1/reactions.csv");
    std::vector<Drop> all, findingNew;
    std::string row;
    while (std::getline(table, row)) {
        std::istringstream fields(row);
        std::string a, b, result;
        if (!std::getline(fields, a, ',') || !std::getline(fields, b, ',') || a == b) continue;
        std::getline(fields, result, ',');
        const bool findsNew = !result.empty() && !left.elements.count(result) && !right.elements.count(result) &&
                              !made.count(result);
        for (const auto& pair : {std::make_pair(a, b), std::make_pair(b, a)}) {
            if (!left.elements.count(pair.first) || !right.elements.count(pair.second)) continue;
            all.push_back(Drop{pair.first, pair.second, result, findsNew});
            if (findsNew) findingNew.push_back(all.back());
        }
    }
    const std::vector<Drop>& pairs = findingNew.empty() ? all : findingNew;
    if (pairs.empty()) return false;
    drop = pairs[std::uniform_int_distribution<size_t>(0, pairs.size() - 1)(random)];
    return true;
}

// The kill's moment after the drop, in milliseconds: PK_KILL_AFTER_MS as
// "from-to" (0-2500 unless given).
std::pair<int, int> killWindow() {
    int from = 0, to = 2500;
    const char* text = std::getenv("PK_KILL_AFTER_MS");
    if (text && std::sscanf(text, "%d-%d", &from, &to) != 2) {
        from = 0;
        to = 2500;
    }
    if (from < 0) from = 0;
    if (to < from) to = from;
    return {from, to};
}

struct Figures {
    int kills = 0;
    // Kills after a drop whose result was new to the player.
    int killsAfterNew = 0;
    int restarts = 0;
    int filesChecked = 0;
    int malformed = 0;
    int setAside = 0;
    int registryBehind = 0;
    int reactionsCountBehind = 0;
    // How far each count lagged after the last kill.
    int registryLag = 0;
    int reactionsCountLag = 0;
    // The registry's lag once a start has rebuilt it and a close has written it.
    int settledRegistryLag = 0;
    std::string firstProblem;
};

// Puts the padding line back into the player's settings file (kept in
// Base64), for the game to meet at its next start.
void padSettings(const std::string& home, size_t bytes) {
    const std::string path = home + "/data/PellixKavrin/config.txt";
    std::ifstream in(path, std::ios::binary);
    std::stringstream encoded;
    encoded << in.rdbuf();
    // The decoder pads its text with zero bytes; the settings end before them.
    std::string text = base64Decode(encoded.str()).c_str();
    if (text.find("\nkill_harness_padding ") != std::string::npos) return;
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += "kill_harness_padding " + std::string(bytes, 'x') + "\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << base64Encode(text.data(), text.size());
}

int jsonNumber(const std::string& report, const std::string& key) {
    const size_t at = report.find("\"" + key + "\": ");
    return at == std::string::npos ? 0 : std::atoi(report.c_str() + at + key.size() + 4);
}

}  // namespace

TEST(GameWindowKill, EveryFileIsWellFormedAndNoCountLagsAfterKillsMidPlay) {
    REQUIRE_GAME();
    const int rounds = environmentNumber("PK_KILL_ROUNDS", 3);
    const int padding = environmentNumber("PK_KILL_SETTING_BYTES", 0);
    std::mt19937 random(static_cast<uint32_t>(environmentNumber("PK_KILL_SEED", 103)));
    const std::pair<int, int> window = killWindow();
    std::set<std::string> results;
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    // The first run makes the player's folder and keeps it to the end.
    std::unique_ptr<GameProcess> first;
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        if (first && padding > 0) padSettings(first->home(), static_cast<size_t>(padding));
        std::unique_ptr<GameProcess> made =
            std::make_unique<GameProcess>(kGame, display.name(), "", first ? first->home() : "", true,
                                          padding > 0 && !first
                                              ? "kill_harness_padding " + std::string(padding, 'x') + "\n"
                                              : std::string());
        GameProcess& game = *made;
        if (!first) first = std::move(made);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000))
            << "round " << round << ": the game did not come back\n" << game.log();
        if (round > 0) ++figures.restarts;
        clickMainMenuPlay(display);
        ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
        clickMainGamePlay(display);
        ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 30000)) << game.log();
        Arranged left, right;
        openBasicsOnBothLandscapePanes(display, game, left, right);
        if (HasFatalFailure()) return;
        Drop drop;
        ASSERT_TRUE(anyShownPair(left, right, results, random, drop)) << "no reaction between the panes";
        const std::string& from = drop.from;
        const std::string& onto = drop.onto;
        dragCentreToCentre(display, left.elements[from], right.elements[onto]);
        const int moment = std::uniform_int_distribution<int>(window.first, window.second)(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment));
        kill(game.pid(), SIGKILL);
        ASSERT_TRUE(game.finished(10000));
        ++figures.kills;
        figures.killsAfterNew += drop.findsNew;
        if (!drop.result.empty()) results.insert(drop.result);

        const std::string report =
            shellOutput("/usr/bin/python3 '" + kChecker + "' '" + game.home() + "/data/PellixKavrin' 2>&1");
        figures.filesChecked += jsonNumber(report, "files");
        const bool malformed = report.find("\"malformed\": {}") == std::string::npos;
        figures.malformed += malformed;
        figures.setAside += report.find("\"set_aside\": []") == std::string::npos;
        figures.registryLag = jsonNumber(report, "opened_registry_behind");
        figures.reactionsCountLag = jsonNumber(report, "reactions_count_behind");
        figures.registryBehind += figures.registryLag > 0;
        figures.reactionsCountBehind += figures.reactionsCountLag > 0;
        if (figures.firstProblem.empty() && (malformed || jsonNumber(report, "reactions_count_behind") > 0))
            figures.firstProblem = "round " + std::to_string(round) + ", killed " + std::to_string(moment) +
                                   " ms after dropping " + from + " onto " + onto + ": " + report;
    }
    // The start after the last kill rebuilds the registry from the saves, and
    // a closed game has written it.
    if (first) {
        GameProcess settled(kGame, display.name(), "", first->home(), true);
        ASSERT_TRUE(settled.started());
        ASSERT_TRUE(settled.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << settled.log();
        const std::string window = gameWindow(display);
        if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
        on(display, "xdotool key Alt_L+F4");
        ASSERT_TRUE(settled.endsWithin(15000)) << settled.log();
        const std::string report = shellOutput("/usr/bin/python3 '" + kChecker + "' --settled '" + settled.home() +
                                               "/data/PellixKavrin' 2>&1");
        figures.settledRegistryLag = jsonNumber(report, "opened_registry_behind");
        EXPECT_EQ(figures.settledRegistryLag, 0) << "after a start and a close: " << report;
        EXPECT_EQ(jsonNumber(report, "reactions_count_behind"), 0) << "after a start and a close: " << report;
    }
    std::printf("kill harness: %d kills %d-%d ms after a drop (%d after one that finds a new element), %d restarts, "
                "%d files checked, %d rounds with a malformed file, %d with a "
                "file set aside as damaged, %d with the opened-elements registry behind, %d with reactions_count "
                "behind; after the last kill the registry lags by %d, reactions_count by %d; after a start and a close "
                "the registry lags by %d\n",
                figures.kills, window.first, window.second, figures.killsAfterNew, figures.restarts,
                figures.filesChecked, figures.malformed, figures.setAside, figures.registryBehind,
                figures.reactionsCountBehind, figures.registryLag, figures.reactionsCountLag, figures.settledRegistryLag);
    if (!figures.firstProblem.empty()) std::printf("kill harness: first problem: %s\n", figures.firstProblem.c_str());
    EXPECT_EQ(figures.malformed, 0) << figures.firstProblem;
    EXPECT_EQ(figures.setAside, 0) << figures.firstProblem;
    EXPECT_EQ(figures.reactionsCountBehind, 0) << figures.firstProblem;
}
