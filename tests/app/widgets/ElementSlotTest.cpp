// The element slot read from a layout fixture: what each enter, fill and
// clear shows and says on the bus, the JSON message that fills it, the one
// owner of its icon (also when it is given the icon it holds, or has no
// container for it), and the drag threshold.

#include "widgets/ElementSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/YEvent.h"
#include "kit/ScopedRecordingBackend.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "widgets/ElementWidget.h"
#include "app/widgets/WidgetWorlds.h"

namespace {

// Each test gets a slot loaded from slot.xml and a recorder that logs the slot's own event and its
// drag event, keeping the sender, text and parameter of each entry.
class ElementSlotTest : public testing::Test {
protected:
    // Members are built in declaration order, so the backend, world and recorder all exist before
    // the body loads the slot. The slot is declared last, so it is destroyed first.
    ElementSlotTest() : recorder({event_element_slot, event_element_slot_dragged}) {
        slot = loadWidget<ElementSlot>("ElementSlot", "slot.xml");
    }

    // Checks the four parts in a fixed order and keeps the visible ones, so expectations can
    // compare whole vectors. An empty slot gives {frame, click} and a filled one gives {element,
    // clear}.
    std::vector<std::string> visibleParts() {
        std::vector<std::string> shown;
        for (const char* name : {"frame", "element", "clear", "click"})
            if (slot->findChild(name, true)->isVisible()) shown.push_back(name);
        return shown;
    }
    // Builds a fill_slot event with no sender and the JSON as its parameter, and sends it through
    // the EventManager singleton. The first test confirms that the slot listens under that name.
    void send(const std::string& json) {
        YEvent event("fill_slot", nullptr, json);
        EventManager::instance()->sendEvent(&event);
    }

    ScopedRecordingBackend backend;
    GoodsWorld world;
    EventRecorder recorder;
    std::unique_ptr<ElementSlot> slot;
};

}  // namespace

// Runs two enter and leave rounds. The second enter finds the slot already empty, yet it still
// clears it and logs a second remove with the slot itself as sender.
TEST_F(ElementSlotTest, EveryEnterEmptiesTheSlotAndSaysRemoveEvenWhenItWasEmpty) {
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getEventName(), "fill_slot");
    for (int round = 0; round < 2; ++round) {
        slot->enter();
        EXPECT_EQ(slot->getElement(), nullptr);
        EXPECT_EQ(visibleParts(), (std::vector<std::string>{"frame", "click"}));
        slot->leave();
    }
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"remove", "remove"}));
    EXPECT_EQ(recorder.senders[0], static_cast<void*>(slot.get()));
}

TEST_F(ElementSlotTest, AFilledSlotShowsTheIconAndClearAndItsButtonsReport) {
    slot->enter();
    auto* image = new ElementWidget("Water");
    slot->setElement(image);
    EXPECT_EQ(visibleParts(), (std::vector<std::string>{"element", "clear"}));
    // The icon is moved under the slot's element container and flagged as owned; the test never
    // deletes it itself.
    EXPECT_EQ(image->getParent(), slot->findChild("element", true));
    EXPECT_TRUE(image->isOwned());

    static_cast<YButton*>(slot->findChild("clear", true))->click();
    EXPECT_EQ(slot->getElement(), nullptr);
    EXPECT_EQ(visibleParts(), (std::vector<std::string>{"frame", "click"}));
    static_cast<YButton*>(slot->findChild("click", true))->click();
    // The texts trace the steps: enter logs remove, setElement logs add, the clear button logs
    // remove and the click button logs click.
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"remove", "add", "remove", "click"}));
}

TEST_F(ElementSlotTest, AMessageMakesAnIconInTheStateOfItsFrameName) {
    slot->enter();
    struct Case {
        const char* frame;
        int32_t state;
    };
    // The lookup is exact: "Solid" differs from "solid" only in letter case and still gives 0, as
    // do an unknown name and an empty one.
    const Case cases[] = {{"solid", 2}, {"noPair", 3}, {"final", 4}, {"ghost", 5}, {"transparency", 7},
                          {"Solid", 0}, {"shadow", 0}, {"", 0}};
    for (const Case& c : cases) {
        send(std::string(R"({"element":{"name":"Fire","frame":")") + c.frame + R"("}})");
        auto* icon = dynamic_cast<ElementWidget*>(slot->getElement());
        ASSERT_NE(icon, nullptr) << c.frame;
        EXPECT_EQ(icon->getElementName(), "Fire");
        EXPECT_EQ(icon->getDisplayState(), c.state) << c.frame;
    }
}

TEST_F(ElementSlotTest, SlotSizeFitsTheIconToTheContainerAndTheTextReachesItsLabel) {
    slot->enter();
    // With slotSize true the icon takes the container's 80 by 60 bounds, and the text object goes
    // to the Label whose id it names.
    send(R"({"element":{"name":"Fire","frame":"solid","size":{"slotSize":true}},"text":{"id":"caption","msg":"Fire!"}})");
    EXPECT_EQ(slot->getElement()->getLocalBounds(), ofRectangle(0, 0, 80, 60));
    EXPECT_EQ(static_cast<Label*>(slot->findChild("caption", true))->getText(), "Fire!");

    // "slotSize" must be the boolean true; a label that does not exist changes nothing.
    for (const char* size : {R"({"slotSize":false})", R"({"slotSize":1})", R"({})"}) {
        // Each variant also points the text at a label id that is not in the layout, so the
        // caption set above must stay unchanged.
        send(std::string(R"({"element":{"name":"Fire","size":)") + size + R"(},"text":{"id":"nothing","msg":"x"}})");
        EXPECT_NE(slot->getElement()->getLocalBounds(), ofRectangle(0, 0, 80, 60)) << size;
    }
    EXPECT_EQ(static_cast<Label*>(slot->findChild("caption", true))->getText(), "Fire!");

    // An empty document, or another kind of parameter, is no message.
    recorder.clear();
    // held is the icon from the last message. Neither an empty JSON object nor a text parameter
    // made by fromText may replace it or log anything.
    ElementImage* held = slot->getElement();
    send("{}");
    const std::string text = "{\"element\":{\"name\":\"Fire\"}}";
    sendEventByName("fill_slot", nullptr, EventParameter::fromText(text));
    EXPECT_EQ(slot->getElement(), held);
    EXPECT_TRUE(recorder.names.empty());
}

TEST_F(ElementSlotTest, TwoMessagesReplaceTheFirstIconAndSayAddTwice) {
    slot->enter();
    recorder.clear();
    send(R"({"element":{"name":"Fire","frame":"solid"}})");
    // The handle turns false once its widget is destroyed, which lets the test see the first icon
    // go without touching freed memory.
    WidgetHandle<ElementImage> first(slot->getElement());
    send(R"({"element":{"name":"Water","frame":"solid"}})");
    EXPECT_FALSE(first) << "the first icon is destroyed";
    EXPECT_EQ(slot->getElement()->getElementName(), "Water");
    // The container holds only the new icon. Each message logs add, with no remove between them,
    // even though the second one replaced a filled slot.
    EXPECT_EQ(slot->findChild("element", true)->getChildren().size(), 1u);
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"add", "add"}));
}

