// The result screens over the shipped portrait layout and game: what one
// message shows and counts, the goods granted with progress, the buttons'
// rules, the way back (once, with the group pictures' frames), the rays,
// and the landscape row's cells and drops.

#include "screens/LayoutReactionResultLandscape.h"
#include "screens/LayoutReactionResultPortrait.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "animation/EffectorWidgetMove.h"
#include "core/EventNames.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/Localization.h"
#include "modes/planet/PlanetLogic.h"
#include "app/IPellixGame.h"
#include "app/PellixKavrin.h"
#include "screens/LayoutReaction.h"
#include "app/screens/ReactionWorld.h"
#include "core/FactoryRegistry.h"
#include "core/QuoteTable.h"
#include "online/SocialShareTexts.h"
#include "online/social/ScriptedSocialHandler.h"
#include "shop/Commodity.h"
#include "shop/CommodityFrame.h"
#include "shop/CommodityInConfig.h"
#include "ui/Label.h"
#include "ui/ParticleWidget.h"
#include "ui/YImage.h"
#include "widgets/GroupImage.h"
#include "widgets/GroupImagesManager.h"
#include "widgets/QuoteWidget.h"

namespace {

class PortraitResultTest : public testing::Test {
protected:
    // Every test enters the shipped "reaction_result.xml" with light at 100 and five element names
    // from the world: names 0 and 1 act as sources, 2 to 4 as results.
    PortraitResultTest() {
        screen.loadFromFile("reaction_result.xml");
        world.setLight(100);
        names = world.names(5);
    }
    // The REACTION_RESULT message must be queued before enter, because enter reads it; each result
    // pairs a name with whether it is new, the cost passed is 0, and properties become the
    // message's property changes.
    void enterWith(const std::vector<std::pair<std::string, bool>>& results,
                   const std::vector<std::pair<std::string, std::string>>& properties = {}) {
        world.app->messageQueue.addMessage(
            "REACTION_RESULT", reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, results, 0, properties));
        screen.enter();
    }
    void frame(double ms = 16.0) { screen.update(ms); }
    Widget* child(const std::string& name) { return screen.findChild(name, true); }
    // A child that does not exist counts as not shown, so the helper can check names the layout
    // lacks.
    bool shown(const std::string& name) { return child(name) && child(name)->isVisible(); }

    ScopedRecordingBackend backend;
    ReactionWorld world;
    LayoutReactionResultPortrait screen;
    std::vector<std::string> names;
    // Only the three listed events are recorded, in arrival order, with parameters kept at the
    // same index as names.
    EventRecorder events{event_element_discovered, event_in_reaction_result, event_return_to_game_from_reaction};
};

TEST_F(PortraitResultTest, OneNewAndOneKnownResultCountOneDiscovery) {
    // One new and one known result: the screen lists both rows but counts one discovery, shows the
    // single "new_element" caption rather than the plural one, and plays the new-element sound
    // followed by its voice line.
    enterWith({{names[2], true}, {names[3], false}});
    EXPECT_EQ(screen.newCount(), 1u);
    EXPECT_EQ(screen.shownResults().size(), 2u);
    EXPECT_TRUE(shown("new_element"));
    EXPECT_FALSE(shown("new_elements"));
    EXPECT_EQ(world.playedSounds(), (std::vector<std::string>{"new_element", "voice_new_element"}));
    ASSERT_EQ(events.names, (std::vector<std::string>{event_element_discovered, event_in_reaction_result}));
    // The discovery event carries the number of new elements, here 1, and comes before the
    // in-result event.
    EXPECT_EQ(*events.parameters[0].asObject<uint32_t>(), 1u);
    EXPECT_EQ(world.game().newCount(names[2]), 1);
    EXPECT_EQ(world.game().newCount(names[3]), 0);
    // The first new result gives the title, looked up through localization.
    EXPECT_EQ(screen.firstName(), names[2]);
    EXPECT_EQ(dynamic_cast<Label*>(child("title_element"))->getText(), world.app->getLocalization()->getText(names[2]));
    // The light left, in reactions it still pays for.
    const int step = std::max<int>(world.flow().getLightPowerStep(), 1);
    EXPECT_EQ(stripBreakMarks(dynamic_cast<Label*>(child("power"))->getText()),
              "Light for " + std::to_string(100 / step) + " more reactions");
    // The white flash over everything, from opaque.
    ASSERT_EQ(screen.effects().size(), 3u);
}

