// The reaction screen over the shipped layout and game: flight time from
// the light, where the sources start and end, the results row, the timeline
// of sounds and visibility on a frame clock, the power label's count-down,
// and the one "REACTION_RESULT" that every way of ending posts.

#include "screens/LayoutReaction.h"

#include <gtest/gtest.h>

#include "animation/EffectorWidgetSplineMove.h"
#include "kit/ScopedRecordingBackend.h"
#include "app/screens/ReactionWorld.h"
#include "ui/Label.h"
#include "ui/ParticleWidget.h"
#include "ui/YImage.h"
#include "widgets/ElementImage.h"

namespace {

// The flight lasts 1000 ms plus 20 ms for each point the light is below the maximum. For example,
// (100, 0) gives 1000 + 2000 = 3000, and (255, 5) gives 1000 + 20 × 250 = 6000. For 256, only the
// low byte 0 counts, giving 1000 − 2000 = −1000, which is clamped to 0; (100, 200) is clamped the
// same way.
TEST(ReactionTimes, FlightTakesTwentyMillisecondsMorePerMissingLightPoint) {
    struct Case {
        uint32_t max;
        uint32_t light;
        double duration;
    };
    const Case cases[] = {
        {100, 100, 1000}, {100, 99, 1020}, {100, 0, 3000}, {255, 5, 6000},
        // A maximum above 255 keeps its low byte: 256 reads 0, and the
        // negative time that gives counts as 0.
        {256, 100, 0}, {100, 200, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reactionFlightDuration(c.max, c.light), c.duration) << c.max << " " << c.light;
}

TEST(ReactionTimes, PentagramDigitFallsWithTheLight) {
    // The digit is 3 below a light of 20, 2 from 20 to 39, and 1 from 40 up.
    const std::pair<int, int> cases[] = {{0, 3}, {19, 3}, {20, 2}, {39, 2}, {40, 1}, {255, 1}};
    for (const auto& [light, digit] : cases) EXPECT_EQ(pentagramDigit(static_cast<uint8_t>(light)), digit) << light;
}

TEST(ReactionTimes, ThreeResultsOfEightyStandFourApartAroundTheCentre) {
    // Results stand one width plus 4 apart, so 80 + 4 = 84 for three of width 80: index 0 at +84,
    // the middle one at 0, the last at −84. Each is raised by half its height, −30. Two results
    // sit at ±42, half of 84.
    EXPECT_EQ(resultRowOffset(3, 0, 80, 60), ofPoint(84, -30, 0));
    EXPECT_EQ(resultRowOffset(3, 1, 80, 60), ofPoint(0, -30, 0));
    EXPECT_EQ(resultRowOffset(3, 2, 80, 60), ofPoint(-84, -30, 0));
    EXPECT_EQ(resultRowOffset(2, 0, 80, 60), ofPoint(42, -30, 0));
}

class LayoutReactionTest : public testing::Test {
protected:
    LayoutReactionTest() {
        // Every test enters the shipped "reaction.xml" with light at 100; as the table above
        // shows, a maximum of 100 then gives a flight of 1000 ms.
        screen.loadFromFile("reaction.xml");
        world.setLight(100);
        names = world.names(5);
    }
    // The reaction screen reads its elements from the REACTION_ELEMENTS message, which must be
    // queued before enter.
    void post(const std::string& message) { world.app->messageQueue.addMessage("REACTION_ELEMENTS", message); }
    // Frames of 16 ms (the last one shorter) up to the clock time.
    void runUntil(double clockMs) {
        while (screen.clock() < clockMs) {
            double elapsed = std::min(16.0, clockMs - screen.clock());
            screen.update(elapsed);
        }
    }
    Widget* child(const std::string& name) { return screen.findChild(name, true); }
    size_t requests(const std::string& name) { return world.requests(name); }

    ScopedRecordingBackend backend;
    ReactionWorld world;
    LayoutReaction screen;
    std::vector<std::string> names;
};

TEST_F(LayoutReactionTest, SourcesFlyFromTheirFramesThroughTwoPointsToTheCentre) {
    const std::string message = reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, {{names[2], true}});
    post(message);
    screen.enter();
    EXPECT_EQ(screen.duration(), 1000.0);
    EXPECT_EQ(world.playedSounds(), std::vector<std::string>{"flight"});

    Widget* field = child("elements");
    auto* first = dynamic_cast<ElementImage*>(field->findChild("0", false));
    auto* second = dynamic_cast<ElementImage*>(field->findChild("1", false));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getElementName(), names[0]);
    // Each source icon is 96 × 96 and starts on its own frame, the first at (40, 112.5) and the
    // second at (600, 300).
    EXPECT_EQ(first->getFrame(), ofRectangle(40, 112.5f, 96, 96));
    EXPECT_EQ(second->getFrame(), ofRectangle(600, 300, 96, 96));

