// The shipped hint dialog ("hint/hint.xml") over the shipped main menu, its
// items drawn from hint goods kept in the settings store (a recharging
// stand-in for "hint1" where a timer is wanted), and the landscape hint
// item read from a layout element: what each item shows, who is told of a
// press, the request to the shop, a tap outside, and buying with mana.

#include "widgets/HintDialog.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "game/HintDialogDelegate.h"
#include "widgets/HintItem.h"
#include "widgets/StaticHintItem.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityManager.h"
#include "shop/HintRecharge.h"
#include "core/Command.h"
#include "ui/FactoryKeys.h"
#include "ui/Label.h"
#include "ui/ProgressBarWidget.h"
#include "app/ShippedDialogWorld.h"
#include "ui/LayoutManager.h"
#include "ui/YMessageBox.h"

namespace {

// "hint1" as a recharging good: empty, the next hint at a set time.
class RechargingHint : public CommodityInConfig, public HintRecharge {
public:
    // The good keeps its count under the setting names of hint1. It asks for a recharge only when
    // the count is zero, and it reports as the next time whatever the test has stored in s_nextAt.
    // The interval of 300 is the length the progress bar is measured against.
    RechargingHint() : CommodityInConfig("initgame_params_hint1", "initgame_params_hint1_buy") {}
    bool needsRecharge() override { return count() == 0; }
    int64_t rechargeTime() override { return s_nextAt; }
    int64_t rechargeInterval() override { return 300; }
    // Static, so the test can set the time before the catalogue load creates the good through the
    // factory.
    static int64_t s_nextAt;
};
int64_t RechargingHint::s_nextAt = 0;

class Screen : public HintDialogDelegate {
public:
    // Records, in call order, each level the dialog reports as chosen; an empty list means the
    // screen was never told.
    void hintDialogClosed(int level) override { levels.push_back(level); }
    std::vector<int> levels;
};

class Heard : public EventListener, public CommandHandler {
public:
    // Listens for four event names and takes the handler slot of the nameless command key, so both
    // events and commands end up as lines of text.
    Heard() {
        for (const char* name : {event_open_hint_dialog, event_artifact_use_hint, event_artifact_need_buy_hint,
                                 event_inapp_config_change})
            EventManager::instance()->addListener(name, this);
        getCommandHandlers()[""] = this;
    }
    // Removes itself from the event manager and the handler table, so no later test reaches a
    // listener that has been destroyed.
    ~Heard() override {
        EventManager::instance()->removeListener(this);
        unregisterCommandHandler(getCommandHandlers(), "", this);
    }
    bool onEvent(Event* event) override {
        const std::string* text = event->parameter.asText();
        // A text parameter is appended after a space, giving lines such as
        // "event_artifact_use_hint hint2"; an event without text adds only its name.
        lines.push_back(event->name + (text ? " " + *text : std::string()));
        senders.push_back(event->sender);
        return false;
    }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        // Only the first parameter is kept; "show_bank" with "crossfade" is recorded as "command
        // show_bank crossfade".
        lines.push_back("command " + name + (params.empty() ? std::string() : " " + params[0]));
        return true;
    }
    std::vector<std::string> lines;
    std::vector<void*> senders;
};

class HintDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(world.screen, nullptr);
        // The shop is a screen the switcher knows, so a request for it is kept.
        world.app().getLayoutManager()->registerLayout("Layout", "Shop", "");
        const std::string catalogue = world.saveFolder + "/commodities.xml";
        std::ofstream(catalogue) << "<Commodities><Commodity name=\"mana\"/><Commodity name=\"hint1\"/>"
                                    "<Commodity name=\"hint2\"/><Commodity name=\"hint3\"/></Commodities>";
        // hint1 is replaced only for the recharging fixture; otherwise the load uses the shop's
        // own creator for it.
        if (recharging) FactoryRegistry::registerClass("hint1", &createFactoryObject<RechargingHint>);
        // "hint2" as a level that does not recharge (as in the free-to-play
        // kinds), so an empty one shows no timer.
        FactoryRegistry::registerClass("hint2", [] {
            return static_cast<im::FactoryObject*>(
                new CommodityInConfig("initgame_params_hint2", "initgame_params_hint2_buy"));
        });
        goods().load(catalogue);
        // The routine ran with the application and runs once: the shop's own
        // creators go back by hand.
        FactoryRegistry::registerClass("hint1", factoryOffers().find("hint1"));
        FactoryRegistry::registerClass("hint2", factoryOffers().find("hint2"));
    }
    CommodityManager& goods() { return *world.app().getCommodityManager(); }
    Commodity& good(const std::string& name) { return *goods().findCommodity(name); }
    // Spends the whole current count and then adds the wanted one, so the good ends at exactly
    // that count whatever it held before.
    void setCount(const std::string& name, uint32_t count) {
        Commodity& g = good(name);
        g.spend(g.count());
        g.add(count, false);
    }
    // The dialog is queued on the screen and given two frames with no elapsed time. By then it is
    // attached and has sent its opening event, but its appear animation has not advanced.
    std::unique_ptr<HintDialog> show() {
        auto dialog = std::make_unique<HintDialog>();
        dialog->delegate = &screen;
        world.screen->getDialogManager().enqueue(dialog.get(), world.screen, nullptr, 0);
        world.frame(0);
        world.frame(0);
        return dialog;
    }
    // Two frames of 100 ms take the appear animation to its end, after which the dialog responds
    // to taps.
    void appear() {
        world.frame(100);
        world.frame(100);
    }
    void tap(Widget* widget) {
        // Finds the centre of the widget in its own coordinates, for example (40, 20) for an 80 x
        // 40 button, and maps it through the world transform to the screen point that touch down
        // and touch up are sent to.
        const ofRectangle bounds = widget->getLocalBounds();
        const ofPoint centre = transformPoint(ofPoint(bounds.width * 0.5f, bounds.height * 0.5f, 0.0f),
                                              widget->getWorldTransform());
        world.screen->touchDown(centre);
        world.screen->touchUp(centre);
    }

    // Read by SetUp; the derived fixture sets it before calling the base SetUp.
    bool recharging = false;
    ShippedDialogWorld world;
    Screen screen;
    Heard heard;
};

class RechargingHintDialogTest : public HintDialogTest {
protected:
    void SetUp() override {
        recharging = true;
        HintDialogTest::SetUp();
    }
};

}  // namespace

TEST_F(HintDialogTest, ShowsEachLevelFromItsGoodAndTellsTheScreen) {
    setCount("hint1", 2);
    setCount("hint2", 0);
    setCount("hint3", 5);
    auto dialog = show();
    ASSERT_EQ(dialog->getParent(), world.screen);
    EXPECT_EQ(dialog->getName(), "hint_dialog");
    ASSERT_FALSE(heard.lines.empty());
    EXPECT_EQ(heard.lines[0], "event_open_hint_dialog");
    EXPECT_EQ(heard.senders[0], static_cast<void*>(dialog.get()));
    appear();

    struct Case {
        const char* item;
        const char* remain;
        bool use;
    };
    // Level 2 is empty and shows its no-hint button and its off icon, while levels 1 and 3 show
    // their use buttons. No level shows a timer: hint2 is the plain good that does not recharge,
    // and the others are not empty.
    for (const Case& c : {Case{"1", "2", true}, Case{"2", "0", false}, Case{"3", "5", true}}) {
        SCOPED_TRACE(c.item);
        auto* item = dynamic_cast<StaticHintItem*>(dialog->findChild(c.item, false));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->delegate, &screen);
        EXPECT_EQ(item->findChild("use_enable", true)->isVisible(), c.use);
        EXPECT_EQ(item->findChild("use_disable", true)->isVisible(), !c.use);
        EXPECT_EQ(item->findChild("icon_on", true)->isVisible(), c.use);
        EXPECT_EQ(item->findChild("icon_off", true)->isVisible(), !c.use);
        EXPECT_EQ(dynamic_cast<Label*>(item->findChild("remain", true))->getText(), c.remain);
        EXPECT_FALSE(item->findChild("time", true)->isVisible());
    }
    // Tapping the use button of level 1 reports level 1 to the screen.
    tap(dialog->findChild("1", false)->findChild("use_enable", true));
    EXPECT_EQ(screen.levels, std::vector<int>{1});
}