TEST_F(PortraitResultTest, ANewElementListedTwiceIsShownTwiceAndCountedOnce) {
    // names[2] is listed as new twice: all three entries get a row, but the count is 2 (names[2]
    // once plus names[4]) and the game records names[2] as new only once.
    enterWith({{names[2], true}, {names[2], true}, {names[4], true}});
    EXPECT_EQ(screen.shownResults().size(), 3u);
    EXPECT_EQ(screen.newCount(), 2u);
    EXPECT_EQ(world.game().newCount(names[2]), 1);
    EXPECT_FALSE(shown("new_element"));
    EXPECT_TRUE(shown("new_elements"));
    // Particles on every icon of a new element.
    for (const auto& row : screen.rows()) {
        int particles = 0;
        for (Widget* widget : row.element->getChildren()) particles += dynamic_cast<ParticleWidget*>(widget) ? 1 : 0;
        EXPECT_EQ(particles, 1);
    }
}

TEST_F(PortraitResultTest, EachNewElementQueuesItsStoryAndInAMainGameTheScore) {
    ASSERT_EQ(world.game().gameType(), "main");
    // The shipped "facebook" creator is saved and a recording network is registered in its place;
    // it is put back right after enterWith, because the posting happens during enter.
    const FactoryCreator shipped = FactoryRegistry::creators()["facebook"];
    FactoryRegistry::registerClass("facebook", &createFactoryObject<RecordingSocialNetwork>);
    RecordingSocialNetwork::records().clear();
    // names[2] appears twice and names[3] is known, so only names[2] and names[4] may queue a
    // story, each followed by the score.
    enterWith({{names[2], true}, {names[2], true}, {names[3], false}, {names[4], true}});
    FactoryRegistry::registerClass("facebook", shipped);

    // The opened count is read after entering, so it already includes the elements just
    // discovered; that count is the score's value.
    const std::string opened = std::to_string(world.flow().countElements(std::string(), true).opened);
    std::vector<std::string> queued;
    for (const SocialShareInfo& record : RecordingSocialNetwork::records())
        queued.push_back(record.action + " " + (record.action == "score" ? record.value : record.text));
    EXPECT_EQ(queued, (std::vector<std::string>{"opengraph " + openGraphDiscoverStory(names[2]), "score " + opened,
                                                "opengraph " + openGraphDiscoverStory(names[4]), "score " + opened}));
}

TEST_F(PortraitResultTest, KnownResultsThankTheGameInAboutOneReactionInFive) {
    int thanks = 0;
    // Whether a known result plays a thank-you sound is random, so 500 entries are run and the
    // count must land strictly between 60 and 140 around the expected 100.
    const int reactions = 500;
    for (int i = 0; i < reactions; ++i) {
        // Sounds are cleared on each pass so the size check sees this entry's sounds only:
        // "old_element" alone, or followed by one more.
        world.sounds.clear();
        enterWith({{names[3], false}});
        EXPECT_EQ(world.playedSounds().front(), "old_element");
        thanks += world.playedSounds().size() == 2 ? 1 : 0;
        screen.leave();
    }
    EXPECT_EQ(events.count(event_element_discovered), 0u);
    EXPECT_GT(thanks, reactions / 5 - 40);
    EXPECT_LT(thanks, reactions / 5 + 40);
}