    // The same seed draws the same random points, y before x, each below the
    // room the field leaves beside an icon.
    auto* flight = dynamic_cast<EffectorWidgetSplineMove*>(screen.effects().find("e0"));
    ASSERT_NE(flight, nullptr);
    ASSERT_EQ(flight->points.size(), 4u);
    const ofPoint icon = elementIconSize();
    ASSERT_GT(icon.x, 0.0f);
    // Re-seeding with 7 and drawing y before x reproduces the screen's first random point only if
    // the screen drew it the same way; each draw is taken modulo the room the 1024 × 768 field
    // leaves beside an icon.
    srand15(7);
    const int maxX = static_cast<int>(1024 - icon.x);
    const int maxY = static_cast<int>(768 - icon.y);
    const int y = rand15() % maxY;
    const int x = rand15() % maxX;
    EXPECT_EQ(flight->points[1], ofPoint(static_cast<float>(x), static_cast<float>(y), 0));
    // The flight ends on the centre of the 1024 × 768 field minus half of a 96 icon: (464, 336).
    EXPECT_EQ(flight->points[3], ofPoint(512 - 48, 384 - 48, 0));
    EXPECT_EQ(flight->duration, 1000.0);
    EXPECT_NE(screen.effects().find("e1"), nullptr);

    // Halfway the trail follows the first source.
    runUntil(500);
    const ofPoint trail = child("ps_left_element")->getPosition();
    // Halfway through the flight the left trail sits on the first source's position plus its
    // anchor, while the result "3" is still hidden.
    EXPECT_EQ(trail.x, first->getPosition().x + first->getTransform().getAnchor().x);
    EXPECT_TRUE(child("ps_left_element")->isVisible());
    EXPECT_FALSE(child("3")->isVisible());
}

TEST_F(LayoutReactionTest, AtTheFlightsEndResultsBurstAndFlashThenTheResultScreenIsAskedForOnce) {
    const std::string message = reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, {{names[2], true}});
    post(message);
    screen.enter();
    // "reaction" fades in over a third of a second.
    runUntil(1000.0 / 6.0);
    EXPECT_NEAR(child("reaction")->getAlpha(), 0.5f, 0.02f);
    runUntil(400);
    EXPECT_FLOAT_EQ(child("reaction")->getAlpha(), 1.0f);

    runUntil(992);
    EXPECT_FALSE(child("3")->isVisible());
    EXPECT_FALSE(child("ps_center")->isVisible());
    // At exactly 1000 ms, the end of the flight, the result and the centre burst show and the
    // sources and trail hide; at 992 ms none of this had happened.
    runUntil(1000);
    EXPECT_TRUE(child("3")->isVisible());
    EXPECT_TRUE(child("ps_center")->isVisible());
    EXPECT_FALSE(child("0")->isVisible());
    EXPECT_FALSE(child("ps_left_element")->isVisible());
    EXPECT_EQ(world.playedSounds(), (std::vector<std::string>{"flight", "flash"}));
    // One frame removes the burst, the next ends the reaction.
    EXPECT_FALSE(world.app->messageQueue.hasMessage("REACTION_RESULT"));
    // One frame removes the burst and the next ends the reaction, which posts the same message
    // text as REACTION_RESULT and asks for the result screen once.
    runUntil(1016);
    runUntil(1032);
    EXPECT_TRUE(screen.isFinished());
    EXPECT_EQ(world.app->messageQueue.popMessage("REACTION_RESULT"), message);
    EXPECT_EQ(requests("ReactionResult"), 1u);
    // Frames after the end post nothing further.
    runUntil(1200);
    EXPECT_FALSE(world.app->messageQueue.hasMessage("REACTION_RESULT"));

    screen.leave();
    // Leaving removes the source and result icons the screen created.
    EXPECT_EQ(child("0"), nullptr);
    EXPECT_EQ(child("3"), nullptr);
}

