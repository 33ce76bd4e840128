// The event switch of layout files: which heard events it turns into which
// groups of events, when its control event switches it on and off, when it
// listens, and what it does with layouts that would send for ever or delete
// it mid-send. Each table row is a layout and a script of sends and screen
// steps, checked against what a listener registered after the switch hears.

#include "ui/EventSwitchWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "kit/CapturedStdout.h"
#include "ui/FactoryKeysEnvironment.h"
#include "utils/json/JsonDocument.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys();

std::unique_ptr<EventSwitchWidget> fromXml(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    if (!document.RootElement()) return nullptr;
    std::unique_ptr<Widget> made(FactoryRegistry::create<Widget>(document.RootElement()->ValueStr()));
    auto* widget = dynamic_cast<EventSwitchWidget*>(made.get());
    if (!widget) return nullptr;
    made.release();
    widget->loadFromXml("screen.xml", document.RootElement());
    return std::unique_ptr<EventSwitchWidget>(widget);
}

// Writes every event it hears with its JSON parameter (or the kind it had)
// and whether the switch sent it.
class Listener : public EventListener {
public:
    explicit Listener(const void* widget) : m_widget(widget) {}
    ~Listener() override { EventManager::instance()->removeListener(this); }
    void listen(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventManager::instance()->addListener(name, this);
    }
    bool onEvent(Event* event) override {
        std::string line = event->name;
        if (JsonDocument* json = event->parameter.asJson()) {
            // The writer spaces its output; these tests' texts hold no blanks.
            std::string text = json->write();
            text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
            line += " " + text;
        }
        if (m_widget && event->sender == m_widget) line += " (switch)";
        log.push_back(line);
        return false;
    }
    std::vector<std::string> log;

private:
    const void* m_widget;
};

// One step of a script: "enter", "leave", or an event to send: its name,
// then "json <text>", "texts" or nothing for its parameter.
void run(EventSwitchWidget& widget, const std::string& step) {
    if (step == "enter") return widget.enter();
    if (step == "leave") return widget.willDisappear();
    const size_t space = step.find(' ');
    const std::string name = step.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : step.substr(space + 1);
    if (rest.compare(0, 5, "json ") == 0) {
        JsonDocument document(rest.substr(5));
        Event event(name, nullptr, EventParameter::fromJson(document));
        EventManager::instance()->sendEvent(&event);
    } else if (rest == "texts") {
        const std::vector<std::string> texts{"enable", "true"};
        Event event(name, nullptr, EventParameter::fromTexts(texts));
        EventManager::instance()->sendEvent(&event);
    } else {
        Event event(name, nullptr);
        EventManager::instance()->sendEvent(&event);
    }
}

const char* const kLayout = R"(
<EventSwitchWidget name="switch" event="ctl" %s>
  <Case id="tap" group="two"/>
  <Case id="other" group="missing"/>
  <Case group="two"/>
  <Group id="two">
    <Event id="out_a">{"n": 1}</Event>
    <Event>{"n": "no id"}</Event>
    <Event id="out_b"/>
  </Group>
  <Group><Event id="out_c"/></Group>
</EventSwitchWidget>)";

std::string layout(const std::string& attributes) {
    std::string text = kLayout;
    text.replace(text.find("%s"), 2, attributes);
    return text;
}

