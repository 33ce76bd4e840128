// The presents and their presenter over a small edition: the list's format
// and defaults, the counters of presents paid every so many events, the
// presents bound to one episode, the notification, listening only while
// entered, one presenter per screen, a list read once per process, and the
// shipped list against the shipped goods, pictures and texts.

#include "widgets/CommodityPresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/EventManager.h"
#include "game/NotificationInfo.h"
#include "media/Localization.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "core/FileText.h"
#include "app/widgets/PlayHelpersWorld.h"

namespace {

// Counts deliveries of one named event and returns false, so other listeners still get it. The
// destructor unregisters it.
class Hears : public EventListener {
public:
    explicit Hears(const char* name) { EventManager::instance()->addListener(name, this); }
    ~Hears() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event*) override {
        ++heard;
        return false;
    }
    int heard = 0;
};

class CommodityPresenterTest : public testing::Test {
protected:
    // The good must exist, because the lookup result is used without a check.
    uint32_t count(const std::string& good) { return world.app->getCommodityManager()->findCommodity(good)->count(); }
    // Reads the present's counter from config under the key the presenter derives for it.
    uint32_t counter(const Present& present) { return world.config().getUInt(CommodityPresenter::counterKey(&present)); }
    size_t notifications() { return world.app->getNotificationMng()->notifications().size(); }
    // A main-episode present that pays 2 hint1 every third "e_case" event.
    static Present everyThird() {
        Present present;
        present.gameType = "main";
        present.event = "e_case";
        present.openedNumber = 3;
        present.rewards = "hint1";
        present.quantity = 2;
        return present;
    }
    void send(const char* name) { sendEventByName(name, nullptr); }

    PlayHelpersWorld world;
};

}  // namespace

// Only child elements are read: the attributes on the second present are ignored, and the element
// that is not a present is skipped. " 4 " is read as 4, and enabled is false only for "0". The
// four broken inputs give an empty list.
TEST_F(CommodityPresenterTest, ReadsValuesFromChildElementsWithTheirDefaults) {
    const std::vector<Present> presents = Presents::parse(R"(<AnyRoot>
        <present><infoID>a</infoID><enabled>0</enabled><gameType>quest</gameType><format>F</format>
          <icon>i.png</icon><name>N</name><title>T</title><quantity> 4 </quantity><rewards>hint1</rewards>
          <openedNumber>7</openedNumber><event>e</event><gameID>g</gameID></present>
        <present infoID="attribute" quantity="9"/>
        <notapresent><infoID>skipped</infoID></notapresent>
        <present><quantity>-5</quantity><openedNumber>-2</openedNumber><enabled>2</enabled></present>
      </AnyRoot>)");
    ASSERT_EQ(presents.size(), 3u);
    const Present& full = presents[0];
    EXPECT_EQ(full.infoID, "a");
    EXPECT_FALSE(full.enabled);
    EXPECT_EQ(full.gameType, "quest");
    EXPECT_EQ(full.format, "F");
    EXPECT_EQ(full.icon, "i.png");
    EXPECT_EQ(full.name, "N");
    EXPECT_EQ(full.title, "T");
    EXPECT_EQ(full.quantity, 4);
    EXPECT_EQ(full.rewards, "hint1");
    EXPECT_EQ(full.openedNumber, 7u);
    EXPECT_EQ(full.event, "e");
    EXPECT_EQ(full.gameID, "g");

    const Present& bare = presents[1];
    EXPECT_EQ(bare.infoID, "") << "attributes are not read";
    EXPECT_TRUE(bare.enabled);
    EXPECT_EQ(bare.quantity, 0);
    EXPECT_EQ(bare.openedNumber, 0u);

    EXPECT_EQ(presents[2].quantity, 0) << "a count below zero gives nothing";
    EXPECT_EQ(presents[2].openedNumber, 0u);
    EXPECT_TRUE(presents[2].enabled);

    for (const char* broken : {"", "<Presents><present>", "not xml at all", "<Presents/>"})
        EXPECT_TRUE(Presents::parse(broken).empty()) << broken;
}

