// The mana, score and progress counters over layout fixtures, the real goods
// and settings, the shipped label font and fixture texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/YEvent.h"
#include "app/ScriptWorld.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ScalingFont.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "widgets/GameProgressWidget.h"
#include "widgets/ManaWidget.h"
#include "widgets/ScoreWidget.h"
#include "app/widgets/WidgetWorlds.h"

namespace {

// width measures a string in the application's "small" font. label finds the recursive "value"
// child that each counter here writes to.
class CountersTest : public testing::Test {
protected:
    float width(const std::string& text) {
        return world.app().getFontManager()->getFont("small")->stringWidth(text);
    }
    Label& label(Widget& widget) { return *static_cast<Label*>(widget.findChild("value", true)); }

    ScopedRecordingBackend backend;
    GoodsWorld world;
};

}  // namespace

TEST_F(CountersTest, TheManaIconEndsWhereARightAlignedNumberBegins) {
    std::unique_ptr<ManaWidget> mana = loadWidget<ManaWidget>("ManaWidget", "mana.xml");
    world.setCount("mana", 5);
    mana->enter();
    Widget* icon = mana->findChild("icon", true);
    Widget* glow = mana->findChild("glow", true);
    // The label spans 50..250; the number ends at 250.
    const int five = static_cast<int>(width("5"));
    EXPECT_FLOAT_EQ(icon->getFrame().x + 20.0f, 250.0f - five);
    EXPECT_FLOAT_EQ(icon->getFrame().y, 7.0f);
    EXPECT_FLOAT_EQ(glow->getFrame().x, static_cast<float>(static_cast<int>(250 - five / 2)) - 30.0f);
    // The count arrives wrapped in a colour tag of the label's colour, and the label is flagged
    // no-format.
    EXPECT_EQ(label(*mana).getText(), "{{color=ffffffff}}5{{/color}}");
    EXPECT_TRUE(label(*mana).isNoFormat());

    const float before = icon->getFrame().x;
    // The widget updates without being entered again: the icon moves left by exactly the growth of
    // the number's truncated width.
    world.setCount("mana", 1234);  // the good says "commodity_cgf_changed"
    EXPECT_EQ(mana->getLastCount(), 1234);
    EXPECT_FLOAT_EQ(before - icon->getFrame().x, static_cast<int>(width("1234")) - five);

    // Bought unlimited mana keeps the place of "666".
    world.app().getConfig()->setBool(ConfigKey::mana_unlimited_enable, true);
    world.app().getConfig()->setBool(ConfigKey::mana_unlimited_purchased, true);
    sendEventByName(blink_mana, nullptr);
    EXPECT_FLOAT_EQ(icon->getFrame().x + 20.0f, 250.0f - static_cast<int>(width("666")));
    mana->leave();
}

TEST_F(CountersTest, ALeftAlignedManaLabelPutsTheIconBeforeItAndKeepsItsColours) {
    // flashColor is static state shared by every ManaWidget, so it is cleared first to show that
    // enter sets it. It becomes green from the left fixture's flash_color and red from a layout
    // without one.
    ManaWidget::blinkState().flashColor = 0;
    std::unique_ptr<ManaWidget> mana = loadWidget<ManaWidget>("ManaWidget", "mana_left.xml");
    mana->enter();
    // With a left-aligned label the icon sits at a fixed x of 30 instead of tracking the number's
    // width.
    EXPECT_FLOAT_EQ(mana->findChild("icon", true)->getFrame().x, 30.0f);
    EXPECT_EQ(ManaWidget::blinkState().flashColor, 0xff00ff00u);

    std::unique_ptr<ManaWidget> plain = loadWidget<ManaWidget>("ManaWidget", "mana.xml");
    plain->enter();
    EXPECT_EQ(ManaWidget::blinkState().flashColor, 0xffff0000u) << "red without \"flash_color\"";
    EXPECT_EQ(label(*plain).getText().rfind("{{color=ffffffff}}", 0), 0u) << "the label's own colour";
}

