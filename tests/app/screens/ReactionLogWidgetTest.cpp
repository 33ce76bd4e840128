// Reaction rows of the game screens' log (slots filled in order, a missing
// slot skipped, the row cut at its last result), the shipped row layout, and
// what a click on a row does on each kind of platform.

#include "screens/ReactionLogWidget.h"
#include "app/QueuedBoxes.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "app/FlowWorld.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "online/MessageBoxShareReaction.h"
#include "screens/ReactionLogItem.h"
#include "widgets/ElementImage.h"

namespace {

// Builds a reaction record from source and result names with an empty third argument. The tests
// compare records through toString(), which for Fire and Water giving Steam reads "Fire,Water =
// Steam".
LogicReactionInfo reaction(std::initializer_list<std::string> sources, std::initializer_list<std::string> results) {
    return LogicReactionInfo(ReactionSource(sources), ReactionResult(results), {});
}

// The element names in a slot, and whether the row owns each icon.
std::vector<std::string> icons(Widget* row, const std::string& slot) {
    std::vector<std::string> names;
    Widget* widget = row->findChild(slot, true);
    // A slot the row lacks yields the single entry "(no slot)", so a missing slot compares unequal
    // to an empty slot, which yields an empty list.
    if (!widget) return {"(no slot)"};
    for (Widget* child : widget->getChildren()) {
        auto* image = dynamic_cast<ElementImage*>(child);
        // Any child that is not an ElementImage, or is an icon the row does not own, shows as
        // "(not an owned icon)", so a stray widget left in a slot fails the comparison as well.
        names.push_back(image && image->isOwned() ? image->getElementName() : "(not an owned icon)");
    }
    return names;
}

TEST(ReactionLogItem, SourcesThenResultsFillTheSlotsInOrder) {
    FlowWorld world;
    using Names = std::vector<std::string>;
    struct Case {
        LogicReactionInfo record;
        std::vector<int> slots;  // slots the row has, 64 wide at x = 100 * (n - 1)
        std::vector<Names> filled;  // "1" to "5"
        // The row's expected width after the fill is the right edge of the last slot that got an
        // icon: slot 3 ends at 200 + 64 = 264, and slot 5 ends at 400 + 64 = 464.
        float width;
    };
    // The expectations show that sources and results land in name order, whatever order they were
    // given in: Water and Fire put Fire in slot 1, and Steam and Ash put Ash in slot 3.
    const Case cases[] = {
        {reaction({"Water", "Fire"}, {"Steam"}), {1, 2, 3, 4, 5}, {{"Fire"}, {"Water"}, {"Steam"}, {}, {}}, 264},
        // "4" missing: the second result is skipped and the width stays at "3".
        {reaction({"Fire", "Water"}, {"Steam", "Ash"}), {1, 2, 3, 5}, {{"Fire"}, {"Water"}, {"Ash"}, {"(no slot)"}, {}}, 264},
        // ... and a third result still goes to "5".
        {reaction({"A", "B"}, {"C", "D", "E"}), {1, 2, 3, 5}, {{"A"}, {"B"}, {"C"}, {"(no slot)"}, {"E"}}, 464},
    };
    for (const Case& c : cases) {
        ReactionLogItem row;
        // The row starts 500 wide at (5, 6); the fill keeps x, y and the height of 72 and changes
        // only the width.
        row.setFrame(ofRectangle(5, 6, 500, 72));
        for (int n : c.slots) {
            auto* slot = new Widget(std::to_string(n));
            slot->setOwned(true);
            slot->setFrame(ofRectangle(100.0f * (n - 1), 4, 64, 64));
            // The slots start hidden, so the check on slot "1" after the fill shows that filling
            // makes that slot visible.
            slot->setVisible(false);
            row.addChild(slot, 0, false);
        }
        // Twice: the second fill replaces the icons of the first.
        row.fill(reaction({"Old"}, {"Older"}));
        row.fill(c.record);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(icons(&row, std::to_string(n)), c.filled[n - 1]) << c.record.toString() << " slot " << n;
        EXPECT_EQ(row.getFrame(), ofRectangle(5, 6, c.width, 72)) << c.record.toString();
        // The row keeps the record it was filled with, and the share box later takes its reaction
        // from that record.
        EXPECT_EQ(row.getReaction().toString(), c.record.toString());
        EXPECT_TRUE(row.findChild("1", false)->isVisible());
    }
}

class ReactionLogWidgetTest : public testing::Test {
protected:
    // The row layout comes from the shipped data. The config value and device entries set here
    // make sharing offered: not hidden, Facebook supported and a store other than "steam", as in
    // the first click case.
    ReactionLogWidgetTest() : world(4, PK_DATA_DIR) {
        TiXmlElement element("ReactionLogWidget");
        element.SetAttribute("reaction_item_xml", "reaction_log/reaction_item.xml");
        list.loadFromXml("screen.xml", &element);
        world.config().setBool("social_net_config_hidden", false);
        world.device().flags["hasFacebookSupport"] = true;
        world.device().texts["getStore"] = "other";
    }
    ReactionLogItem* addRow(const LogicReactionInfo& record) {
        list.addReactionItem(&record);
        // Returns null if the newest child is not a ReactionLogItem, for example when the record
        // was null and nothing was added.
        return dynamic_cast<ReactionLogItem*>(list.getChildren().back());
    }
    std::vector<YMessageBox*> shown() {
        // Collects the message boxes waiting in the app's queue, so a test can count them and
        // check which box it got.
        std::vector<YMessageBox*> boxes;
        for (const QueuedBox& queued : queuedBoxes(*world.app)) boxes.push_back(queued.box);
        return boxes;
    }

