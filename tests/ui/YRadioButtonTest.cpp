// Radio buttons read from a layout fixture: the screen and group they are
// read into, turning one on through its delegate turning the others of its
// screen and group off, taps refused while on, and what the group event
// must carry to reach a button.

#include "ui/YRadioButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GlobalConstants.h"
#include "core/YEvent.h"
#include "kit/ScopedRecordingBackend.h"
#include "ui/LayoutEnvironment.h"

namespace {

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

// Answers every question with `accept` and writes the group events it hears
// ("layout group state name") into a list.
class Owner : public YCheckButtonDelegate, public EventListener {
public:
    Owner() { EventManager::instance()->addListener(event_radio_button_change, this); }
    ~Owner() override { EventManager::instance()->removeListener(this); }
    void checkButtonWillChange(YCheckButton* button, std::function<void(bool)> completion) override {
        asked.push_back(button->getName());
        completion(accept);
    }
    bool onEvent(Event* event) override {
        JsonDocument* json = event->parameter.asJson();
        if (!json) return false;
        // The state must be a JSON integer.
        const JsonValue state = json->child("state");
        events.push_back(json->child("layout").asString() + " " + json->child("group").asString() + " " +
                         (state.type() == JSON_INT ? std::to_string(state.asInt()) : "?") + " " +
                         json->child("name").asString());
        return false;
    }

    bool accept = true;
    std::vector<std::string> asked;
    std::vector<std::string> events;
};

class YRadioButtonTest : public testing::Test {
protected:
    void SetUp() override {
        screen.loadFromFile("check_buttons.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        for (Widget* child : screen.getChildren())
            if (auto* radio = dynamic_cast<YRadioButton*>(child)) radio->setRadioDelegate(&owner);
        screen.enter();
    }
    YRadioButton& radio(const std::string& name) {
        auto* found = dynamic_cast<YRadioButton*>(screen.findChild(name, false));
        if (!found) throw std::runtime_error("no radio button " + name);
        return *found;
    }
    bool tap(YRadioButton& b) {
        const ofPoint centre(b.getFrame().x + 20, b.getFrame().y + 20);
        const bool taken = screen.touchDown(centre);
        screen.touchUp(centre);
        return taken;
    }
    // Each button's state, by name.
    std::map<std::string, int32_t> states() {
        std::map<std::string, int32_t> all;
        for (Widget* child : screen.getChildren())
            if (auto* radio = dynamic_cast<YRadioButton*>(child)) all[radio->getName()] = radio->checkState;
        return all;
    }
    void setOn(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            radio(name).checkState = YCheckButton::kOn;
            radio(name).updateState();
        }
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    Owner owner;
    Widget screen;
};

TEST_F(YRadioButtonTest, ReadsItsScreenAndGroup) {
    const struct {
        const char* name;
        const char* layout;
        const char* group;
    } cases[] = {
        {"r1", "options", "g"}, {"other_group", "options", "h"}, {"other_screen", "shop", "g"},
        // With no screen shown, "current" and no "layout" give the empty name.
        {"current", "", "g"}, {"absent", "", "g"}, {"empty", "", "g"}, {"no_group", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(radio(c.name).getRadioLayout(), c.layout) << c.name;
        EXPECT_EQ(radio(c.name).getRadioGroup(), c.group) << c.name;
        EXPECT_EQ(radio(c.name).checkState, YCheckButton::kOff) << c.name;
    }
    EXPECT_EQ(YRadioButton::currentLayoutName(), "");
}

// Read while a screen is shown, "current" and a missing "layout" name that
// screen, so such buttons group with those that name it.
TEST_F(YRadioButtonTest, CurrentNamesTheScreenBeingShown) {
    environment.services.switcher.switchNow("options");
    EXPECT_EQ(YRadioButton::currentLayoutName(), "options");
    Widget shown;
    shown.loadFromFile("check_buttons.xml");
    ASSERT_TRUE(shown.isXmlLoaded());
    shown.enter();
    const struct {
        const char* name;
        const char* layout;
    } cases[] = {{"current", "options"}, {"absent", "options"}, {"empty", ""}, {"other_screen", "shop"}};
    for (const auto& c : cases) {
        auto* read = dynamic_cast<YRadioButton*>(shown.findChild(c.name, false));
        ASSERT_NE(read, nullptr) << c.name;
        EXPECT_EQ(read->getRadioLayout(), c.layout) << c.name;
        read->checkState = YCheckButton::kOn;
    }
    ASSERT_TRUE(tap(radio("r2")));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"options g 0 r2"}));
    for (const auto& c : cases) {
        const int32_t expected = std::string(c.layout) == "options" ? YCheckButton::kOff : YCheckButton::kOn;
        EXPECT_EQ(dynamic_cast<YRadioButton*>(shown.findChild(c.name, false))->checkState, expected) << c.name;
    }
}