TEST_F(CountersTest, ScoreTextsFollowTheirFormatAndMissingNumbersAreZero) {
    struct Case {
        const char* attributes;
        const char* message;
        const char* text;
    };
    // Each case builds a ScoreWidget from inline XML that catches e_score. A true "two" attribute
    // gives "a/b", and a missing number reads as 0, so [7] becomes "7/0" and [] becomes "0/0". An
    // alias is a text key whose format is filled from the values, and an unknown key is used as
    // the format itself. A value that is not an array counts as no numbers.
    const Case cases[] = {
        {"two=\"1\"", R"({"value":[3,10]})", "3/10"},
        {"", R"({"value":[7]})", "7"},
        {"two=\"true\"", R"({"value":[7]})", "7/0"},
        {"two=\"1\"", R"({"value":[]})", "0/0"},
        {"alias=\"FOUND_OF\"", R"({"value":[2,9]})", "Found 2 of 9"},
        {"alias=\"NO_SUCH_KEY %d\"", R"({"value":[4]})", "NO_SUCH_KEY 4"},
        {"alias=\"HOSTILE_FORMAT\"", R"({"value":[1,2]})", "1%n2|%d"},
        {"two=\"1\"", R"({"value":"3/10"})", "0/0"},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse((std::string("<ScoreWidget catch=\"e_score\" ") + c.attributes +
                        "><Text name=\"value\" font=\"small\" width=\"100\" height=\"20\"/></ScoreWidget>").c_str());
        ScoreWidget score;
        score.loadFromXml("", document.RootElement());
        score.enter();
        YEvent event("e_score", nullptr, c.message);
        EventManager::instance()->sendEvent(&event);
        EXPECT_EQ(label(score).getText(), c.text) << c.attributes << " " << c.message;
        score.leave();
    }
}

TEST_F(CountersTest, ScoreMessagesPlayTheAnimationUnlessTheySayNot) {
    std::unique_ptr<ScoreWidget> score = loadWidget<ScoreWidget>("ScoreWidget", "score.xml");
    EventRecorder recorder({"e_score_ani"});
    score->enter();
    // Entering sets the label to "0/0" without sending e_score_ani.
    EXPECT_EQ(recorder.names.size(), 0u) << "the start at zero plays nothing";
    EXPECT_EQ(label(*score).getText(), "0/0");

    struct Case {
        const char* message;
        size_t plays;
    };
    // Only an explicit playAni false suppresses the animation. A missing key, true or the number 0
    // each play it once. A message with no value still plays, but "1/2" stays in the label.
    const Case cases[] = {{R"({"value":[1,2],"playAni":false})", 0}, {R"({"value":[1,2]})", 1},
                          {R"({"value":[1,2],"playAni":true})", 1}, {R"({"value":[1,2],"playAni":0})", 1},
                          {R"({"playAni":true})", 1}};
    for (const Case& c : cases) {
        recorder.clear();
        YEvent event("e_score", nullptr, c.message);
        EventManager::instance()->sendEvent(&event);
        ASSERT_EQ(recorder.names.size(), c.plays) << c.message;
        if (c.plays) {
            // Each played event carries the score widget as its sender and a texts parameter.
            EXPECT_EQ(recorder.senders[0], static_cast<void*>(score.get()));
            ASSERT_NE(recorder.parameters[0].asTexts(), nullptr);
        }
    }
    EXPECT_EQ(label(*score).getText(), "1/2");
}

namespace {

class ProgressTest : public testing::Test {
protected:
    // Builds a progress widget from inline XML with a single value label, so each test sets the
    // game and hide attributes directly.
    std::unique_ptr<GameProgressWidget> widget(const std::string& attributes) {
        TiXmlDocument document;
        document.Parse(("<GameProgressWidget " + attributes + "><Text name=\"value\"/></GameProgressWidget>").c_str());
        auto made = std::make_unique<GameProgressWidget>();
        made->loadFromXml("", document.RootElement());
        return made;
    }
    std::string text(Widget& widget) { return static_cast<Label*>(widget.findChild("value", true))->getText(); }

    ScriptWorld world;
};

}  // namespace

