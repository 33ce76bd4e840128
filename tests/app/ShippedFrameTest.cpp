// Every shipped screen keeps to the design area the screen scaler letterboxes
// into the window: drawn on the recording backend in each window size the
// game opens (the smallest, 1024x768, 1366x768 and 1920x1080), in every
// shipped language, once its entrance has played (the screens that play a
// reaction all through one of the shipped game, and the teaser screen
// through every stage of every shipped teaser, flashes and slides included),
// nothing lands outside that area (after the scissor of the moment) but a
// backdrop its layout marks with the property "backdrop" = "1", every line
// a label has laid out lies inside the label, and every line on a button
// stands on the button's picture clear of its rim. Every change the game
// makes between shipped screens is played the same way, frame by frame, its
// fades and the new screen's entrance included. A failure names the screen
// (or the change), its file, the window, the language and the widget or the
// text.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/DrawnRects.h"
#include "app/ShippedScreensWorld.h"
#include "app/ShellCreators.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameList.h"
#include "media/ScalingFont.h"
#include "media/ScalingImage.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "ui/ChangeWidgetController.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "utils/AffineTransform.h"
#include "utils/json/JsonWriter.h"

namespace {

const testing::Environment* const s_keys =
    enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

// Two seconds of frames: the longest entrance of a shipped screen.
constexpr int kEntranceFrames = 120;
// Window pixels a filtered edge may spill.
constexpr float kSpill = 1.0f;

using drawn::Rect;
using drawn::drawnRects;

// Only what its layout marks with the property "backdrop" = "1" may reach
// the window's edges: a BkgImage, which covers the window whatever its
// layout says, is no exception unless marked.
bool isBackdrop(const Widget* widget) { return widget->getValue("backdrop", "0") == "1"; }

// The visible widgets whose bounds reach past the design area, where no
// clipping ancestor holds them in: the names a stray draw is looked for by.
void widgetsOutside(Widget* widget, const Rect& area, bool clipped, std::vector<std::string>& names) {
    if (!widget->isVisible() || isBackdrop(widget)) return;
    const ofRectangle bounds = widget->getLocalBounds();
    const AffineTransform m = widget->getWorldTransform();
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const ofPoint& corner : {ofPoint(bounds.x, bounds.y, 0), ofPoint(bounds.x + bounds.width, bounds.y, 0),
                                  ofPoint(bounds.x, bounds.y + bounds.height, 0),
                                  ofPoint(bounds.x + bounds.width, bounds.y + bounds.height, 0)}) {
        const ofPoint p = transformPoint(corner, m);
        r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
    }
    const bool hasArea = bounds.width > 0 && bounds.height > 0;
    if (!clipped && hasArea &&
        (r.x0 < area.x0 - kSpill || r.y0 < area.y0 - kSpill || r.x1 > area.x1 + kSpill || r.y1 > area.y1 + kSpill))
        names.push_back(widget->getPath());
    const bool clips = widget->getClipMode() != 0 && hasArea && r.x0 >= area.x0 - kSpill &&
                       r.y0 >= area.y0 - kSpill && r.x1 <= area.x1 + kSpill && r.y1 <= area.y1 + kSpill;
    for (Widget* child : widget->getChildren()) widgetsOutside(child, area, clipped || clips, names);
}

// The backdrops, hidden while the screen is drawn for the check.
void collectBackdrops(Widget* widget, std::vector<Widget*>& found) {
    if (isBackdrop(widget) && widget->isVisible()) found.push_back(widget);
    for (Widget* child : widget->getChildren()) collectBackdrops(child, found);
}

