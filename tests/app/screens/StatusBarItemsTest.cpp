// The status bar's good item, offer countdown, puzzle target and quest-end
// message over the flow controller's small edition.

#include "screens/StatusBarItems.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>
#include <vector>

#include "animation/AnimationController.h"
#include "app/FlowWorld.h"
#include "app/ShippedStrings.h"
#include "core/Command.h"
#include "media/Localization.h"
#include "screens/PaneControllerWidget.h"
#include "screens/StatusBarControl.h"
#include "screens/StatusBarCounters.h"
#include "ui/FactoryKeys.h"
#include "ui/YButton.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "ui/OwnedChild.h"
#include "ui/Label.h"

namespace {

class StatusBarItems : public testing::Test {
protected:
    StatusBarItems() { world.flow().init(); }
    FlowWorld world;
};

// Loading from an element that names only the good "hint1" leaves the item hidden while no such
// good exists. The item then works through children named icon_on, icon_off and flash, which are
// added after loading and before enter.
TEST_F(StatusBarItems, ItemHidesForAnUnknownGoodAndShowsOnceItExists) {
    StatusBarItem item;
    TiXmlElement element("Item");
    element.SetAttribute("commodity", "hint1");
    item.loadFromXml("", &element);
    Widget* on = addOwnedChild<Widget>(item, "icon_on");
    Widget* off = addOwnedChild<Widget>(item, "icon_off");
    auto* flash = addOwnedChild<AnimationController>(item, "flash");
    // Auto-play is turned off and the flash stopped right after enter, so any later isPlaying
    // result comes from a flash event alone.
    flash->setAutoPlay(false);
    item.enter();
    flash->stop();
    EXPECT_FALSE(item.isVisible());

    // A one-entry catalogue is enough to make "hint1" a known good.
    writeFileText(world.path("commodities.xml"), "<Commodities><Commodity name=\"hint1\"/></Commodities>");
    world.app->getCommodityManager()->load(world.path("commodities.xml"));
    // The count is set through the config key, and a count of 0 is expected to show icon_off while
    // keeping the item itself visible.
    world.config().setInt("initgame_params_hint1", 0);
    // The item is expected to refresh on the changed event only, so the event follows each config
    // change.
    sendEventByName(Commodity::kChangedEvent, nullptr);
    EXPECT_TRUE(item.isVisible());
    EXPECT_FALSE(on->isVisible());
    EXPECT_TRUE(off->isVisible());

    // A count of 2 is expected to swap the pictures, showing icon_on and hiding icon_off.
    world.config().setInt("initgame_params_hint1", 2);
    sendEventByName(Commodity::kChangedEvent, nullptr);
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());

    const std::string other = "mana";
    // A flash for another good's name must leave this item's flash stopped.
    sendEventByName(event_statusbar_item_flash, nullptr, EventParameter::fromText(other));
    EXPECT_FALSE(flash->isPlaying());
    const std::vector<std::string> listed = {"hint1"};
    sendEventByName(event_statusbar_item_flash, nullptr, EventParameter::fromTexts(listed));
    EXPECT_FALSE(flash->isPlaying());  // a list is not the text this event carries
    // Only a single text equal to the item's own good name starts the flash.
    const std::string mine = "hint1";
    sendEventByName(event_statusbar_item_flash, nullptr, EventParameter::fromText(mine));
    EXPECT_TRUE(flash->isPlaying());
}

// An offer of a given length on a clock the test moves.
class ScriptedActionBox : public StatusBarActionBox {
public:
    // The offer seconds reported by offerSecondsLeft. The test zeroes this after enter and still
    // expects a remaining value of 2, so after enter the countdown follows the clock rather than
    // this field.
    int64_t offer = 0;
    // Bonus seconds stay 0 in every case below.
    int64_t bonus = 0;
    // The clock starts at 1000, so later values such as 1001 and 1003 are 1 and 3 seconds after
    // the box was entered.
    int64_t now = 1000;

protected:
    // These three overrides replace the box's offer time, bonus time and clock with the fields
    // above.
    int64_t offerSecondsLeft() const override { return offer; }
    int64_t bonusSecondsLeft() const override { return bonus; }
    int64_t clockNow() const override { return now; }
};