    // Before the world: the pictures a test loads become its textures.
    ScopedRecordingBackend backend;
    FlowWorld world;
    // Declared after the world, so the list is destroyed before the world.
    ReactionLogWidget list;
};

TEST_F(ReactionLogWidgetTest, ShippedRowLayoutGivesOwnedRowsWithoutPressEffects) {
    // A null record adds no row at all.
    list.addReactionItem(nullptr);
    EXPECT_TRUE(list.getChildren().empty());
    ReactionLogItem* row = addRow(reaction({"Fire", "Water"}, {"Steam"}));
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->findChild("backing", false), nullptr) << "the row layout was loaded";
    EXPECT_EQ(icons(row, "3"), std::vector<std::string>{"Steam"});
    EXPECT_EQ(row->getFrame().width, 356) << "the right edge of slot 3 in the shipped layout";
    // The row is a button with press effects turned off, and the list is its delegate, so a click
    // on the row reaches the list's buttonClicked.
    EXPECT_EQ(row->getFlags() & YButton::kFlagPressEffects, 0u);
    EXPECT_TRUE(row->isOwned());
    EXPECT_EQ(row->getDelegate(), &list);
}

// Each icon keeps its card's aspect, fills its slot's height and stands
// centred in it, clear of the signs beside it and of the next row: the
// shipped slots are the cards' own size, so that their captions keep the
// size they were laid out at.
TEST_F(ReactionLogWidgetTest, ShippedRowFitsEachCardIntoItsSlot) {
    // Cards need pictures: the image manager and element images are loaded with the "1024x768"
    // resolution set at scale 1.0 before any row is added.
    world.app->createImageManager();
    world.app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
    world.app->getElementImagesManager()->load("elements/elements.xml", world.app->getImageManager());
    // The same source twice, so slots 1 and 2 both get a "house" card.
    ReactionLogItem* row = addRow(reaction({"house", "house"}, {"street"}));
    ASSERT_NE(row, nullptr);
    for (const char* name : {"1", "2", "3"}) {
        Widget* slot = row->findChild(name, true);
        ASSERT_NE(slot, nullptr) << name;
        ASSERT_EQ(slot->getChildren().size(), 1u) << name;
        auto* icon = dynamic_cast<ElementImage*>(slot->getChildren().front());
        ASSERT_NE(icon, nullptr) << name;
        // The rect of the icon's state layer is the card picture's size; it must already match the
        // slot's height.
        const ofRectangle card = icon->getStateLayer().rect;
        ASSERT_GT(card.width, 0.0f) << "no card picture for " << name;
        EXPECT_FLOAT_EQ(card.height, slot->getFrame().height) << name;
        const ofRectangle frame = icon->getFrame();
        EXPECT_FLOAT_EQ(frame.height, slot->getFrame().height) << name;
        EXPECT_NEAR(frame.width / frame.height, card.width / card.height, 1e-4) << name;
        // Centred across the slot: equal margins make 2x + width equal the slot width. For
        // example, a 48-wide icon in a 64-wide slot sits at x = 8.
        EXPECT_FLOAT_EQ(frame.x * 2.0f + frame.width, slot->getFrame().width) << name;
        EXPECT_FLOAT_EQ(frame.y, 0.0f) << name;
    }
}

