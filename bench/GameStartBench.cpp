// The built game started on an X display of its own over a copy of the
// shipped data, splash times as shipped, beside a minimal freeglut program
// started on the same display in the same run: milliseconds from starting
// each process to its first frame (the game's splash and its main menu, as
// its console log reports them), each one's peak resident memory once that
// frame is drawn, the game's figures as ratios of the minimal program's, and
// the cores the game keeps busy while the main menu then stands still for ten
// seconds. The game's resident memory at the main menu is also split into
// mapped files (code and data of the libraries) and anonymous memory (its
// heap, the driver's textures and buffers, thread stacks), and whether the
// web engine is mapped there (it must not be before a browser window opens).
// Needs Xvfb and the built game. Each one is then started a second time on the same home,
// as a returning player would be: the renderer keeps the drawing code it
// compiled in the home's cache, so the second first frames ("warm_") show
// what that compiling costs the first start. A second benchmark walks through
// every screen as a player does, at two screen sizes, and gives the cores
// each one keeps busy once its entry animations are over (it needs xdotool
// too); a third plays round after round and follows the memory. Both press
// the buttons where the shipped layouts put them (GameDriver.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "../tests/platform/win/CopiedResourceRoot.h"
#include "../tests/platform/win/GameDisplay.h"
#include "../tests/platform/win/GameProcess.h"
#include "../tests/platform/win/PlayLog.h"
#include "../tests/utils/ShellOutput.h"
#include "BenchLength.h"
#include "GameDriver.h"
#include "StartedGame.h"

namespace {

using namespace playlog;

const std::string kGame = gameBinary();

std::string minimalBinary() {
#ifdef PK_MINIMAL_GLUT_BINARY
    return PK_MINIMAL_GLUT_BINARY;
#else
    return std::string();
#endif
}

// A number field of /proc/<pid>/status (0 when absent).
double statusField(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
    }
    return 0.0;
}

// A field given in kB, in MB.
double statusMb(int pid, const std::string& field) { return statusField(pid, field) / 1024.0; }

