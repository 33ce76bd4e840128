// The mission panel over the application of the flow fixture and a planet
// host of its own (no planet file: the missions are made by the test): the
// slots it fills, their count-downs, their arrows, the boxes it opens and
// the rewards it collects. The new-mission badge and the cinema element are
// tested here too, as the panel's neighbours on the planet screen.

#include "modes/PlanetMissionWidget.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "animation/AnimationController.h"
#include "app/FlowWorld.h"
#include "core/BackgroundWriter.h"
#include "core/ConfigKeys.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Goods.h"
#include "core/SimpleMessageQueue.h"
#include "core/TextSource.h"
#include "game/LogicElementInfo.h"
#include "menus/TutorialArrow.h"
#include "modes/PlanetCinemaElement.h"
#include "modes/PlanetNewMissionBadge.h"
#include "modes/planet/ElementShower.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetMission.h"
#include "modes/planet/PlanetMissionMng.h"
#include "ui/Dialog.h"
#include "ui/Label.h"
#include "widgets/ElementWidget.h"

namespace {

// The planet's host over the fixture's application: its settings, goods and
// clock; the files in memory.
class MissionHost : public PlanetHost {
public:
    // Keeps a reference to the fixture's world, so the world must outlive the host; in
    // MissionPanel `world` is declared before `host`, so it is built first and destroyed last.
    explicit MissionHost(FlowWorld& world) : m_world(world) {}
    const GameList* gameList() override { return nullptr; }
    Game* getGame(const std::string&) override { return nullptr; }
    std::string currentGameName() override { return std::string(); }
    std::string mainGameName() override { return std::string(); }
    void setCurrentGame(const std::string&) override {}
    const LogicElementInfo* openedElementDefinition(const std::string&) override { return nullptr; }
    std::string currentScreenName() override { return "Planet"; }
    // Settings go to the world's own config, so what the panel stores (complete_mission_count,
    // last_minicvest_visible, the paid mana) can be read back through world.config() in the tests.
    Config* config() override { return &m_world.config(); }
    Goods* goods() override { return m_world.app->getGoods(); }
    // The panel's time comes from this public clock and not from the frame step; tests move
    // `clock` to make a mission end or a count-down change.
    int64_t now() override { return clock; }
    uint32_t systemTime() override { return 1; }
    // Every saved file is keyed as "/save/" plus its name, so the mission file sits in `files`
    // under host.dataPath(PlanetMissionMng::kSaveFile), as the kill test builds it.
    std::string dataPath(const std::string& relative) override { return "/save/" + relative; }
    std::string imagePath(const std::string&, int) override { return std::string(); }
    bool readResource(const std::string&, std::string&) override { return false; }
    // Reads come only from the in-memory map; a path never written gives false and leaves `text`
    // as it was.
    bool readDocument(const std::string& path, std::string& text) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        text = it->second;
        return true;
    }
    // The text is stored and counted before the hook runs, so an onWrite hook already finds the
    // new text in `files`; the count lets a test see that a step saved something.
    void writeDocument(const std::string& path, const std::string& text) override {
        files[path] = text;
        ++writes;
        if (onWrite) onWrite(path);
    }
    // True only when an entry with that path existed and was removed.
    bool deleteFile(const std::string& path) override { return files.erase(path) > 0; }

    int64_t clock = FlowWorld::kNow;
    std::map<std::string, std::string> files;
    int writes = 0;
    // Empty by default; the kill test sets it to take a snapshot of the settings at the moment the
    // mission file is written, then clears it.
    std::function<void(const std::string& path)> onWrite;

private:
    FlowWorld& m_world;
};

// Texts come from the map; a missing key comes back as the key itself, or as an empty string when
// emptyIfMissing is set, e.g. getText("Lava", false) with no entry gives "Lava".
class MissionTexts : public TextSource {
public:
    std::string getText(const std::string& key, bool emptyIfMissing) const override {
        auto it = texts.find(key);
        return it != texts.end() ? it->second : (emptyIfMissing ? std::string() : key);
    }
    std::string textLanguage() override { return "EN"; }
    size_t languageCount() override { return 1; }
    std::map<std::string, std::string> texts;
};