TEST_F(YRadioButtonTest, TurningOneOnTurnsTheOthersOfItsScreenAndGroupOff) {
    setOn({"r1", "other_group", "other_screen", "current"});
    ASSERT_TRUE(tap(radio("r2")));
    EXPECT_EQ(owner.asked, (std::vector<std::string>{"r2"}));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"options g 0 r2"}));
    EXPECT_EQ(states(), (std::map<std::string, int32_t>{{"r1", 2},
                                                         {"r2", 0},
                                                         {"r3", 2},
                                                         {"other_group", 0},
                                                         {"other_screen", 0},
                                                         {"current", 0},
                                                         {"absent", 2},
                                                         {"empty", 2},
                                                         {"no_group", 2}}));
    // Its look follows: "off" at full alpha on the one turned off.
    EXPECT_TRUE(radio("r1").findChild("off", false)->isVisible());
    EXPECT_FALSE(radio("r1").findChild("on", false)->isVisible());
    EXPECT_EQ(radio("r1").findChild("off", false)->getColor() >> 24, 255u);
    EXPECT_TRUE(radio("r2").findChild("on", false)->isVisible());

    // The one that is on takes no tap; a refused one stays off and says
    // nothing.
    owner.asked.clear();
    owner.events.clear();
    EXPECT_FALSE(tap(radio("r2")));
    owner.accept = false;
    EXPECT_TRUE(tap(radio("r3")));
    EXPECT_EQ(owner.asked, (std::vector<std::string>{"r3"}));
    EXPECT_TRUE(owner.events.empty());
    EXPECT_EQ(radio("r3").checkState, YCheckButton::kOff);
    EXPECT_EQ(radio("r2").checkState, YCheckButton::kOn);

    // The buttons read with "current" and without "layout" share the group
    // of the screen without a name.
    owner.accept = true;
    EXPECT_TRUE(tap(radio("absent")));
    EXPECT_EQ(radio("current").checkState, YCheckButton::kOff);
    EXPECT_EQ(radio("r2").checkState, YCheckButton::kOn);

    // A release off the button asks nothing and leaves it off and tappable.
    owner.asked.clear();
    const ofPoint at(radio("r3").getFrame().x + 20, radio("r3").getFrame().y + 20);
    ASSERT_TRUE(screen.touchDown(at));
    screen.touchUp(ofPoint(at.x + 40, at.y));
    EXPECT_TRUE(owner.asked.empty());
    EXPECT_EQ(radio("r3").checkState, YCheckButton::kOff);
    EXPECT_TRUE(tap(radio("r3")));
    EXPECT_EQ(radio("r3").checkState, YCheckButton::kOn);
}

TEST_F(YRadioButtonTest, AGroupEventReachesOnlyTheButtonsItNamesExactly) {
    struct Case {
        const char* json;
        std::vector<std::string> turnedOff;
    };
    const Case cases[] = {
        {R"({"layout":"options","group":"g","state":0})", {"r1", "r2", "r3"}},
        // A fraction is cut to its whole part; a missing state is 0.
        {R"({"layout":"options","group":"g","state":0.7})", {"r1", "r2", "r3"}},
        {R"({"layout":"options","group":"g"})", {"r1", "r2", "r3"}},
        {R"({"layout":"options","group":"g","state":2})", {}},
        {R"({"layout":"Options","group":"g","state":0})", {}},
        // Missing members match the buttons whose names are empty.
        {R"({"group":"g","state":0})", {"absent", "current", "empty"}},
        {R"({"state":0})", {"no_group"}},
        // Members of another kind are not names.
        {R"({"layout":5,"group":"h","state":0})", {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> all = {"r1", "r2", "r3", "other_group", "other_screen",
                                              "current", "absent", "empty", "no_group"};
        for (const std::string& name : all) radio(name).checkState = YCheckButton::kOn;
        YEvent event(event_radio_button_change, nullptr, c.json);
        EXPECT_FALSE(EventManager::instance()->sendEvent(&event)) << "never consumed";
        std::vector<std::string> off;
        for (const std::string& name : all)
            if (radio(name).checkState == YCheckButton::kOff) off.push_back(name);
        std::sort(off.begin(), off.end());
        EXPECT_EQ(off, c.turnedOff) << c.json;
    }

    // Sent by the button itself, or with a parameter of another kind, it
    // changes nothing.
    radio("r1").checkState = YCheckButton::kOn;
    YEvent own(event_radio_button_change, static_cast<Widget*>(&radio("r1")),
               R"({"layout":"options","group":"g","state":0})");
    EventManager::instance()->sendEvent(&own);
    EXPECT_EQ(radio("r1").checkState, YCheckButton::kOn);
    const std::vector<std::string> texts = {"options", "g"};
    Event listed(event_radio_button_change, nullptr, EventParameter::fromTexts(texts));
    EventManager::instance()->sendEvent(&listed);
    EXPECT_EQ(radio("r1").checkState, YCheckButton::kOn);
}

}  // namespace