TEST_F(ProgressTest, ShowsTheTruncatedPercentOfTheGamesElements) {
    // "first" counts five elements besides its start (Wine is not needed to
    // win): Steam from its first command, and Stone.
    Game& first = world.play("first", {"Stone"});
    // Opening Stone on top of the start leaves 2 of 5 countable elements open, shown as a
    // truncated percent: 2 * 100 / 5 gives "40%".
    Game::Count count;
    first.countElements(count, false, false, false);
    ASSERT_EQ(count.second, 5u);
    ASSERT_EQ(count.first, 2u);
    std::unique_ptr<GameProgressWidget> progress = widget("game=\"first\"");
    progress->enter();
    EXPECT_EQ(text(*progress), "40%");
    EXPECT_TRUE(progress->isVisible());
}

TEST_F(ProgressTest, CompletedGamesHideOnlyWithHideAndLockedOnesAlways) {
    // A completed game hides by default but stays at "100%" with hide="0". A locked game hides
    // even with hide="0", and an unknown game stays visible with an empty text.
    world.play("first", {"Stone", "Sand", "Glass", "Wine"}).setCompleted(true);
    std::unique_ptr<GameProgressWidget> hiding = widget("game=\"first\"");
    hiding->enter();
    EXPECT_FALSE(hiding->isVisible());
    std::unique_ptr<GameProgressWidget> staying = widget("game=\"first\" hide=\"0\"");
    staying->enter();
    EXPECT_TRUE(staying->isVisible());
    EXPECT_EQ(text(*staying), "100%");

    world.flow().createGame("big");
    ASSERT_FALSE(world.game("big").isUnlocked());
    std::unique_ptr<GameProgressWidget> locked = widget("game=\"big\" hide=\"0\"");
    locked->enter();
    EXPECT_FALSE(locked->isVisible());

    std::unique_ptr<GameProgressWidget> unknown = widget("game=\"nothing\"");
    unknown->enter();
    EXPECT_TRUE(unknown->isVisible());
    EXPECT_EQ(text(*unknown), "");
}

TEST(ShippedManaWidget, TheStatusBarFragmentPlacesItsShippedIconBeforeTheNumber) {
    ScopedRecordingBackend backend;
    TemporaryFolder folder;
    // Runs against the shipped data folder, fonts and status-bar fragment, with only the goods
    // catalogue and a temporary settings folder taken from the tests.
    ApplicationEnvironment environment(PK_DATA_DIR, "1024x768");
    environment.application.setDataFolder(folder.path);
    environment.application.initConfig();
    environment.application.getCommodityManager()->load(std::string(PK_TESTS_DIR) + "/widgets/fixtures/goods/goods.xml");
    auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
    fonts->load("resolution/1024x768/fontconfig.xml");
    fonts->setLanguage("EN", {});
    environment.application.setFontManager(std::move(fonts));
    Commodity* good = environment.application.getCommodityManager()->findCommodity("mana");
    // Spending the whole count and then adding 250 sets mana to exactly 250, whatever the
    // catalogue starts with.
    good->spend(good->count());
    good->add(250, false);

    std::unique_ptr<ManaWidget> mana(FactoryRegistry::create<ManaWidget>("ManaWidget"));
    mana->loadFromFile("status_bar_mana.xml");
    ASSERT_TRUE(mana->isXmlLoaded());
    mana->enter();
    auto* icon = dynamic_cast<YImage*>(mana->findChild("icon", true));
    auto* glow = dynamic_cast<YImage*>(mana->findChild("glow", true));
    ASSERT_TRUE(icon && glow);
    EXPECT_NE(icon->getTexture(), nullptr);
    EXPECT_NE(glow->getTexture(), nullptr);
    const ofRectangle value = mana->findChild("value", true)->getFrame();
    const float number = environment.application.getFontManager()->getFont("small")->stringWidth("250");
    // The icon's right edge must meet the start of the right-aligned "250", and its x must stay
    // non-negative.
    EXPECT_FLOAT_EQ(icon->getFrame().x + icon->getFrame().width, value.x + value.width - static_cast<int>(number));
    EXPECT_GE(icon->getFrame().x, 0.0f) << "the widest count still fits";
    mana->leave();
}