TEST_F(LayoutReactionTest, SeveralResultsSpreadIntoARowOverTheNextSecond) {
    post(reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, {{names[2], true}, {names[3], false}, {names[4], true}}));
    screen.enter();
    std::vector<Widget*> results;
    // All result icons share the name "3", so they are gathered by name from the field's direct
    // children.
    for (Widget* widget : child("elements")->getChildren())
        if (widget->getName() == "3") results.push_back(widget);
    ASSERT_EQ(results.size(), 3u);
    const ofRectangle start = results[0]->getFrame();
    runUntil(2000);
    for (size_t j = 0; j < 3; ++j) {
        // Each result ends at its start frame plus the row offset for its index, using the icon's
        // own width and height.
        const ofPoint expected = resultRowOffset(3, j, start.width, start.height);
        EXPECT_FLOAT_EQ(results[j]->getPosition().x, start.x + expected.x) << j;
        EXPECT_FLOAT_EQ(results[j]->getPosition().y, start.y + expected.y) << j;
    }
    EXPECT_FALSE(screen.isFinished()) << "the row's second is still running at 2000 ms";
}

TEST_F(LayoutReactionTest, TapBackAndSkipEndAtOnceAndAllTogetherPostOneResult) {
    const std::string message = reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, {{names[2], true}});
    using Ending = std::function<void(LayoutReaction&)>;
    // Each way of ending is run on a fresh entry 300 ms into the flight: a tap, onBack, the "skip"
    // command (which returns false yet still ends), and all of them together.
    const std::vector<std::pair<const char*, Ending>> endings = {
        {"tap", [](LayoutReaction& s) { s.touchUp(ofPoint(10, 10, 0)); }},
        {"back", [](LayoutReaction& s) { s.onBack(); }},
        {"skip", [](LayoutReaction& s) { EXPECT_FALSE(s.handleCommand("skip", {})); }},
        {"all at once", [](LayoutReaction& s) {
             s.onBack();
             s.onBack();
             s.touchUp(ofPoint(10, 10, 0));
             s.handleCommand("skip", {});
             s.finishReaction();
         }},
    };
    for (const auto& [what, end] : endings) {
        world.markRequests();
        post(message);
        screen.enter();
        runUntil(300);
        const std::string power = dynamic_cast<Label*>(child("power"))->getText();
        end(screen);
        EXPECT_TRUE(screen.isFinished()) << what;
        EXPECT_EQ(world.app->messageQueue.popMessage("REACTION_RESULT"), message) << what;
        EXPECT_FALSE(world.app->messageQueue.hasMessage("REACTION_RESULT")) << what;
        EXPECT_EQ(requests("ReactionResult"), 1u) << what;
        runUntil(2000);
        // Nothing is posted again while the clock runs on to 2000 ms, and the power label keeps
        // the text it had at the moment of ending.
        EXPECT_FALSE(world.app->messageQueue.hasMessage("REACTION_RESULT")) << what << ": the end runs once";
        EXPECT_EQ(dynamic_cast<Label*>(child("power"))->getText(), power) << what;
        screen.leave();
    }
}

TEST_F(LayoutReactionTest, WithoutAMessageOrAGameNothingIsPlacedAndTheGameScreenIsAskedFor) {
    // Three failing inputs: no message at all (the empty string posts nothing), a message for a
    // game that does not exist, and text that is not JSON.
    const std::vector<std::string> messages = {"", reactionMessage("no_such_game", {names[0], names[1]}, {{names[2], true}}),
                                               "{not json"};
    for (const std::string& message : messages) {
        world.markRequests();
        if (!message.empty()) post(message);
        screen.enter();
        EXPECT_EQ(child("0"), nullptr) << message;
        // In each case nothing is placed, the Groups screen is asked for at once, and no later
        // frame or tap posts a result.
        EXPECT_EQ(requests("Groups"), 1u) << message;
        runUntil(3000);
        screen.touchUp(ofPoint(1, 1, 0));
        EXPECT_FALSE(world.app->messageQueue.hasMessage("REACTION_RESULT")) << message;
        EXPECT_EQ(requests("ReactionResult"), 0u) << message;
        screen.leave();
    }
}

TEST_F(LayoutReactionTest, UnknownSourcesAndResultsMakeNoImage) {
    // An unknown source gets no image while the known one does, and an unknown result gets none
    // either; the flight still ends by 3000 ms.
    post(reactionMessage(ReactionWorld::kGame, {"no_such_element", names[1]}, {{"no_such_result", true}}));
    screen.enter();
    EXPECT_EQ(child("0"), nullptr);
    EXPECT_NE(child("1"), nullptr);
    EXPECT_EQ(child("3"), nullptr);
    runUntil(3000);
    EXPECT_TRUE(screen.isFinished());
    screen.leave();
}