TEST_F(PortraitResultTest, ProgressGoodsAreGrantedOnceAtTheirThresholds) {
    const uint32_t opened = world.flow().countElements(std::string(), true).opened;
    ASSERT_GT(opened, 1u);
    writeFileText(world.path("frames.xml"), "<Commodities><Commodity name=\"dotted\"/></Commodities>");
    world.app->getCommodityManager()->load(world.path("frames.xml"));
    auto* dotted = dynamic_cast<CommodityFrame*>(world.app->getCommodityManager()->findCommodity("dotted"));
    ASSERT_NE(dotted, nullptr);
    // The other progress goods get thresholds of 100000, which cannot be reached, so only "dotted"
    // can be granted and reach the particle recorder.
    world.config().setInt("steam_disable_repetition_enable_after", 100000);
    world.config().setInt("steam_show_final_enable_after", 100000);
    EventRecorder particles{"play_mana_particle"};

    // A threshold of opened + 1 is one more than the opened count read above, and this entry
    // grants nothing.
    world.config().setInt("steam_dotted_enable_after", static_cast<int>(opened + 1));
    enterWith({{names[2], true}});
    EXPECT_EQ(dotted->count(), 0u) << "one short of the threshold";
    screen.leave();

    // At a threshold equal to the opened count the frame is granted once, with one
    // "play_mana_particle" naming it.
    world.config().setInt("steam_dotted_enable_after", static_cast<int>(opened));
    enterWith({{names[2], true}});
    EXPECT_EQ(dotted->count(), 1u);
    const uint32_t expiry = dotted->expiryTime();
    // 10000 hours is 10000 × 3600 = 36,000,000 seconds, which fits in uint32; 5 seconds of slack
    // cover the time the test takes.
    EXPECT_GE(expiry, static_cast<uint32_t>(systemUnixTime()) + 10000u * 3600u - 5u) << "10000 hours";
    ASSERT_EQ(particles.texts, std::vector<std::string>{"dotted"});
    screen.leave();
    // A further discovery past the threshold leaves the expiry as it was and adds no particle, so
    // the grant happens once, not on each entry.
    enterWith({{names[3], true}});
    EXPECT_EQ(dotted->expiryTime(), expiry) << "granted once";
    EXPECT_EQ(particles.texts.size(), 1u);
}

// The no-repetition perk given for progress can be sold back for mana; sold,
// it is not given again at the next discovery (it was a gift once, not a
// source of mana).
TEST_F(PortraitResultTest, AGiftSoldBackIsNotGivenAgain) {
    // The perk's threshold is the current opened count, while the other goods are pushed out of
    // reach.
    const uint32_t opened = world.flow().countElements(std::string(), true).opened;
    writeFileText(world.path("perk.xml"), "<Commodities><Commodity name=\"disable_repetitions\"/></Commodities>");
    world.app->getCommodityManager()->load(world.path("perk.xml"));
    Commodity* perk = world.app->getCommodityManager()->findCommodity("disable_repetitions");
    ASSERT_NE(perk, nullptr);
    world.config().setInt("steam_disable_repetition_enable_after", static_cast<int>(opened));
    world.config().setInt("steam_show_final_enable_after", 100000);
    world.config().setInt("steam_dotted_enable_after", 100000);
    EventRecorder particles{"play_mana_particle"};

    enterWith({{names[2], true}});
    ASSERT_EQ(perk->count(), 1u) << "given at its threshold";
    screen.leave();
    // Spending one unit brings the perk's count back to 0 before the next discovery.
    perk->spend(1);  // what the shop's sale does
    enterWith({{names[3], true}});
    // The count stays at 0 and the particle list still holds one entry, so being sold does not
    // make the perk eligible again.
    EXPECT_EQ(perk->count(), 0u) << "given again after it was sold";
    EXPECT_EQ(particles.texts, std::vector<std::string>{"disable_repetitions"});
}

TEST_F(PortraitResultTest, TheShippedShareShowsWithItsBoxAndReadMoreShowsWithTheLinks) {
    // The share box's layout and the links table both ship.
    world.device().flags["hasFacebookSupport"] = true;
    enterWith({{names[2], true}});
    EXPECT_TRUE(shown("share_container"));
    EXPECT_TRUE(shown("wiki"));
    EXPECT_TRUE(shown("back"));
    screen.leave();
}