// The panel with its boxes written down instead of queued.
class RecordingPanel : public PlanetMissionWidget {
public:
    // One opened box: the layout file and text the panel asked for, its tag, and the dialog handed
    // back to it.
    struct Box {
        std::string file;
        std::string text;
        int32_t tag;
        std::shared_ptr<Dialog> dialog;
    };
    std::vector<Box> boxes;
    // Uses at(), so asking for a box that was never opened throws instead of reading past the end.
    Dialog& dialog(size_t n) { return *boxes.at(n).dialog; }

protected:
    // Records the box instead of queueing it; the returned pointer stays valid as `boxes` grows,
    // since the Dialog lives on the heap under its shared_ptr and only the Box moves.
    Dialog* openBox(const std::string& layoutFile, const std::string& text, int32_t tag) override {
        boxes.push_back({layoutFile, text, tag, std::make_shared<Dialog>("box")});
        return boxes.back().dialog.get();
    }
};

// Records the name of each event it was registered for; the destructor unregisters it, so the
// manager is left with no pointer to a destroyed test object.
class NamedEvents : public EventListener {
public:
    explicit NamedEvents(std::initializer_list<const char*> names) {
        for (const char* name : names) EventManager::instance()->addListener(name, this);
    }
    ~NamedEvents() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        heard.push_back(event->name);
        return false;
    }
    std::vector<std::string> heard;
};

// Names the new child, marks it owned and attaches it; the tests build such children with new and
// never delete them themselves. Returns the child so a caller can attach grandchildren to it.
Widget* ownedChild(Widget* parent, Widget* child, const std::string& name) {
    child->setName(name);
    child->setOwned(true);
    parent->addChild(child);
    return child;
}

