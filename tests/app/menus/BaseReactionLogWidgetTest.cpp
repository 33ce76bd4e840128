// The log list over the flow fixture: reactions of the current game and
// notifications interleaved by time, the newest at the bottom, the item
// files resolved beside the layout, and the log marked seen on entry.

#include "menus/BaseReactionLogWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "app/FlowWorld.h"
#include "game/NotificationMng.h"
#include "menus/BaseReactionLogItem.h"

namespace {

// Reaction rows named after their reaction, 200 x 40 each.
class ListOfNames : public BaseReactionLogWidget {
public:
    // Null reactions are skipped. Each row is named by the reaction's toString, such as
    // "Fire,Water = Steam", and is 200 x 40.
    void addReactionItem(const LogicReactionInfo* reaction) override {
        if (!reaction) return;
        auto* row = new Widget(reaction->toString());
        row->setOwned(true);
        row->setFrame(ofRectangle(0, 0, 200, 40));
        addChild(row, 100, false);
    }
    // Binding and clicks do nothing, so only the order and names of the rows are checked.
    void bindItem(BaseReactionLogItem*, const LogicReactionInfo&) override {}
    void buttonClicked(YButton*) override {}

    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (Widget* row : getChildren()) names.push_back(row->getName());
        return names;
    }
};

class BaseReactionLogWidgetTest : public testing::Test {
protected:
    // Reactions count only for the current game, alpha. Each test gets a fresh notification
    // manager, and the 300 x 500 frame puts the list's bottom at y = 500.
    BaseReactionLogWidgetTest() {
        world.flow().init();
        world.flow().setCurrentGame("alpha");
        world.app->setNotificationMng(std::make_unique<NotificationMng>());
        list.setFrame(ofRectangle(0, 0, 300, 500));
    }
    NotificationMng& log() { return *world.app->getNotificationMng(); }
    // The time is set after the notification is added, so the insertion order can differ from the
    // time order.
    void notify(const char* text, int64_t time) {
        log().addNotification(std::make_unique<NotificationInfo>(text, "", "", ""));
        log().notifications().back()->setTime(time);
    }
    void react(ReactionSource source, ReactionResult result, int64_t time) {
        // The clock is set before the reaction runs, so the reaction is stamped with that time.
        world.app->now = time;
        world.flow().performReaction(source, result);
    }

    FlowWorld world;
    ListOfNames list;
};

TEST_F(BaseReactionLogWidgetTest, NotificationBetweenTwoReactionsShowsBetweenTheirRows) {
    react({"Fire", "Water"}, {"Steam"}, 1000);
    notify("LATER", 3000);
    // BETWEEN is added after LATER but carries 2000, so it sorts between the reactions at 1000 and
    // 4000 and ahead of LATER.
    notify("BETWEEN", 2000);
    react({"Fire", "Steam"}, {"Shared"}, 4000);
    list.enter();
    EXPECT_EQ(list.rowNames(),
              (std::vector<std::string>{"Fire,Water = Steam", "notification", "notification", "Fire,Steam = Shared"}));
    Widget* content = list.getContent();
    // Content bottom = y + height = 500, the list's own height.
    EXPECT_FLOAT_EQ(content->getFrame().y + content->getFrame().height, 500.0f) << "the newest row at the bottom";

    list.enter();
    EXPECT_EQ(list.rowNames().size(), 4u) << "entering again rebuilds, never appends";
    list.leave();
    EXPECT_TRUE(list.rowNames().empty());
}

TEST_F(BaseReactionLogWidgetTest, EmptyLogSitsAtTheBottomAndIsMarkedSeenAndSaved) {
    list.enter();
    EXPECT_TRUE(list.rowNames().empty());
    Widget* content = list.getContent();
    EXPECT_FLOAT_EQ(content->getFrame().y + content->getFrame().height, 500.0f);
    // didAppear marks the log seen and saves it, even when the log is empty.
    list.didAppear();
    flushSavedDocuments();
    EXPECT_NE(readFileText(world.path("notifications_save.xml")).find("<NewInLogCount>0</NewInLogCount>"),
              std::string::npos)
        << "saved even when the log is empty";

    notify("A", 10);
    notify("B", 20);
    ASSERT_EQ(log().newInLogCount(), 2);
    // enter() alone leaves the new count at 2; only didAppear clears it.
    list.enter();
    EXPECT_EQ(log().newInLogCount(), 2) << "not before the log is on screen";
    list.didAppear();
    EXPECT_EQ(log().newInLogCount(), 0);
    flushSavedDocuments();
    EXPECT_NE(readFileText(world.path("notifications_save.xml")).find("<NewInLogCount>0</NewInLogCount>"),
              std::string::npos);
}

TEST(BaseReactionLogWidget, WithoutCurrentGameOrLogNothingBreaks) {
    // No current game is set and no notification manager is installed, so entering must yield no
    // rows and no records.
    FlowWorld bare(4);
    ListOfNames empty;
    empty.enter();
    EXPECT_TRUE(empty.rowNames().empty());
    EXPECT_TRUE(empty.records().empty());
}

TEST(BaseReactionLogWidget, ItemFilesResolveBesideTheLayout) {
    TiXmlElement element("ReactionLogWidget");
    element.SetAttribute("reaction_item_xml", "log_row.xml");
    element.SetAttribute("notification_item_xml", "/interface/note_row.xml");
    ListOfNames list;
    // A relative item file resolves against the layout's directory, game/, while a leading slash
    // roots the path and is dropped.
    list.loadFromXml("game/log.xml", &element);
    EXPECT_EQ(list.getReactionItemFile(), "game/log_row.xml");
    EXPECT_EQ(list.getNotificationItemFile(), "interface/note_row.xml");
}

} // namespace
