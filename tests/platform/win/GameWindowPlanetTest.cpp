// The planet screen in the built game, as a player reaches it: from the
// landscape group screen's toolbar a new player's first visit runs the intro
// and settles on the city map, which a drag moves and the wheel zooms; a tap
// on the map goes back to the groups. A reaction whose result has a picture
// on the map shows the planet with that picture before the game goes on.
// Screenshots are kept in the build folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameWindowSession.h"

namespace {

const std::string kPlanetImages = std::string(PK_DATA_DIR) + "/resolution/1024x768/planet/images/";

// Where the city map (1536 x 1152, planet.xml) stands: its centre in design
// units at the scale it was fitted for, and the share of probe points that
// show it there.
struct MapFit {
    int x = 0;
    int y = 0;
    double share = 0.0;
};

// The centre at which the map drawn at the scale best matches the probe
// points of the screenshot. The points leave out the toolbar (y 708 on) and
// the mission panel (904, 8 on); the panel's arrows and their texts, clouds
// drifting over the map and element pictures standing on it keep some
// points from ever matching.
MapFit fitMap(const PixelPicture& shot, const PixelPicture& map, double scale) {
    struct Probe {
        int x, y;
        const unsigned char* seen;
    };
    std::vector<Probe> probes;
    for (int y = 40; y <= 680; y += 40)
        for (int x = 40; x <= 760; x += 40)
            if (shot.inside(171 + x, y)) probes.push_back({x, y, shot.at(171 + x, y)});
    MapFit best;
    for (int cy = 150; cy <= 650; cy += 2) {
        for (int cx = 300; cx <= 720; cx += 2) {
            int counted = 0, matching = 0;
            for (const Probe& probe : probes) {
                const int mx = static_cast<int>(768 + (probe.x - cx) / scale);
                const int my = static_cast<int>(576 + (probe.y - cy) / scale);
                if (!map.inside(mx, my)) continue;
                ++counted;
                const unsigned char* drawn = map.at(mx, my);
                matching += std::abs(probe.seen[0] - drawn[0]) <= 12 && std::abs(probe.seen[1] - drawn[1]) <= 12 &&
                            std::abs(probe.seen[2] - drawn[2]) <= 12;
            }
            const double share = counted < 100 ? 0.0 : static_cast<double>(matching) / counted;
            if (share > best.share) best = MapFit{cx, cy, share};
        }
    }
    return best;
}

// Captures until the map stands at the expected centre (moves and zooms
// animate); the fit of the last capture.
// Waits until the map stands at the centre, or until it has stood still
// somewhere else for a while (the same fit on screenshots a second apart);
// the wait is bounded only by a generous deadline, so a slow machine takes
// longer without failing.
MapFit waitForMapAt(const PrivateDisplay& display, const std::string& name, const PixelPicture& map, double scale,
                    int x, int y) {
    MapFit fit;
    MapFit still;
    auto stillSince = std::chrono::steady_clock::now();
    const auto end = waiting::deadline(std::chrono::seconds(90));
    while (std::chrono::steady_clock::now() < end) {
        fit = fitMap(PixelPicture(screenshot(display, name, 300, 300)), map, scale);
        if (fit.share >= 0.6 && std::abs(fit.x - x) <= 4 && std::abs(fit.y - y) <= 4) break;
        const auto now = std::chrono::steady_clock::now();
        if (std::abs(fit.x - still.x) > 1 || std::abs(fit.y - still.y) > 1 || std::abs(fit.share - still.share) > 0.05) {
            still = fit;
            stillSince = now;
        } else if (now - stillSince > waiting::scaled(std::chrono::seconds(5))) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return fit;
}

void expectBarsBlack(const std::string& shot) {
    for (int x : {0, 100, 168, 1197, 1280, 1365})
        for (int y : {10, 384, 760})
            expectNear(pictureTexel(shot, x, y), {0, 0, 0, -1},
                       "bar at " + std::to_string(x) + "," + std::to_string(y));
}

void expectMapAt(const MapFit& fit, int x, int y, const std::string& what) {
    EXPECT_GE(fit.share, 0.6) << what << ": the map is not recognisable";
    EXPECT_NEAR(fit.x, x, 4) << what;
    EXPECT_NEAR(fit.y, y, 4) << what;
}

std::string windowPoint(int designX, int designY) {
    return std::to_string(171 + designX) + " " + std::to_string(designY);
}

// groups_landscape.xml: the toolbar at y 708, its "planet" button at 294, 4
// (68 x 52).
void clickToolbarPlanet(const PrivateDisplay& display) { click(display, windowPoint(294 + 34, 708 + 26)); }

// Pressed, moved in small steps and, while `held` runs, held still before
// the release.
void slowDrag(const PrivateDisplay& display, int fromX, int fromY, int toX, int toY,
              const std::function<void()>& held = {}) {
    on(display, "xdotool mousemove --sync " + windowPoint(fromX, fromY) + " mousedown 1");
    for (int step = 1; step <= 10; ++step)
        on(display, "xdotool mousemove --sync " +
                        windowPoint(fromX + (toX - fromX) * step / 10, fromY + (toY - fromY) * step / 10));
    if (held) held();
    on(display, "xdotool mouseup 1");
}

const char kGroupsShown[] = "screen change to \"Groups\" finished";
const char kPlanetShown[] = "screen change to \"Planet\" finished";

// Taps the map until the groups show again (taps while elements still appear
// are not taken); false when they never did.
bool tapBackToGroups(const PrivateDisplay& display, GameProcess& game, size_t groupsShown) {
    for (int tap = 0; tap < 10; ++tap) {
        // A box the planet opened meanwhile (a mission done) takes the taps
        // first: its middle button (212 + 200, 169 + 346, 200 x 64) closes it.
        const std::string log = game.log();
        const size_t visit = log.rfind("screen change to \"Planet\" started");
        const size_t from = visit == std::string::npos ? 0 : visit;
        if (dialogLinesSince(log, from, kDialogOpens) > dialogLinesSince(log, from, kDialogClosed))
            clickUntilDialogCloses(display, game, from, windowPoint(512, 547));
        click(display, windowPoint(300, 300));
        if (waitForCount(game, kGroupsShown, groupsShown + 1, 4000)) return true;
    }
    return false;
}

// What the first main episode makes of the two elements; empty when
// nothing.
std::string reactionResult(const std::string& first, const std::string& second) {
    std::ifstream table(std::string(PK_DATA_DIR) + "/data/games/main_game_1/reactions.csv");
    std::string row;
    while (std::getline(table, row)) {
        std::istringstream fields(row);
        std::string a, b, result;
        if (!std::getline(fields, a, ',') || !std::getline(fields, b, ',') || !std::getline(fields, result, ','))
            continue;
        if ((a == first && b == second) || (a == second && b == first)) return result;
    }
    return std::string();
}

// A layer's frame on the map (planet.xml); width 0 when it is not listed.
struct LayerFrame {
    int x = 0, y = 0, width = 0;
};
LayerFrame planetLayer(const std::string& name) {
    std::ifstream file(std::string(PK_DATA_DIR) + "/resolution/1024x768/planet/planet.xml");
    std::string line;
    LayerFrame frame;
    while (std::getline(file, line)) {
        if (line.find("<Layer name=\"" + name + "\"") == std::string::npos) continue;
        std::sscanf(line.c_str() + line.find(" x="), " x=\"%d\" y=\"%d\" width=\"%d\"", &frame.x, &frame.y,
                    &frame.width);
    }
    return frame;
}

// From the main menu to the landscape groups, where a pair of "Basics"
// whose result has a picture on the map is dropped; its result screen
// shown. `made` is the result.
void dropAPairWithAPictureOnTheMap(const PrivateDisplay& display, GameProcess& game, std::string& made) {
    openLandscapeGroups(display, game);
    if (::testing::Test::HasFatalFailure()) return;
    Arranged left, right;
    openBasicsOnBothLandscapePanes(display, game, left, right);
    if (::testing::Test::HasFatalFailure()) return;
    std::string first, second, found;
    const std::set<std::string> planet = planetLayerNames();
    ASSERT_TRUE(shownPair(left, right, first, second, &found, &planet));
    made = reactionResult(first, second);
    ASSERT_FALSE(made.empty()) << first << " + " << second;
    const std::vector<int>& from = left.elements[first];
    const std::vector<int>& onto = right.elements[second];
    dragCentreToCentre(display, from, onto);
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 30000)) << game.log();
}

}  // namespace