TEST_F(HintDialogTest, ANoHintButtonAsksTheShopToShowThatGood) {
    setCount("hint2", 0);
    auto dialog = show();
    appear();
    // The no-hint button of an empty level queues a scroll request naming hint2 in the shop's
    // scroll field and one request to switch to the Shop screen. It does not report a level to the
    // screen.
    tap(dialog->findChild("2", false)->findChild("use_disable", true));
    EXPECT_EQ(world.app().messageQueue.popMessage("q_scroll_to_element"),
              R"({"scrollID":"scroll_field","itemID":"hint2"})");
    const auto requests = world.app().getChangeWidgetController().pendingRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().first, "Shop");
    EXPECT_EQ(requests.front().second, "");
    EXPECT_TRUE(screen.levels.empty());
}

TEST_F(HintDialogTest, ATapOutsideDismissesItOnlyOnceItHasAppeared) {
    auto dialog = show();
    const ofPoint outside(40.0f, 40.0f);
    // This tap comes before appear has run, while the appear animation is still playing.
    world.screen->touchDown(outside);
    world.screen->touchUp(outside);
    EXPECT_FALSE(dialog->isDismissing()) << "swallowed during the appear animation";
    appear();
    // A touch on the panel away from any button does not dismiss the dialog; only a touch outside
    // the panel does.
    world.screen->touchDown(ofPoint(512.0f, 250.0f));  // on the panel, no button
    EXPECT_FALSE(dialog->isDismissing());
    world.screen->touchDown(outside);
    world.screen->touchUp(outside);
    EXPECT_TRUE(dialog->isDismissing());
    // These frames run the dismiss animation, after which the dialog is removed from the screen.
    for (double ms : {0.0, 100.0, 100.0, 0.0, 0.0}) world.frame(ms);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(HintDialogTest, TheKillEventDismissesIt) {
    auto dialog = show();
    sendEventByName(event_kill_hint_dialog, nullptr);
    EXPECT_TRUE(dialog->isDismissing());
}

TEST_F(RechargingHintDialogTest, AnEmptyRechargingLevelCountsDown) {
    setCount("hint1", 0);
    // The next hint comes 90 s from now, so the timer reads "1 min 30 s" and the bar reads 1 -
    // 90/300 = 0.7.
    RechargingHint::s_nextAt = world.app().now + 90;
    auto dialog = show();
    appear();
    Widget* item = dialog->findChild("1", false);
    Widget* noHint = item->findChild("use_disable", true);
    EXPECT_TRUE(noHint->isVisible());
    EXPECT_FALSE(noHint->findChild("text", false)->isVisible());
    // While a level counts down, both icons are shown and the text of the no-hint button is
    // hidden.
    EXPECT_TRUE(item->findChild("icon_on", true)->isVisible());
    EXPECT_TRUE(item->findChild("icon_off", true)->isVisible());
    auto* time = dynamic_cast<Label*>(item->findChild("time", true));
    EXPECT_TRUE(time->isVisible());
    EXPECT_EQ(time->getText(), "1 min 30 s");
    auto* bar = dynamic_cast<ProgressBarWidget*>(item->findChild("bar", true));
    EXPECT_NEAR(bar->ProgressBar::getValue(), 1.0 - 90.0 / 300.0, 1e-9);

    // After 60 more seconds, 30 s remain and the bar reads 1 - 30/300 = 0.9.
    world.app().now += 60;
    world.frame(0);
    EXPECT_EQ(time->getText(), "30 s");
    EXPECT_NEAR(bar->ProgressBar::getValue(), 0.9, 1e-9);
}

// --- The landscape item ---

namespace {

// The item is entered right away so it follows the changes made to its good and to the store
// setting; the tests that rely on this call leave at their end.
std::unique_ptr<HintItem> makeItem(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    auto item = std::make_unique<HintItem>();
    item->loadFromXml("hints.xml", document.RootElement());
    item->enter();
    return item;
}

// The item is tied to hint2 and names no price setting, so it falls back to the default price and
// quantity checked below.
const char kItem[] = R"(<HintItem name="2" commodity="hint2" width="300" height="90">
  <Button name="use" x="10" width="80" height="40"/>
  <Button name="use_d" width="80" height="40"/>
  <Button name="buy" x="200" width="80" height="40"/>
  <Text name="remain" width="50" height="20" font="small"/>
</HintItem>)";

}  // namespace