class MissionPanel : public ::testing::Test {
protected:
    // The order matters: the host and text source are installed before the panel loads or enters,
    // and the previous text source is saved so the destructor can put it back.
    MissionPanel() {
        setPlanetHost(&host);
        // The shipped catalogue, for the mana the rewards give.
        world.app->getCommodityManager()->load(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
        m_previousTexts = textSource();
        setTextSource(&texts);
        missions().reset();
        // A created-mission count of 6 makes each mission added here give 12 mana (10 plus 2 per
        // six), the sum the congratulation tests expect.
        missions().missionCreatedNumber = 6;
        showInProgress = false;
        TiXmlDocument document;
        // direction "Down" becomes code 7, the value DirectionLetters and the arrow direction
        // checks expect.
        document.Parse("<PlanetMissionWidget name=\"missions\" direction=\"Down\"/>");
        panel.loadFromXml("planet/planet.xml", document.RootElement());
        // Three slots named slot_0..slot_2, each with the "element", "ani" and "timer" children
        // the panel looks up by name.
        for (int n = 0; n < 3; ++n) {
            auto* slot = static_cast<YButton*>(ownedChild(&panel, new YButton(), "slot_" + std::to_string(n)));
            ownedChild(slot, new ElementWidget(), "element");
            ownedChild(slot, new AnimationController(), "ani");
            ownedChild(slot, new Label(), "timer");
        }
        panel.enter();
    }
    // The panel leaves and drops its slots while the host and texts are still installed; only then
    // are the globals reset and restored.
    ~MissionPanel() override {
        panel.willDisappear();
        panel.removeAllChildren();
        missions().reset();
        setTextSource(m_previousTexts);
        setPlanetHost(nullptr);
    }

    static PlanetMissionMng& missions() { return PlanetMissionMng::instance(); }
    // Returns the manager's own mission, so a test can set complete, endTime or lastShowTime in
    // the same statement; it assumes the manager holds the id after addMission.
    PlanetMission& add(const std::string& target) {
        missions().addMission(target);
        return *missions().findMission(target);
    }
    // A static_cast by name; it relies on slot_n being one of the YButtons built in the
    // constructor.
    YButton* slot(int n) { return static_cast<YButton*>(panel.findChild("slot_" + std::to_string(n), true)); }
    Label* timer(int n) { return static_cast<Label*>(slot(n)->findChild("timer", true)); }
    // update takes its step by non-const reference, hence the local; 20 ms passes, but mission
    // time still comes only from host.clock.
    void frame() {
        double step = 20.0;
        panel.update(step);
    }
    // One id per slot in slot order, an empty string for an empty slot.
    std::vector<std::string> slotMissions() {
        std::vector<std::string> ids;
        for (const auto& s : panel.slots()) ids.push_back(s.mission);
        return ids;
    }
    static void send(const char* name) { sendEventByName(name, nullptr); }
    // The mana the player holds now; the congratulation tests compare it before and after a close.
    uint32_t mana() { return world.app->getGoods()->countGood("mana"); }

    // Declaration order matters: the host needs the world, and the panel is destroyed first, after
    // the destructor body has already made it leave.
    FlowWorld world;
    MissionHost host{world};
    MissionTexts texts;
    RecordingPanel panel;

private:
    TextSource* m_previousTexts = nullptr;
};

// Only the upper-case letters D, L, R and U have a code; any other letter, lower-case 'd'
// included, gives 0.
TEST_F(MissionPanel, DirectionLetters) {
    EXPECT_EQ(panel.direction(), 7);
    const std::vector<std::pair<char, int>> cases = {{'D', 7}, {'L', 5}, {'R', 6}, {'U', 4}, {'x', 0}, {'d', 0}};
    for (const auto& [letter, code] : cases) EXPECT_EQ(PlanetMissionWidget::directionCode(letter), code) << letter;
}

// Steam is complete and Mud ended at kNow, which is past once the clock stands at kNow+10, so
// neither is placed; the first three open missions in adding order fill the slots. Adding Stone
// again reaches the mission already held, which still fills the second slot. Only placed missions
// get the clock as lastShowTime, and arrows go only to those not seen before, Lava and Sand. Steam
// being complete leaves a congratulation pending.
TEST_F(MissionPanel, FiveOpenMissionsFillThreeSlotsAndOnlyThoseCountAsSeen) {
    add("Steam").complete = true;
    add("Mud").endTime = FlowWorld::kNow;  // expired
    for (const char* id : {"Lava", "Stone", "Sand", "Glass", "Dust"}) add(id);
    add("Stone").lastShowTime = 5;  // seen before: no arrow
    host.clock = FlowWorld::kNow + 10;
    // The write count before the fill, to show the fill saved the seen marks.
    const int writes = host.writes;

    send(e_appear_anim_finish);
    EXPECT_EQ(slotMissions(), (std::vector<std::string>{"Lava", "Stone", "Sand"}));
    EXPECT_EQ(slot(1)->getValue("mission", ""), "Stone");
    EXPECT_EQ(static_cast<ElementWidget*>(slot(0)->findChild("element", true))->getElementName(), "Lava");
    for (const char* id : {"Lava", "Stone", "Sand"})
        EXPECT_EQ(missions().findMission(id)->lastShowTime, FlowWorld::kNow + 10) << id;
    for (const char* id : {"Glass", "Dust", "Steam"}) EXPECT_EQ(missions().findMission(id)->lastShowTime, 0) << id;
    ASSERT_EQ(panel.arrows().size(), 2u) << "Lava and Sand are new";
    EXPECT_EQ(panel.arrows()[0]->slot.get(), slot(0));
    EXPECT_EQ(panel.arrows()[1]->slot.get(), slot(2));
    EXPECT_EQ(panel.arrows()[0]->direction, 7);
    EXPECT_TRUE(panel.isCongratulationPending());
    EXPECT_GT(host.writes, writes) << "the seen marks are saved";
}

// With no slot buttons nothing is placed, and being placed is what marks a mission seen and gives
// it an arrow.
TEST_F(MissionPanel, NoSlotButtonsPlaceNothingAndMarkNothingSeen) {
    panel.removeAllChildren();
    add("Lava");
    send(e_appear_anim_finish);
    EXPECT_TRUE(panel.slots().empty());
    EXPECT_EQ(missions().findMission("Lava")->lastShowTime, 0);
    EXPECT_TRUE(panel.arrows().empty());
}

// Lava ends 65 clock units after kNow. Only the timed slot shows a timer, and its text changes as
// the clock moves to kNow+6. When the clock reaches the end exactly, that frame removes Lava,
// empties and hides its slot, and leaves Sand in slot_1 without moving it up.
TEST_F(MissionPanel, ATimedMissionCountsDownAndLeavesItsSlotOnTheFrameItEnds) {
    add("Lava").endTime = FlowWorld::kNow + 65;
    add("Sand");
    send(e_appear_anim_finish);
    frame();
    EXPECT_TRUE(timer(0)->isVisible());
    EXPECT_FALSE(timer(1)->isVisible()) << "untimed";
    const std::string first = timer(0)->getText();
    EXPECT_FALSE(first.empty());
    host.clock = FlowWorld::kNow + 6;
    frame();
    EXPECT_NE(timer(0)->getText(), first);

    host.clock = FlowWorld::kNow + 65;
    frame();
    EXPECT_EQ(missions().findMission("Lava"), nullptr);
    EXPECT_EQ(panel.slots()[0].mission, "");
    EXPECT_FALSE(slot(0)->isVisible());
    EXPECT_EQ(panel.slots()[1].mission, "Sand");
}

// A frame empties and hides each slot whose mission the manager no longer holds, however it was
// dropped.
TEST_F(MissionPanel, AMissionDroppedElsewhereEmptiesItsSlot) {
    add("Lava").endTime = FlowWorld::kNow + 100;
    add("Sand");
    send(e_appear_anim_finish);
    frame();
    missions().removeMission("Lava");
    missions().reset();  // a reload drops the rest
    frame();
    EXPECT_EQ(slotMissions(), (std::vector<std::string>{"", "", ""}));
    EXPECT_FALSE(slot(0)->isVisible());
    EXPECT_FALSE(slot(1)->isVisible());
}

// The slot's animation is playing right after the fill, and its arrow stays hidden until a frame
// finds it stopped; the arrow then holds one TutorialArrow.
TEST_F(MissionPanel, ArrowsWaitForTheirSlotsAnimationAndShowOnce) {
    add("Lava");
    send(e_appear_anim_finish);
    auto* ani = static_cast<AnimationController*>(slot(0)->findChild("ani", true));
    ASSERT_TRUE(ani->isPlaying());
    frame();
    EXPECT_FALSE(panel.arrows()[0]->shown);
    ani->stop();
    frame();
    EXPECT_TRUE(panel.arrows()[0]->shown);
    ASSERT_EQ(panel.arrows()[0]->arrows().size(), 1u);

    // Pressing the slot (a click on the button itself) takes its arrow
    // away and opens the description.
    slot(0)->performClick();
    EXPECT_TRUE(panel.arrows().empty());
    ASSERT_EQ(panel.boxes.size(), 1u);
    EXPECT_EQ(panel.boxes[0].file, PlanetMissionWidget::kDescriptionBox);
    EXPECT_EQ(panel.boxes[0].tag, PlanetMissionWidget::kDescriptionTag);
}

// The screen is shown again (the panel filled again) while a new mission's
// arrow still waits for its slot to be pressed, and the missions have moved
// up a slot: the collected one's slot shows the next mission. Each slot
// then carries one arrow at most, that of the mission it now shows.
TEST_F(MissionPanel, AFillAgainMovesEachWaitingArrowWithItsMission) {
    add("Lava");
    add("Sand");
    send(e_appear_anim_finish);
    for (int n = 0; n < 2; ++n) static_cast<AnimationController*>(slot(n)->findChild("ani", true))->stop();
    frame();
    ASSERT_EQ(panel.arrows().size(), 2u);

    // Lava, now complete, is not placed again, so Sand moves to slot_0 and the new Dust takes
    // slot_1.
    missions().findMission("Lava")->complete = true;
    add("Dust");
    send(e_appear_anim_finish);
    for (int n = 0; n < 3; ++n) static_cast<AnimationController*>(slot(n)->findChild("ani", true))->stop();
    frame();
    EXPECT_EQ(slotMissions(), (std::vector<std::string>{"Sand", "Dust", ""}));
    std::vector<std::string> announced;
    for (const auto& arrow : panel.arrows()) {
        YButton* at = arrow->slot.get();
        ASSERT_NE(at, nullptr);
        announced.push_back(at->getValue("mission", std::string()) + "@" + at->getName());
        EXPECT_TRUE(arrow->shown) << at->getName();
    }
    EXPECT_EQ(announced, (std::vector<std::string>{"Sand@slot_0", "Dust@slot_1"}));
    // Counts the visible TutorialArrow children of each slot: one on each of the two filled slots,
    // none on the empty third.
    for (int n = 0; n < 3; ++n) {
        size_t shown = 0;
        for (Widget* child : slot(n)->getChildren())
            if (dynamic_cast<TutorialArrow*>(child) && child->isVisible()) ++shown;
        EXPECT_EQ(shown, n < 2 ? 1u : 0u) << "slot_" << n;
    }
}

// Hiding the interface sends event_play_in_planet once, drops every arrow and stores the mission
// of the last arrow, Sand, which follows Lava in slot order.
TEST_F(MissionPanel, HidingTheInterfaceRemembersTheLastArrowsElement) {
    NamedEvents events{event_play_in_planet};
    add("Lava");
    add("Sand");
    send(e_appear_anim_finish);
    ASSERT_EQ(panel.arrows().size(), 2u);
    send(e_ui_hide);
    EXPECT_EQ(events.heard, (std::vector<std::string>{event_play_in_planet}));
    EXPECT_TRUE(panel.arrows().empty());
    EXPECT_EQ(world.config().getString(ConfigKey::last_minicvest_visible), "Sand");
}

// Only the first %s of the description is filled with the translated name; "%%" comes out as "%"
// while "%n" and the second "%s" stay as written. The title uses MISSION_ELEMENT_NAME ("%s") with
// the same name, giving "Molten rock".
TEST_F(MissionPanel, BoxTextsFillTheNameWithoutUsingTheTranslationAsAFormat) {
    texts.texts["MISSION_ELEMENT_DESC"] = "Make %s! 100%% %n %s";
    texts.texts["MISSION_ELEMENT_NAME"] = "%s";
    texts.texts["Lava"] = "Molten rock";
    add("Lava");
    send(e_appear_anim_finish);
    panel.buttonClicked(slot(0));
    ASSERT_EQ(panel.boxes.size(), 1u);
    EXPECT_EQ(panel.boxes[0].text, "Make Molten rock! 100% %n %s");

    Dialog& box = panel.dialog(0);
    ownedChild(&box, new Label(), "title");
    ownedChild(&box, new ElementWidget(), "element");
    panel.dialogDidShow(&box, PlanetMissionWidget::kDescriptionTag);
    EXPECT_EQ(static_cast<Label*>(box.findChild("title", true))->getText(), "Molten rock");
    EXPECT_EQ(static_cast<ElementWidget*>(box.findChild("element", true))->getElementName(), "Lava");
    // Drops the children added to the recorded dialog while the test still holds it.
    box.removeAllChildren();
}

// Two complete missions give one congratulation at a time: a second frame opens no second box,
// since the check runs once per fill. Each close pays 12 mana, removes its mission, raises
// complete_mission_count, reports a score and opens the next congratulation while one is left.
TEST_F(MissionPanel, CongratulationsFollowOneAnotherAndEachCloseCollectsOnce) {
    NamedEvents events{event_report_score};
    add("Lava").complete = true;
    add("Sand").complete = true;
    add("Dust");
    // The new building still appears: the box does not wait for it, so a
    // player who leaves early has still seen it, and a slot pressed later
    // opens its own box, not this one.
    showInProgress = true;
    send(e_appear_anim_finish);
    frame();
    ASSERT_EQ(panel.boxes.size(), 1u);
    EXPECT_EQ(panel.boxes[0].file, PlanetMissionWidget::kCongratulationBox);
    EXPECT_EQ(panel.boxes[0].tag, PlanetMissionWidget::kCongratulationTag);
    frame();
    EXPECT_EQ(panel.boxes.size(), 1u) << "checked once per fill";

    const uint32_t before = mana();
    Dialog* box = &panel.dialog(0);
    panel.dialogDidShow(box, PlanetMissionWidget::kCongratulationTag);
    EXPECT_FALSE(box->isDismissing());
    panel.dialogDidClose(box, PlanetMissionWidget::kCongratulationTag);
    EXPECT_EQ(mana(), before + 12) << "2 x 1 + 10 mana for a mission made at count 6";
    EXPECT_EQ(missions().findMission("Lava"), nullptr);
    ASSERT_EQ(panel.boxes.size(), 2u) << "the next one opens";
    EXPECT_EQ(world.config().getUInt(ConfigKey::complete_mission_count), 1u);
    EXPECT_EQ(events.heard.size(), 1u);

    box = &panel.dialog(1);
    panel.dialogDidShow(box, PlanetMissionWidget::kCongratulationTag);
    panel.dialogDidClose(box, PlanetMissionWidget::kCongratulationTag);
    EXPECT_EQ(mana(), before + 24);
    EXPECT_EQ(panel.boxes.size(), 2u) << "Dust is not complete";
    EXPECT_EQ(world.config().getUInt(ConfigKey::complete_mission_count), 2u);

    // A close with nothing left to collect gives nothing and counts nothing.
    panel.dialogDidClose(box, PlanetMissionWidget::kCongratulationTag);
    EXPECT_EQ(mana(), before + 24);
    EXPECT_EQ(world.config().getUInt(ConfigKey::complete_mission_count), 2u);
    EXPECT_EQ(events.heard.size(), 2u);
}

// The mission file is saved before the reward reaches the settings writer, so the settings
// snapshot taken as that file is written already holds the paid mana and the count of 1.
TEST_F(MissionPanel, ACollectedRewardIsNeitherLostNorPaidTwiceWhereverAKillFalls) {
    add("Lava").complete = true;
    add("Dust");
    send(e_appear_anim_finish);
    frame();
    ASSERT_EQ(panel.boxes.size(), 1u);
    const std::string path = host.dataPath(PlanetMissionMng::kSaveFile);
    // The mission file as it stood with Lava still in it, put back later to stand for a file that
    // never landed.
    const std::string holdingLava = host.files.at(path);
    // What a kill just after the mission file is handed over leaves of the
    // settings: what reached the writer before it.
    std::string settingsThen;
    host.onWrite = [&](const std::string& written) {
        // Reads what reached the writer for the user settings at this moment, not what the config
        // holds in memory.
        if (written == path) readSavedDocument(world.app->userConfigPath(), settingsThen);
    };
    panel.dialogDidShow(&panel.dialog(0), PlanetMissionWidget::kCongratulationTag);
    panel.dialogDidClose(&panel.dialog(0), PlanetMissionWidget::kCongratulationTag);
    host.onWrite = nullptr;
    ASSERT_EQ(missions().findMission("Lava"), nullptr);
    const std::string paidMana = world.config().getString(ConfigKey::initgame_params_mana);
    EXPECT_NE(settingsThen.find("initgame_params_mana " + paidMana + "\n"), std::string::npos)
        << "the reward reached the writer after the file that forgets the mission";
    EXPECT_NE(settingsThen.find("complete_mission_count 1\n"), std::string::npos);

    // Killed before the mission file landed: the next start finds the old
    // file beside the paid settings and pays nothing again.
    const uint32_t paid = mana();
    // With the old file back beside the paid settings, load drops Lava, keeps Dust and writes the
    // file again without Lava; a new fill then pays nothing and counts nothing.
    host.files[path] = holdingLava;
    missions().reset();
    missions().load();
    EXPECT_EQ(missions().findMission("Lava"), nullptr);
    EXPECT_NE(missions().findMission("Dust"), nullptr);
    EXPECT_EQ(host.files.at(path).find("Lava"), std::string::npos) << "the file is written without it";
    send(e_appear_anim_finish);
    frame();
    EXPECT_EQ(panel.boxes.size(), 1u) << "no second congratulation";
    EXPECT_EQ(mana(), paid);
    EXPECT_EQ(world.config().getUInt(ConfigKey::complete_mission_count), 1u);
}

// A congratulation whose mission is gone by the time it shows dismisses itself.
TEST_F(MissionPanel, ACongratulationForAMissionGoneIsDismissed) {
    add("Lava").complete = true;
    send(e_appear_anim_finish);
    frame();
    ASSERT_EQ(panel.boxes.size(), 1u);
    missions().removeMission("Lava");
    panel.dialogDidShow(&panel.dialog(0), PlanetMissionWidget::kCongratulationTag);
    EXPECT_TRUE(panel.dialog(0).isDismissing());
}

// A slot pressed while a congratulation waits opens its own description; the
// congratulation still rewards its own, complete mission, and the open one
// is neither rewarded nor removed.
TEST_F(MissionPanel, EachBoxKeepsItsOwnMissionAndOnlyACompleteOnePays) {
    add("Lava").complete = true;
    add("Dust");
    send(e_appear_anim_finish);
    frame();
    ASSERT_EQ(panel.boxes.size(), 1u);
    YButton* dustSlot = nullptr;
    for (int n = 0; n < 3; ++n)
        if (slot(n)->getValue("mission", std::string()) == "Dust") dustSlot = slot(n);
    ASSERT_NE(dustSlot, nullptr);
    // Pressing Dust's slot opens its description as a second box while the congratulation still
    // waits.
    panel.buttonClicked(dustSlot);
    ASSERT_EQ(panel.boxes.size(), 2u);

    const uint32_t before = mana();
    Dialog& congratulation = panel.dialog(0);
    panel.dialogDidShow(&congratulation, PlanetMissionWidget::kCongratulationTag);
    EXPECT_FALSE(congratulation.isDismissing());
    panel.dialogDidClose(&congratulation, PlanetMissionWidget::kCongratulationTag);
    EXPECT_GT(mana(), before);
    EXPECT_EQ(missions().findMission("Lava"), nullptr);
    ASSERT_NE(missions().findMission("Dust"), nullptr);

    // A congratulation box that somehow names the open mission pays nothing.
    const uint32_t after = mana();
    // A description box closed with the congratulation tag: Dust is open, so nothing is paid, Dust
    // stays and the count stays at 1.
    panel.dialogDidShow(&panel.dialog(1), PlanetMissionWidget::kDescriptionTag);
    panel.dialogDidClose(&panel.dialog(1), PlanetMissionWidget::kCongratulationTag);
    EXPECT_EQ(mana(), after);
    EXPECT_NE(missions().findMission("Dust"), nullptr);
    EXPECT_EQ(world.config().getUInt(ConfigKey::complete_mission_count), 1u);
}

// The badge reads the new missions on entering, hence an enter and a leave around each check. With
// none new it shows index -1; Lava and Sand, never seen, make two and show index 1, while Dust,
// with lastShowTime 3, does not count.
TEST_F(MissionPanel, TheBadgeCountsNewMissions) {
    TiXmlDocument document;
    document.Parse("<PlanetNewMissionBadge><File>a.png</File><File>b.png</File><File>c.png</File>"
                   "</PlanetNewMissionBadge>");
    PlanetNewMissionBadge badge;
    badge.loadFromXml("planet/planet.xml", document.RootElement());
    badge.enter();
    EXPECT_EQ(badge.getShownIndex(), -1) << "nothing new shows nothing";
    badge.leave();
    add("Lava");
    add("Sand");
    add("Dust").lastShowTime = 3;
    badge.enter();
    EXPECT_EQ(badge.getShownIndex(), 1) << "two new missions show the second picture";
    badge.leave();
}

// Counts how often it is entered.
class CountedElement : public ElementWidget {
public:
    // Counts before delegating, so the count holds whatever the base enter does.
    void enter() override {
        ++entered;
        ElementWidget::enter();
    }
    int entered = 0;
};

// Entering twice registers no second listener: one show event enters the element once and sets its
// name. A text parameter is ignored, and after leave the event no longer reaches the element.
TEST_F(MissionPanel, TheCinemaElementShowsEachElementOnceHoweverOftenEntered) {
    PlanetCinemaElement cinema;
    auto* element = new CountedElement();
    ownedChild(&cinema, element, "element");
    cinema.enter();
    cinema.enter();
    EXPECT_EQ(element->entered, 0) << "entering only listens";
    LogicElementInfo lava;
    lava.name = "Lava";
    sendEventByName(e_planet_cinema_show_element, nullptr, EventParameter::fromObject(&lava));
    EXPECT_EQ(element->entered, 1);
    EXPECT_EQ(element->getElementName(), "Lava");
    const std::string sand = "Sand";
    sendEventByName(e_planet_cinema_show_element, nullptr, EventParameter::fromText(sand));
    EXPECT_EQ(element->entered, 1) << "a parameter of another kind is ignored";
    cinema.leave();
    sendEventByName(e_planet_cinema_show_element, nullptr, EventParameter::fromObject(&lava));
    EXPECT_EQ(element->entered, 1);
}

} // namespace