TEST(GameWindowPlanet, TheToolbarOpensThePlanetWhoseIntroSettlesAndADragAWheelAndATapAnswer) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    openLandscapeGroups(display, game);
    if (HasFatalFailure()) return;
    const PixelPicture map(kPlanetImages + "map.png");
    ASSERT_EQ(map.width, 1536);

    clickToolbarPlanet(display);
    ASSERT_TRUE(game.waitForLine(kPlanetShown, 30000)) << game.log();
    // The intro zooms in from three quarters of the map's size to its own
    // size, centred.
    expectMapAt(waitForMapAt(display, "planet_intro_settled.png", map, 1.0, 512, 384), 512, 384, "after the intro");
    // The map is larger than the design area, but like every screen it
    // stays inside it: the letterbox bars stay black (a map drawn into
    // them also lingers there while the next screen fades in).
    expectBarsBlack(std::string(PK_BINARY_DIR) + "/planet_intro_settled.png");

    // Dragged by 60, 40: the map follows the hand and stays there. The
    // screen takes no drag while the intro's elements still appear, which
    // on a loaded machine can outlast the settled picture, so a drag may be
    // taken from its middle or not at all: it is then made again from
    // where the map stopped (three drags stay well inside the map).
    int fromX = 512, fromY = 384;
    MapFit dragged;
    for (int drag = 0; drag < 3; ++drag) {
        // Released once the map has followed the hand: the game has taken
        // the last move well before the release, which then flings nothing.
        slowDrag(display, 400, 400, 460, 440,
                 [&] { waitForMapAt(display, "planet_dragging.png", map, 1.0, fromX + 60, fromY + 40); });
        dragged = waitForMapAt(display, "planet_dragged.png", map, 1.0, fromX + 60, fromY + 40);
        if (std::abs(dragged.x - (fromX + 60)) <= 4 && std::abs(dragged.y - (fromY + 40)) <= 4) break;
        if (dragged.share < 0.6) break;
        fromX = dragged.x;
        fromY = dragged.y;
    }
    const int draggedX = fromX + 60, draggedY = fromY + 40;
    expectMapAt(dragged, draggedX, draggedY, "after the drag");

    // Five wheel steps towards the player zoom in by 0.32 of the way to
    // the largest scale (1.75) about the map's centre.
    on(display, "xdotool mousemove --sync " + windowPoint(400, 400));
    for (int step = 0; step < 5; ++step) on(display, "xdotool click 5");
    expectMapAt(waitForMapAt(display, "planet_zoomed.png", map, 1.24, draggedX, draggedY), draggedX, draggedY,
                "after the wheel");

    // The toolbar's city button (888, 4 in the toolbar) is dimmed while no
    // find stands on the map: a press on it is no tap on the map.
    const size_t planetGroups = count(game.log(), kGroupsShown);
    click(display, windowPoint(888 + 60, 708 + 26));
    EXPECT_FALSE(waitForCount(game, kGroupsShown, planetGroups + 1, 3000)) << "the dimmed button left the planet";

    const size_t groupsShown = count(game.log(), kGroupsShown);
    ASSERT_TRUE(tapBackToGroups(display, game, groupsShown)) << game.log();
    const std::string groups = screenshotOfPicture(display, "planet_groups_again.png", kGroupsPicture, 100, 200, 2);
    expectLetterbox(groups, kGroupsPicture, 100, 200, 2);
}