// The screen's own rules for the two buttons, with their targets taken as
// shipped.
void dropTargetConditions(Widget& screen) {
    // Clearing showIf and marking both widgets visible by condition takes the layout's own
    // conditions out, so only the screen's rules decide; a name the layout lacks is skipped.
    for (const char* name : {"share_container", "wiki"})
        if (Widget* widget = screen.findChild(name, true)) {
            widget->setShowIf(std::string());
            widget->setVisibleByCondition(true);
        }
}

TEST_F(PortraitResultTest, SharingNeedsANetworkOfTheDeviceAndNoKidsMode) {
    dropTargetConditions(screen);
    const struct {
        bool network;
        const char* kidsSafe;
        bool shared;
    } cases[] = {{true, "0", true}, {false, "0", false}, {true, "1", false}};
    for (const auto& c : cases) {
        world.device().flags["hasFacebookSupport"] = c.network;
        world.config().setString("options_kids_safe", c.kidsSafe);
        enterWith({{names[2], true}});
        EXPECT_EQ(shown("share_container"), c.shared) << c.network << " " << c.kidsSafe;
        screen.leave();
    }
}

TEST_F(PortraitResultTest, WikiHidesOnlyForAWholeKidsSafeNumber) {
    dropTargetConditions(screen);
    // Only a whole nonzero number hides the wiki button ("1", "2"); "0", a number with trailing
    // text such as "1x", and the empty string all leave it shown.
    const std::pair<const char*, bool> cases[] = {{"1", false}, {"2", false}, {"0", true}, {"1x", true}, {"", true}};
    for (const auto& [value, visible] : cases) {
        world.config().setString("options_kids_safe", value);
        enterWith({{names[2], true}});
        EXPECT_EQ(shown("wiki"), visible) << value;
        screen.leave();
    }
}

TEST_F(PortraitResultTest, AnUndoneReactionHidesSharing) {
    dropTargetConditions(screen);
    world.device().flags["hasFacebookSupport"] = true;
    JsonDocument message(reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, {{names[2], false}}));
    // The "isUndo" flag is added to the message as a JSON boolean before it is queued.
    message.addChild("isUndo", JSON_BOOL).setBool(true);
    world.app->messageQueue.addMessage("REACTION_RESULT", message.write());
    screen.enter();
    EXPECT_FALSE(shown("share_container"));
    screen.leave();
    // The next entry without the flag shows the share box again, so the undo state does not
    // outlive its entry.
    enterWith({{names[2], false}});
    EXPECT_TRUE(shown("share_container"));
}

TEST_F(PortraitResultTest, PropertyPanelsShowTheirChangeAndAreRestoredAtTheNextEnter) {
    // "heat" has a panel and shows its change; "unknown" has none and is passed over without
    // effect.
    enterWith({{names[2], true}}, {{"heat", "+5"}, {"unknown", "3"}});
    EXPECT_TRUE(shown("property_heat"));
    // The label pointer is kept across leave and enter, so the same widget is checked after the
    // next entry.
    auto* points = dynamic_cast<Label*>(child("property_heat")->findChild("points", true));
    EXPECT_EQ(points->getText(), "Heat +5");
    screen.leave();
    enterWith({{names[2], true}});
    EXPECT_FALSE(shown("property_heat"));
    // An entry without properties hides the panel and puts the label's text back to its key.
    EXPECT_EQ(points->getText(), "PROPERTY_HEAT");
}

