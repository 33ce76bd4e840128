// Badges: the counts they show from a layout fixture's pictures and the
// image cache's references on them, the events they take, and the two
// badges that count games over the scripted edition's flow controller.

#include "widgets/Badge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EventManager.h"
#include "utils/json/JsonDocument.h"
#include "app/ScriptWorld.h"
#include "kit/ScopedRecordingBackend.h"
#include "app/widgets/WidgetWorlds.h"

namespace {

// Every test gets a badge loaded from the "badge.xml" layout fixture. The goods world supplies
// references(path), the image cache's reference count for a picture.
class BadgeTest : public testing::Test {
protected:
    BadgeTest() { badge = loadWidget<Badge>("Badge", "badge.xml"); }

    ScopedRecordingBackend backend;
    GoodsWorld world;
    std::unique_ptr<Badge> badge;
};

}  // namespace

TEST_F(BadgeTest, ReadsItsEventsSplitOnEverySeparatorAndItsNonEmptyFiles) {
    ASSERT_NE(badge, nullptr);
    // The event list in the layout is split on every separator it uses into three names. Only the
    // non-empty file entries become count pictures.
    EXPECT_EQ(badge->getEventNames(), (std::vector<std::string>{"e_count_a", "e_count_b", "e_count_c"}));
    EXPECT_EQ(badge->getCountImages(),
              (std::vector<std::string>{"badges/count1.png", "badges/count2.png", "badges/count3.png"}));
    EXPECT_EQ(badge->getImagePath(), "");
}

// A count of n shows picture n-1, capped at the last picture (index 2). Zero and negative counts
// show none and hold no texture. The final repeat of 2 checks that a picture is taken again after
// showing none. Summing references over all three paths proves exactly one is held while shown and
// none while hidden.
TEST_F(BadgeTest, CountsPickTheirPictureTheLastOneBeyondAndNoneBelowOne) {
    badge->enter();
    struct Case {
        int32_t count;
        int32_t index;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {10, 2}, {0, -1}, {-5, -1}, {2, 1}};
    for (const Case& c : cases) {
        badge->setCount(c.count);
        EXPECT_EQ(badge->getShownIndex(), c.index) << c.count;
        EXPECT_EQ(badge->getTexture() != nullptr, c.index >= 0) << c.count;
        int held = 0;
        for (const std::string& path : badge->getCountImages()) held += world.references(path);
        EXPECT_EQ(held, c.index >= 0 ? 1 : 0) << "one reference at a time, count " << c.count;
    }
    // Leaving releases the picture that was shown last, here count2.
    badge->leave();
    EXPECT_EQ(world.references("badges/count2.png"), 0) << "a left badge holds no picture";
}

// Counts 3 and 7 both land on the last picture, so the texture stays the same and its single cache
// reference is not taken a second time.
TEST_F(BadgeTest, TheSameCountTwiceKeepsItsOneReference) {
    badge->enter();
    badge->setCount(3);
    ScalingImage* shown = badge->getTexture();
    badge->setCount(3);
    badge->setCount(7);  // the same picture, the last
    EXPECT_EQ(badge->getTexture(), shown);
    EXPECT_EQ(world.references("badges/count3.png"), 1);
}

// With no frame of its own, the badge takes the 14 by 12 size when it first shows a picture and
// keeps that size when the picture changes. A badge given a 30 by 30 frame keeps its frame.
TEST_F(BadgeTest, AnUnsizedBadgeTakesItsFirstPicturesSizeAndASizedOneKeepsItsOwn) {
    badge->enter();
    badge->setCount(2);
    EXPECT_EQ(badge->getLocalBounds(), ofRectangle(0, 0, 14, 12));
    badge->setCount(3);
    EXPECT_EQ(badge->getLocalBounds(), ofRectangle(0, 0, 14, 12));

    std::unique_ptr<Badge> sized = loadWidget<Badge>("Badge", "badge.xml");
    sized->setFrame(ofRectangle(0, 0, 30, 30));
    sized->enter();
    sized->setCount(1);
    EXPECT_EQ(sized->getLocalBounds(), ofRectangle(0, 0, 30, 30));
}

// An int32_t object and the whole number 3 both set the count. The six other kinds, including the
// fraction 1.5, a float object and an int64_t object, leave index 2 in place. Whole number 0
// clears the picture, and after leaving, events no longer reach the badge.
TEST_F(BadgeTest, OnlyIntegerParametersOfItsEventsSetTheCount) {
    badge->enter();
    int32_t two = 2;
    sendEventByName("e_count_b", nullptr, EventParameter::fromObject(&two));
    EXPECT_EQ(badge->getShownIndex(), 1);
    sendEventByName("e_count_c", nullptr, EventParameter::fromNumber(3));
    EXPECT_EQ(badge->getShownIndex(), 2);

    const std::string text = "1";
    JsonDocument json("{\"count\":1}");
    float fraction = 1.0f;
    int64_t wide = 1;
    for (const EventParameter& other :
         {EventParameter(), EventParameter::fromText(text), EventParameter::fromJson(json),
          EventParameter::fromNumber(1.5), EventParameter::fromObject(&fraction), EventParameter::fromObject(&wide)})
        sendEventByName("e_count_a", nullptr, other);
    EXPECT_EQ(badge->getShownIndex(), 2) << "no other kind is read as a count";

    sendEventByName("e_count_a", nullptr, EventParameter::fromNumber(0));
    EXPECT_EQ(badge->getShownIndex(), -1);
    badge->leave();
    sendEventByName("e_count_a", nullptr, EventParameter::fromNumber(1));
    EXPECT_EQ(badge->getShownIndex(), -1) << "a left badge listens to nothing";
}