TEST(GameWindowPlanet, AReactionWithAPictureOnTheMapShowsItThenTheGameGoesOn) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    std::string made;
    dropAPairWithAPictureOnTheMap(display, game, made);
    if (HasFatalFailure()) return;

    const size_t groupsShown = count(game.log(), kGroupsShown);
    ASSERT_TRUE(continueFromResult(display, game, "Planet")) << game.log();
    ASSERT_TRUE(game.waitForLine(kPlanetShown, 30000)) << game.log();
    // The new element's picture (planet.xml: 96 x 96 on the map) stands
    // where the map puts it, in its own colours, once its show is over.
    const PixelPicture map(kPlanetImages + "map.png");
    const PixelPicture picture(kPlanetImages + made + ".png");
    ASSERT_GT(picture.width, 0) << made;
    const LayerFrame layer = planetLayer(made);
    ASSERT_EQ(layer.width, 96) << made;
    int matching = 0;
    MapFit fit;
    double scale = 1.0;
    // The clouds circle the map once in four minutes and may pass over
    // the picture for a while: the wait outlasts one passing.
    const auto shown = waiting::deadline(std::chrono::seconds(90));
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const PixelPicture shot(screenshot(display, "planet_new_element.png", 300, 300));
        fit = MapFit();
        for (double candidate : {0.75, 1.0}) {
            const MapFit tried = fitMap(shot, map, candidate);
            if (tried.share > fit.share) {
                fit = tried;
                scale = candidate;
            }
        }
        // The fit finds the map's centre to within its 2-pixel step: the
        // picture is looked for that close to where the fit puts it.
        matching = 0;
        for (int dy = -2; dy <= 2 && matching < 4; ++dy) {
            for (int dx = -2; dx <= 2 && matching < 4; ++dx) {
                int here = 0;
                for (const auto& offset : {std::make_pair(48, 48), std::make_pair(36, 48), std::make_pair(60, 48),
                                           std::make_pair(48, 36), std::make_pair(48, 60)}) {
                    const int x = dx + static_cast<int>(fit.x + (layer.x + offset.first - 768) * scale);
                    const int y = dy + static_cast<int>(fit.y + (layer.y + offset.second - 576) * scale);
                    if (!shot.inside(171 + x, y)) continue;
                    const unsigned char* seen = shot.at(171 + x, y);
                    const unsigned char* drawn = picture.at(offset.first, offset.second);
                    here += std::abs(seen[0] - drawn[0]) <= 20 && std::abs(seen[1] - drawn[1]) <= 20 &&
                            std::abs(seen[2] - drawn[2]) <= 20;
                }
                matching = std::max(matching, here);
            }
        }
    } while (matching < 4 && std::chrono::steady_clock::now() < shown);
    EXPECT_GE(fit.share, 0.6) << "the map is not recognisable";
    EXPECT_GE(matching, 4) << "no picture of " << made << " where the map at " << fit.x << "," << fit.y << " (scale "
                           << scale << ") puts it";

    // With a find on the map the city button replays the finds in a panel
    // (312, 576, 400 x 124) whose yellow title line says what it is; its
    // "Done" (296, 48 in it, 90 x 56) closes it.
    // The button is pressed again while the map does not take it yet.
    bool titled = false;
    const auto replayed = waiting::deadline(std::chrono::seconds(40));
    do {
        click(display, windowPoint(888 + 60, 708 + 26));
        titled = waiting::waitUntil(
            [&] {
                const std::string cinema = screenshot(display, "planet_cinema.png", 300, 300);
                return regionShows(cinema, 171 + 312 + 12, 576 + 4, 376, 28, {255, 224, 102, -1}, 40);
            },
            std::chrono::seconds(5), std::chrono::milliseconds(100));
    } while (!titled && std::chrono::steady_clock::now() < replayed);
    EXPECT_TRUE(titled) << "the replay panel has no title";
    click(display, windowPoint(312 + 296 + 45, 576 + 48 + 28));

    ASSERT_TRUE(tapBackToGroups(display, game, groupsShown)) << game.log();
}