TEST(EventSwitchWidget, TurnsCaseEventsIntoItsGroupsWhileSwitchedOn) {
    const std::vector<std::string> sentGroup{R"(out_a {"n":1} (switch))", "out_b {} (switch)", "tap"};
    struct Case {
        const char* name;
        std::string attributes;
        std::vector<std::string> script;  // the widget has entered before it
        std::vector<std::string> heard;
    };
    std::vector<std::string> twice = sentGroup;
    twice.insert(twice.end(), sentGroup.begin(), sentGroup.end());
    const Case cases[] = {
        {"off until the control event says enable true", "", {"tap", R"(ctl json {"enable": true})", "tap"},
         {"tap", R"(ctl {"enable":true})", sentGroup[0], sentGroup[1], "tap"}},
        {"on: the group in file order, then the case event goes on", R"(enable="1")", {"tap"}, sentGroup},
        {"enable 0 is off", R"(enable="0")", {"tap"}, {"tap"}},
        {"enable false stops it", R"(enable="1")", {R"(ctl json {"enable": false})", "tap"},
         {R"(ctl {"enable":false})", "tap"}},
        {"a string is no boolean", R"(enable="1")", {R"(ctl json {"enable": "yes"})", "tap"},
         {R"(ctl {"enable":"yes"})", "tap"}},
        {"no enable member", R"(enable="1")", {R"(ctl json {"on": true})", "tap"}, {R"(ctl {"on":true})", "tap"}},
        {"a control event without JSON switches off", R"(enable="1")", {"ctl texts", "tap"}, {"ctl", "tap"}},
        {"a control event with nothing switches off", R"(enable="1")", {"ctl", "tap"}, {"ctl", "tap"}},
        {"a case whose group is missing sends nothing", R"(enable="1")", {"other"}, {"other"}},
        // Entering again puts the switch after this listener on the bus.
        {"not heard between leaving and entering; the state stays", R"(enable="1")",
         {"leave", "tap", "enter", "tap"}, {"tap", "tap", sentGroup[0], sentGroup[1]}},
        {"entering twice still sends once", R"(enable="1")", {"enter", "tap"}, sentGroup},
        {"switched on while off the screen", "", {"leave", R"(ctl json {"enable": true})", "enter", "tap"},
         {R"(ctl {"enable":true})", "tap"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<EventSwitchWidget> widget = fromXml(layout(c.attributes));
        ASSERT_NE(widget, nullptr) << c.name;
        widget->enter();
        Listener listener(widget.get());
        listener.listen({"tap", "other", "ctl", "out_a", "out_b", "out_c"});
        for (const std::string& step : c.script) run(*widget, step);
        EXPECT_EQ(listener.log, c.heard) << c.name;
        widget->willDisappear();
    }
}

TEST(EventSwitchWidget, ReadsCasesAndGroupsByIdTheLaterWinning) {
    std::unique_ptr<EventSwitchWidget> widget = fromXml(R"(
<EventSwitchWidget event="ctl" enable="1">
  <Case id="tap" group="first"/>
  <Case id="tap" group="second"/>
  <Group id="first"><Event id="out_a"/></Group>
  <Group id="second"><Event id="out_a"/></Group>
  <Group id="second"><Event id="out_b"/><Event id="out_c"/></Group>
</EventSwitchWidget>)");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->controlEvent, "ctl");
    EXPECT_TRUE(widget->switchEnabled);
    EXPECT_EQ(widget->cases, (std::map<std::string, std::string>{{"tap", "second"}}));
    ASSERT_EQ(widget->groups.size(), 2u);
    ASSERT_EQ(widget->groups["second"].size(), 2u);
    EXPECT_EQ(widget->groups["second"][0]->name, "out_b");
    EXPECT_EQ(widget->groups["second"][0]->sender, widget.get());

    widget->enter();
    Listener listener(widget.get());
    listener.listen({"out_a", "out_b", "out_c"});
    run(*widget, "tap");
    EXPECT_EQ(listener.log, (std::vector<std::string>{"out_b {} (switch)", "out_c {} (switch)"}));
    widget->willDisappear();

    // A widget read without those attributes keeps them; it is off.
    std::unique_ptr<EventSwitchWidget> plain = fromXml("<EventSwitchWidget/>");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->controlEvent.empty());
    EXPECT_FALSE(plain->switchEnabled);
    plain->enter();  // no control event: nothing to listen to
    plain->willDisappear();
}

TEST(EventSwitchWidget, GroupsMayReachOtherSwitchesButAnEndlessChainIsCut) {
    // One switch turns "ping" into "pong" and the other turns "pong" back into
    // "ping". The first also switches the second off after its third "pong".
    std::unique_ptr<EventSwitchWidget> ping = fromXml(R"(
<EventSwitchWidget event="ping_ctl" enable="1">
  <Case id="ping" group="g"/><Group id="g"><Event id="pong"/></Group>
</EventSwitchWidget>)");
    std::unique_ptr<EventSwitchWidget> pong = fromXml(R"(
<EventSwitchWidget event="pong_ctl" enable="1">
  <Case id="pong" group="g"/><Group id="g"><Event id="ping"/></Group>
</EventSwitchWidget>)");
    ASSERT_TRUE(ping && pong);
    ping->enter();
    pong->enter();
    Listener listener(nullptr);
    listener.listen({"ping", "pong"});
    const std::string log = capturedStdout([&] { run(*ping, "ping"); });
    EXPECT_NE(log.find("OF_ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("\"ping\""), std::string::npos) << log;
    // Cut, and the chain unwinds to the first send; a later send works again.
    const size_t heard = listener.log.size();
    EXPECT_GT(heard, 2u);
    pong->switchEnabled = false;
    listener.log.clear();
    run(*ping, "ping");
    EXPECT_EQ(listener.log, (std::vector<std::string>{"pong {}", "ping"}));

    // A chain that a control event ends is not cut.
    std::unique_ptr<EventSwitchWidget> once = fromXml(R"(
<EventSwitchWidget event="once_ctl" enable="1">
  <Case id="go" group="g"/>
  <Group id="g"><Event id="once_ctl">{"enable": false}</Event><Event id="go"/></Group>
</EventSwitchWidget>)");
    once->enter();
    Listener goes(nullptr);
    goes.listen({"go"});
    const std::string quiet = capturedStdout([&] { run(*once, "go"); });
    EXPECT_EQ(quiet.find("OF_ERROR"), std::string::npos) << quiet;
    EXPECT_EQ(goes.log, (std::vector<std::string>{"go {}", "go"}));
    EXPECT_FALSE(once->switchEnabled);
    once->willDisappear();
    ping->willDisappear();
    pong->willDisappear();
}

// Deletes the switch when it hears the first event of its group.
class Deleter : public EventListener {
public:
    ~Deleter() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        (void)event;
        victim.reset();
        return false;
    }
    std::unique_ptr<EventSwitchWidget> victim;
};

TEST(EventSwitchWidget, ASwitchDeletedByAListenerStopsSending) {
    Deleter deleter;
    deleter.victim = fromXml(layout(R"(enable="1")"));
    ASSERT_NE(deleter.victim, nullptr);
    deleter.victim->enter();
    EventManager::instance()->addListener("out_a", &deleter);
    Listener listener(nullptr);
    listener.listen({"out_a", "out_b", "tap"});
    run(*deleter.victim, "tap");
    EXPECT_EQ(deleter.victim, nullptr);
    // The event being sent reaches its later listeners whole; out_b is not
    // sent; the case event itself still goes on.
    EXPECT_EQ(listener.log, (std::vector<std::string>{R"(out_a {"n":1})", "tap"}));
}

}  // namespace