// The lines of the visible labels that lie outside their label, design
// units; a label without a height grows with its text.
void labelRunsOutside(FontManager& fonts, Widget* widget, std::vector<std::string>& found) {
    if (!widget->isVisible()) return;
    if (auto* label = dynamic_cast<Label*>(widget)) {
        const ScalingFont* font = label->getFontName().empty() ? nullptr : fonts.getFont(label->getFontName());
        const ofRectangle bounds = label->getLocalBounds();
        if (font && bounds.width > 0) {
            const float lineHeight =
                label->getLineHeight() != 0 ? float(label->getLineHeight()) : float(font->getLineHeight());
            for (const TextRun& run : label->getLines()) {
                if (run.text.empty()) continue;
                const float width = font->stringWidth(run.text, false);
                const bool wide = run.x < -kSpill || run.x + width > bounds.width + kSpill;
                const bool low = bounds.height > 0 && (run.y < -kSpill || run.y + lineHeight > bounds.height + kSpill);
                if (wide || low)
                    found.push_back(label->getPath() + " \"" + run.text + "\"" + (wide ? " wider" : "") +
                                    (low ? " below or above" : "") + " x " + std::to_string(run.x) + " w " + std::to_string(width) + " in " + std::to_string(bounds.width) + " y " + std::to_string(run.y) + " h " + std::to_string(lineHeight) + " in " + std::to_string(bounds.height));
            }
        }
    }
    for (Widget* child : widget->getChildren()) labelRunsOutside(fonts, child, found);
}

// A button's picture as its file holds it, decoded once per file.
struct ButtonPicture {
    int width = 0, height = 0, bpp = 0;
    std::vector<uint8_t> pixels;

    bool opaque(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return bpp < 32 || pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] >= 128;
    }
    // The picture is opaque all round the point, `clearance` pixels out: a
    // text there stands on the face, off the rim that borders it.
    bool clearAround(float x, float y, int clearance) const {
        const int cx = int(std::lround(x)), cy = int(std::lround(y));
        for (int dy = -clearance; dy <= clearance; ++dy)
            for (int dx = -clearance; dx <= clearance; ++dx)
                if (!opaque(cx + dx, cy + dy)) return false;
        return true;
    }
};

const ButtonPicture& buttonPicture(const std::string& file) {
    static std::map<std::string, ButtonPicture> decoded;
    auto found = decoded.find(file);
    if (found != decoded.end()) return found->second;
    ButtonPicture& picture = decoded[file];
    if (!ofDecodeImageFile(file, 1.0f, picture.pixels, picture.width, picture.height, picture.bpp)) picture = {};
    return picture;
}

// Picture pixels a button's text keeps from the picture's edge: the rims
// the shipped button and card pictures draw along it are at most three
// pixels wide.
constexpr int kRimClearance = 3;

void labelLinesOffTheRim(FontManager& fonts, YButton& button, const ButtonPicture& picture, Widget* widget,
                         std::vector<std::string>& found) {
    for (Widget* child : widget->getChildren()) {
        // A button inside keeps to its own picture.
        if (!child->isVisible() || dynamic_cast<YButton*>(child)) continue;
        labelLinesOffTheRim(fonts, button, picture, child, found);
        auto* label = dynamic_cast<Label*>(child);
        const ScalingFont* font = label && !label->getFontName().empty() ? fonts.getFont(label->getFontName()) : nullptr;
        if (!font) continue;
        const ofRectangle face = button.getLocalBounds();
        const ofRectangle source = button.getTextureRegion().source;
        if (face.width <= 0 || face.height <= 0 || source.width <= 0 || source.height <= 0) return;
        const AffineTransform toButton =
            concatTransforms(invertTransform(button.getWorldTransform()), label->getWorldTransform());
        const float lineHeight = label->getLineHeight() != 0 ? float(label->getLineHeight()) : float(font->getLineHeight());
        for (const TextRun& run : label->getLines()) {
            if (run.text.empty()) continue;
            const float width = font->stringWidth(run.text, false);
            for (const ofPoint& corner : {ofPoint(run.x, run.y, 0), ofPoint(run.x + width, run.y, 0),
                                          ofPoint(run.x, run.y + lineHeight, 0),
                                          ofPoint(run.x + width, run.y + lineHeight, 0)}) {
                const ofPoint at = transformPoint(corner, toButton);
                const float px = source.x + (at.x - face.x) / face.width * source.width;
                const float py = source.y + (at.y - face.y) / face.height * source.height;
                if (!picture.clearAround(px, py, kRimClearance)) {
                    std::ostringstream text;
                    text << label->getPath() << " \"" << run.text << "\" reaches the rim of its button at " << at.x
                         << "," << at.y << " of " << face.width << "x" << face.height;
                    found.push_back(text.str());
                    break;
                }
            }
        }
    }
}