// Whether the process has the library mapped (a part of its file name).
bool maps(int pid, const std::string& library) {
    std::ifstream mappings("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(mappings, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// The process's user and system time so far, in seconds.
double cpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are plain.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's cores busy over the seconds from now.
double coresOver(int pid, double seconds) {
    const double before = cpuSeconds(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (cpuSeconds(pid) - before) / wall;
}

// Ten seconds; half a second under PK_BENCH_SHORT.
double coresOverTenSeconds(int pid) { return coresOver(pid, fullOrShort(10.0, 0.5)); }

struct Sums {
    double minimalFrameMs = 0, minimalPeakMb = 0;
    double splashMs = 0, menuMs = 0, peakMb = 0, anonMb = 0, fileMb = 0, stillCores = 0, webEngineMapped = 0;
    double warmMinimalFrameMs = 0, warmSplashMs = 0, warmMenuMs = 0;
    int runs = 0;
};

// The minimal program's first frame: milliseconds from its start to the
// frame drawn, and its peak resident memory once that frame is shown; false
// when it never came.
bool minimalFirstFrame(GameProcess& minimal, double& frameMs, double& peakMb) {
    if (!minimal.waitForLine("minimal window: first frame drawn", 60000)) return false;
    frameMs = minimal.elapsedMs();
    // The game's figure is read after many frames; the minimal program's
    // once its one frame has been rendered.
    if (!minimal.waitForLine("minimal window: first frame shown", 60000)) return false;
    peakMb = statusMb(minimal.pid(), "VmHWM");
    return true;
}

void BM_GameStartBesideAMinimalWindow(benchmark::State& state) {
    PrivateDisplay display;
    std::string why = whyTheGameCannotRun(display);
    if (why.empty() && access(minimalBinary().c_str(), X_OK) != 0) why = "the minimal freeglut program is not built";
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    CopiedResourceRoot root;
    if (root.path().empty()) {
        state.SkipWithError("no copy of the data");
        return;
    }
    Sums sum;
    for (auto _ : state) {
        // The minimal program first, then the game, on the same display, so
        // both meet the same load on the machine.
        StartedGame minimal(state, minimalBinary(), display.name());
        double frameMs = 0.0, peakMb = 0.0;
        if (!minimalFirstFrame(minimal, frameMs, peakMb)) {
            state.SkipWithError("no frame of the minimal program");
            break;
        }
        sum.minimalFrameMs += frameMs;
        sum.minimalPeakMb += peakMb;
        minimal.stop();
        StartedGame game(state, kGame, display.name(), root.path());
        if (!game.waitForLine("splash: first frame drawn", 60000)) {
            state.SkipWithError("no splash frame");
            break;
        }
        sum.splashMs += game.elapsedMs();
        if (!game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) {
            state.SkipWithError("no main-menu frame");
            break;
        }
        const double menuMs = game.elapsedMs();
        sum.menuMs += menuMs;
        sum.peakMb += statusMb(game.pid(), "VmHWM");
        sum.anonMb += statusMb(game.pid(), "RssAnon");
        sum.fileMb += statusMb(game.pid(), "RssFile");
        // The web engine is loaded with the first browser window, not before.
        if (maps(game.pid(), "libwebkit2gtk") || maps(game.pid(), "libpk_webkit")) ++sum.webEngineMapped;
        sum.stillCores += coresOverTenSeconds(game.pid());
        ++sum.runs;
        state.SetIterationTime(menuMs / 1000.0);
        game.stop();
        // Both again, each on the home of its first start.
        StartedGame minimalAgain(state, minimalBinary(), display.name(), "", minimal.home());
        if (!minimalFirstFrame(minimalAgain, frameMs, peakMb)) {
            state.SkipWithError("no frame of the minimal program's second start");
            break;
        }
        minimalAgain.stop();
        StartedGame gameAgain(state, kGame, display.name(), root.path(), game.home());
        if (!gameAgain.waitForLine("splash: first frame drawn", 60000)) {
            state.SkipWithError("no splash frame at the second start");
            break;
        }
        const double warmSplashMs = gameAgain.elapsedMs();
        if (!gameAgain.waitForLine("first frame of \"MainMenu\" drawn", 60000)) {
            state.SkipWithError("no main-menu frame at the second start");
            break;
        }
        sum.warmMinimalFrameMs += frameMs;
        sum.warmSplashMs += warmSplashMs;
        sum.warmMenuMs += gameAgain.elapsedMs();
        gameAgain.stop();
    }
    if (sum.runs == 0) return;
    const double n = sum.runs;
    state.counters["minimal_first_frame_ms"] = sum.minimalFrameMs / n;
    state.counters["minimal_peak_rss_mb"] = sum.minimalPeakMb / n;
    state.counters["first_splash_frame_ms"] = sum.splashMs / n;
    state.counters["first_main_menu_frame_ms"] = sum.menuMs / n;
    state.counters["main_menu_x_minimal_frame"] = sum.menuMs / sum.minimalFrameMs;
    state.counters["peak_rss_mb"] = sum.peakMb / n;
    state.counters["peak_rss_x_minimal"] = sum.peakMb / sum.minimalPeakMb;
    state.counters["menu_rss_anon_mb"] = sum.anonMb / n;
    state.counters["menu_rss_file_mb"] = sum.fileMb / n;
    state.counters["main_menu_still_cores"] = sum.stillCores / n;
    state.counters["web_engine_mapped_at_menu"] = sum.webEngineMapped / n;
    state.counters["warm_minimal_first_frame_ms"] = sum.warmMinimalFrameMs / n;
    state.counters["warm_first_splash_frame_ms"] = sum.warmSplashMs / n;
    state.counters["warm_first_main_menu_frame_ms"] = sum.warmMenuMs / n;
    state.counters["warm_main_menu_x_minimal_frame"] = sum.warmMenuMs / sum.warmMinimalFrameMs;
}
BENCHMARK(BM_GameStartBesideAMinimalWindow)->UseManualTime()->Iterations(fullOrShort(3, 1))->Unit(benchmark::kMillisecond);

// A screen of the given size holding the design (1024 x 768) letterboxed at
// its centre; the game opens full screen on it, so the window is the
// screen. Buttons are pressed where the shipped layouts put them, waits are
// on console lines, and each figure is the game process's own CPU time (user
// and system, all its threads, the renderer's included) over some seconds of
// the screen left alone, divided by those seconds: one core is 1.00. CPU
// time and not wall time, so that other work on the machine does not count.
class StillTour : public GameDriver {
public:
    StillTour(const PrivateDisplay& display, GameProcess& game, int width, int height)
        : GameDriver(display, game, width, height) {}
    // "Basics" opened on both panes of the play screen; the element frames
    // (window pixels) each pane logged then.
    bool openBasicsOnBothPanes(Arranged& left, Arranged& right) {
        Arranged leftGrid, rightGrid;
        const auto both = [](const Arranged& l, const Arranged& r) {
            return l.groups.count("Basics") && r.groups.count("Basics");
        };
        if (!waitForPanes(m_game, 0, both, leftGrid, rightGrid)) return false;
        const size_t mark = m_game.log().size();
        click(m_display, centre(leftGrid.groups["Basics"]));
        if (!waitForPanes(m_game, mark, [](const Arranged& l, const Arranged&) { return l.elements.size() >= 2; },
                          left, right))
            return false;
        click(m_display, centre(rightGrid.groups["Basics"]));
        return waitForPanes(m_game, mark,
                            [](const Arranged& l, const Arranged& r) {
                                return l.elements.size() >= 2 && r.elements.size() >= 2;
                            },
                            left, right);
    }
    // The screen's entry animations end within the settling time; the
    // pointer is parked where it hovers over nothing first.
    double stillCores(const std::string& screen) {
        on(m_display, "xdotool mousemove --sync " + at(1023, 767));
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds()));
        const double cores = coresOver(m_game.pid(), stillSeconds());
        // The game's own count of the frames it drew meanwhile (debug log).
        const std::string log = m_game.log();
        const size_t frames = log.rfind("frames: ");
        const std::string drawn = frames == std::string::npos ? "" : log.substr(frames, log.find('\n', frames) - frames);
        std::fprintf(stderr, "still screen %-26s %.3f cores  %s\n", screen.c_str(), cores, drawn.c_str());
        m_figures.emplace_back(screen, cores);
        return cores;
    }
    const std::vector<std::pair<std::string, double>>& figures() const { return m_figures; }

private:
    // Under PK_BENCH_SHORT each screen still settles and is measured, each
    // for half a second.
    static double settleSeconds() { return fullOrShort(4.0, 0.5); }
    static double stillSeconds() { return fullOrShort(8.0, 0.5); }
    std::vector<std::pair<std::string, double>> m_figures;
};

const char kMainGameShownLine[] = "play menu: \"MainGameMenu\" shown on the right";
const char kPlayMenuShown[] = "screen change to \"PlayMenu\" finished";
const char kGroupsShownLine[] = "screen change to \"Groups\" finished";

// The shipped buttons of the tours and the soak.
using buttons::playMenuPane;
using buttons::screen;
const layoutpoints::Button kPlay = screen("main_menu.xml", "play");
const layoutpoints::Button kPlayMenuBack = screen("play_menu.xml", "back");
const layoutpoints::Button kMainGameEntry = screen("play_menu.xml", "button_main/item_MainGameMenu");
const layoutpoints::Button kQuestsEntry = screen("play_menu.xml", "button_main/item_QuestsMenu");
const layoutpoints::Button kPuzzlesEntry = screen("play_menu.xml", "button_main/item_PuzzlesMenu");
const layoutpoints::Button kMainGamePlay = playMenuPane("main_game_menu.xml", "play");
const layoutpoints::Button kEncyclopedia = screen("play_menu.xml", "books/encyclopedia");
const layoutpoints::Button kEncyclopediaBack = screen("encyclopedia.xml", "back");
const layoutpoints::Button kAchievements = screen("play_menu.xml", "books/achievements");
const layoutpoints::Button kAchievementsBack = screen("achievements.xml", "back");
const layoutpoints::Button kShop = screen("play_menu.xml", "shop");
const layoutpoints::Button kShopBack = screen("shop.xml", "back");
const layoutpoints::Button kResultContinue = screen("reaction_result_landscape.xml", "buttons/back");
const layoutpoints::Button kGroupsBack = screen("groups_landscape.xml", "toolbar/back");
const layoutpoints::Button kGroupsPlanet = screen("groups_landscape.xml", "toolbar/planet");
const layoutpoints::Button kGroupsShop = screen("groups_landscape.xml", "toolbar/shop");
const layoutpoints::Button kPlanetBack = screen("planet.xml", "toolbar/back");

// The screens a player who finished the tutorials walks through: the main
// menu, options, credits (standing between two stages), the play menu's
// three panes, encyclopedia, achievements, wheel, slot machine, both shops,
// the play screen, a reaction's result and the planet.
bool tourFinishedPlayer(StillTour& tour, benchmark::State& state) {
    auto fail = [&](const std::string& why) {
        state.SkipWithError(why.c_str());
        return false;
    };
    tour.stillCores("main_menu");
    if (!tour.go(screen("main_menu.xml", "options"), "screen change to \"Options\" finished"))
        return fail("no options");
    tour.stillCores("options");
    if (!tour.go(screen("options.xml", "back"), "screen change to \"MainMenu\" finished"))
        return fail("no way back from the options");
    if (!tour.go(screen("main_menu.xml", "credits"), "credits: item 1 (credits_stage) shown"))
        return fail("no credits stage");
    tour.stillCores("credits_stage");
    if (!tour.go(screen("credits.xml", "back"), "screen change to \"MainMenu\" finished"))
        return fail("no way back from the credits");
    if (!tour.go(kPlay, kMainGameShownLine)) return fail("no play menu");
    tour.stillCores("main_game_menu");
    if (!tour.go(kQuestsEntry, "play menu: \"QuestsMenu\" shown on the right")) return fail("no quests menu");
    tour.stillCores("quests_menu");
    if (!tour.go(kPuzzlesEntry, "play menu: \"PuzzlesMenu\" shown on the right")) return fail("no puzzles menu");
    tour.stillCores("puzzles_menu");
    const struct {
        const char* name;
        layoutpoints::Button entry;
        const char* shown;
        layoutpoints::Button back;
    } visits[] = {
        {"encyclopedia", kEncyclopedia, "screen change to \"Encyclopedia\" finished", kEncyclopediaBack},
        {"achievements", kAchievements, "screen change to \"Achievements\" finished", kAchievementsBack},
        {"wheel", screen("play_menu.xml", "fortune"), "screen change to \"Fortune\" finished",
         screen("fortune.xml", "back")},
        {"slot_machine", screen("play_menu.xml", "slot_machine"), "screen change to \"SlotMachine\" finished",
         screen("slot_machine.xml", "back")},
    };
    for (const auto& visit : visits) {
        if (!tour.go(visit.entry, visit.shown)) return fail(std::string("no ") + visit.name);
        tour.stillCores(visit.name);
        if (!tour.go(visit.back, kPlayMenuShown)) return fail(std::string("no way back from the ") + visit.name);
    }
    if (!tour.go(kShop, "screen change to \"Shop\" finished")) return fail("no shop");
    tour.stillCores("shop");
    if (!tour.go(screen("shop.xml", "bank"), "screen change to \"ShopMoney\" finished")) return fail("no money shop");
    tour.stillCores("shop_money");
    // The money shop's back leads to the shop, whose back leads to the
    // play menu, which shows the pane it showed last.
    if (!tour.go(screen("shop_money.xml", "back"), "screen change to \"Shop\" finished") ||
        !tour.go(kShopBack, kPlayMenuShown))
        return fail("no way back to the play menu from the shops");
    tour.go(kMainGameEntry, kMainGameShownLine);
    if (!tour.go(kMainGamePlay, kGroupsShownLine)) return fail("no play screen");
    tour.stillCores("play_screen");

    // A reaction whose result has a picture on the planet: its result
    // screen, then the planet it leads to.
    Arranged left, right;
    if (!tour.openBasicsOnBothPanes(left, right)) return fail("no group opened on the panes");
    std::string first, second, found;
    const std::set<std::string> planet = planetLayerNames();
    if (!shownPair(left, right, first, second, &found, &planet)) return fail("no pair to drop");
    const std::string resultShown = "screen change to \"ReactionResult\" finished";
    const size_t results = tour.count(resultShown);
    tour.drag(left.elements[first], right.elements[second]);
    if (!tour.waitForCount(resultShown, results + 1, 30000)) return fail("no reaction result");
    tour.stillCores("reaction_result");
    if (!tour.go(kResultContinue, "screen change to \"Planet\" finished")) return fail("no planet after the result");
    tour.stillCores("planet");
    return true;
}

// A new player's play screen: the tutorial's arrow sways over it.
bool tourNewPlayer(StillTour& tour, benchmark::State& state) {
    if (!tour.go(kPlay, kMainGameShownLine)) {
        state.SkipWithError("no play menu for a new player");
        return false;
    }
    if (!tour.go(kMainGamePlay, kGroupsShownLine)) {
        state.SkipWithError("no play screen for a new player");
        return false;
    }
    if (!tour.waitForCount("Tutorial arrow: ", 1, 30000)) {
        state.SkipWithError("no tutorial arrow on a new player's play screen");
        return false;
    }
    tour.stillCores("play_screen_tutorial_arrow");
    return true;
}

// Every screen as a player reaches it, at 1366 x 768 and 1920 x 1080: one
// figure per screen, in cores.
void BM_StillScreenCores(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    PrivateDisplay display(screen.c_str());
    std::string why = whyTheGameCannotRun(display);
    if (why.empty() && shellOutput("command -v xdotool").empty()) why = "xdotool is missing";
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<std::pair<std::string, double>> figures;
        {
            StartedGame game(state, kGame, display.name(), "", "", true, "tutorial_complete 1\n", "");
            if (!game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) {
                state.SkipWithError("no main-menu frame");
                break;
            }
            StillTour tour(display, game, width, height);
            const bool whole = tourFinishedPlayer(tour, state);
            figures = tour.figures();
            game.stop();
            if (!whole) break;
        }
        {
            StartedGame game(state, kGame, display.name(), "", "", true, "", "");
            if (!game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) {
                state.SkipWithError("no main-menu frame for a new player");
                break;
            }
            StillTour tour(display, game, width, height);
            const bool whole = tourNewPlayer(tour, state);
            for (const auto& figure : tour.figures()) figures.push_back(figure);
            game.stop();
            if (!whole) break;
        }
        state.SetIterationTime(1.0);
        for (const auto& [name, cores] : figures) state.counters[name + "_cores"] = cores;
    }
}
BENCHMARK(BM_StillScreenCores)
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Minutes of the soak: 30, or PK_SOAK_MINUTES for a shorter try; 0 under
// PK_BENCH_SHORT without PK_SOAK_MINUTES: one round of play.
int soakMinutes() {
    const char* minutes = std::getenv("PK_SOAK_MINUTES");
    const int chosen = minutes ? std::atoi(minutes) : 0;
    if (chosen > 0) return chosen;
    return benchShort() ? 0 : 30;
}