// A badge built without a layout has no pictures, so even a positive count shows index -1 and no
// texture.
TEST_F(BadgeTest, APositiveCountWithoutPicturesShowsNothing) {
    Badge bare;
    bare.enter();
    bare.setCount(4);
    EXPECT_EQ(bare.getShownIndex(), -1);
    EXPECT_EQ(bare.getTexture(), nullptr);
}

namespace {

// The script world supplies the flow controller and its games by id.
class GameBadgeTest : public testing::Test {
protected:
    ScriptWorld world;
};

}  // namespace

// Every game's "new" flag is removed first, so only the flags set here count. At first only
// "quest" counts: "open" holds "0" and "first" is another type, which gives index 0. Once "open"
// holds "3" the count becomes two, which gives index 1.
TEST_F(GameBadgeTest, AnEpisodeBadgeCountsTheGamesOfItsTypeMarkedNew) {
    for (Game* game : world.flow().getGames()) game->remove("new");
    world.game("quest").set("new", "1");
    world.game("open").set("new", "0");
    world.game("first").set("new", "1");  // another type

    TiXmlDocument document;
    document.Parse("<EpisodeBadge game_type=\"quest\" events=\"e_change_flag_new\"><File>a.png</File><File>b.png</File></EpisodeBadge>");
    EpisodeBadge badge;
    badge.loadFromXml("", document.RootElement());
    badge.enter();
    EXPECT_EQ(badge.getShownIndex(), 0);

    world.game("open").set("new", "3");
    sendEventByName("e_change_flag_new", nullptr);  // any parameter, or none
    EXPECT_EQ(badge.getShownIndex(), 1);

    // An episode badge with no layout has neither a game type nor pictures and shows nothing.
    EpisodeBadge untyped;
    untyped.enter();
    EXPECT_EQ(untyped.getShownIndex(), -1);
}

namespace {

// Counts how often it lays its children out.
class LayoutCounter : public Widget {
public:
    void layoutChildren() override {
        ++layouts;
        Widget::layoutChildren();
    }
    int layouts = 0;
};

}  // namespace

// The percent is derived from countElements just as the badge derives it. Storing percent minus
// sinceViewed as the last viewed progress makes the gain equal sinceViewed. The shown index is the
// tens of the gain minus one: 27 gives tens 2 and index 1, 10 gives index 0, and 9 or less hides
// the badge.
TEST_F(GameBadgeTest, AQuestBadgeShowsTheTensOfPerCentGainedSinceProgressWasLastViewed) {
    Game& game = world.play("first", {"Stone"});
    Game::Count count;
    game.countElements(count, false, false, false);
    ASSERT_GT(count.second, 0u);
    const int32_t percent = static_cast<int32_t>(count.first * 100 / count.second);

    struct Case {
        int32_t sinceViewed;
        int32_t index;
    };
    TiXmlDocument quest;
    quest.Parse("<QuestProgressBadge><File>a.png</File><File>b.png</File><File>c.png</File></QuestProgressBadge>");
    // (percent - last) / 10, truncated toward zero: 27 -> 2, 9 -> 0, -15 -> -1.
    const Case cases[] = {{27, 1}, {10, 0}, {9, -1}, {0, -1}, {-15, -1}};
    for (const Case& c : cases) {
        game.set("last_viewed_progress", std::to_string(percent - c.sinceViewed));
        LayoutCounter parent;
        // Each case uses a new badge and parent, so entering reads the progress stored for that
        // case.
        auto* badge = new QuestProgressBadge();
        badge->setOwned(true);
        badge->loadFromXml("", quest.RootElement());
        parent.addChild(badge);
        // The count is reset after addChild, so only a layout caused by enter is counted.
        parent.layouts = 0;
        badge->enter();
        EXPECT_EQ(badge->getShownIndex(), c.index) << c.sinceViewed;
        EXPECT_EQ(badge->isVisible(), c.index >= 0) << c.sinceViewed;
        // A shown badge and a hidden one each cause exactly one relayout of the parent.
        EXPECT_EQ(parent.layouts, 1) << "the neighbours close the gap of a hidden badge";
    }
}

// With no current game the badge shows nothing, keeps its visibility and never asks the parent for
// a layout.
TEST_F(GameBadgeTest, AQuestBadgeWithoutACurrentGameStaysAsItWas) {
    ASSERT_EQ(world.flow().getCurrentGame(), nullptr);
    LayoutCounter parent;
    auto* badge = new QuestProgressBadge();
    badge->setOwned(true);
    parent.addChild(badge);
    parent.layouts = 0;
    badge->enter();
    EXPECT_EQ(badge->getShownIndex(), -1);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(parent.layouts, 0);
}