// The lines of the labels on every visible button whose picture a file
// holds, drawn stretched over the button, that reach the picture's rim.
void buttonLinesOnTheRim(FontManager& fonts, Widget* widget, std::vector<std::string>& found) {
    if (!widget->isVisible()) return;
    if (auto* button = dynamic_cast<YButton*>(widget)) {
        ScalingImage* texture = button->getTexture();
        if (texture && button->getContentMode() == YImage::kStretch) {
            const ButtonPicture& picture = buttonPicture(texture->getFileName());
            if (picture.width > 0) labelLinesOffTheRim(fonts, *button, picture, button, found);
        }
    }
    for (Widget* child : widget->getChildren()) buttonLinesOnTheRim(fonts, child, found);
}

std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& line : lines) out << "\n  " << line;
    return out.str();
}

// The screens drawn as the game draws them (both while a change between
// them runs), their backdrops left out: where each draw that landed outside
// the window area fell.
std::vector<std::string> drawsOutside(ShippedScreensWorld& world, const std::vector<Widget*>& screens,
                                      const Rect& windowArea) {
    std::vector<Widget*> backdrops;
    for (Widget* screen : screens)
        if (screen) collectBackdrops(screen, backdrops);
    for (Widget* backdrop : backdrops) backdrop->setVisible(false);
    world.backend->clearCommands();
    world.app().draw();
    for (Widget* backdrop : backdrops) backdrop->setVisible(true);
    std::vector<std::string> strays;
    for (const Rect& r : drawnRects(world.backend->commands(), float(ScreenScaler::instance().windowHeight)))
        if (r.x0 < windowArea.x0 - kSpill || r.y0 < windowArea.y0 - kSpill || r.x1 > windowArea.x1 + kSpill ||
            r.y1 > windowArea.y1 + kSpill) {
            std::ostringstream text;
            text << "drawn at " << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
            strays.push_back(text.str());
        }
    return strays;
}

// The screens that play a reaction show nothing without one: they get a
// reaction of the first game and are looked at every few frames for as
// long as they stay up (the flight, the burst, the spiral and the row).
constexpr int kPlaybackStep = 6;
constexpr int kPlaybackFrames = 360;

// The message the play screen posts for the reaction screen, its sources
// dropped from the first card of the left pane onto the last of the right
// pane's first row, or the one the puzzle's undo posts for the undo screen;
// "" without a first game of three elements.
std::string reactionFor(ShippedScreensWorld& world, const std::string& screen) {
    GameFlow* flow = world.app().getGameFlow();
    const std::string gameName = flow ? flow->gameList().getFirstPackageName() : std::string();
    Game* game = flow ? flow->getGame(gameName) : nullptr;
    if (!game) return std::string();
    std::vector<std::string> names;
    for (const auto& element : game->elements()) names.push_back(JsonWriter::quoted(element.first));
    if (names.size() < 3) return std::string();
    const std::string head = "{\"game\":" + JsonWriter::quoted(gameName);
    if (screen == "UndoLayout")
        return head + ",\"sources\":[" + names[2] + "],\"results\":[{\"name\":" + names[0] +
               ",\"new\":false},{\"name\":" + names[1] + ",\"new\":false}],\"isUndo\":true}";
    return head + ",\"elements\":[{\"name\":" + names[0] + ",\"rect\":\"32,234,96,120\"},{\"name\":" + names[1] +
           ",\"rect\":\"896,234,96,120\"}],\"results\":[{\"name\":" + names[2] + ",\"new\":true}],\"cost\":1}";
}

// The teaser screen plays whichever script an episode gives it: every
// shipped one, each followed from its first stage until it leads on, for
// at most half a minute (the longest runs six stages of three seconds).
constexpr int kTeaserFrames = 1800;