TEST_F(PortraitResultTest, BackTwiceReturnsOnceWithTheGroupFrames) {
    enterWith({{names[2], true}, {names[3], false}});
    // Twenty 16 ms frames (320 ms) let the slide-ins end, so the frames read below are the final
    // ones.
    for (int i = 0; i < 20; ++i) frame();  // the slide-ins have ended
    world.markRequests();
    EXPECT_TRUE(screen.handleCommand("back", {}));
    // A second "back" is still handled but asks for the Groups screen no second time.
    EXPECT_TRUE(screen.handleCommand("back", {}));
    EXPECT_EQ(world.requests("Groups"), 1u);

    std::string expected;
    for (const auto& row : screen.rows()) {
        const ofRectangle r = row.group->getFrame();
        char line[256];
        // Each row becomes "group name,x,y,width,height" with seven decimals, and rows are joined
        // by "\n" with no trailing newline.
        std::snprintf(line, sizeof(line), "%s,%.7f,%.7f,%.7f,%.7f", row.group->getGroupName().c_str(), r.x, r.y,
                      r.width, r.height);
        expected += (expected.empty() ? "" : "\n") + std::string(line);
    }
    EXPECT_EQ(world.app->messageQueue.popMessage("GROUPS_INITIAL"), expected);
    EXPECT_FALSE(world.app->messageQueue.hasMessage("GROUPS_INITIAL")) << "posted once";
    EXPECT_EQ(expected.back() == '\n', false);
    // Two rows give exactly one separator.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 1);

    const std::string firstGroup = screen.rows().front().group->getGroupName();
    screen.leave();
    // END_REACTION is posted on leave, not on "back", and carries the first row's group name.
    EXPECT_EQ(world.app->messageQueue.popMessage("END_REACTION"), firstGroup);
    EXPECT_EQ(events.count(event_return_to_game_from_reaction), 1u);
}

// With planet news, "back" hides the screen and waits; the shipped layout's
// controller of "e_ui_hide" shows the planet first, whose tap leads back to
// the game.
TEST_F(PortraitResultTest, BackWithPlanetNewsLeavesThroughTheLayoutsHideController) {
    // The edition object, as this edition's start-up registers it.
    FactoryRegistry::registerClass("current_game", &createFactoryObject<PellixKavrin>);
    // The current game is created from the class just registered under "current_game", which is
    // needed for the planet-news check below.
    world.app->createCurrentGame();
    ASSERT_NE(world.app->getCurrentGame(), nullptr);
    PlanetLogic& planet = *PlanetLogic::instance();
    planet.init();
    ASSERT_FALSE(world.app->getCurrentGame()->hasPlanetNews());
    PlanetElement* waiting = nullptr;
    // The last element in iteration order that is not a base element becomes the one whose opening
    // gives planet news.
    for (const auto& entry : planet.elements())
        if (!entry.second->base) waiting = entry.second.get();
    ASSERT_NE(waiting, nullptr) << "the shipped planet has no element beside the start ones";
    waiting->opened = true;
    ASSERT_TRUE(world.app->getCurrentGame()->hasPlanetNews());

    EventRecorder hides{"e_ui_hide"};
    enterWith({{names[2], true}});
    frame();
    world.markRequests();
    EXPECT_TRUE(screen.handleCommand("back", {}));
    EXPECT_EQ(hides.count("e_ui_hide"), 1u);
    // On "back" with planet news, the screen only raises "e_ui_hide" once; "planetGoTo" is not
    // posted yet.
    EXPECT_FALSE(world.app->messageQueue.hasMessage("planetGoTo")) << "the screen itself only hides";
    // The hide controller's chain runs one step a frame.
    frame();
    frame();
    // The planet is asked for with the way back to the game in "planetGoTo".
    EXPECT_TRUE(world.app->messageQueue.hasMessage("planetGoTo"));
    // No Groups screen is asked for, because the way back now goes through the planet.
    EXPECT_EQ(world.requests("Groups"), 0u);
    // A second "back" and another frame still ask for no Groups screen.
    EXPECT_TRUE(screen.handleCommand("back", {}));
    frame();
    EXPECT_EQ(world.requests("Groups"), 0u);
    // The planet comes from instance() rather than from the fixture, so the opened flag is put
    // back before the test ends.
    waiting->opened = false;
    screen.leave();
}

