// The landscape play screens' panes end above the toolbar that stands over
// their lower edge: the group grid's pictures, the reaction log and the A-Z
// list (whose rows scroll inside their frames) never reach under it, in
// either pane, at either window size. The screens are shown as the game shows
// them, with the shipped data, in the states where a pane holds the most: a
// main game played until it shows many groups, and a puzzle just won, whose
// left pane then shows its log. The first game's tutorial notes keep to one
// pane as they lead the player through both.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/DrawnRects.h"
#include "app/ShellCreators.h"
#include "app/PaneGroups.h"
#include "app/ShippedScreensWorld.h"
#include "game/GameFlow.h"
#include "game/GameList.h"
#include "game/ReactionInfo.h"
#include "media/ImageManager.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "menus/AlphabetWidget.h"
#include "menus/TutorialArrow.h"
#include "menus/TutorialPopup.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "screens/ReactionLogWidget.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/AffineTransform.h"
#include "widgets/BaseElementImage.h"
#include "widgets/GroupImage.h"

namespace {

const testing::Environment* const s_keys =
    enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

// The most groups a grid shows without shrinking its pictures is 12 (three
// columns of four rows); from 13 a fifth row comes.
constexpr size_t kManyGroups = 13;

struct Span {
    float top, bottom;
};

// The widget's bounds on the screen, top to bottom, in design units.
Span screenSpan(Widget& widget) {
    const ofRectangle bounds = widget.getLocalBounds();
    const AffineTransform m = widget.getWorldTransform();
    const float a = transformPoint(ofPoint(bounds.x, bounds.y, 0), m).y;
    const float b = transformPoint(ofPoint(bounds.x, bounds.y + bounds.height, 0), m).y;
    return {std::min(a, b), std::max(a, b)};
}

// Makes the current game's reactions until `done`: the hinted one of a
// puzzle, else the first of the table whose sources are open.
bool playUntil(GameFlow& flow, const std::function<bool(Game&)>& done) {
    Game* game = flow.getCurrentGame();
    for (int made = 0; game && made < 1000; ++made) {
        if (done(*game)) return true;
        LogicReactionInfo next;
        if (game->gameType() == "puzzle") {
            game->findHintBySources(next);
        } else {
            for (const LogicReactionInfo& record : game->getReactionTable()) {
                bool open = !game->isReactionDone(record);
                for (const std::string& source : record.source.names()) open = open && game->isElementOpened(source);
                if (open) {
                    next = record;
                    break;
                }
            }
        }
        if (next.source.empty()) return false;
        flow.performReaction(next.source, next.result);
        flow.update(0);
        finishPendingCommands(flow);
    }
    return false;
}

// Where each list and grid of the screen's panes reaches below the top of
// its toolbar, one line each.
std::vector<std::string> underTheToolbar(Widget& screen) {
    std::vector<std::string> found;
    Widget* toolbar = screen.findChild("toolbar", true);
    if (!toolbar) return {"the screen has no toolbar"};
    const float top = screenSpan(*toolbar).top;
    const auto check = [&](Widget& widget, const std::string& what) {
        const Span span = screenSpan(widget);
        if (span.bottom > top + 0.5f)
            found.push_back(widget.getPath() + " (" + what + ") ends at " + std::to_string(span.bottom) +
                            ", under the toolbar from " + std::to_string(top));
    };
    std::function<void(Widget*)> walk = [&](Widget* widget) {
        if (auto* grid = dynamic_cast<GroupLandscapeWidgetGroups*>(widget)) {
            // The grid's own frame may be larger; its pictures are what shows.
            for (Widget* child : grid->getChildren())
                if (dynamic_cast<GroupImage*>(child) && child->isVisible()) check(*child, "a group picture");
        } else if (dynamic_cast<ReactionLogWidget*>(widget) || dynamic_cast<AlphabetWidget*>(widget)) {
            // Its rows scroll inside its frame.
            check(*widget, "a list");
        }
        for (Widget* child : widget->getChildren()) walk(child);
    };
    for (const char* pane : {"left", "right"}) {
        Widget* widget = screen.findChild(pane, true);
        if (!widget) found.push_back(std::string("no pane ") + pane);
        if (widget) walk(widget);
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

struct WindowSize {
    uint32_t width, height;
};

class ShippedPanes : public testing::TestWithParam<WindowSize> {};

TEST_P(ShippedPanes, TheGroupGridOfAMainGameWithManyGroupsEndsAboveTheToolbar) {
    ShippedScreensWorld world("EN", GetParam().width, GetParam().height);
    GameFlow& flow = *world.app().getGameFlow();
    flow.setCurrentGame(flow.gameList().getFirstPackageName());
    finishPendingCommands(flow);
    ASSERT_TRUE(playUntil(flow, [](Game& game) { return game.visibleGroupsOf().size() >= kManyGroups; }))
        << "the first game never shows " << kManyGroups << " groups";
    Layout* screen = world.show("Groups", 60);
    ASSERT_NE(screen, nullptr);
    size_t pictures = 0;
    std::function<void(Widget*)> count = [&](Widget* widget) {
        pictures += dynamic_cast<GroupImage*>(widget) && dynamic_cast<GroupLandscapeWidgetGroups*>(widget->getParent());
        for (Widget* child : widget->getChildren()) count(child);
    };
    count(screen);
    EXPECT_EQ(pictures, 2 * flow.getCurrentGame()->visibleGroupsOf().size()) << "both panes show every group";
    const std::vector<std::string> under = underTheToolbar(*screen);
    EXPECT_TRUE(under.empty()) << joined(under);
}

TEST_P(ShippedPanes, TheLogOfAPuzzleJustWonEndsAboveTheToolbar) {
    ShippedScreensWorld world("EN", GetParam().width, GetParam().height);
    GameFlow& flow = *world.app().getGameFlow();
    std::string puzzle;
    for (const std::string& name : flow.gameList().getPackages()) {
        flow.unlockGame(name, true);
        flow.setCurrentGame(name);
        finishPendingCommands(flow);
        if (flow.getCurrentGame() && flow.getCurrentGameName() == name && flow.getCurrentGame()->gameType() == "puzzle") {
            puzzle = name;
            break;
        }
    }
    ASSERT_FALSE(puzzle.empty()) << "no puzzle is shipped";
    ASSERT_TRUE(playUntil(flow, [](Game& game) { return game.isCompleted(); })) << puzzle << " is not won";
    Layout* screen = world.show("Puzzle", 60);
    ASSERT_NE(screen, nullptr);
    // Coming into view it turns its left pane to the log; here the pane may
    // still be settling on its first page then, so it is asked once more.
    screen->handleCommand("left_pane", {"log_panel"});
    for (int i = 0; i < 60; ++i) world.frame(16.0);
    Widget* log = screen->findChild("left", true) ? screen->findChild("left", true)->findChild("reaction_log", true)
                                                  : nullptr;
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible() && log->getParent()->isVisible()) << "the won puzzle shows its log on the left";
    const std::vector<std::string> under = underTheToolbar(*screen);
    EXPECT_TRUE(under.empty()) << puzzle << ":" << joined(under);
}

// The widget's bounds in the window.
drawn::Rect windowRect(Widget& widget) {
    const ofRectangle bounds = widget.getLocalBounds();
    const AffineTransform m = widget.getWorldTransform();
    const ofPoint a = transformPoint(ofPoint(bounds.x, bounds.y, 0), m);
    const ofPoint b = transformPoint(ofPoint(bounds.x + bounds.width, bounds.y + bounds.height, 0), m);
    const ofRectangle window = ScreenScaler::instance().toWindowRect(
        ofRectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
    return {window.x, window.y, window.x + window.width, window.y + window.height};
}

// What a log row shows: element cards, signs, icons and texts (the row
// itself, its backing and its clicker lie under all of it).
void rowPieces(Widget& row, std::vector<Widget*>& found) {
    for (Widget* child : row.getChildren()) {
        if (!child->isVisible() || child->getName() == "backing" || child->getName() == "clicker") continue;
        if (dynamic_cast<BaseElementImage*>(child) || dynamic_cast<Label*>(child) || dynamic_cast<YImage*>(child))
            found.push_back(child);
        rowPieces(*child, found);
    }
}

// The log's pulsing mark of more rows below lies beside its rows: in the
// middle of the list it was drawn over a row's first result.
TEST_P(ShippedPanes, TheLogsMarkOfMoreBelowCoversNothingItsRowsShow) {
    ShippedScreensWorld world("EN", GetParam().width, GetParam().height);
    GameFlow& flow = *world.app().getGameFlow();
    flow.setCurrentGame(flow.gameList().getFirstPackageName());
    finishPendingCommands(flow);
    ASSERT_TRUE(playUntil(flow, [](Game& game) { return game.history().size() >= 16; }))
        << "the first game never makes 16 reactions";
    Layout* screen = world.show("Groups", 60);
    ASSERT_NE(screen, nullptr);
    screen->handleCommand("right_pane", {"log_panel"});
    for (int i = 0; i < 60; ++i) world.frame(16.0);
    Widget* pane = screen->findChild("right", true);
    auto* log = dynamic_cast<ReactionLogWidget*>(pane ? pane->findChild("reaction_log", true) : nullptr);
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->isVisible() && log->getParent()->isVisible()) << "the right pane shows its log";
    // Back from the newest rows, without a drag (which puts the mark away).
    log->glideBy(-300.0f);
    for (int i = 0; i < 90; ++i) world.frame(16.0);

    ImageManager* images = world.app().getImageManager();
    ScalingImage* mark = images->acquireImage(log->getDownArrowPath());
    ASSERT_NE(mark, nullptr);
    const TextureId texture = mark->getTextureReference().getTextureData().textureID;
    images->releaseImage(log->getDownArrowPath());
    int width = 0;
    const std::vector<uint8_t> pixels = drawn::texels(world.backend->commands(), texture, width);
    ASSERT_FALSE(pixels.empty()) << log->getDownArrowPath() << " was never uploaded";

    // The mark pulses: it is looked for over one whole beat.
    std::vector<drawn::Rect> ink;
    for (int i = 0; i < 90 && ink.empty(); ++i) {
        world.frame(16.0);
        world.backend->clearCommands();
        world.app().draw();
        ink = drawn::inkRects(world.backend->commands(), float(ScreenScaler::instance().windowHeight), texture,
                              pixels, width);
    }
    ASSERT_FALSE(ink.empty()) << "no mark of more rows below shows";
    const drawn::Rect view = windowRect(*log);
    std::vector<Widget*> pieces;
    for (Widget* row : log->getContent()->getChildren())
        if (row->isVisible()) rowPieces(*row, pieces);
    ASSERT_FALSE(pieces.empty());
    for (Widget* piece : pieces) {
        drawn::Rect r = windowRect(*piece);
        r = {std::max(r.x0, view.x0), std::max(r.y0, view.y0), std::min(r.x1, view.x1), std::min(r.y1, view.y1)};
        if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
        for (const drawn::Rect& m : ink)
            EXPECT_TRUE(m.x1 <= r.x0 || r.x1 <= m.x0 || m.y1 <= r.y0 || r.y1 <= m.y0)
                << "the mark at " << m.x0 << "," << m.y0 << " to " << m.x1 << "," << m.y1 << " covers "
                << piece->getPath() << " at " << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
    }
}

// The texts of the tutorial notes shown on the screen that lie across the
// border of a pane, one line each.
std::vector<std::string> notesAcrossAPane(Widget& screen) {
    std::vector<Widget*> texts;
    std::function<void(Widget*)> walk = [&](Widget* widget) {
        if (!widget->isVisible()) return;
        if (dynamic_cast<TutorialArrow*>(widget)) {
            auto* text = dynamic_cast<Label*>(widget->findChild("text", true));
            if (text && text->isVisible() && !text->getText().empty()) texts.push_back(text);
            return;
        }
        for (Widget* child : widget->getChildren()) walk(child);
    };
    walk(&screen);
    std::vector<std::string> found;
    for (Widget* text : texts) {
        const ofRectangle r = TutorialPopup::screenRect(text);
        for (const char* name : {"left", "right"}) {
            Widget* pane = screen.findChild(name, true);
            if (!pane) continue;
            const ofRectangle p = TutorialPopup::screenRect(pane);
            const bool meets = r.x < p.x + p.width && p.x < r.x + r.width && r.y < p.y + p.height && p.y < r.y + r.height;
            const bool inside =
                r.x >= p.x && r.y >= p.y && r.x + r.width <= p.x + p.width && r.y + r.height <= p.y + p.height;
            if (meets && !inside)
                found.push_back("\"" + static_cast<Label*>(text)->getText() + "\" at " + std::to_string(r.x) + "," +
                                std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                                " crosses the " + name + " pane's border");
        }
    }
    return found;
}

// The first game's tutorial walks the player through the two panes: each of
// its notes lies inside one pane, or beside both, never across the border of
// one onto the other's cards, in either language, from the first group to the
// elements of the second.
TEST_P(ShippedPanes, TheFirstTutorialsNotesStayInsideOnePane) {
    for (const char* language : {"EN", "RU"}) {
        SCOPED_TRACE(language);
        ShippedScreensWorld world(language, GetParam().width, GetParam().height);
        GameFlow& flow = *world.app().getGameFlow();
        flow.setCurrentGame(flow.gameList().getFirstPackageName());
        finishPendingCommands(flow);
        Layout* screen = world.show("Groups", 10);
        ASSERT_NE(screen, nullptr);
        const auto play = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                flow.update(16);
                world.frame(16);
            }
        };
        size_t notes = 0;
        for (const char* pane : {"left", "right", ""}) {
            play(60);
            std::function<void(Widget*)> count = [&](Widget* widget) {
                if (dynamic_cast<TutorialArrow*>(widget) && widget->isVisible()) ++notes;
                for (Widget* child : widget->getChildren()) count(child);
            };
            count(screen);
            const std::vector<std::string> across = notesAcrossAPane(*screen);
            EXPECT_TRUE(across.empty()) << joined(across);
            if (!*pane) break;
            ASSERT_TRUE(tapFirstGroupIn(screen, pane)) << "no group in the " << pane << " pane's grid";
        }
        EXPECT_GE(notes, 3u) << "the tutorial showed too few notes to check";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ShippedPanes, testing::Values(WindowSize{1024, 768}, WindowSize{1920, 1080}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