TEST_F(ElementSlotTest, GivenTheIconItHoldsTheSlotKeepsIt) {
    slot->enter();
    auto* image = new ElementWidget("Fire");
    slot->setElement(image);
    WidgetHandle<ElementImage> handle(image);
    // Setting the held icon again must neither delete it nor add it a second time: the handle
    // stays valid and the container still has one child.
    slot->setElement(image);
    ASSERT_TRUE(handle);
    EXPECT_EQ(slot->getElement(), image);
    EXPECT_EQ(image->getParent(), slot->findChild("element", true));
    EXPECT_EQ(slot->findChild("element", true)->getChildren().size(), 1u);
}

TEST_F(ElementSlotTest, ASlotWithoutContainerOwnsItsIconAndDeletesItWhenReplaced) {
    // bare_slot.xml has no element container, so the slot holds the icon without giving it a
    // parent widget.
    std::unique_ptr<ElementSlot> bare = loadWidget<ElementSlot>("ElementSlot", "bare_slot.xml");
    bare->enter();
    Widget elsewhere;
    auto* first = new ElementWidget("Fire");
    // The icon is marked owned and given to another parent first, so the slot must detach it
    // before that stack parent is destroyed at the end of the test.
    first->setOwned(true);
    elsewhere.addChild(first);
    bare->setElement(first);
    EXPECT_EQ(bare->getElement(), first);
    EXPECT_EQ(first->getParent(), nullptr) << "taken out of its old parent, which would delete it too";
    WidgetHandle<ElementImage> handle(first);
    // Replacing the icon deletes the first one, and the handle shows this; the Water icon stays
    // with the slot until bare is destroyed.
    bare->setElement(new ElementWidget("Water"));
    EXPECT_FALSE(handle);
    // The last icon goes with the slot (the leak checker sees it otherwise).
}

TEST_F(ElementSlotTest, OnlyAPressMovedBeyondFourUnitsDragsAndOnlyOnce) {
    slot->enter();
    send(R"({"element":{"name":"Fire","frame":"solid"}})");
    recorder.clear();
    struct Case {
        ofPoint down;
        std::vector<ofPoint> moves;
        size_t drags;
    };
    // From (50, 50) the moves to (54, 50) and (50, 54) are exactly 4 away, and (52, 53) is 2 and 3
    // off on the axes; none of them drags, while a move of 4.1 along one axis does.
    const Case cases[] = {
        {{50, 50}, {{54, 50}, {50, 54}, {52, 53}}, 0},  // 4 units, and less, in any direction
        {{50, 50}, {{54.1f, 50}}, 1},
        {{50, 50}, {{60, 50}, {70, 50}, {90, 90}}, 1},  // one per press however long it goes on
        {{90, 10}, {{60, 60}}, 0},                      // on the "clear" button, which takes it
    };
    for (const Case& c : cases) {
        // Each case is a full press, its moves and a release at the last move point, with the log
        // cleared first, so counts never carry over between cases.
        recorder.clear();
        slot->touchDown(c.down);
        for (const ofPoint& move : c.moves) slot->touchMoved(move);
        slot->touchUp(c.moves.back());
        EXPECT_EQ(recorder.count(event_element_slot_dragged), c.drags) << c.down.x << "," << c.down.y;
    }
    // This last press has no release, and its single drag event carries the slot's current icon as
    // its parameter.
    slot->touchDown({50, 50});
    slot->touchMoved({60, 50});
    ASSERT_EQ(recorder.parameters.size(), 1u);
    EXPECT_EQ(recorder.parameters[0].asObject<ElementImage>(), slot->getElement());
    EXPECT_TRUE(slot->getElement()) << "a press on the clear button does not empty the slot until it is released";
}

TEST_F(ElementSlotTest, AnEmptySlotSetsNoPress) {
    slot->enter();
    // Hiding the click button keeps it from taking the touch, so the result is the empty slot's
    // own: no press and, even after a move of 40 on each axis, no drag.
    slot->findChild("click", true)->setVisible(false);
    slot->touchDown({50, 50});
    EXPECT_FALSE(slot->isPressed());
    slot->touchMoved({90, 90});
    EXPECT_EQ(recorder.count(event_element_slot_dragged), 0u);
}