namespace {

// The first main episode's start elements, from its episode file.
std::set<std::string> startElements() {
    std::ifstream file(std::string(PK_DATA_DIR) + "/data/games/main_game_1/episode.xml");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t from = text.find("<Start>"), to = text.find("</Start>");
    std::set<std::string> names;
    const std::string open = "<Element>";
    for (size_t at = text.find(open, from); at != std::string::npos && at < to; at = text.find(open, at + 1))
        names.insert(text.substr(at + open.size(), text.find('<', at + open.size()) - at - open.size()));
    return names;
}

// The first reaction of the first main episode's table whose sources are
// known and whose result is not, skipping the tried ones.
bool nextFind(const std::set<std::string>& known, const std::set<std::string>& tried, std::string& first,
              std::string& second, std::string& made) {
    std::ifstream table(std::string(PK_DATA_DIR) + "/data/games/main_game_1/reactions.csv");
    std::string row;
    while (std::getline(table, row)) {
        std::istringstream fields(row);
        std::string a, b, result;
        if (!std::getline(fields, a, ',') || !std::getline(fields, b, ',') || !std::getline(fields, result, ','))
            continue;
        if (!known.count(a) || !known.count(b) || known.count(result) || tried.count(result)) continue;
        first = a;
        second = b;
        made = result;
        return true;
    }
    return false;
}

// toolbar "back" (16, 4 in the toolbar at y 708): closes the panes' open
// groups.
void clickToolbarBack(const PrivateDisplay& display) { click(display, windowPoint(16 + 60, 708 + 26)); }

}  // namespace