// The panes as the play screen logged them last: the block of pane lines
// that ends with the last one (the screen logs them together whenever they
// change, and not again while they stay).
void lastPanes(const std::string& log, Arranged& left, Arranged& right) {
    const std::string marker = "Landscape arrangement: ";
    left = right = Arranged();
    const size_t last = log.rfind(marker);
    if (last == std::string::npos) return;
    size_t end = log.find('\n', last);
    if (end == std::string::npos) end = log.size();
    size_t begin = log.rfind('\n', last);
    begin = begin == std::string::npos ? 0 : begin + 1;
    while (begin > 1) {
        const size_t previous = log.rfind('\n', begin - 2);
        const size_t start = previous == std::string::npos ? 0 : previous + 1;
        if (log.substr(start, begin - start).find(marker) == std::string::npos) break;
        begin = start;
    }
    const std::string block = log.substr(begin, end - begin);
    left = paneArrangedSince(block, 0, "left");
    right = paneArrangedSince(block, 0, "right");
}

// An episode the soak plays, from its shipped tables, with what the soak
// has seen opened in it and the pairs it dropped there.
struct SoakEpisode {
    std::string name;
    // The play menu's entry that shows the episode's pane, the console line
    // that says it is shown, and the episode's play button on that pane.
    layoutpoints::Button entry;
    std::string entryShown;
    layoutpoints::Button play;
    // The episode whose opened elements unlock this one, and how many it
    // takes (the episode's own unlock conditions); empty when open at once.
    std::string unlockedBy;
    size_t unlockCount = 0;
    std::vector<std::vector<std::string>> reactions;  // first, second, result
    std::map<std::string, std::string> groups;        // element -> group
    std::set<std::string> known, dropped;
    int retryRound = 0;  // found locked: tried again from this round on
    int results = 0;     // results shown
};

