// The actions that layout files compose into scripts, read from XML through
// their keys and run update by update: repeats counted, for ever and under a
// condition; groups and chains; waits with a seeded random delay; commands,
// events and sounds sent once per run; removal of the target; and the target
// handed down a script.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "animation/Action.h"
#include "animation/ActionGroup.h"
#include "animation/ActionMarkedForDelete.h"
#include "animation/ActionPlaySound.h"
#include "animation/ActionRepeat.h"
#include "animation/ActionSendCmd.h"
#include "animation/ActionSendEvent.h"
#include "animation/ActionWait.h"
#include "animation/EffectorXml.h"
#include "core/EventManager.h"
#include "core/ScriptableDevice.h"
#include "media/FakeSounds.h"
#include "core/Command.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/TreeServices.h"
#include "ui/Widget.h"
#include "ui/YImage.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"

namespace {

// Keeping the result in a namespace-scope constant makes enterFactoryKeys run during static
// initialisation, before any test body calls fromXml.
const testing::Environment* const s_keys = enterFactoryKeys();

// Writes the commands it is sent and the events it hears, with their
// parameter's kind, into one shared log.
class Recorder : public CommandHandler, public EventListener {
public:
    // Registers itself under handlerName in the command handler table, overwriting whatever was
    // stored under that name, so commands sent to that handler reach this log.
    Recorder(const std::string& handlerName, std::vector<std::string>& log) : m_name(handlerName), m_log(log) {
        getCommandHandlers()[handlerName] = this;
    }
    // Leaves every event it listened to, so events sent after the recorder is gone no longer reach
    // it.
    ~Recorder() override { EventManager::instance()->removeListener(this); }
    // Logs the handler name, the command and each parameter separated by spaces: handler "h" sent
    // "go" with params {"p0","p1"} logs "h go p0 p1". Returning true reports the command as
    // handled.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = m_name + " " + name;
        for (const std::string& p : params) line += " " + p;
        m_log.push_back(line);
        return true;
    }
    void listen(const std::string& event) { EventManager::instance()->addListener(event, this); }
    // Logs "event <name>" followed by what the parameter's kind carries. A JSON parameter
    // {"cmd":"play"} on "ping" logs "event ping json cmd=play"; an empty text list logs "event
    // ping list". Returning false lets other listeners hear the event too.
    bool onEvent(Event* event) override {
        std::string line = "event " + event->name;
        switch (event->parameter.kind()) {
        case EventParameter::Kind::Json:
            line += " json cmd=" + event->parameter.asJson()->child("cmd").asString();
            break;
        case EventParameter::Kind::TextList:
            line += " list";
            for (const std::string& t : *event->parameter.asTexts()) line += " " + t;
            break;
        case EventParameter::Kind::Object:
            line += " object";
            break;
        default:
            line += " other";
        }
        m_log.push_back(line);
        senders.push_back(event->sender);
        return false;
    }
    // The sender of each event heard, in the order heard, one per "event" line in the log.
    std::vector<void*> senders;

private:
    std::string m_name;
    // A reference to the caller's vector, which must outlive the recorder.
    std::vector<std::string>& m_log;
};