std::vector<std::string> teaserFiles(Application& app) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(app.aspectPath("teaser"), error))
        if (entry.path().extension() == ".xml") files.push_back("teaser/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// A change the game makes from one shipped screen to another, with the
// transition it asks for. A played screen (the reaction, the undo) is given
// a reaction of the first game and goes on by itself, once it has played
// it, to the screen `then`; "" for the others.
struct Switch {
    std::string from, to, transition, then;
};

// The changes the game makes from code: a drop's reaction and a puzzle's
// undo played on to their result, the result back to the play screen, the
// first visit to the planet and its way back, the PIN screen from the
// options and a teaser leading into its episode.
const Switch kCodeSwitches[] = {
    {"Groups", "Reaction", "", "ReactionResult"},  {"Puzzle", "UndoLayout", "", "ReactionResult"},
    {"ReactionResult", "Groups", "", ""},           {"Groups", "Planet", "crossfade", ""},
    {"Planet", "Groups", "crossfade_planet", ""},   {"Options", "PinCode", "crossfade", ""},
    {"Teaser", "Groups", "crossfade", ""},
};

// The changes the shipped screens' buttons ask for: every click's "layout"
// command naming another shipped screen, with the transition it gives.
std::vector<Switch> buttonSwitches(Application& app, const std::vector<ShippedScreensWorld::Screen>& screens) {
    std::set<std::string> names;
    for (const auto& screen : screens) names.insert(screen.name);
    std::vector<Switch> found;
    std::function<void(const std::string&, const TiXmlElement*)> visit = [&](const std::string& from,
                                                                             const TiXmlElement* element) {
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const char* command = child->Attribute("cmd");
            const char* to = child->Attribute("param");
            if (std::string(child->Value()) == "Click" && command && std::string(command) == "layout" && to &&
                names.count(to) != 0 && from != to) {
                const TiXmlElement* param = child->FirstChildElement("Param");
                const char* transition = param ? param->Attribute("value") : nullptr;
                const Switch change{from, to, transition ? transition : "", ""};
                if (std::none_of(found.begin(), found.end(), [&](const Switch& known) {
                        return known.from == change.from && known.to == change.to &&
                               known.transition == change.transition;
                    }))
                    found.push_back(change);
            }
            visit(from, child);
        }
    };
    for (const auto& screen : screens) {
        TiXmlDocument document;
        if (!screen.file.empty() && document.LoadFile(app.aspectPath(screen.file)) && document.RootElement())
            visit(screen.name, document.RootElement());
    }
    return found;
}

// Frames a change may take, its screens' own playing included, before the
// check gives up on it: ten seconds.
constexpr int kSwitchFrames = 600;

struct Setting {
    const char* language;
    uint32_t width, height;
};

class ShippedFrame : public testing::TestWithParam<Setting> {};