// Reactions each visit of a play screen makes.
const int kSoakReactionsPerVisit = fullOrShort(2, 1);

// The soak stays a while on what it opened, as a player looks; under
// PK_BENCH_SHORT only a moment.
void dwell(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(fullOrShort(seconds, 0.2))); }

SoakEpisode soakEpisode(const std::string& name, const layoutpoints::Button& entry, const std::string& entryShown,
                        const layoutpoints::Button& play, const std::string& unlockedBy = "",
                        size_t unlockCount = 0) {
    SoakEpisode episode;
    episode.name = name;
    episode.entry = entry;
    episode.entryShown = entryShown;
    episode.play = play;
    episode.unlockedBy = unlockedBy;
    episode.unlockCount = unlockCount;
    const std::string folder = std::string(PK_DATA_DIR) + "/data/games/" + name + "/";
    std::ifstream table(folder + "reactions.csv");
    std::string row;
    while (std::getline(table, row)) {
        std::istringstream fields(row);
        std::vector<std::string> reaction(3);
        if (std::getline(fields, reaction[0], ',') && std::getline(fields, reaction[1], ',') &&
            std::getline(fields, reaction[2], ','))
            episode.reactions.push_back(reaction);
    }
    episode.groups = elementGroups(name);
    // What a new game of the episode starts with.
    std::ifstream description(folder + "episode.xml");
    bool start = false;
    while (std::getline(description, row)) {
        if (row.find("<Start>") != std::string::npos) start = true;
        if (row.find("</Start>") != std::string::npos) break;
        const size_t open = row.find("<Element>"), close = row.find("</Element>");
        if (start && open != std::string::npos && close != std::string::npos)
            episode.known.insert(row.substr(open + 9, close - open - 9));
    }
    return episode;
}