TEST_F(HintDialogTest, AHintItemBuysOnlyWhatItsManaCovers) {
    auto item = makeItem(kItem);
    EXPECT_EQ(item->price, 50u) << "no price setting named";
    EXPECT_EQ(item->qty, 10);
    struct Case {
        uint32_t mana;
        uint32_t manaAfter;
        uint32_t hintsAfter;
    };
    // Each call buys one pack of 10 hints for 50 mana, and only when the mana covers the price.
    // 120 leaves 70; 49 and 0 leave the mana untouched and add no hints.
    for (const Case& c : {Case{50, 0, 10}, Case{120, 70, 10}, Case{49, 49, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.mana);
        setCount("mana", c.mana);
        setCount("hint2", 0);
        item->buyWithMana();
        EXPECT_EQ(good("mana").count(), c.manaAfter);
        EXPECT_EQ(good("hint2").count(), c.hintsAfter);
    }
}

TEST_F(HintDialogTest, AHintItemFollowsItsGoodAndTheStoreSwitch) {
    // With the store switch off and no hints, only the disabled use button shows, and there is no
    // buy button.
    world.app().getConfig()->setBool("steam_inapp_enable", false);
    setCount("hint2", 0);
    auto item = makeItem(kItem);
    EXPECT_FALSE(item->findChild("use", true)->isVisible());
    EXPECT_TRUE(item->findChild("use_d", true)->isVisible());
    EXPECT_FALSE(item->findChild("buy", true)->isVisible());

    good("hint2").add(3, false);  // "commodity_cgf_changed"
    EXPECT_TRUE(item->findChild("use", true)->isVisible());
    EXPECT_EQ(dynamic_cast<Label*>(item->findChild("remain", true))->getText(), "3");
    // The setting is changed first and the change event is sent after it, so the item reads the
    // new value when it refreshes.
    world.app().getConfig()->setBool("steam_inapp_enable", true);
    sendEventByName(event_inapp_config_change, nullptr);
    EXPECT_TRUE(item->findChild("buy", true)->isVisible());

    heard.lines.clear();
    dynamic_cast<YButton*>(item->findChild("use", true))->performClick();
    dynamic_cast<YButton*>(item->findChild("buy", true))->performClick();
    // The use button sends the good's name as text. The buy button sends its event with no text.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"event_artifact_use_hint hint2", "event_artifact_need_buy_hint"}));
    item->leave();
}

TEST_F(HintDialogTest, AHintItemActsOnTheAnswersOfItsBoxes) {
    auto item = makeItem(kItem);
    struct Case {
        int tag;
        int result;
        bool buys;
        bool bank;
    };
    // The tag says which box answered. On box 1 the left button buys a pack, since 100 mana covers
    // 50; box 2 opens the bank on the left button; the other answers do nothing.
    for (const Case& c : {Case{1, YMessageBox::kLeft, true, false}, Case{1, YMessageBox::kRight, false, false},
                          Case{2, YMessageBox::kLeft, false, true}, Case{2, YMessageBox::kCancel, false, false}}) {
        // Joins tag and result into one traced number, so each failure shows which case it came
        // from.
        SCOPED_TRACE(c.tag * 10 + c.result);
        setCount("mana", 100);
        setCount("hint2", 0);
        heard.lines.clear();
        YMessageBox box;
        box.result = c.result;
        item->dialogDidClose(&box, c.tag);
        EXPECT_EQ(good("hint2").count(), c.buys ? 10u : 0u);
        EXPECT_EQ(std::count(heard.lines.begin(), heard.lines.end(), "command show_bank crossfade"), c.bank ? 1 : 0);
    }
    item->leave();
}