// For 3 and 2, the counter reaches 1 and 2, and on the third event it pays 2 and drops back to 0.
// With quantity 0 or openedNumber 0 the counter only grows and nothing is paid. With openedNumber
// 1 every event pays and the counter stays at 0.
TEST_F(CommodityPresenterTest, CountsEventsAndPaysEverySoManyOfThem) {
    struct Case {
        const char* what;
        uint32_t openedNumber;
        int32_t quantity;
        std::vector<uint32_t> counters;
        std::vector<uint32_t> paid;  // hint1 given so far, after each event
    };
    const Case cases[] = {
        {"3 and 2", 3, 2, {1, 2, 0, 1, 2, 0}, {0, 0, 2, 2, 2, 4}},
        {"quantity 0", 3, 0, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}},
        {"openedNumber 0", 0, 2, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}},
        {"every event", 1, 1, {0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6}},
    };
    world.play("meadow");
    CommodityPresenter presenter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Present present = everyThird();
        present.openedNumber = c.openedNumber;
        present.quantity = c.quantity;
        // Every case derives the same key, so its counter is zeroed before the case starts.
        world.config().setUInt(CommodityPresenter::counterKey(&present), 0);
        const uint32_t before = count("hint1");
        for (size_t i = 0; i < c.counters.size(); ++i) {
            presenter.checkPresent(present);
            EXPECT_EQ(counter(present), c.counters[i]) << "event " << i + 1;
            EXPECT_EQ(count("hint1") - before, c.paid[i]) << "event " << i + 1;
        }
    }
}

// Without a current game nothing is counted. In a quest the main-type present is skipped entirely.
// A reward naming an unknown good is still counted even though nothing is given.
TEST_F(CommodityPresenterTest, DoesNothingOutsideItsGameTypeOrWithoutAGameOrGood) {
    CommodityPresenter presenter;
    Present present = everyThird();
    present.openedNumber = 1;
    presenter.checkPresent(present);
    EXPECT_EQ(counter(present), 0u) << "no current game";

    world.play("riddle");
    const uint32_t hints = count("hint1");
    for (int i = 0; i < 3; ++i) presenter.checkPresent(present);
    EXPECT_EQ(counter(present), 0u) << "a quest is not a main episode";
    EXPECT_EQ(count("hint1"), hints);

    world.play("meadow");
    present.rewards = "no_such_good";
    presenter.checkPresent(present);
    presenter.checkPresent(present);
    EXPECT_EQ(counter(present), 2u) << "counted, nothing to give";
}

// A present bound to an episode uses a key ending in "_for_game_" plus the episode id. It pays its
// full quantity once in that episode, and the counter value 1 blocks a second payment. A quantity
// of 0 neither pays nor sets the mark.
TEST_F(CommodityPresenterTest, AnEpisodePresentPaysOnceInItsEpisodeOnEnterOrEvent) {
    Present present = everyThird();
    present.gameID = "harbour";
    present.rewards = "hint2";
    present.quantity = 5;
    EXPECT_EQ(CommodityPresenter::counterKey(&present), "reward_commodity_hint2_for_game_harbour");
    CommodityPresenter presenter;
    const uint32_t hints = count("hint2");

    world.play("meadow");
    presenter.checkPresent(present);
    EXPECT_EQ(counter(present), 0u) << "another episode";
    world.play("harbour");
    presenter.checkPresent(present);
    presenter.checkPresent(present);
    EXPECT_EQ(count("hint2"), hints + 5);
    EXPECT_EQ(counter(present), 1u);

    present.quantity = 0;
    world.config().setUInt(CommodityPresenter::counterKey(&present), 0);
    presenter.checkPresent(present);
    EXPECT_EQ(counter(present), 0u) << "quantity 0 pays nothing and marks nothing";
}

// The list's harbour present pays its 5 hint2 on the first entry in harbour only. Entering in
// meadow pays nothing, and the second harbour entry pays nothing more.
TEST_F(CommodityPresenterTest, TheFilesEpisodePresentPaysWhenItsScreenIsEntered) {
    Widget screen;
    CommodityPresenter::create(&screen);
    const uint32_t hints = count("hint2");
    world.play("meadow");
    screen.enter();
    screen.leave();
    EXPECT_EQ(count("hint2"), hints);
    world.play("harbour");
    for (int i = 0; i < 2; ++i) {
        screen.enter();
        screen.leave();
    }
    EXPECT_EQ(count("hint2"), hints + 5);
    EXPECT_EQ(world.config().getUInt("reward_commodity_hint2_for_game_harbour"), 1u);
}

TEST_F(CommodityPresenterTest, NotifiesOnlyWithFormatNameTitleAndIcon) {
    world.play("meadow");
    CommodityPresenter presenter;
    // A dropped value of -1 keeps all four fields. Values 0 to 3 clear format, name, title or icon
    // in turn, and any one missing field means no notification.
    for (int dropped = -1; dropped < 4; ++dropped) {
        SCOPED_TRACE(dropped);
        Present present = everyThird();
        present.openedNumber = 1;
        present.format = "FMT";
        present.title = "TITLE";
        present.name = "NAME";
        present.icon = "hint/hint_1.png";
        std::string* fields[] = {&present.format, &present.name, &present.title, &present.icon};
        if (dropped >= 0) fields[dropped]->clear();
        const size_t before = notifications();
        presenter.checkPresent(present);
        ASSERT_EQ(notifications() - before, dropped < 0 ? 1u : 0u);
        if (dropped >= 0) continue;
        // The notification carries the format as its message, the title and name as its two
        // values, and the present's icon.
        auto* info = dynamic_cast<NotificationInfo3*>(world.app->getNotificationMng()->notifications().back().get());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->msg, "FMT");
        EXPECT_EQ(info->val1, "TITLE");
        EXPECT_EQ(info->val2, "NAME");
        EXPECT_EQ(info->icon, "hint/hint_1.png");
    }
}