TEST_F(StatusBarItems, ActionBoxStaysHiddenWithoutAnOfferAndCountsARunningOneDown) {
    // The shipped English time templates.
    Localization texts(std::string(PK_DATA_DIR) + "/localization", "EN");
    texts.getLanguages();
    std::set<std::string> characters;
    texts.setLanguage("EN", characters);
    Localization::setInstance(&texts);
    // The guard's destructor unpublishes the stack-local Localization on every exit from the test,
    // including a failed assertion, so no dangling instance stays published.
    struct Unpublish {
        ~Unpublish() { Localization::setInstance(nullptr); }
    } unpublish;

    // With offer left at 0, the box is expected to stay hidden even though it has a timer label.
    ScriptedActionBox idle;
    addOwnedChild<Label>(idle, "timer");
    idle.enter();
    EXPECT_FALSE(idle.isVisible());

    ScriptedActionBox box;
    // The box gets the template "%s left" under the key "alias", and the timer text is then
    // expected to contain " left".
    box.add("alias", "%s left");
    Label* timer = addOwnedChild<Label>(box, "timer");
    box.offer = 3;
    box.enter();
    EXPECT_TRUE(box.isVisible());
    // The first text is kept so the test can check that the next update changes it.
    const std::string first = timer->getText();
    EXPECT_NE(first.find(" left"), std::string::npos);
    // The first refresh only recorded the clock; the next second counts.
    box.now = 1001;
    // Zeroing the offer after enter shows that the countdown is not read again. Worked example: 3
    // seconds minus 1001 − 1000 = 1 second gives 2.
    box.offer = 0;
    // The same 16 ms frame passes both times, yet the results differ (2, then 0), so only the
    // scripted clock moves the countdown.
    double elapsed = 16.0;
    box.update(elapsed);
    EXPECT_EQ(box.getRemaining(), 2);
    EXPECT_NE(timer->getText(), first);
    // At 1003 the countdown reaches 3 − 3 = 0, and the box is expected to hide.
    box.now = 1003;
    box.update(elapsed);
    EXPECT_EQ(box.getRemaining(), 0);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(StatusBarItems, GoalWithoutATargetKeepsItsLayoutText) {
    // A puzzle game is current, but nothing in it sets a goal target.
    world.flow().setCurrentGame("puzzle");
    StatusBarGoal goal;
    Label* text = addOwnedChild<Label>(goal, "text");
    // The text is set before enter, and enter must leave it unchanged.
    text->setText(false, "as laid out");
    goal.enter();
    EXPECT_EQ(text->getText(), "as laid out");
}

TEST_F(StatusBarItems, QuestEndMessageShowsTheStatusInsteadOfTheProgress) {
    // The quest game must be current so that getCurrentGame below returns it.
    world.flow().setCurrentGame("quest");
    StatusBarQuestEndMsg message;
    Label* text = addOwnedChild<Label>(message, "text");
    Widget* progress = addOwnedChild<Widget>(message, "progress");
    // Before any status change, the progress child shows and the text stays hidden.
    message.enter();
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(progress->isVisible());

    Game* game = world.flow().getCurrentGame();
    ASSERT_NE(game, nullptr);
    game->set("game_status", "QUEST_DONE");
    // The event carries the game object, and the widget is expected to read game_status from it.
    sendEventByName(game_status_change, nullptr, EventParameter::fromObject(game));
    EXPECT_TRUE(text->isVisible());
    // The label is marked localised, so "QUEST_DONE" is held as a key, and getText returns the key
    // itself.
    EXPECT_TRUE(text->isLocalised());
    EXPECT_EQ(text->getText(), "QUEST_DONE");
    EXPECT_FALSE(progress->isVisible());
}

}  // namespace

namespace {

TEST(ShippedStatusBar, LayoutMakesEveryCounterItemAndThePaneWithItsPages) {
    // The world is built over the shipped data directory so that the layout path below resolves to
    // the shipped file.
    FlowWorld world(4, PK_DATA_DIR);
    world.flow().init();
    // The widget classes are registered before loading, so the XML's class names build the custom
    // widgets that the dynamic_casts below check for.
    registerWidgetClasses();
    StatusBarControl bar;
    bar.loadFromFile("status_bar/status_bar.xml");
    ASSERT_TRUE(bar.isXmlLoaded());
    EXPECT_NE(dynamic_cast<StatusBarPentagram*>(bar.findChild("pentagram", true)), nullptr);
    EXPECT_NE(dynamic_cast<StatusBarElements*>(bar.findChild("status_bar_elements", true)), nullptr);
    EXPECT_NE(dynamic_cast<StatusBarGroups*>(bar.findChild("groups", true)), nullptr);
    EXPECT_NE(dynamic_cast<StatusBarProgress*>(bar.findChild("progress", true)), nullptr);
    EXPECT_NE(dynamic_cast<StatusBarItem*>(bar.findChild("item_repeat", true)), nullptr);
    EXPECT_NE(dynamic_cast<StatusBarActionBox*>(bar.findChild("offer", true)), nullptr);
    EXPECT_NE(dynamic_cast<StatusBarGoal*>(bar.findChild("goal", true)), nullptr);
    EXPECT_NE(dynamic_cast<AnimationController*>(bar.findChild("flash_on", true)), nullptr);
    auto* button = dynamic_cast<YButton*>(bar.findChild("pentagram_btn", true));
    ASSERT_NE(button, nullptr);
    // Each of the four state names must map to exactly one image. The state is streamed into the
    // failure message so a failure names the missing state.
    for (const char* state : {"0", "1", "2", "3"}) EXPECT_EQ(button->getStateImages().count(state), 1u) << state;

    bar.enter();
    PaneControllerWidget* pane = bar.getController();
    ASSERT_NE(pane, nullptr);
    double elapsed = 16.0;
    // The page name is checked after an update, not straight after enter.
    bar.update(elapsed);
    EXPECT_EQ(pane->getCurrentPageName(), "main");
    // No offer runs, so the countdown stays hidden.
    EXPECT_FALSE(bar.findChild("offer", true)->isVisible());
    // The command goes through the global handler table with the target "status_bar". A true
    // result means some handler took it, and the new page is only seen after the next update.
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("change", {"puzzle"}, "status_bar")));
    bar.update(elapsed);
    EXPECT_EQ(pane->getCurrentPageName(), "puzzle");
    bar.leave();
}