TEST_F(LayoutReactionTest, PentagramPictureFollowsTheLight) {
    // Light 19 gives digit 3, 39 gives 2, and 40 gives 1, and the digit picks the picture
    // "pentagram_03_<digit>.png".
    const std::pair<int, std::string> cases[] = {{19, "pentagram_03_3.png"}, {39, "pentagram_03_2.png"},
                                                 {40, "pentagram_03_1.png"}};
    for (const auto& [light, picture] : cases) {
        world.setLight(light);
        post(reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, {{names[2], true}}));
        screen.enter();
        auto* pentagram = dynamic_cast<YImage*>(child("reaction_pentagram"));
        ASSERT_NE(pentagram->getTexture(), nullptr) << light;
        EXPECT_EQ(pentagram->getTexture(), world.app->getImageManager()->acquireImage("interface/" + picture)) << light;
        // The acquire made for the comparison is balanced by a release.
        world.app->getImageManager()->releaseImage("interface/" + picture);
        screen.leave();
    }
}

class PowerLabelTest : public LayoutReactionTest {
protected:
    // The power label with a plain "%s" format (no text of that key).
    Label* enterWith(int light, int cost, int step) {
        world.setLight(light);
        world.config().setInt("lightpower_inc_by_advanced_new", step);
        world.config().setInt("initgame_params_light_type", 2);
        world.config().setInt("lightpower_inc_by_regular_new", step);
        auto* label = dynamic_cast<Label*>(child("power"));
        // The label's "format" key is removed so the plain "%s" set next is what gets filled with
        // the number.
        label->remove("format");
        label->setText(false, "%s");
        post(reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, {{names[2], true}}, cost));
        screen.enter();
        return label;
    }
    EventRecorder changes{"pentagram_power_changed_d"};
};

TEST_F(PowerLabelTest, CountsTheCostDownInTheLastThirdOfTheFlight) {
    // Light 90 gives a flight of 1000 + 20 × 10 = 1200 ms, and the label starts at (90 + 10) / 1 =
    // 100.
    Label* label = enterWith(90, 10, 1);
    EXPECT_EQ(screen.duration(), 1200.0);
    EXPECT_EQ(label->getText(), "100");
    // The count-down runs over the last third of the flight, from 800 to 1200 ms, so at 792 ms the
    // label still reads 100 and no change event has fired.
    runUntil(792);
    EXPECT_EQ(label->getText(), "100");
    EXPECT_EQ(changes.names.size(), 0u);
    runUntil(1000);  // halfway through the last third
    // Halfway through that third, at 1000 ms, half the cost of 10 is counted: 100 − 5 = 95.
    EXPECT_EQ(label->getText(), "95");
    runUntil(1200);
    EXPECT_EQ(label->getText(), "90");
    EXPECT_EQ(screen.powerCounter().shown, 90);
    // The label ends at 90, with one change event for each of the 10 points.
    EXPECT_EQ(changes.count("pentagram_power_changed_d"), 10u);
    screen.leave();
}

TEST_F(PowerLabelTest, ZeroCostNeverChangesAndTheAlarmColoursLowValues) {
    Label* label = enterWith(9, 0, 2);
    // A light of 9 with a step of 2 shows 9 / 2 = 4 after truncation, in white; a zero cost never
    // moves it.
    EXPECT_EQ(label->getText(), "4");
    EXPECT_EQ(label->getTextColor(), 0xFFFFFFFFu);
    runUntil(5000);
    EXPECT_EQ(changes.names.size(), 0u);
    EXPECT_EQ(label->getText(), "4");
    screen.leave();

    label = enterWith(5, 0, 2);
    // A light of 5 shows 5 / 2 = 2, drawn in red as a low value, and the label stays visible.
    EXPECT_EQ(label->getText(), "2");
    EXPECT_EQ(label->getTextColor(), 0xFFFF0000u);
    EXPECT_TRUE(label->isVisible());
    screen.leave();

    // With light type 3 the same label is hidden.
    world.config().setInt("initgame_params_light_type", 3);
    post(reactionMessage(ReactionWorld::kGame, {names[0], names[1]}, {{names[2], true}}));
    screen.enter();
    EXPECT_FALSE(label->isVisible());
    screen.leave();
}

}  // namespace
