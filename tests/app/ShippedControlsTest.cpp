// Every button a player can see on a shipped screen leads somewhere: it
// carries commands, events or messages of its own, or a screen, box or
// widget has taken its clicks; a "layout" command names a registered screen.
// A button whose target this build lacks is hidden by its layout's condition
// or by its screen under the shipped settings. Each screen of the screens
// list is shown as the switcher shows it, with the shipped settings; a
// failure names the screen, its file and the button's path.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/QueuedBoxes.h"
#include "app/ShellCreators.h"
#include "app/ShippedScreensWorld.h"
#include "core/Command.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopItem.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/LayoutManager.h"
#include "ui/YButton.h"

namespace {

const testing::Environment* const s_keys =
    enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

std::string pathOf(const Widget* widget, const Widget* root) {
    std::string path;
    for (const Widget* at = widget; at && at != root; at = at->getParent())
        path = "/" + at->getName() + path;
    return path;
}

// The buttons a player can see: every one up to the screen is visible.
void visibleButtons(Widget* widget, std::vector<YButton*>& found) {
    if (!widget->isVisible()) return;
    if (widget->isButton())
        if (auto* button = dynamic_cast<YButton*>(widget)) found.push_back(button);
    for (Widget* child : widget->getChildren()) visibleButtons(child, found);
}

// What is wrong with the button's click ("" when it leads somewhere).
std::string deadClick(Application& app, const YButton& button) {
    for (const Command& command : button.getClickCommands()) {
        if (command.name != "layout") continue;
        const std::string target = command.params.empty() ? std::string() : command.params.front();
        if (target != "back" && !app.getLayoutManager()->isRegistered(target))
            return "its \"layout\" command names \"" + target + "\", which no screen is registered as";
    }
    // A button that takes no press and never glows is a picture.
    if (!button.isEnabled() && !button.isHoverable()) return std::string();
    if (!button.getClickCommands().empty() || button.getClickEventCount() > 0 || !button.getClickMessages().empty() ||
        button.getDelegate())
        return std::string();
    return "no command, event, message or delegate takes its click";
}

TEST(ShippedControls, EveryVisibleButtonOfEveryScreenLeadsSomewhere) {
    ShippedScreensWorld world;
    Application& app = world.app();
    const std::vector<ShippedScreensWorld::Screen> screens = world.screens();
    ASSERT_FALSE(screens.empty());
    size_t buttons = 0;
    for (const auto& entry : screens) {
        Layout* screen = world.show(entry.name);
        if (!screen) {
            ADD_FAILURE() << entry.name << " (" << entry.file << ") is not shown";
            continue;
        }
        std::vector<YButton*> found;
        visibleButtons(screen, found);
        for (const YButton* button : found) {
            ++buttons;
            const std::string fault = deadClick(app, *button);
            EXPECT_EQ(fault, "") << entry.name << " (" << entry.file << ") " << pathOf(button, screen);
        }
    }
    app.getChangeWidgetController().switchNow("MainMenu");
    EXPECT_GT(buttons, screens.size());
}

// How opaque the widget is drawn: its own alpha times its parents'.
float drawnAlpha(const Widget* widget) {
    float alpha = 1.0f;
    for (const Widget* at = widget; at; at = at->getParent()) alpha *= at->getAlpha();
    return alpha;
}

// A button that works never dims while the player looks at it, as if it
// were being switched off: over a second and a half of each screen after
// its entrance, no visible button that leads somewhere is drawn below nine
// tenths of the opacity it showed (an invitation to click brightens; it
// does not dim). A picture faint for good says what it stands for.
TEST(ShippedControls, NoButtonThatWorksDimsAsIfSwitchedOff) {
    ShippedScreensWorld world;
    Application& app = world.app();
    for (const auto& entry : world.screens()) {
        Layout* screen = world.show(entry.name, 30);
        if (!screen || app.currentLayout() != screen) continue;
        std::map<const YButton*, std::pair<float, float>> drawn;  // faintest, fullest
        for (int frame = 0; frame < 90; ++frame) {
            world.frame(16.0);
            if (app.currentLayout() != screen) break;
            std::vector<YButton*> found;
            visibleButtons(screen, found);
            for (const YButton* button : found) {
                if (!deadClick(app, *button).empty() || (!button->isEnabled() && !button->isHoverable())) continue;
                const float alpha = drawnAlpha(button);
                auto at = drawn.emplace(button, std::make_pair(alpha, alpha)).first;
                at->second.first = std::min(at->second.first, alpha);
                at->second.second = std::max(at->second.second, alpha);
            }
        }
        for (const auto& [button, range] : drawn)
            EXPECT_GE(range.first, 0.9f * range.second)
                << entry.name << " (" << entry.file << ") " << pathOf(button, screen) << " dims from " << range.second;
    }
    app.getChangeWidgetController().switchNow("MainMenu");
}

// Nor does a button that works wear a switched-off look: with every
// episode unlocked and finished (the state in which the menus show the most
// states), no visible button that leads somewhere draws, in a state of its
// own, a picture that a shipped button shows for its "disabled" state. A
// button whose face itself is that picture is the layout's stand-in for a
// control that is off (the puzzle's "undo_d" says, when clicked, why there
// is nothing to undo).
TEST(ShippedControls, NoButtonThatWorksWearsASwitchedOffPicture) {
    ShippedScreensWorld world;
    Application& app = world.app();
    std::set<std::string> switchedOff;
    const std::vector<ShippedScreensWorld::Screen> screens = world.screens();
    for (const auto& entry : screens) {
        Layout* screen = world.show(entry.name);
        std::vector<YButton*> found;
        if (screen) visibleButtons(screen, found);
        for (const YButton* button : found) {
            const auto off = button->getStateImages().find("disabled");
            if (off != button->getStateImages().end()) switchedOff.insert(off->second);
        }
    }
    ASSERT_FALSE(switchedOff.empty()) << "no shipped button has a \"disabled\" picture";
    for (Game* game : app.getGameFlow()->getGames()) {
        game->unlock();
        game->setCompleted(true);
    }
    size_t looked = 0;
    for (const auto& entry : screens) {
        Layout* screen = world.show(entry.name);
        if (!screen || app.currentLayout() != screen) continue;
        std::vector<YButton*> found;
        visibleButtons(screen, found);
        for (const YButton* button : found) {
            if (!deadClick(app, *button).empty() || !button->isEnabled()) continue;
            ++looked;
            const auto picture = button->getStateImages().find(button->getState());
            const auto face = button->getStateImages().find("");
            if (picture == button->getStateImages().end() ||
                (face != button->getStateImages().end() && switchedOff.count(face->second)))
                continue;
            EXPECT_EQ(switchedOff.count(picture->second), 0u)
                << entry.name << " (" << entry.file << ") " << pathOf(button, screen) << " works, yet in its state \""
                << button->getState() << "\" it shows " << picture->second;
        }
    }
    app.getChangeWidgetController().switchNow("MainMenu");
    EXPECT_GT(looked, screens.size());
}

// A button that takes no press shows it: it is drawn at no more than half
// its opacity, as a dimmed picture is, so that a player does not press it
// and wait. (A button that never glows is a picture and may stay full.)
TEST(ShippedControls, EveryButtonSwitchedOffLooksSwitchedOff) {
    ShippedScreensWorld world;
    Application& app = world.app();
    size_t switchedOff = 0;
    for (const auto& entry : world.screens()) {
        Layout* screen = world.show(entry.name);
        if (!screen || app.currentLayout() != screen) continue;
        std::vector<YButton*> found;
        visibleButtons(screen, found);
        for (const YButton* button : found) {
            if (button->isEnabled() || !button->isHoverable()) continue;
            ++switchedOff;
            EXPECT_LE(drawnAlpha(button), 0.5f)
                << entry.name << " (" << entry.file << ") " << pathOf(button, screen) << " takes no press";
        }
    }
    app.getChangeWidgetController().switchNow("MainMenu");
    EXPECT_GT(switchedOff, 0u) << "the city's tour button is switched off while the map holds no find";
}

void shopRows(Widget* widget, std::vector<ShopItem*>& found) {
    if (auto* row = dynamic_cast<ShopItem*>(widget)) found.push_back(row);
    for (Widget* child : widget->getChildren()) shopRows(child, found);
}

void setCount(Commodity& good, uint32_t count) {
    good.spend(good.count());
    if (count) good.add(count, false);
}

// A shop row's buttons answer through the row itself, which the check above
// only sees as a delegate: each button a row shows, in each state its good
// can be in (on offer, owned, short of mana), opens its box or, short of
// mana, the way to the bank. A perk the player owns is offered back for
// mana: its question names it, and a yes sells it at its row's price.
TEST(ShippedControls, EveryShopRowsButtonAnswersInEveryStateOfItsGood) {
    ShippedScreensWorld world;
    Application& app = world.app();
    Layout* shop = world.show("Shop");
    ASSERT_NE(shop, nullptr);
    std::vector<ShopItem*> rows;
    shopRows(shop, rows);
    ASSERT_FALSE(rows.empty());
    CommodityManager& goods = *app.getCommodityManager();
    Commodity& mana = *goods.findCommodity("mana");
    struct State {
        const char* name;
        uint32_t mana;
        bool owned;
    };
    size_t sold = 0;
    for (ShopItem* row : rows) {
        Commodity* good = goods.findCommodity(row->goodName());
        ASSERT_NE(good, nullptr) << row->goodName();
        for (const State& state : {State{"on offer", 100000, false}, State{"owned", 100000, true},
                                   State{"short of mana", 0, false}}) {
            SCOPED_TRACE(row->goodName() + " " + state.name);
            setCount(mana, state.mana);
            setCount(*good, 0);
            // What one purchase would add makes the good owned.
            if (state.owned) good->add(row->quantity() ? static_cast<uint32_t>(row->quantity()) : 1, false);
            // A surprise pack opens on the spot and tells so: not the row's box.
            while (app.getDialogManager().dequeue()) {
            }
            row->refresh();
            for (const char* name : {"buy", "sell", "timer", "disabled", "icon"}) {
                auto* button = dynamic_cast<YButton*>(row->findChild(name, true));
                if (!button || !button->isVisible()) continue;
                SCOPED_TRACE(name);
                // No frame runs here, so a requested change stays a request.
                const size_t requests = app.getChangeWidgetController().pendingRequests().size();
                button->performClick();
                const std::vector<QueuedBox> boxes = queuedBoxes(app);
                EXPECT_TRUE(!boxes.empty() || app.getChangeWidgetController().pendingRequests().size() > requests)
                    << "the click shows nothing";
                if (std::string(name) == "sell" && boxes.size() == 1) {
                    EXPECT_NE(boxes[0].box->textKey().find("SELL"), std::string::npos) << boxes[0].box->textKey();
                    const uint32_t before = mana.count();
                    answerOldestBox(app, YMessageBox::kLeft);
                    EXPECT_EQ(good->count(), 0u) << "sold";
                    EXPECT_EQ(mana.count(), before + row->price() / 2) << "half its price back";
                    ++sold;
                }
                while (app.getDialogManager().dequeue()) {
                }
            }
        }
    }
    EXPECT_GT(sold, 0u) << "no row offered a good back";
    app.getChangeWidgetController().switchNow("MainMenu");
}

}  // namespace
