// The slot machine's log list: a row per record, oldest first, made again on
// entering and on each new record while shown; nothing without a row layout;
// the note beside it shown only while the log is empty.

#include "modes/slot/SMLogView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/slot/SMLogItem.h"
#include "app/modes/slot/SlotWorld.h"
#include "ui/Label.h"
#include "widgets/ElementWidget.h"

namespace {

class SMLogViewTest : public testing::Test {
protected:
    SMLogViewTest() {
        screen.loadFromFile("log_view.xml");
        view = dynamic_cast<SMLogView*>(screen.findChild("log", true));
        // Both lists are found by recursive search; a missing or differently typed widget gives
        // nullptr, which the tests that use it check.
        bare = dynamic_cast<SMLogView*>(screen.findChild("no_item", true));
    }
    // Each row as "e1,e2,e3 mul".
    std::vector<std::string> rows(SMLogView* list) const {
        std::vector<std::string> out;
        for (Widget* child : list->getChildren()) {
            auto* item = dynamic_cast<SMLogItem*>(child);
            if (!item) {
                // Children that are not log items are marked rather than skipped, so a stray child
                // fails the comparison.
                out.push_back("not a row");
                continue;
            }
            std::string row;
            for (const char* name : {"e1", "e2", "e3"}) {
                auto* icon = dynamic_cast<ElementWidget*>(item->findChild(name, true));
                // A missing icon shows as ?, and the first name has no comma before it.
                row += (row.empty() ? "" : ",") + (icon ? icon->getElementName() : std::string("?"));
            }
            auto* mul = dynamic_cast<Label*>(item->findChild("mul", true));
            // The label carries the multiplier with its x, such as x15 for a record with
            // multiplier 15, not the record's last number.
            out.push_back(row + " " + (mul ? mul->getText() : std::string("?")));
        }
        return out;
    }

    SlotWorld world;
    Widget screen;
    SMLogView* view = nullptr;
    SMLogView* bare = nullptr;
};

}  // namespace

TEST_F(SMLogViewTest, EnteringShowsARowPerRecordOldestFirst) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getItemTemplate(), "log_item.xml");
    SMLog::instance().add({"Greed", "Demon", "Greed", 15, 150});
    SMLog::instance().add({"Lust", "Soul", "Life", 2, 10});
    // Records added before enter() appear once the view is entered.
    screen.enter();
    EXPECT_EQ(rows(view), (std::vector<std::string>{"Greed,Demon,Greed x15", "Lust,Soul,Life x2"}));
    // Rows are laid out top to bottom in the log's order.
    EXPECT_LT(view->getChildren()[0]->getFrame().y, view->getChildren()[1]->getFrame().y) << "stacked";
}

TEST_F(SMLogViewTest, ANewRecordRebuildsTheRowsWhileShownOnly) {
    screen.enter();
    EXPECT_TRUE(rows(view).empty());
    SMLog::instance().add({"Pride", "Pride", "Pride", 100, 500});
    EXPECT_EQ(rows(view), std::vector<std::string>{"Pride,Pride,Pride x100"});
    // After leave() the view no longer follows the log; the added record shows only after the next
    // enter().
    screen.leave();
    SMLog::instance().add({"Envy", "Envy", "Envy", 50, 250});
    EXPECT_EQ(rows(view).size(), 1u);
    screen.enter();
    EXPECT_EQ(rows(view).size(), 2u);
}

TEST_F(SMLogViewTest, WithoutAnItemLayoutItShowsNothing) {
    ASSERT_NE(bare, nullptr);
    SMLog::instance().add({"Greed", "Demon", "Greed", 15, 150});
    screen.enter();
    // The no_item list has no row layout, so it builds no children, while the log list beside it
    // still shows the record.
    EXPECT_TRUE(bare->getItemTemplate().empty());
    EXPECT_TRUE(bare->getChildren().empty());
    EXPECT_EQ(rows(view).size(), 1u);
}

TEST_F(SMLogViewTest, TheEmptyNoteShowsOnlyWhileNoLineHasWon) {
    // Searched without recursion, so the note has to be a direct child of the screen.
    Widget* note = screen.findChild("log_empty", false);
    ASSERT_NE(note, nullptr);
    screen.enter();
    EXPECT_TRUE(note->isVisible()) << "an empty log says so";
    SMLog::instance().add({"Greed", "Demon", "Greed", 15, 150});
    EXPECT_FALSE(note->isVisible()) << "hidden by the first win";
    screen.leave();
    screen.enter();
    EXPECT_FALSE(note->isVisible()) << "and on the next entry";
    EXPECT_TRUE(bare->getChildren().empty()) << "a note that is not there changes nothing";
}