TEST_F(PortraitResultTest, GroupPicturesSlideInFromTheRightIntoCellsThatFit) {
    Widget* groups = child("groups");
    const ofPoint cell = groupIconSize();
    ASSERT_GT(cell.x, 0.0f);
    // Enough results to overflow the row: the cells shrink to fit it.
    std::vector<std::pair<std::string, bool>> many;
    const std::vector<std::string> all = world.names(12);
    for (const std::string& name : all) many.push_back({name, false});
    // The row overflows even at 80% of the icon size, which forces the cells to shrink.
    ASSERT_GT(all.size() * 0.8f * cell.x, groups->getFrame().width);
    enterWith(many);
    const auto& rows = screen.rows();
    ASSERT_EQ(rows.size(), all.size());
    // Shrunk cells share the row's width equally; with a row 600 wide and 12 rows, for example,
    // each cell is 50 wide, so the pictures end at x = 0, 50, …, 550 and the last one ends at 600.
    const float cw = groups->getFrame().width / static_cast<float>(rows.size());
    const float groupsCentreX = groups->getFrame().x + groups->getFrame().width / 2.0f;
    // The expression reduces to the row's centre: each picture starts there and slides to its
    // cell.
    EXPECT_NEAR(rows[0].group->getFrame().x, cw / 2.0f - cw / 2.0f + groupsCentreX, 0.01f);
    // Thirteen 16 ms frames (208 ms) are enough for the slide to end.
    for (int i = 0; i < 13; ++i) frame();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].group->getFrame().x, cw * static_cast<float>(i), 0.01f) << i;
        EXPECT_NEAR(rows[i].group->getFrame().width, cw, 0.01f) << i;
    }
    EXPECT_NEAR(rows.back().group->getFrame().x + cw, groups->getFrame().width, 0.01f);
}

TEST_F(PortraitResultTest, RaysOfNewElementsTurnAndGrowToOneAndAHalfInASecond) {
    enterWith({{names[2], true}, {names[3], false}});
    YImage* ray = screen.rows()[0].ray;
    YImage* none = screen.rows()[1].ray;
    ASSERT_NE(ray->getTexture(), nullptr);
    // Only new results get a ray; a known result's ray has no texture and an empty frame.
    EXPECT_EQ(none->getTexture(), nullptr);
    EXPECT_EQ(none->getFrame(), ofRectangle());
    const float start = ray->getTransform().getRotation();
    EXPECT_GE(start, 0.0f);
    EXPECT_LT(start, 360.0f);
    // The scale is 1.0 at 500 ms, 1.25 at 1000 ms, and reaches 1.5 two short frames later, where
    // it stays.
    frame(500);
    EXPECT_FLOAT_EQ(ray->getTransform().getScale().x, 1.0f);
    frame(500);
    EXPECT_FLOAT_EQ(ray->getTransform().getScale().x, 1.25f);
    frame(16);
    frame(16);
    EXPECT_FLOAT_EQ(ray->getTransform().getScale().x, 1.5f);
    frame(16);
    EXPECT_FLOAT_EQ(ray->getTransform().getScale().x, 1.5f);
    // The angle grows by 0.72 degrees per update, not per millisecond: five updates add 3.6
    // degrees, and a start of 358, for example, wraps from 361.6 to 1.6.
    float expected = start + 5 * 0.72f;
    if (expected >= 360.0f) expected -= 360.0f;
    EXPECT_NEAR(ray->getTransform().getRotation(), expected, 0.001f);
}

TEST_F(PortraitResultTest, WithoutAMessageNothingIsListedAndBackStillWorks) {
    // Entering with nothing queued lists nothing and records no discovery.
    screen.enter();
    EXPECT_TRUE(screen.shownResults().empty());
    EXPECT_TRUE(screen.rows().empty());
    EXPECT_EQ(events.count(event_element_discovered), 0u);
    world.markRequests();
    EXPECT_TRUE(screen.handleCommand("back", {}));
    EXPECT_EQ(world.requests("Groups"), 1u);
    // "back" still asks for the Groups screen and posts an empty GROUPS_INITIAL, since there are
    // no rows to write.
    EXPECT_EQ(world.app->messageQueue.popMessage("GROUPS_INITIAL"), "");
    screen.leave();
    // With no rows there is no first group, and leaving posts no END_REACTION.
    EXPECT_FALSE(world.app->messageQueue.hasMessage("END_REACTION"));
}