// The episodes the shipped play menu leads to, in the order the game
// unlocks them: the first main episode by the main game's play button (the
// main episode not finished yet), the later ones by the play buttons of
// their tiles on the main game's pane, the quests by their rows' play
// buttons. A player unlocks them as the soak does, by finding elements. The
// puzzles play on a screen of their own, which this soak does not drive.
std::vector<SoakEpisode> soakEpisodes() {
    const std::string quests = "play menu: \"QuestsMenu\" shown on the right";
    const auto quest = [](const std::string& name) { return playMenuPane("quests_menu.xml", name + "/play"); };
    const auto tile = [](const std::string& name) { return playMenuPane("main_game_menu.xml", name + "/play"); };
    return {
        soakEpisode("main_game_1", kMainGameEntry, kMainGameShownLine, kMainGamePlay),
        soakEpisode("quest_1", kQuestsEntry, quests, quest("quest_1"), "main_game_1", 25),
        soakEpisode("quest_2", kQuestsEntry, quests, quest("quest_2"), "main_game_1", 45),
        soakEpisode("quest_3", kQuestsEntry, quests, quest("quest_3"), "main_game_1", 85),
        soakEpisode("main_game_2", kMainGameEntry, kMainGameShownLine, tile("main_game_2"), "main_game_1", 110),
        soakEpisode("quest_4", kQuestsEntry, quests, quest("quest_4"), "main_game_2", 20),
        soakEpisode("main_game_3", kMainGameEntry, kMainGameShownLine, tile("main_game_3"), "main_game_2", 50),
        soakEpisode("quest_5", kQuestsEntry, quests, quest("quest_5"), "main_game_3", 15),
        soakEpisode("quest_6", kQuestsEntry, quests, quest("quest_6"), "main_game_3", 25),
    };
}