TEST(Actions, KeysCreateTheirKindsAndReadTheirAttributes) {
    // Each element name paired with the exact class it must build; "actionchain" in lower case
    // still builds an ActionChain.
    const struct {
        const char* xml;
        const std::type_info& kind;
    } kinds[] = {
        {"<ActionRepeat/>", typeid(ActionRepeat)},
        {"<ActionGroup/>", typeid(ActionGroup)},
        {"<actionchain/>", typeid(ActionChain)},
        {"<EfxWait/>", typeid(ActionWait)},
        {"<EfxSendCmd/>", typeid(ActionSendCmd)},
        {"<EfxSendEvent/>", typeid(ActionSendEvent)},
        {"<EfxPlaySound/>", typeid(ActionPlaySound)},
        {"<EfxMarkedForDelete/>", typeid(ActionMarkedForDelete)},
    };
    for (const auto& k : kinds) {
        std::unique_ptr<EffectorWidget> e = fromXml(k.xml);
        ASSERT_NE(e, nullptr) << k.xml;
        // typeid on the dereferenced pointer gives the dynamic class, so a subclass of the
        // expected kind would fail this check.
        EXPECT_EQ(typeid(*e), k.kind) << k.xml;
        EXPECT_NE(dynamic_cast<Action*>(e.get()), nullptr) << k.xml;
    }

    // Times are read in seconds and kept in milliseconds (0.5 becomes 500). Of the four children
    // only EfxWait is kept: Unknown and Widget make no action, and EfxAlpha after it does not
    // replace it.
    auto repeat = as<ActionRepeat>(fromXml(R"(<ActionRepeat delay="0.5" path="a/b" repeat_if="$x == 1">
        <Unknown/><Widget/><EfxWait duration="0.25"/><EfxAlpha/></ActionRepeat>)"));
    ASSERT_NE(repeat, nullptr);
    // A count of -1 is the forever case; repeat="4" below sets 4.
    EXPECT_EQ(repeat->getCount(), -1) << "without \"repeat\" it runs for ever";
    EXPECT_EQ(repeat->getCondition(), "$x == 1");
    EXPECT_EQ(repeat->getPath(), "a/b");
    EXPECT_DOUBLE_EQ(repeat->delay, 500.0);
    ASSERT_NE(repeat->getChild(), nullptr);
    EXPECT_EQ(typeid(*repeat->getChild()), typeid(ActionWait)) << "unknown keys and plain widgets are skipped";
    EXPECT_DOUBLE_EQ(repeat->getChild()->duration, 250.0);
    EXPECT_EQ(as<ActionRepeat>(fromXml("<ActionRepeat repeat=\"4\"/>"))->getCount(), 4);

    // Nope and Image make no action, so the group keeps EfxWait, EfxSendCmd and ActionChain in
    // document order.
    auto group = as<ActionGroup>(fromXml(R"(<ActionGroup><EfxWait/><Nope/><EfxSendCmd/><Image/>
        <ActionChain><EfxWait/></ActionChain></ActionGroup>)"));
    ASSERT_EQ(group->getChildren().size(), 3u);
    EXPECT_EQ(typeid(*group->getChildren()[2]), typeid(ActionChain));

    // The "param" attribute comes first, then each Param child's value in order; a Param without a
    // value adds nothing, giving p0, p1, p2.
    auto cmd = as<ActionSendCmd>(fromXml(R"(<EfxSendCmd handler="h" cmd="go" tag="t" param="p0">
        <Param value="p1"/><Param/><Param value="p2"/></EfxSendCmd>)"));
    EXPECT_EQ(cmd->command.handler, "h");
    EXPECT_EQ(cmd->command.name, "go");
    EXPECT_EQ(cmd->command.tag, "t");
    EXPECT_EQ(cmd->command.params, (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_EQ(as<ActionSendCmd>(fromXml("<EfxSendCmd/>"))->command.name, "");

    // The param list splits on both ',' and ';', trims blanks and drops empty pieces: "a,;b; ,c"
    // gives a, b, c. The element text is kept as the JSON body.
    auto event = as<ActionSendEvent>(fromXml(R"(<EfxSendEvent event="e" param="a,;b; ,c">{"k":1}</EfxSendEvent>)"));
    EXPECT_EQ(event->event, "e");
    EXPECT_EQ(event->json, R"({"k":1})");
    EXPECT_EQ(event->params, (std::vector<std::string>{"a", "b", "c"}));

    auto sound = as<ActionPlaySound>(fromXml(R"(<EfxPlaySound sound="s" voice="2"/>)"));
    EXPECT_EQ(sound->sound, "s");
    // voice="2" reads as true, and an absent voice attribute reads as false.
    EXPECT_TRUE(sound->voice);
    EXPECT_FALSE(as<ActionPlaySound>(fromXml("<EfxPlaySound/>"))->voice);
}

TEST(Actions, ACountedRepeatEndsInTheUpdateAfterItsLastRun) {
    auto repeat = as<ActionRepeat>(fromXml(R"(<ActionRepeat repeat="3"><EfxWait duration="0.1"/></ActionRepeat>)"));
    // counter.told counts how often the repeat reported its end through its delegate.
    CountingDelegate counter;
    repeat->delegate = &counter;
    // 50 ms a frame: each run of the 100 ms child ends every second update.
    const int doneAfter[] = {0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 6; ++i) {
        step(*repeat, 50.0);
        // Trace with 50 ms updates: the first run ends at 100 ms in update 2, the second at 200 ms
        // in update 4, the third at 300 ms in update 6.
        EXPECT_EQ(repeat->getDone(), doneAfter[i]) << "update " << i + 1;
        EXPECT_EQ(counter.told, 0) << "update " << i + 1;
    }
    // Update 7 finds the count of 3 reached and only then tells the delegate, one update after the
    // last run ended.
    step(*repeat, 50.0);
    EXPECT_EQ(counter.told, 1) << "told in the update after the third run ended";
    EXPECT_TRUE(repeat->isFinished());
    // Further updates neither run the child again nor report a second time.
    for (int i = 0; i < 5; ++i) step(*repeat, 50.0);
    EXPECT_EQ(counter.told, 1);
    EXPECT_EQ(repeat->getDone(), 3);

    // The whole script runs again after a reset.
    repeat->reset();
    EXPECT_FALSE(repeat->isFinished());
    // Seven updates again: six for three runs and one more for the report, so the delegate has now
    // been told twice.
    for (int i = 0; i < 7; ++i) step(*repeat, 50.0);
    EXPECT_EQ(counter.told, 2);
}

TEST(Actions, ARepeatRunsForEverOrUntilItsConditionTurnsFalse) {
    auto forever = as<ActionRepeat>(fromXml(R"(<ActionRepeat><EfxWait duration="0.1"/></ActionRepeat>)"));
    // Each 100 ms update completes exactly one 100 ms run, so 100 updates give 100 runs and the
    // repeat never finishes.
    for (int i = 0; i < 100; ++i) step(*forever, 100.0);
    EXPECT_EQ(forever->getDone(), 100);
    EXPECT_FALSE(forever->isFinished());

    Widget target("target");
    target.set("go", "1");
    auto repeat = as<ActionRepeat>(
        fromXml(R"(<ActionRepeat repeat_if="$property.go == 1"><EfxWait duration="0.1"/></ActionRepeat>)"));
    CountingDelegate counter;
    repeat->delegate = &counter;
    // No root is given, so the target is the fallback widget, and $property in the condition reads
    // from it.
    repeat->bindTarget(nullptr, &target);
    // Trace: 100 ms ends run 1 and the condition holds, so run 2 starts; 50 ms later run 2 is half
    // done when "go" turns 0.
    step(*repeat, 100.0);
    step(*repeat, 50.0);
    target.set("go", "0");  // the current run still ends
    EXPECT_FALSE(repeat->isFinished());
    // Run 2 completes, making done 2; the false condition stops a third run, but the delegate
    // hears of it only in the following update.
    step(*repeat, 50.0);
    EXPECT_EQ(repeat->getDone(), 2);
    EXPECT_EQ(counter.told, 0);
    step(*repeat, 50.0);
    EXPECT_EQ(counter.told, 1) << "told in the next update";
    step(*repeat, 50.0);
    EXPECT_EQ(repeat->getDone(), 2);

    // A condition that does not parse counts as false, with or without a widget.
    for (Widget* widget : {&target, static_cast<Widget*>(nullptr)}) {
        auto broken =
            as<ActionRepeat>(fromXml(R"(<ActionRepeat repeat_if="( $property.go == 0"><EfxWait/></ActionRepeat>)"));
        broken->bindTarget(nullptr, widget);
        // An EfxWait without a duration ends in the first update. The unparsable condition then
        // counts as false, so the second update ends the repeat after one run.
        step(*broken, 10.0);
        step(*broken, 10.0);
        EXPECT_EQ(broken->getDone(), 1);
        EXPECT_TRUE(broken->isFinished());
    }
}

TEST(Actions, FinishEndsACountedRepeatAndItsCountSurvivesAReset) {
    auto repeat = as<ActionRepeat>(fromXml(R"(<ActionRepeat repeat="3"><EfxWait duration="0.1"/></ActionRepeat>)"));
    CountingDelegate counter;
    repeat->delegate = &counter;
    // After 150 ms the first run has ended and the second is half done.
    step(*repeat, 150.0);
    // finish tells the delegate at once, within the call, and also finishes the child; the second
    // finish reports nothing more.
    repeat->finish();
    EXPECT_TRUE(repeat->isFinished());
    EXPECT_TRUE(repeat->getChild()->isFinished());
    EXPECT_EQ(counter.told, 1);
    repeat->finish();
    EXPECT_EQ(counter.told, 1);
    repeat->reset();
    // reset restores the original count of 3, so six 50 ms updates give three full runs again.
    EXPECT_EQ(repeat->getCount(), 3);
    for (int i = 0; i < 6; ++i) step(*repeat, 50.0);
    EXPECT_EQ(repeat->getDone(), 3);

    // A repeat for ever is free-running: finish does not end it.
    auto forever = as<ActionRepeat>(fromXml(R"(<ActionRepeat><EfxWait duration="0.1"/></ActionRepeat>)"));
    forever->finish();
    EXPECT_FALSE(forever->isFinished());
}

TEST(Actions, AChainTakesOneStepPerUpdateAndAGroupIgnoresItsOwnDelay) {
    std::vector<std::string> log;
    Recorder handler("h", log);
    auto chain = fromXml(R"(<ActionChain>
        <EfxSendCmd handler="h" cmd="first"/><EfxSendCmd handler="h" cmd="second"/></ActionChain>)");
    // Each command is sent in the update that reaches it, and the chain moves to the next child
    // only in the following update, so two children take two updates.
    step(*chain, 16.0);
    EXPECT_EQ(log, (std::vector<std::string>{"h first"}));
    EXPECT_FALSE(chain->isFinished());
    step(*chain, 16.0);
    EXPECT_EQ(log, (std::vector<std::string>{"h first", "h second"}));
    EXPECT_TRUE(chain->isFinished());
    step(*chain, 16.0);
    EXPECT_EQ(log.size(), 2u);
    // The sending actions act again after a reset of the outermost action.
    chain->reset();
    step(*chain, 16.0);
    step(*chain, 16.0);
    EXPECT_EQ(log.size(), 4u);

    log.clear();
    // delay="1" on the group would mean 1000 ms, yet "a" goes in the first 16 ms update. "b" waits
    // its own 20 ms and goes in the second update, at 32 ms. The command to "nobody" reaches no
    // recorder and leaves no line, yet the group still finishes.
    auto group = fromXml(R"(<ActionGroup delay="1">
        <EfxSendCmd handler="h" cmd="a"/><EfxSendCmd handler="h" cmd="b" delay="0.02"/>
        <EfxSendCmd handler="nobody" cmd="lost"/></ActionGroup>)");
    step(*group, 16.0);
    EXPECT_EQ(log, (std::vector<std::string>{"h a"}));
    EXPECT_FALSE(group->isFinished());
    step(*group, 16.0);
    EXPECT_EQ(log, (std::vector<std::string>{"h a", "h b"}));
    EXPECT_TRUE(group->isFinished());

    // A container with no children counts as finished before any update.
    auto empty = fromXml("<ActionChain/>");
    EXPECT_TRUE(empty->isFinished());
    EXPECT_TRUE(fromXml("<ActionGroup/>")->isFinished());
}

TEST(Actions, FinishOnAContainerEndsEveryChild) {
    auto group = as<ActionGroup>(fromXml(R"(<ActionGroup>
        <EfxWait duration="1"/><ActionChain><EfxWait duration="1"/><EfxWait duration="2"/></ActionChain></ActionGroup>)"));
    step(*group, 100.0);
    // After 100 ms every wait is still running; finish ends the group, the wait and the chain with
    // both of its waits.
    group->finish();
    EXPECT_TRUE(group->isFinished());
    for (const auto& child : group->getChildren()) EXPECT_TRUE(child->isFinished());
    group->reset();
    EXPECT_FALSE(group->isFinished());
    // reset also puts the chain back on its first child, index 0.
    EXPECT_EQ(dynamic_cast<ActionChain*>(group->getChildren()[1].get())->getCurrent(), 0);
}

TEST(Actions, AWaitTakesARandomDelayUpToItsRangesSecondNumber) {
    struct Case {
        const char* range;  // null: no attribute
        bool draws;
        double expectedDelay;  // when it does not draw
    };
    // A negative first number leaves the range ignored, so "delay" keeps its 250 ms. Any other
    // range sets the delay to 0 before a possible draw. Space, comma and semicolon all separate
    // the two numbers.
    const Case cases[] = {
        {nullptr, false, 250.0},  // "delay" stays
        {"-1 0", false, 250.0},
        {"-0.5 3", false, 250.0},
        {"1 0", false, 0.0},  // the first number only switches the draw on
        {"0 0", false, 0.0},
        {"0 2", true, 0.0},
        {"5,2", true, 0.0},
        {"0;-2", false, 0.0},  // |min| + max is not above 0
        {"3;-2", true, 0.0},   // the bound is |max|
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<EfxWait delay=\"0.25\" duration=\"0.1\"") +
                                (c.range ? std::string(" range=\"") + c.range + "\"" : std::string()) + "/>";
        // Seeding, drawing once and seeding again with the same value gives the wait's own draw
        // the number just recorded.
        srand15(41);
        const int drawn = rand15();
        srand15(41);
        auto wait = fromXml(xml);
        ASSERT_NE(wait, nullptr) << xml;
        // The kit's draw between 0 and 2: 2 r / 32768 seconds.
        const double expected = c.draws ? static_cast<double>(static_cast<float>(drawn) * 2.0f / 32768.0f * 1000.0f)
                                        : c.expectedDelay;
        EXPECT_DOUBLE_EQ(wait->delay, expected) << xml;
        // With a bound of 2 seconds and a draw below 32768, every delay stays under 2000 ms.
        EXPECT_LT(wait->delay, 2000.0) << xml;
        // It lasts its delay plus its duration.
        step(*wait, wait->delay + 99.0);
        EXPECT_FALSE(wait->isFinished()) << xml;
        step(*wait, 1.0);
        EXPECT_TRUE(wait->isFinished()) << xml;
    }
}

TEST(Actions, AnEventCarriesTheObjectTheJsonOrTheList) {
    std::vector<std::string> log;
    Recorder listener("unused", log);
    listener.listen("ping");
    auto json = fromXml(R"(<EfxSendEvent event="ping" param="play,force">{"cmd":"play"}</EfxSendEvent>)");
    auto list = fromXml(R"(<EfxSendEvent event="ping" param="pause"/>)");
    auto bare = fromXml(R"(<EfxSendEvent event="ping"/>)");
    // Without an event name nothing is sent, so five actions leave only four log lines.
    auto nameless = fromXml(R"(<EfxSendEvent param="x">{"a":1}</EfxSendEvent>)");
    auto object = as<ActionSendEvent>(fromXml(R"(<EfxSendEvent event="ping" param="x">{"a":1}</EfxSendEvent>)"));
    // Attaching an extra object makes the event carry that object in place of the JSON body and
    // the list.
    object->setExtra(std::make_unique<std::vector<int>>(3, 7));
    for (EffectorWidget* e : {json.get(), list.get(), bare.get(), nameless.get(),
                              static_cast<EffectorWidget*>(object.get())}) {
        // Each action sends in a zero-length update and is finished at once; the second step shows
        // it sends only once per run.
        step(*e, 0.0);
        EXPECT_TRUE(e->isFinished());
        step(*e, 0.0);  // once per run
    }
    // The JSON body wins over the param list, and a bare event arrives as an empty list.
    EXPECT_EQ(log, (std::vector<std::string>{"event ping json cmd=play", "event ping list pause",
                                             "event ping list", "event ping object"}));
    EXPECT_EQ(listener.senders[0], static_cast<void*>(json.get())) << "the action is the sender";
}

class ActionSounds : public testing::Test {
protected:
    void SetUp() override {
        // The fake factory records each play into log. sounds.xml declares "ding" as an effect and
        // "hello" as a voice, both resolved under /res/sounds.
        installSoundFactory(std::make_unique<fakesound::FakeSoundFactory>(log, musicEvents));
        device->files["/res/sounds/hello.ogg"] = "";
        device->files["/res/sounds/sounds.xml"] =
            R"(<Sounds><Sound name="ding" preload="1">ding.ogg</Sound><Voice name="hello" preload="1">hello.ogg</Voice></Sounds>)";
        services.sounds.load("/res/sounds/sounds.xml", "/res");
    }
    void TearDown() override {
        // TearDown runs before the destructor, so the sounds are unloaded while the fake factory
        // is still installed.
        services.sounds.unloadAll();
    }
    ~ActionSounds() override { installSoundFactory(nullptr); }

    // The paths of the recorded plays, in the order they were played.
    std::vector<std::string> played() {
        std::vector<std::string> paths;
        for (const fakesound::Played& p : log.playsCopy()) paths.push_back(p.path);
        return paths;
    }

    fakesound::SoundLog log;
    std::vector<std::string> musicEvents;
    ScriptableDevice::Install device;
    TreeServices services;
};

TEST_F(ActionSounds, SoundsAndVoicesPlayOncePerRunBehindTheirSwitches) {
    SoundLoader& sounds = services.sounds;
    struct Case {
        const char* xml;
        bool soundsOn, voicesOn;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {R"(<EfxPlaySound sound="ding"/>)", true, true, {"/res/sounds/ding.ogg"}},
        {R"(<EfxPlaySound sound="ding"/>)", false, true, {}},
        {R"(<EfxPlaySound sound="hello" voice="1"/>)", false, true, {"/res/sounds/hello.ogg"}},
        {R"(<EfxPlaySound sound="hello" voice="1"/>)", true, false, {}},
        {R"(<EfxPlaySound sound="hello"/>)", true, true, {}},  // not in the effect table
        {R"(<EfxPlaySound/>)", true, true, {}},
    };
    for (const Case& c : cases) {
        // Emptied before each case, so played() shows only that case's plays.
        log.plays.clear();
        // Effects play only while soundsEnabled is on, and voices only while voicesEnabled is on.
        sounds.soundsEnabled = c.soundsOn;
        sounds.voicesEnabled = c.voicesOn;
        auto action = fromXml(c.xml);
        step(*action, 0.0);
        EXPECT_TRUE(action->isFinished()) << c.xml;
        step(*action, 0.0);
        sounds.soundsEnabled = sounds.voicesEnabled = true;
        // The play is attempted once per run, so turning the switches on afterwards plays nothing
        // late.
        step(*action, 0.0);  // nothing later when the switch turns on
        EXPECT_EQ(played(), c.expected) << c.xml;
    }
}

TEST(Actions, MarkedForDeleteRemovesItsTargetAfterTheParentsNextUpdate) {
    Widget parent("parent");
    auto* child = new Widget("child");
    child->setOwned(true);
    parent.addChild(child);
    auto action = fromXml("<EfxMarkedForDelete path=\"child\"/>");
    // The path resolves from the root, which here is the parent, and bindTarget returns the widget
    // found.
    EXPECT_EQ(action->bindTarget(&parent, nullptr), child);
    step(*action, 0.0);
    EXPECT_TRUE(action->isFinished());
    // Finishing the action only marks the child; it is still attached until the parent updates.
    EXPECT_EQ(parent.getChildren().size(), 1u);
    double frame = 16.0;
    parent.update(frame);
    EXPECT_TRUE(parent.getChildren().empty());
    // Once the child has gone, the action no longer reports it as its target.
    EXPECT_EQ(action->getTarget(), nullptr);
    // Without a target it only finishes.
    auto lone = fromXml("<EfxMarkedForDelete/>");
    step(*lone, 0.0);
    EXPECT_TRUE(lone->isFinished());
}

TEST(Actions, ContainersHandTheirTargetDownToEveryChild) {
    Widget root("root");
    auto* panel = new Widget("panel");
    panel->setOwned(true);
    root.addChild(panel);
    auto* icon = new YImage();
    icon->setName("icon");
    icon->setOwned(true);
    panel->addChild(icon);
    Widget fallback("fallback");

    auto script = as<ActionGroup>(fromXml(R"(<ActionGroup path="panel">
        <EfxWait/>
        <EfxWait path="panel/icon"/>
        <ActionRepeat><EfxWait path="*/icon"/></ActionRepeat>
        <ActionChain path="nothing"><EfxWait/></ActionChain></ActionGroup>)"));
    // The group's "panel" path resolves from root and becomes the group's target.
    EXPECT_EQ(script->bindTarget(&root, &fallback), panel);
    const auto& children = script->getChildren();
    EXPECT_EQ(children[0]->getTarget(), panel) << "no path: the container's target";
    EXPECT_EQ(children[1]->getTarget(), icon) << "a path resolves from the same root";
    auto* repeat = dynamic_cast<ActionRepeat*>(children[2].get());
    EXPECT_EQ(repeat->getTarget(), panel);
    EXPECT_EQ(repeat->getChild()->getTarget(), icon);
    // A path that finds nothing falls back to the container's target, and
    // so do its children.
    auto* chain = dynamic_cast<ActionChain*>(children[3].get());
    // "nothing" finds no widget, so the chain takes the group's panel, and its pathless wait
    // inherits the panel in turn.
    EXPECT_EQ(chain->getTarget(), panel);
    EXPECT_EQ(chain->getChildren()[0]->getTarget(), panel);

    // setTarget reaches every child, even those with a path.
    script->setTarget(&fallback);
    for (const auto& child : children) EXPECT_EQ(child->getTarget(), &fallback);
    EXPECT_EQ(repeat->getChild()->getTarget(), &fallback);
}

TEST(Actions, TypedTargetsSeeTheWidgetItsColourOrAnImage) {
    // Local subclasses that add nothing, so each ActionTarget<T> can be built directly.
    class ImageAction : public ActionTarget<YImage> {};
    class ColourAction : public ActionTarget<IColor> {};
    class WidgetAction : public ActionTarget<Widget> {};
    Widget plain("plain");
    auto* image = new YImage();
    image->setName("image");
    image->setOwned(true);
    plain.addChild(image);

    ImageAction onImage;
    // Without a path bindTarget returns the fallback; typed() then yields null because the plain
    // widget is not a YImage.
    EXPECT_EQ(onImage.bindTarget(&plain, &plain), &plain);
    EXPECT_EQ(onImage.typed(), nullptr) << "a plain widget is no image";
    onImage.setPath("image");
    onImage.bindTarget(&plain, nullptr);
    EXPECT_EQ(onImage.typed(), image);
    ColourAction colour;
    colour.setTarget(image);
    // A YImage is also an IColor, so the colour action sees the image through that interface.
    EXPECT_EQ(colour.typed(), static_cast<IColor*>(image));
    WidgetAction widget;
    widget.setTarget(&plain);
    EXPECT_EQ(widget.typed(), &plain);
    // Removing the owned image deletes it; typed() on both actions then yields null rather than
    // the deleted widget.
    plain.removeChild(image);  // owned: deleted
    EXPECT_EQ(onImage.typed(), nullptr);
    EXPECT_EQ(colour.typed(), nullptr);
}

}  // namespace
