// The credits screen on a fixture folder (tests/menus/fixtures/credits): only
// complete credits whose condition holds make items, a condition that does
// not parse leaves its credit out; the show alternates reactions and stages
// for ever, a click moving on at the next frame; the build line, the support
// link and the banners' setting.

#include "menus/LayoutCredits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "media/SoundFactory.h"
#include "media/SoundLoader.h"
#include "ui/Label.h"
#include "ui/LoggedSounds.h"
#include "ui/WidgetXml.h"
#include "ui/YButton.h"
#include "widgets/ElementImage.h"
#include "utils/StringUtils.h"

namespace {

class CreditsScreen : public ::testing::Test {
protected:
    CreditsScreen() : world(4, std::string(PK_TESTS_DIR) + "/menus/fixtures/credits") {}

    void SetUp() override {
        clearXmlDocumentCache();
        installSoundFactory(std::make_unique<LoggedSoundFactory>(sounds));
        std::ofstream(world.path("sounds.xml"))
            << "<Sounds><Sound name=\"credits_screen_whoosh\" preload=\"1\">whoosh.ogg</Sound></Sounds>";
        world.app->getSoundLoader().load(world.path("sounds.xml"), world.folder);
    }
    void TearDown() override {
        credits.reset();
        installSoundFactory(nullptr);
        clearXmlDocumentCache();
    }

    void open() {
        credits = std::make_unique<LayoutCredits>();
        credits->setXmlFile("credits_screen.xml");
        credits->enter();
        credits->didAppear();
    }
    void step(double ms) {
        double elapsed = ms;
        credits->update(elapsed);
    }
    std::string current() {
        Credits::Base* item = credits->currentItem();
        if (!item) return "(none)";
        if (auto* stage = dynamic_cast<Credits::Stage*>(item)) return "stage " + stage->getTitle();
        auto* reaction = static_cast<Credits::Reaction*>(item);
        return "reaction " + reaction->getFirst() + "+" + reaction->getSecond();
    }
    std::string labelText(const std::string& name) {
        auto* label = dynamic_cast<Label*>(credits->findChild(name, true));
        return label ? label->getText() : "(none)";
    }

    FlowWorld world;
    Log sounds;
    std::unique_ptr<LayoutCredits> credits;
};

}  // namespace

TEST_F(CreditsScreen, OnlyCompleteCreditsWhoseConditionHoldsMakeItems)
{
    open();
    std::vector<std::string> items;
    for (const auto& item : credits->getItems()) {
        if (auto* stage = dynamic_cast<Credits::Stage*>(item.get()))
            items.push_back("stage " + stage->getTitle() + " " + std::to_string(stage->getNames().size()));
        else if (auto* reaction = dynamic_cast<Credits::Reaction*>(item.get()))
            items.push_back("reaction " + reaction->getFirst() + "+" + reaction->getSecond());
    }
    // No names, an empty second element, a false condition and one that
    // does not parse: left out, the last with a log line, not an exception.
    EXPECT_EQ(items, (std::vector<std::string>{"reaction fire+water", "stage CREDITS_CODE 2", "reaction air+earth",
                                               "stage CREDITS_FONTS 1"}));
    EXPECT_EQ(credits->getElementTable().elements.size(), 4u);
}

TEST_F(CreditsScreen, ReactionsAndStagesAlternateForEverAndAClickMovesOn)
{
    open();
    EXPECT_EQ(current(), "reaction fire+water");
    EXPECT_EQ(sounds, (Log{"sound whoosh"}));
    for (const char* hidden : {"title", "name", "flash"}) EXPECT_FALSE(credits->findChild(hidden, true)->isVisible());
    auto* reaction = static_cast<Credits::Reaction*>(credits->currentItem());
    ASSERT_NE(reaction->getFirstImage(), nullptr);
    EXPECT_EQ(reaction->getFirstImage()->getElementName(), "fire");
    EXPECT_EQ(reaction->getSecondImage()->getElementName(), "water");
    // The icons start just outside the field's sides.
    EXPECT_FLOAT_EQ(reaction->getFirstImage()->getFrame().x + reaction->getFirstImage()->getFrame().width, 200.0f);
    EXPECT_FLOAT_EQ(reaction->getSecondImage()->getFrame().x, 600.0f);

    step(999.0);
    EXPECT_EQ(current(), "reaction fire+water");
    step(1.0);
    EXPECT_EQ(current(), "stage CREDITS_CODE");
    EXPECT_EQ(labelText("name1"), "Ada");
    EXPECT_EQ(labelText("name2"), "Grace");
    EXPECT_EQ(labelText("name3"), "");

    // Five seconds, counted from the frame that brought the stage (1 ms).
    step(4999.0);
    EXPECT_EQ(current(), "stage CREDITS_CODE");
    step(1.0);
    EXPECT_EQ(current(), "reaction air+earth");
    EXPECT_EQ(sounds, (Log{"sound whoosh", "sound whoosh"}));

    step(1000.0);
    EXPECT_EQ(current(), "stage CREDITS_FONTS");
    EXPECT_EQ(labelText("name1"), "DejaVu");
    // A click ends the stage at once; the next item comes with the next
    // frame: after the last credit, the first again.
    const ofPoint inside(500.0f, 300.0f);
    ASSERT_TRUE(credits->touchDown(inside));
    credits->touchUp(inside);
    EXPECT_EQ(current(), "stage CREDITS_FONTS");
    step(16.0);
    EXPECT_EQ(current(), "reaction fire+water");
    EXPECT_EQ(sounds.size(), 3u);

    // Leaving and coming back starts again at the first item, read once.
    credits->willDisappear();
    credits->leave();
    credits->enter();
    EXPECT_EQ(current(), "reaction fire+water");
    EXPECT_EQ(credits->getItems().size(), 4u);
}

TEST_F(CreditsScreen, BuildLineSupportLinkAndBanners)
{
    world.app->createNetworking();
    open();
    std::vector<std::string> fields;
    splitString(fields, labelText("product_id"), "/", false);
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[0], getDevice()->getVersion());
    EXPECT_EQ(fields[1], "");
    EXPECT_EQ(fields[4], "linux");
    EXPECT_EQ(fields[6], getDevice()->getUDID());
    EXPECT_TRUE(credits->findChild("game_banners", false)->isVisible());

    world.config().setString(ConfigKey::support_url, "https://support.example.org/ask");
    auto* button = dynamic_cast<YButton*>(credits->findChild("feedback_please", true));
    ASSERT_NE(button, nullptr);
    credits->leave();
    credits->enter();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->getDelegate(), credits.get());
    credits->buttonClicked(button);
    ASSERT_EQ(world.device().openedURLs.size(), 1u);
    EXPECT_EQ(world.device().openedURLs[0],
              "https://support.example.org/ask?" + world.app->getNetworking()->baseQuery());

    // Without an address there is nothing to open, and the button is not
    // offered once the screen is shown again.
    world.config().setString(ConfigKey::support_url, "");
    credits->buttonClicked(button);
    EXPECT_EQ(world.device().openedURLs.size(), 1u);
    credits->leave();
    credits->enter();
    EXPECT_FALSE(button->isVisible());

    world.config().setString(ConfigKey::social_net_show_pellix_universe, "0");
    credits->leave();
    credits->enter();
    EXPECT_FALSE(credits->findChild("game_banners", false)->isVisible());
}