TEST_F(ReactionLogWidgetTest, ClickOffersToShareOnlyWhereSharingIsOffered) {
    struct Case {
        bool hidden, facebook, twitter;
        const char* store;
        bool offered;
    };
    // Sharing is offered only when it is not hidden, at least one of Facebook or Twitter is
    // supported, and the store is not "steam" in any letter case.
    const Case cases[] = {
        {false, true, false, "other", true},  {false, false, true, "other", true},
        {true, true, true, "other", false},   {false, false, false, "other", false},
        {false, true, true, "steam", false},  {false, true, true, "Steam", false},
        {false, true, true, "STEAM", false},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so no share box is carried over from an earlier case. The
        // click goes to the row just added.
        ReactionLogWidget fresh;
        LogicReactionInfo record = reaction({"Fire", "Water"}, {"Steam"});
        fresh.addReactionItem(&record);
        // The settings change after the row exists and before the click, so they count at the
        // moment of the click.
        world.config().setBool("social_net_config_hidden", c.hidden);
        world.device().flags["hasFacebookSupport"] = c.facebook;
        world.device().flags["hasTwitterSupport"] = c.twitter;
        world.device().texts["getStore"] = c.store;
        fresh.buttonClicked(dynamic_cast<YButton*>(fresh.getChildren().back()));
        EXPECT_EQ(shown().size(), c.offered ? 1u : 0u) << c.hidden << c.facebook << c.twitter << " " << c.store;
        // The list keeps a share box only in the cases where one was offered.
        EXPECT_EQ(fresh.getShareBox() != nullptr, c.offered);
        while (!shown().empty()) answerOldestBox(*world.app, YMessageBox::kRight);
    }
}

TEST_F(ReactionLogWidgetTest, SecondClickReusesTheShareBoxWithTheNewReaction) {
    ReactionLogItem* first = addRow(reaction({"Fire", "Water"}, {"Steam"}));
    ReactionLogItem* second = addRow(reaction({"Earth", "Water"}, {"Mud"}));
    // The first click queues a share box built for the clicked row's reaction.
    list.buttonClicked(first);
    ASSERT_EQ(shown().size(), 1u);
    auto* box = dynamic_cast<MessageBoxShareReaction*>(shown()[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getReaction().toString(), "Fire,Water = Steam");
    EXPECT_EQ(box->leftButton(), "MESSAGEBOX_YES");
    EXPECT_EQ(box->rightButton(), "MESSAGEBOX_NO");
    EXPECT_EQ(box->textKey(), "");
    EXPECT_EQ(box->delegate(), box) << "the box answers itself";

    // Text typed into the box is cleared when the box is reused for another reaction.
    box->setShareText("typed by the player");
    list.buttonClicked(second);
    // The second click does not queue the box again; it only changes the reaction in the box
    // already waiting.
    ASSERT_EQ(shown().size(), 1u) << "one box, shown once";
    EXPECT_EQ(shown()[0], box);
    EXPECT_EQ(box->getReaction().toString(), "Earth,Water = Mud");
    EXPECT_EQ(box->getShareText(), "");

    // A plain button that is not a reaction row leaves the box unchanged.
    YButton other;
    list.buttonClicked(&other);
    EXPECT_EQ(box->getReaction().toString(), "Earth,Water = Mud") << "only reaction rows count";
    // Answering with the left button ("MESSAGEBOX_YES") takes the box out of the queue.
    answerOldestBox(*world.app, YMessageBox::kLeft);
    EXPECT_TRUE(shown().empty());
    // After it has been answered, the same box object is queued again, now with the first row's
    // reaction.
    list.buttonClicked(first);
    ASSERT_EQ(shown().size(), 1u) << "answered, the same box is shown again";
    EXPECT_EQ(shown()[0], box);
    EXPECT_EQ(box->getReaction().toString(), "Fire,Water = Steam");
}

} // namespace