// A pair of the episode not dropped yet whose two sources the soak has seen
// opened and whose groups the grids show, the first on the left and the
// second on the right; one that finds something new first. False when none.
bool nextPair(const SoakEpisode& episode, const Arranged& left, const Arranged& right, std::string& first,
              std::string& second) {
    bool found = false;
    for (const auto& reaction : episode.reactions) {
        for (const auto& [a, b] : {std::make_pair(reaction[0], reaction[1]), std::make_pair(reaction[1], reaction[0])}) {
            if (!episode.known.count(a) || !episode.known.count(b) || episode.dropped.count(a + "+" + b)) continue;
            const auto groupA = episode.groups.find(a), groupB = episode.groups.find(b);
            if (groupA == episode.groups.end() || groupB == episode.groups.end() ||
                !left.groups.count(groupA->second) || !right.groups.count(groupB->second))
                continue;
            if (found && episode.known.count(reaction[2])) continue;
            first = a;
            second = b;
            found = true;
            if (!episode.known.count(reaction[2])) return true;
        }
    }
    return found;
}

// The screen's panes once both show their grids; the toolbar's back closes
// what a pane had open.
bool gridsOnBothPanes(StillTour& tour, GameProcess& game, Arranged& left, Arranged& right) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto end = waiting::deadline(std::chrono::seconds(8));
        do {
            lastPanes(game.log(), left, right);
            if (!left.groups.empty() && !right.groups.empty() && left.elements.empty() && right.elements.empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < end);
        tour.tap(kGroupsBack);
    }
    return false;
}

// One reaction on the play screen of the episode: the groups of a pair
// opened, one on each pane, and the one dropped onto the other; then back
// to the play screen past its result (and the planet, or a box over it).
bool playReaction(StillTour& tour, GameProcess& game, SoakEpisode& episode) {
    // Each way out says why, so that a soak cut short on a loaded machine
    // can be told from a game that stopped answering.
    const auto stopped = [&](const std::string& why) {
        std::fprintf(stderr, "soak: in %s, %s\n", episode.name.c_str(), why.c_str());
        return false;
    };
    Arranged left, right;
    if (!gridsOnBothPanes(tour, game, left, right)) return stopped("the panes never showed their groups");
    std::string first, second;
    if (!nextPair(episode, left, right, first, second)) return stopped("no pair left to drop");
    episode.dropped.insert(first + "+" + second);
    episode.dropped.insert(second + "+" + first);
    // Opening a group shows what is opened in it.
    const auto open = [&](const Arranged& grid, const std::string& element, const char* side, Arranged& pane) {
        const size_t mark = game.log().size();
        tour.clickAt(centre(grid.groups.at(episode.groups.at(element))));
        Arranged l, r;
        const bool shown = waitForPanes(
            game, mark,
            [&](const Arranged& a, const Arranged& b) { return !(side[0] == 'l' ? a : b).elements.empty(); }, l, r);
        pane = side[0] == 'l' ? l : r;
        for (const auto& entry : pane.elements) episode.known.insert(entry.first);
        return shown && pane.elements.count(element);
    };
    Arranged leftPane, rightPane;
    if (!open(left, first, "left", leftPane)) return stopped("the left pane never opened " + first + "'s group");
    if (!open(right, second, "right", rightPane))
        return stopped("the right pane never opened " + second + "'s group");
    const std::string resultShown = "screen change to \"ReactionResult\" finished";
    const size_t results = tour.count(resultShown), groups = tour.count(kGroupsShownLine);
    tour.drag(leftPane.elements[first], rightPane.elements[second]);
    if (!tour.waitForCount(resultShown, results + 1, 20000))
        return stopped("dropping " + first + " onto " + second + " showed no result");
    for (const auto& reaction : episode.reactions)
        if ((reaction[0] == first && reaction[1] == second) || (reaction[0] == second && reaction[1] == first))
            episode.known.insert(reaction[2]);
    dwell(2.0);
    // A box may stand over the result (an unlocked option, a toast's
    // offer): the back key closes it.
    for (int tap = 0; tap < 20 && !tour.waitForCount(kGroupsShownLine, groups + 1, 1500); ++tap) {
        if (tap % 2 == 1) {
            tour.key("Escape");
        } else if (tour.lastScreen() == "Planet") {
            tour.go(kPlanetBack, kGroupsShownLine);
        } else {
            tour.go(kResultContinue, "screen change to \"");
        }
    }
    if (tour.lastScreen() != "Groups") return stopped("the result never led back to the play screen");
    return true;
}