// A new player makes twenty finds of the first main episode in the table's
// order, each dragged from the left pane onto the right one: the planet
// takes over after a few of them only, never after two finds in a row.
TEST(GameWindowPlanet, TwentyFindsOfTheFirstEpisodeShowThePlanetRarely) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    // The rate box, due after some finds, is not what this counts; its own
    // tests show when it comes.
    GameProcess game(kGame, display.name(), "", "", true, "config_should_suggest_rate_and_review 0\n");
    openLandscapeGroups(display, game);
    if (HasFatalFailure()) return;
    const std::map<std::string, std::string> groups = elementGroups();
    std::set<std::string> known = startElements(), tried;
    std::vector<bool> visits;
    size_t gridsFrom = 0;
    bool cardOpened = false;
    // The mission box (message_box_mission.xml at 212, 169, 600 x 430) is
    // its panel picture, stretched about its middle.
    const std::string panel = std::string(PK_DATA_DIR) + "/resolution/1024x768/message_box/panel.png";
    const std::vector<int> kBoxPanel = pictureTexel(panel, 64, 64);
    while (visits.size() < 20) {
        std::string first, second, made;
        ASSERT_TRUE(nextFind(known, tried, first, second, made)) << "no find left after " << visits.size();
        const std::string& fromGroup = groups.at(first);
        const std::string& ontoGroup = groups.at(second);
        Arranged leftGrid, rightGrid, left, right;
        ASSERT_TRUE(waitForPanes(game, gridsFrom,
                                 [&](const Arranged& l, const Arranged& r) {
                                     return l.groups.count(fromGroup) && r.groups.count(ontoGroup);
                                 },
                                 leftGrid, rightGrid))
            << fromGroup << ", " << ontoGroup << "\n" << game.log().substr(gridsFrom);
        Arranged unused;
        size_t mark = game.log().size();
        click(display, centre(leftGrid.groups[fromGroup]));
        const bool leftShows = waitForPanes(
            game, mark, [&](const Arranged& l, const Arranged&) { return l.elements.count(first) != 0; }, left, unused);
        mark = game.log().size();
        click(display, centre(rightGrid.groups[ontoGroup]));
        const bool rightShows = waitForPanes(
            game, mark, [&](const Arranged&, const Arranged& r) { return r.elements.count(second) != 0; }, unused,
            right);
        if (!leftShows || !rightShows) {
            // Not on the panes' first page: another find is taken.
            tried.insert(made);
            gridsFrom = game.log().size();
            clickToolbarBack(display);
            continue;
        }
        const size_t results = count(game.log(), "screen change to \"ReactionResult\" finished");
        const size_t planets = count(game.log(), kPlanetShown);
        const size_t groupsShown = count(game.log(), kGroupsShown);
        // The grids come back (and are logged) from the drop on.
        gridsFrom = game.log().size();
        dragCentreToCentre(display, left.elements[first], right.elements[second]);
        ASSERT_TRUE(waitForCount(game, "screen change to \"ReactionResult\" finished", results + 1, 30000))
            << first << " + " << second << "\n" << game.log();
        known.insert(made);
        const size_t atResult = game.log().size();
        // Either the planet or the groups come next. A box over the result
        // (an unlock) takes the clicks first: its "OK" (the box's button at
        // 412, 500, 196 x 60) closes it, then the result's continue is
        // pressed again.
        auto boxOpen = [&] {
            const std::string log = game.log();
            return dialogLinesSince(log, gridsFrom, kDialogTakesInput) > dialogLinesSince(log, gridsFrom, kDialogClosed);
        };
        auto leaving = [&] { return game.log().find("screen change to \"", atResult) != std::string::npos; };
        const auto next = waiting::deadline(std::chrono::seconds(40));
        while (!leaving() && std::chrono::steady_clock::now() < next) {
            if (boxOpen()) {
                screenshot(display, "planet_rarity_box.png", 300, 300);
                clickUntilDialogCloses(display, game, gridsFrom, "683 531");
            } else {
                clickUntil(game, [&] { click(display, kResultContinue); }, [&] { return leaving() || boxOpen(); }, 5);
            }
        }
        waiting::waitUntil(
            [&] { return count(game.log(), kPlanetShown) > planets || count(game.log(), kGroupsShown) > groupsShown; },
            std::chrono::seconds(30), std::chrono::milliseconds(50));
        const bool planet = count(game.log(), kPlanetShown) > planets;
        if (!planet && count(game.log(), kGroupsShown) == groupsShown)
            screenshot(display, "planet_rarity_stuck.png", 300, 300);
        visits.push_back(planet);
        if (planet) {
            screenshot(display, "planet_find_" + std::to_string(visits.size()) + ".png", 300, 300);
            if (!cardOpened) {
                // Once the planet has settled the mission cards show (a
                // mission is open from the third reaction on); the first
                // card (planet.xml: the panel at 904, 8, its first slot at
                // 0, 32, 112 x 88) opens its mission's box, whose
                // "Continue" closes it.
                // The card is clicked until the box shows, however long the
                // planet takes to settle.
                std::string box;
                const auto end = waiting::deadline(std::chrono::seconds(40));
                do {
                    click(display, windowPoint(904 + 56, 8 + 32 + 44));
                    box = screenshotShowing(display, "planet_mission_box.png", 242, 369, kBoxPanel, 2);
                } while (!nearTexel(pictureTexel(box, 171 + 242, 369), kBoxPanel, 8) &&
                         std::chrono::steady_clock::now() < end);
                expectNear(pictureTexel(box, 171 + 242, 369), kBoxPanel, "the mission box");
                click(display, windowPoint(512, 547));
                cardOpened = true;
                // The map takes taps again once the box has gone.
                EXPECT_TRUE(waiting::waitUntil(
                    [&] {
                        return captureScreen(display, box) &&
                               !nearTexel(pictureTexel(box, 171 + 242, 369), kBoxPanel, 8);
                    },
                    std::chrono::seconds(30), std::chrono::milliseconds(100)))
                    << "the mission box stayed";
            }
            ASSERT_TRUE(tapBackToGroups(display, game, groupsShown)) << game.log();
        }
        ASSERT_GT(count(game.log(), kGroupsShown), groupsShown) << made << "\n" << game.log();
        // The two groups stay open through the reaction unless it found a
        // group the grids did not show: then the toolbar's back closes them.
        if (groups.count(made) && leftGrid.groups.count(groups.at(made))) {
            gridsFrom = game.log().size();
            clickToolbarBack(display);
        }

        screenshot(display, "planet_rarity_groups.png", 100, 200);
    }
    std::string seen;
    for (bool visit : visits) seen += visit ? 'P' : '.';
    for (size_t find = 0; find < visits.size(); ++find) {
        int inFive = 0;
        for (size_t back = 0; back < 5 && back <= find; ++back) inFive += visits[find - back] ? 1 : 0;
        EXPECT_LE(inFive, 1) << "planet visits after the finds: " << seen;
    }
    EXPECT_GE(std::count(visits.begin(), visits.end(), true), 1) << "the planet never showed: " << seen;
    EXPECT_TRUE(cardOpened);
}