// The presenter is made on the inner widget first, so the later calls on the screen find it in the
// subtree and add nothing. Before enter, events pay nothing. While entered, three events pay 2
// hint1 with one notification, and the other listener has heard all six. After leave nothing is
// paid, and the every-third counter stays at 0.
TEST_F(CommodityPresenterTest, ListensForEnabledPresentsOnlyWhileEnteredAndLetsOthersHear) {
    Widget screen;
    Widget inner;
    screen.addChild(&inner, 1, true);
    CommodityPresenter::create(&inner);
    CommodityPresenter::create(&screen);
    CommodityPresenter::create(&screen);
    CommodityPresenter::create(nullptr);
    EXPECT_EQ(screen.getChildren().size(), 1u) << "one presenter per screen, searched in the whole tree";
    ASSERT_EQ(inner.getChildren().size(), 1u);
    EXPECT_EQ(inner.getChildren()[0]->getName(), "CommodityPresenter");

    world.play("meadow");
    const uint32_t hints = count("hint1");
    const uint32_t mana = count("mana");
    Hears other("e_test_every_third");
    for (int i = 0; i < 3; ++i) send("e_test_every_third");
    EXPECT_EQ(count("hint1"), hints) << "not entered yet";

    screen.enter();
    for (int i = 0; i < 3; ++i) send("e_test_every_third");
    EXPECT_EQ(count("hint1"), hints + 2);
    EXPECT_EQ(count("mana"), mana) << "a switched-off present never pays";
    EXPECT_EQ(other.heard, 6);
    ASSERT_EQ(notifications(), 1u);
    EXPECT_EQ(world.app->getNotificationMng()->notifications().back()->icon, "hint/hint_1.png");

    screen.leave();
    for (int i = 0; i < 3; ++i) send("e_test_every_third");
    EXPECT_EQ(count("hint1"), hints + 2);
    EXPECT_EQ(world.config().getUInt("reward_commodity_hint1"), 0u);
}

// Serving an empty list after the first read changes nothing: the same cached vector is returned
// with its three presents.
TEST_F(CommodityPresenterTest, ReadsTheListOncePerProcess) {
    const std::vector<Present>& first = Presents::list();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].infoID, "every_third");
    world.device().served[world.app->resourcePath(Presents::kFile)] = "<Presents/>";
    EXPECT_EQ(&Presents::list(), &first);
    EXPECT_EQ(Presents::list().size(), 3u);
}

// Checks the shipped present list: every reward good exists with a positive quantity, a present
// not bound to an episode pays every so many events, each icon file exists, and every language has
// all three texts.
TEST(ShippedPresents, NameGoodsPicturesAndTextsThatExist) {
    const std::string root = PK_DATA_DIR;
    const std::vector<Present> presents = Presents::parse(readFileText(root + "/data/present.xml"));
    ASSERT_FALSE(presents.empty());
    PlayHelpersWorld world(root);
    std::vector<std::unique_ptr<Localization>> languages;
    for (const std::string& code : Localization(root + "/localization", "EN").getLanguages()) {
        // Each language gets its own Localization switched to that code, so the texts are checked
        // in every language.
        languages.push_back(std::make_unique<Localization>(root + "/localization", "EN"));
        std::set<std::string> characters;
        languages.back()->setLanguage(code, characters);
    }
    ASSERT_GE(languages.size(), 2u);
    for (const Present& present : presents) {
        SCOPED_TRACE(present.infoID);
        EXPECT_NE(world.app->getCommodityManager()->findCommodity(present.rewards), nullptr);
        EXPECT_GT(present.quantity, 0);
        EXPECT_TRUE(present.gameID.empty() ? present.openedNumber > 0 : true);
        EXPECT_TRUE(std::filesystem::exists(world.app->imagePath(present.icon))) << present.icon;
        for (const auto& language : languages)
            for (const std::string* key : {&present.format, &present.title, &present.name})
                EXPECT_FALSE(language->getText(*key, true).empty()) << *key;
    }
}