// Whether the soak visits the episode: it takes it to be open (its
// unlocking episode has opened enough, as far as the soak saw) and to have
// a reaction left.
bool worthVisiting(const std::vector<SoakEpisode>& episodes, const SoakEpisode& episode, int round) {
    if (round < episode.retryRound) return false;
    // One whose pairs of what the soak has seen opened are all dropped
    // waits for no visit.
    bool pairLeft = false;
    for (const auto& reaction : episode.reactions)
        pairLeft = pairLeft || (episode.known.count(reaction[0]) && episode.known.count(reaction[1]) &&
                                !episode.dropped.count(reaction[0] + "+" + reaction[1]));
    if (!pairLeft) return false;
    if (episode.unlockedBy.empty()) return true;
    for (const auto& other : episodes)
        if (other.name == episode.unlockedBy) return other.known.size() >= episode.unlockCount;
    return false;
}

// The episode of the round: every other round the first main episode, whose
// finds open the rest; between them, in turn, the others that seem open.
SoakEpisode& roundEpisode(std::vector<SoakEpisode>& episodes, int round) {
    std::vector<SoakEpisode*> open;
    for (size_t i = 1; i < episodes.size(); ++i)
        if (worthVisiting(episodes, episodes[i], round)) open.push_back(&episodes[i]);
    if (round % 2 == 0 || open.empty()) return episodes[0];
    return *open[size_t(round / 2) % open.size()];
}

// The play screen of the episode, from the play menu; a quest's teaser on
// the way is skipped by a tap (teaser/*.xml). False when the episode would
// not open (still locked: the soak tries it again some rounds later).
bool enterEpisode(StillTour& tour, SoakEpisode& episode, int round) {
    // The play menu may show the episode's pane already.
    const std::string log = tour.log(), suffix = "\" shown on the right";
    const size_t shown = log.rfind(episode.entryShown), last = log.rfind(suffix);
    const bool already = shown != std::string::npos && shown + episode.entryShown.size() == last + suffix.size();
    if (!already && !tour.go(episode.entry, episode.entryShown)) return false;
    const size_t groups = tour.count(kGroupsShownLine);
    if (!tour.tap(episode.play)) return false;
    for (int step = 0; step < 30 && !tour.waitForCount(kGroupsShownLine, groups + 1, 1000); ++step) {
        const std::string screen = tour.lastScreen();
        if (screen == "Teaser") {
            // A tap anywhere goes on.
            tour.tap(512, 300);
        } else if (screen == "PlayMenu" && step == 4) {
            // Locked after all; a box that asks about it is closed by the
            // next go() that its taps cannot pass.
            episode.retryRound = round + 6;
            std::fprintf(stderr, "soak: %s would not open\n", episode.name.c_str());
            return false;
        }
    }
    return tour.lastScreen() == "Groups";
}

// One round of play from the main menu and back to it: an episode's play
// screen (soakEpisodes, roundEpisode), a reaction there (its result, and
// the planet when it has news), the planet from the toolbar, the shop from
// the toolbar, back to the main menu, then the play menu's encyclopedia,
// achievements and puzzles' pane and back to the main menu.
// The play menu opens on the pane it showed last.
bool soakRound(StillTour& tour, GameProcess& game, std::vector<SoakEpisode>& episodes, int round, int& reactions) {
    if (!tour.go(kPlay, kPlayMenuShown)) return false;
    SoakEpisode& episode = roundEpisode(episodes, round);
    SoakEpisode* played = &episode;
    if (!enterEpisode(tour, episode, round)) {
        if (&episode == &episodes[0]) return false;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        played = &episodes[0];
        if (!enterEpisode(tour, *played, round)) return false;
    }
    for (int drop = 0; drop < kSoakReactionsPerVisit; ++drop) {
        if (!playReaction(tour, game, *played)) {
            std::fprintf(stderr, "soak: no reaction in %s this round\n", played->name.c_str());
            // A finished quest, say: the other episodes get its turns for a while.
            if (drop == 0) played->retryRound = round + 6;
            break;
        }
        ++played->results;
        ++reactions;
    }
    if (tour.lastScreen() != "Groups") return false;
    if (tour.go(kGroupsPlanet, "screen change to \"Planet\" finished")) {
        dwell(3.0);
        if (!tour.go(kPlanetBack, kGroupsShownLine)) return false;
    }
    if (tour.go(kGroupsShop, "screen change to \"Shop\" finished")) {
        dwell(1.0);
        if (!tour.go(kShopBack, kGroupsShownLine)) return false;
    }
    // The play screen's back closes the panes' groups, then leads to the
    // main menu.
    if (!tour.go(kGroupsBack, "screen change to \"MainMenu\" finished")) return false;
    if (!tour.go(kPlay, kPlayMenuShown)) return false;
    if (tour.go(kEncyclopedia, "screen change to \"Encyclopedia\" finished")) {
        dwell(1.0);
        if (!tour.go(kEncyclopediaBack, kPlayMenuShown)) return false;
    }
    if (tour.go(kAchievements, "screen change to \"Achievements\" finished")) {
        dwell(1.0);
        if (!tour.go(kAchievementsBack, kPlayMenuShown)) return false;
    }
    tour.go(kPuzzlesEntry, "play menu: \"PuzzlesMenu\" shown on the right");
    tour.go(kMainGameEntry, kMainGameShownLine);
    return tour.go(kPlayMenuBack, "screen change to \"MainMenu\" finished");
}