// The planet that follows a reaction comes unasked: a press given on the
// result screen and held while the planet comes in is no tap on the map
// when it is released there. The tour panel's buttons answer as buttons:
// "Pause" holds the tour and "Next" goes on with it, and the planet stays;
// a tap on the map then goes back.
TEST(GameWindowPlanet, AVisitTakesNoPressGivenBeforeItAppearedAndTheTourPanelKeepsThePlanet) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    std::string made;
    dropAPairWithAPictureOnTheMap(display, game, made);
    if (HasFatalFailure()) return;

    // Design 60, 400: beside the result's rows, and on the map. The key
    // Escape is the result's continue; it is pressed again while the
    // result's buttons do not take it yet.
    const char kGroupsStarted[] = "screen change to \"Groups\" started";
    const size_t groupsStarted = count(game.log(), kGroupsStarted);
    on(display, "xdotool mousemove --sync " + windowPoint(60, 400) + " mousedown 1");
    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    const size_t planetChanges = count(game.log(), "screen change to \"Planet\" started");
    const auto leaves = waiting::deadline(std::chrono::seconds(30));
    do on(display, "xdotool key Escape");
    while (!waitForCount(game, "screen change to \"Planet\" started", planetChanges + 1, 2000) &&
           std::chrono::steady_clock::now() < leaves);
    ASSERT_TRUE(game.waitForLine(kPlanetShown, 30000)) << game.log();
    on(display, "xdotool mouseup 1");

    // The city button starts the tour (its panel at 312, 576: "Pause" at
    // 104, 48 and "Next" at 200, 48, 90 x 56 each). Its line is logged after
    // the release above was handled.
    const std::string city = windowPoint(888 + 60, 708 + 26);
    ASSERT_TRUE(clickUntilLogged(display, game, city, "planet: tour \"start\"")) << game.log();
    EXPECT_EQ(count(game.log(), kGroupsStarted), groupsStarted)
        << "the press given before the planet appeared was taken as a tap\n" << game.log();

    // Unpaused, the tour ends by itself and its panel goes; a press that
    // comes after that is a tap on the map and goes back (a loaded machine
    // can be that slow). The planet is then opened again from the groups'
    // toolbar and the tour started anew.
    const std::string pause = windowPoint(312 + 104 + 45, 576 + 48 + 28);
    bool paused = false;
    for (int attempt = 0; attempt < 5 && !paused; ++attempt) {
        const size_t back = count(game.log(), kGroupsStarted);
        const size_t shown = count(game.log(), kGroupsShown);
        if (attempt > 0) ASSERT_TRUE(clickUntilLogged(display, game, city, "planet: tour \"start\"")) << game.log();
        const size_t pauses = count(game.log(), "planet: tour \"pause\"");
        click(display, pause);
        waiting::waitUntil(
            [&] {
                const std::string log = game.log();
                return count(log, "planet: tour \"pause\"") > pauses || count(log, kGroupsStarted) > back;
            },
            std::chrono::seconds(30), std::chrono::milliseconds(20));
        paused = count(game.log(), "planet: tour \"pause\"") > pauses;
        if (!paused && count(game.log(), kGroupsStarted) > back) {
            ASSERT_TRUE(waitForCount(game, kGroupsShown, shown + 1, 30000)) << game.log();
            // The groups' toolbar "planet" button (294, 4, 68 x 52); on the
            // planet that place is bare toolbar, which takes no tap.
            ASSERT_TRUE(clickUntilLogged(display, game, windowPoint(294 + 34, 708 + 26), kPlanetShown)) << game.log();
        }
    }
    ASSERT_TRUE(paused) << game.log();
    const size_t back = count(game.log(), kGroupsStarted);
    ASSERT_TRUE(clickUntilLogged(display, game, windowPoint(312 + 200 + 45, 576 + 48 + 28), "planet: tour \"next\""))
        << game.log();
    screenshot(display, "planet_tour_next.png", 300, 300);
    EXPECT_EQ(count(game.log(), kGroupsStarted), back) << "the tour's buttons left the planet\n" << game.log();

    const size_t groupsShown = count(game.log(), kGroupsShown);
    ASSERT_TRUE(tapBackToGroups(display, game, groupsShown)) << game.log();
}