// The quote's dark band fades in with the quote and stays away without
// one, where it would stand as an empty box.
TEST_F(PortraitResultTest, TheQuotesBandComesWithAQuoteOnly) {
    enterWith({{names[2], true}});
    ASSERT_NE(child("quote_band"), nullptr);
    // The band widget is in the layout but stays hidden while the quote table has no line for this
    // element.
    EXPECT_FALSE(shown("quote_band")) << "no quote in the table";
    screen.leave();

    QuoteTable* quotes = world.app->getQuoteTable();
    ASSERT_NE(quotes, nullptr);
    const std::string file = testing::TempDir() + "result_band_quotes.txt";
    {
        std::ofstream out(file);
        // One quote line for names[2]: the element name, the text, and the author, separated by
        // commas.
        out << names[2] << ",A line to read.,someone\n";
    }
    std::set<std::string> glyphs;
    ASSERT_TRUE(quotes->loadQuotes(file, glyphs, true));
    enterWith({{names[2], true}});
    EXPECT_TRUE(shown("quote_band"));
    // With a quote the band shows but starts transparent, and after 70 frames (1120 ms) it is
    // fully opaque.
    EXPECT_FLOAT_EQ(child("quote_band")->getAlpha(), 0.0f);
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_FLOAT_EQ(child("quote_band")->getAlpha(), 1.0f);
}

class LandscapeResultTest : public PortraitResultTest {};

TEST_F(LandscapeResultTest, ThreeCellsOfNinetySixCentreOnTheRowAndDropInAfterAPause) {
    // The landscape screen is built by hand: a "groups" row 600 wide and 96 high at y 500, and an
    // "elements" row, with the largest group picture set to 96 × 96.
    LayoutReactionResultLandscape landscape;
    auto* groups = new Widget("groups");
    groups->setOwned(true);
    groups->setFrame(ofRectangle(0, 500, 600, 96));
    auto* elements = new Widget("elements");
    elements->setOwned(true);
    elements->setFrame(ofRectangle(0, 300, 600, 50));
    landscape.addChild(groups);
    landscape.addChild(elements);
    world.app->getGroupImagesManager()->largestSize = ofPoint(96, 96);
    world.app->messageQueue.addMessage(
        "REACTION_RESULT",
        reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, {{names[2], true}, {names[3], false}, {names[4], true}}));
    landscape.enter();
    const auto& made = landscape.createdWidgets();
    // Three results give six widgets made in pairs: a group picture at each even index and its
    // element at the next odd one.
    ASSERT_EQ(made.size(), 6u);
    // Three cells of 96 centred on the row's middle at 300 sit at 300 − 96 = 204, 300 and 300 + 96
    // = 396.
    const float centres[] = {204, 300, 396};
    for (size_t i = 0; i < 3; ++i) {
        auto* group = dynamic_cast<GroupImage*>(made[2 * i]);
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->getFrame().x + group->getFrame().width / 2.0f, centres[i]) << i;
        EXPECT_LT(group->getFrame().y + group->getFrame().height, 0.0f) << "starts above the screen";
        EXPECT_FLOAT_EQ(made[2 * i + 1]->getFrame().x + made[2 * i + 1]->getFrame().width / 2.0f, centres[i]) << i;
    }
    world.sounds.clear();
    double ms = 296;
    // At 296 ms the pictures are still above the screen and no sound has played; 8 ms later, at
    // 304 ms, the pause is over and one "synthesis_complete" plays per cell.
    landscape.update(ms);
    EXPECT_LT(made[0]->getFrame().y, 0.0f);
    EXPECT_TRUE(world.playedSounds().empty());
    ms = 8;
    landscape.update(ms);
    EXPECT_EQ(world.playedSounds(), (std::vector<std::string>{"synthesis_complete", "synthesis_complete",
                                                              "synthesis_complete"}));
    ms = 300;
    // 300 ms more brings the first picture down to y 0.
    landscape.update(ms);
    EXPECT_FLOAT_EQ(made[0]->getFrame().y, 0.0f);
    landscape.leave();
    // Leave removes everything the screen created.
    EXPECT_TRUE(landscape.createdWidgets().empty());
}

}  // namespace