TEST_P(ShippedFrame, EveryScreenDrawsInsideTheDesignAreaAndEveryLabelHoldsItsLines) {
    const Setting setting = GetParam();
    ShippedScreensWorld world(setting.language, setting.width, setting.height);
    Application& app = world.app();
    const ScreenScaler& scaler = ScreenScaler::instance();
    const ofRectangle design = scaler.toWindowRect(ofRectangle(0, 0, float(scaler.designWidth), float(scaler.designHeight)));
    const Rect windowArea{design.x, design.y, design.x + design.width, design.y + design.height};
    const Rect designArea{0, 0, float(scaler.designWidth), float(scaler.designHeight)};
    const std::vector<ShippedScreensWorld::Screen> screens = world.screens();
    ASSERT_FALSE(screens.empty());
    size_t checked = 0, teasers = 0;
    std::vector<std::pair<ShippedScreensWorld::Screen, bool>> runs;
    for (const auto& entry : screens) {
        if (entry.name != "Teaser") {
            runs.push_back({entry, false});
            continue;
        }
        const std::vector<std::string> files = teaserFiles(app);
        EXPECT_GT(files.size(), 1u) << "the shipped teasers were not found";
        for (const std::string& file : files) runs.push_back({{entry.name, file}, true});
    }
    for (const auto& [entry, teaser] : runs) {
        const std::string where = entry.name + " (" + entry.file + ") " + std::to_string(setting.width) + "x" +
                                  std::to_string(setting.height) + " " + setting.language;
        const bool plays = entry.name == "Reaction" || entry.name == "UndoLayout";
        const std::string reaction = plays ? reactionFor(world, entry.name) : std::string();
        if (plays) {
            ASSERT_FALSE(reaction.empty()) << where << ": the current game has no three elements to react";
            app.getMessageQueue().addMessage("REACTION_ELEMENTS", reaction);
        }
        if (teaser) {
            // Entered afresh with its script, as an episode's command does.
            app.getChangeWidgetController().switchNow("MainMenu");
            app.pendingLayoutFiles[entry.name] = entry.file;
        }
        Layout* screen = world.show(entry.name, plays || teaser ? 0 : kEntranceFrames);
        EXPECT_TRUE(!plays || app.currentLayout() == screen) << where << ": the reaction is not played";
        EXPECT_TRUE(!teaser || (screen && screen->getXmlFile() == entry.file)) << where << ": another script plays";
        teasers += teaser ? 1 : 0;
        // A screen that sends the player on without what it shows (the
        // result screen without a reaction) is seen where it leads.
        if (!screen || app.currentLayout() != screen) {
            continue;
        }
        ++checked;
        std::vector<std::string> runs;
        labelRunsOutside(*app.getFontManager(), screen, runs);
        EXPECT_TRUE(runs.empty()) << where << ": lines outside their labels:" << joined(runs);
        std::vector<std::string> rims;
        buttonLinesOnTheRim(*app.getFontManager(), screen, rims);
        EXPECT_TRUE(rims.empty()) << where << ": lines on the rims of their buttons:" << joined(rims);
        // The first moment a screen strays is reported, with the widgets
        // then reaching outside.
        for (int played = 0; app.currentLayout() == screen; played += kPlaybackStep) {
            const std::vector<std::string> strays = drawsOutside(world, {screen}, windowArea);
            if (!strays.empty()) {
                std::vector<std::string> widgets;
                widgetsOutside(screen, designArea, false, widgets);
                ADD_FAILURE() << where << ", " << played * 16 << " ms in: " << strays.size()
                              << " draws outside the design area " << windowArea.x0 << "," << windowArea.y0
                              << " to " << windowArea.x1 << "," << windowArea.y1
                              << joined(std::vector<std::string>(strays.begin(),
                                                                 strays.begin() + std::min<size_t>(strays.size(), 5)))
                              << "\n widgets reaching outside:" << joined(widgets);
                break;
            }
            if ((!plays && !teaser) || played >= (teaser ? kTeaserFrames : kPlaybackFrames)) break;
            for (int i = 0; i < kPlaybackStep && app.currentLayout() == screen; ++i) world.frame(16.0);
        }
    }
    EXPECT_GT(checked, screens.size() / 2) << "most screens show without a game being played";
    EXPECT_GT(teasers, 1u) << "the teasers were not played";
    app.getChangeWidgetController().switchNow("MainMenu");
}

// Every change the game makes between shipped screens, played on the frame
// clock and looked at in every frame: the old screen while it goes, the
// transition's fades while both screens are drawn, and the new screen's
// entrance (a result with a new element opens with a white flash). Nothing
// lands outside the design area at any moment.
TEST_P(ShippedFrame, EveryChangeBetweenShippedScreensKeepsToTheDesignAreaInEveryFrame) {
    const Setting setting = GetParam();
    ShippedScreensWorld world(setting.language, setting.width, setting.height);
    Application& app = world.app();
    ChangeWidgetController& switcher = app.getChangeWidgetController();
    const ScreenScaler& scaler = ScreenScaler::instance();
    const ofRectangle design = scaler.toWindowRect(ofRectangle(0, 0, float(scaler.designWidth), float(scaler.designHeight)));
    const Rect windowArea{design.x, design.y, design.x + design.width, design.y + design.height};
    std::vector<Switch> switches(std::begin(kCodeSwitches), std::end(kCodeSwitches));
    for (const Switch& change : buttonSwitches(app, world.screens())) switches.push_back(change);
    ASSERT_GT(switches.size(), std::size(kCodeSwitches)) << "no button of a shipped screen changes the screen";
    std::vector<std::string> unreached;
    for (const Switch& change : switches) {
        const std::string last = change.then.empty() ? change.to : change.then;
        const std::string where = change.from + " to " + change.to +
                                  (change.then.empty() ? std::string() : " to " + change.then) +
                                  (change.transition.empty() ? std::string() : " with " + change.transition) + ", " +
                                  std::to_string(setting.width) + "x" + std::to_string(setting.height) + " " +
                                  setting.language;
        Layout* from = world.show(change.from, kEntranceFrames);
        if (!from || app.currentLayout() != from) {
            unreached.push_back(where + ": " + change.from + " does not stay up");
            continue;
        }
        if (!change.then.empty()) {
            const std::string reaction = reactionFor(world, change.to);
            ASSERT_FALSE(reaction.empty()) << where << ": the current game has no three elements to react";
            app.getMessageQueue().addMessage("REACTION_ELEMENTS", reaction);
        }
        switcher.requestChange(change.to, change.transition);
        int arrived = 0;
        bool strayed = false;
        for (int frame = 1; frame <= kSwitchFrames && arrived < kEntranceFrames && !strayed; ++frame) {
            world.frame(16.0);
            // The screens the switcher draws this frame: the old one while
            // the change runs, then the current one.
            std::vector<Widget*> drawn;
            for (const std::string& name : {switcher.getPreviousName(), switcher.getCurrentName()})
                if (!name.empty()) drawn.push_back(app.getLayout(name));
            const std::vector<std::string> strays = drawsOutside(world, drawn, windowArea);
            if (!strays.empty()) {
                ADD_FAILURE() << where << ", " << frame * 16 << " ms in, \"" << switcher.getCurrentName()
                              << "\" current: " << strays.size() << " draws outside the design area "
                              << windowArea.x0 << "," << windowArea.y0 << " to " << windowArea.x1 << ","
                              << windowArea.y1
                              << joined(std::vector<std::string>(strays.begin(),
                                                                 strays.begin() + std::min<size_t>(strays.size(), 5)));
                strayed = true;
                continue;
            }
            const std::string& current = switcher.getCurrentName();
            if (switcher.getState() != ChangeWidgetController::kIdle || switcher.isTransitionRunning()) continue;
            if (current == last)
                ++arrived;
            // Led somewhere else (a result without its reaction): seen there.
            else if (current != change.from && current != change.to)
                break;
        }
        if (arrived == 0 && !strayed) unreached.push_back(where + ", \"" + switcher.getCurrentName() + "\" current");
    }
    EXPECT_TRUE(unreached.empty()) << "changes the check could not play to their end:" << joined(unreached);
    switcher.switchNow("MainMenu");
}