// A long play at 1366 x 768 by a player who finished the tutorials, round
// after round (soakRound), with the game's resident memory, its threads and
// its caches (the game's own debug line) printed each minute; the figures
// are the memory at the first main menu, after five minutes, at the end and
// at its peak, and the end's share of the five-minute figure.
void BM_SoakMemory(benchmark::State& state) {
    PrivateDisplay display;
    std::string why = whyTheGameCannotRun(display);
    if (why.empty() && shellOutput("command -v xdotool").empty()) why = "xdotool is missing";
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int minutes = soakMinutes();
    for (auto _ : state) {
        StartedGame game(state, kGame, display.name(), "", "", true, "tutorial_complete 1\n", "");
        if (!game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) {
            state.SkipWithError("no main-menu frame");
            break;
        }
        const double menuMb = statusMb(game.pid(), "VmRSS");
        StillTour tour(display, game, 1366, 768);
        tour.closeBoxes(true);
        std::vector<SoakEpisode> episodes = soakEpisodes();
        const auto start = std::chrono::steady_clock::now();
        int minute = 0, rounds = 0, failed = 0, reactions = 0;
        double fiveMinuteMb = 0.0, lastMb = menuMb;
        std::fprintf(stderr, "soak: first main menu %.1f MB resident\n", menuMb);
        // The short soak plays until a round has gone all the way round
        // with a reaction; three rounds cut short or without one end it.
        int withoutReaction = 0;
        bool wholeRoundWithReaction = false;
        const auto goOn = [&] {
            if (game.finished(0)) return false;
            return minutes > 0 ? minute < minutes : !wholeRoundWithReaction && failed + withoutReaction < 3;
        };
        while (goOn()) {
            const int before = reactions;
            if (soakRound(tour, game, episodes, rounds + failed, reactions)) {
                ++rounds;
                if (reactions == before) ++withoutReaction;
                else wholeRoundWithReaction = true;
            } else {
                // Back to a known place: the main menu, whatever is open.
                std::fprintf(stderr, "soak: round %d cut short on \"%s\"\n", rounds + failed, tour.lastScreen().c_str());
                ++failed;
                for (int step = 0; step < 8 && tour.lastScreen() != "MainMenu"; ++step) {
                    tour.key("Escape");
                    std::this_thread::sleep_for(std::chrono::seconds(2));
                }
            }
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            while (minute < minutes && elapsed >= 60.0 * (minute + 1)) {
                ++minute;
                lastMb = statusMb(game.pid(), "VmRSS");
                if (minute == std::min(5, minutes)) fiveMinuteMb = lastMb;
                const std::string log = game.log();
                const size_t caches = log.rfind("caches: ");
                const std::string line =
                    caches == std::string::npos ? "" : log.substr(caches, log.find('\n', caches) - caches);
                // The reactions so far in each episode played.
                std::string played;
                for (const auto& episode : episodes)
                    if (episode.results > 0)
                        played += " " + episode.name + ":" + std::to_string(episode.results);
                std::fprintf(stderr,
                             "soak: minute %2d, %d rounds (%d cut short), %d reactions (%s), %.1f MB resident, %d "
                             "threads, %s\n",
                             minute, rounds, failed, reactions, played.c_str() + (played.empty() ? 0 : 1), lastMb,
                             int(statusField(game.pid(), "Threads")), line.c_str());
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (minutes == 0) lastMb = statusMb(game.pid(), "VmRSS");
        if (rounds == 0 || reactions == 0) {
            state.SkipWithError(game.finished(0) ? "the game ended during the soak"
                                                 : "the soak played no whole round with a reaction");
            game.stop();
            break;
        }
        state.counters["first_menu_rss_mb"] = menuMb;
        state.counters["five_minute_rss_mb"] = fiveMinuteMb;
        state.counters["end_rss_mb"] = lastMb;
        state.counters["peak_rss_mb"] = statusMb(game.pid(), "VmHWM");
        state.counters["end_x_five_minutes"] = fiveMinuteMb > 0.0 ? lastMb / fiveMinuteMb : 0.0;
        state.counters["rounds"] = rounds;
        state.counters["reactions"] = reactions;
        state.SetIterationTime(seconds);
        game.stop();
    }
}
BENCHMARK(BM_SoakMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