// Takes the commands handed to the application.
class AppCommands : public CommandHandler {
public:
    // Takes the handler slot under the empty key and keeps whatever was there. The destructor
    // restores it, so the replacement lasts only for this object's scope.
    AppCommands() : m_previous(getCommandHandlers()[""]) { getCommandHandlers()[""] = this; }
    ~AppCommands() override { getCommandHandlers()[""] = m_previous; }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        // Records the name and only the first parameter, for example "msg_box STATUSBAR_GRAY_ON".
        // Returning true reports the command as handled.
        taken.push_back(name + (params.empty() ? std::string() : " " + params[0]));
        return true;
    }
    std::vector<std::string> taken;

private:
    CommandHandler* m_previous;
};

// The perks' pictures stand alone on the bar, where a player takes them for
// controls: each shows whether its perk is owned, and a click tells whether
// the perk is on and what it does, in every shipped language.
TEST(ShippedStatusBar, EachPerksPictureTellsWhetherThePerkIsOn) {
    FlowWorld world(4, PK_DATA_DIR);
    world.flow().init();
    registerWidgetClasses();
    // The shipped catalogue is loaded before the bar enters, so each perk's good exists when the
    // items look it up.
    world.app->getCommodityManager()->load(world.app->resourcePath("shop/commodities.xml"));
    // Declared before the bar, so it is installed when the clicks happen and is destroyed after
    // the bar.
    AppCommands commands;
    StatusBarControl bar;
    bar.loadFromFile("status_bar/status_bar.xml");
    bar.enter();
    // Each row pairs a bar child name, a good name and the text key prefix that a click sends.
    const struct {
        const char* item;
        const char* good;
        const char* texts;
    } perks[] = {{"item_dotted", "dotted", "STATUSBAR_DOTTED"},
                 {"item_gray", "gray", "STATUSBAR_GRAY"},
                 {"item_repeat", "disable_repetitions", "STATUSBAR_NO_REPEAT"}};
    for (const auto& perk : perks) {
        SCOPED_TRACE(perk.good);
        Commodity* good = world.app->getCommodityManager()->findCommodity(perk.good);
        ASSERT_NE(good, nullptr);
        Widget* item = bar.findChild(perk.item, true);
        ASSERT_NE(item, nullptr) << "the bar does not show the perk";
        // The not-owned pass must come first, because the owned pass adds the good and nothing
        // removes it again.
        for (const bool owned : {false, true}) {
            SCOPED_TRACE(owned ? "owned" : "not owned");
            // One purchase's worth: a day of a frame, the permanent perk.
            if (owned) good->add(static_cast<uint32_t>(good->info().amount), false);
            // The changed event makes the items re-read the counts before the pictures are
            // checked.
            sendEventByName(Commodity::kChangedEvent, nullptr);
            EXPECT_EQ(good->count() > 0, owned);
            // The visible picture has to be a YButton, so that performClick below has something to
            // act on.
            auto* picture = dynamic_cast<YButton*>(item->findChild(owned ? "icon_on" : "icon_off", true));
            ASSERT_NE(picture, nullptr) << "a picture that takes no click";
            ASSERT_TRUE(picture->isVisible());
            EXPECT_FALSE(item->findChild(owned ? "icon_off" : "icon_on", true)->isVisible());
            commands.taken.clear();
            picture->performClick();
            // For example, an owned item_repeat is expected to send "msg_box
            // STATUSBAR_NO_REPEAT_ON".
            const std::string key = std::string(perk.texts) + (owned ? "_ON" : "_OFF");
            EXPECT_EQ(commands.taken, std::vector<std::string>{"msg_box " + key});
            // The key must resolve to non-empty text in both shipped languages.
            for (const char* language : {"EN", "RU"}) EXPECT_NE(shippedString(language, key), "") << language;
        }
    }
    bar.leave();
}

}  // namespace