// The mana counter centres its glow on the number, so a short count puts the
// glow nearest the right edge; every count from one digit to the largest a
// player holds keeps it, and the rest of the play screen's status bar,
// inside the design area.
TEST(ShippedFrameMana, TheManaGlowStaysInsideTheDesignAreaForEveryCount) {
    for (const auto& window : {std::make_pair(1366u, 768u), std::make_pair(1920u, 1080u), std::make_pair(922u, 518u)}) {
        ShippedScreensWorld world("EN", window.first, window.second);
        Application& app = world.app();
        const ScreenScaler& scaler = ScreenScaler::instance();
        const ofRectangle design =
            scaler.toWindowRect(ofRectangle(0, 0, float(scaler.designWidth), float(scaler.designHeight)));
        const Rect windowArea{design.x, design.y, design.x + design.width, design.y + design.height};
        Layout* screen = world.show("Groups", kEntranceFrames);
        ASSERT_TRUE(screen && app.currentLayout() == screen) << "the play screen shows";
        Widget* glow = screen->findChild("glow", true);
        ASSERT_NE(glow, nullptr);
        Commodity* mana = app.getCommodityManager()->findCommodity("mana");
        ASSERT_NE(mana, nullptr);
        for (uint32_t count : {0u, 7u, 99u, 250u, 999999u}) {
            mana->spend(mana->count());
            mana->add(count, false);
            world.frame(16.0);
            const std::vector<std::string> strays = drawsOutside(world, {screen}, windowArea);
            EXPECT_TRUE(strays.empty()) << window.first << "x" << window.second << " with " << count
                                        << " mana, the glow ending at x "
                                        << glow->getFrame().x + glow->getFrame().width << " of its counter:"
                                        << joined(strays);
        }
        app.getChangeWidgetController().switchNow("MainMenu");
    }
}

INSTANTIATE_TEST_SUITE_P(WindowsAndLanguages, ShippedFrame,
                         // The smallest window is the one the game opens on a 1024x600 screen.
                         testing::Values(Setting{"EN", 922, 518}, Setting{"RU", 922, 518}, Setting{"EN", 1024, 768},
                                         Setting{"RU", 1024, 768}, Setting{"EN", 1366, 768}, Setting{"RU", 1366, 768},
                                         Setting{"EN", 1920, 1080}, Setting{"RU", 1920, 1080}),
                         [](const testing::TestParamInfo<Setting>& info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
