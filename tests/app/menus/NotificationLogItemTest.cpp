// Notification rows of the log over a fixture row and real pictures: the
// icon fitted into its frame, the text taking the room of a missing icon,
// the row sized by its scale, the click command, and the list giving back
// exactly the icon references its rows took.

#include "menus/NotificationLogItem.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "app/FlowWorld.h"
#include "game/NotificationMng.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "menus/BaseReactionLogWidget.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "ui/WidgetXml.h"

namespace {

// Reaction hooks do nothing, so entering the list builds notification rows only.
class NotificationRowsOnly : public BaseReactionLogWidget {
public:
    void addReactionItem(const LogicReactionInfo*) override {}
    void bindItem(BaseReactionLogItem*, const LogicReactionInfo&) override {}
    void buttonClicked(YButton*) override {}
};

class NotificationLogItemTest : public testing::Test {
protected:
    // One resolution set at scale 1 and a fresh notification manager, so the log holds only what a
    // test adds.
    NotificationLogItemTest() : world(4, std::string(PK_TESTS_DIR) + "/menus/fixtures/notification_log") {
        clearXmlDocumentCache();
        world.app->createImageManager();
        world.app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        world.app->setNotificationMng(std::make_unique<NotificationMng>());
    }
    ~NotificationLogItemTest() override { clearXmlDocumentCache(); }

    std::unique_ptr<NotificationLogItem> row(float scale = 1.0f) {
        auto made = std::make_unique<NotificationLogItem>();
        made->loadFromFile("note_row.xml");
        made->setScale(scale);
        return made;
    }
    // The last field is "Shop" only when a command is given and empty otherwise.
    static NotificationInfo note(const std::string& icon, const std::string& command = std::string()) {
        return NotificationInfo("NOTE_TEXT", icon, command, command.empty() ? "" : "Shop");
    }
    // Reads the cache entry for the path as resolved in set 0; no entry, as after the last
    // release, counts as zero.
    int references(const std::string& path) {
        ImageManager& images = *world.app->getImageManager();
        auto status = images.entryStatus(ImageManager::cacheKey(images.imagePath(path, 0)));
        return status ? status->references : 0;
    }
    static ofRectangle frameOf(Widget& row, const char* name) { return row.findChild(name, true)->getFrame(); }

    ScopedRecordingBackend backend;
    FlowWorld world;
};

TEST_F(NotificationLogItemTest, TheIconKeepsItsAspectInsideItsFrame) {
    struct Case {
        const char* icon;
        ofRectangle frame;
    };
    const Case cases[] = {
        {"log/wide.png", {10, 25, 60, 30}},    // 100 x 50: 60 x 30, 15 lower
        {"log/square.png", {10, 10, 60, 60}},  // a square keeps the frame
        {"log/tall.png", {25, 10, 30, 60}},    // 30 x 60: 30 wide, 15 to the right
    };
    // Every case starts from a freshly loaded row.
    for (const Case& c : cases) {
        auto item = row();
        item->fill(note(c.icon));
        EXPECT_EQ(frameOf(*item, "1"), c.frame) << c.icon;
        EXPECT_NE(dynamic_cast<YImage*>(item->findChild("1", true))->getTexture(), nullptr) << c.icon;
        EXPECT_EQ(frameOf(*item, "2"), ofRectangle(80, 10, 120, 60)) << c.icon;
        EXPECT_EQ(item->heldIcon(), c.icon);
    }
}

TEST_F(NotificationLogItemTest, WithoutAnIconTheTextTakesItsRoom) {
    // An empty path and a file that does not exist both leave the picture without a texture and
    // the row holding no icon.
    for (const char* icon : {"", "log/missing.png"}) {
        auto item = row();
        item->fill(note(icon));
        EXPECT_EQ(dynamic_cast<YImage*>(item->findChild("1", true))->getTexture(), nullptr) << icon;
        // The text still ends at x 190, as it does beside an icon (80 + 120); only its left edge
        // moves over to where the icon would start.
        EXPECT_EQ(frameOf(*item, "2"), ofRectangle(10, 10, 180, 60)) << icon;
        EXPECT_EQ(dynamic_cast<Label*>(item->findChild("2", true))->getText(), "NOTE_TEXT");
        EXPECT_EQ(item->heldIcon(), "") << icon;
    }
}

TEST_F(NotificationLogItemTest, TheRowAndItsClickerAreSizedByTheScaleAndRunTheCommand) {
    auto item = row(0.5f);
    item->fill(note("log/square.png", "layout"));
    EXPECT_FLOAT_EQ(item->getFrame().width, 100.0f);
    EXPECT_FLOAT_EQ(item->getFrame().height, 40.0f);
    EXPECT_EQ(frameOf(*item, "clicker").width, 100.0f);
    EXPECT_EQ(frameOf(*item, "clicker").height, 40.0f);
    auto* clicker = dynamic_cast<YButton*>(item->findChild("clicker", true));
    ASSERT_EQ(clicker->getClickCommands().size(), 1u);
    EXPECT_EQ(clicker->getClickCommands()[0].name, "layout");

    // Filled again without a command: the click does nothing.
    item->fill(note("log/square.png"));
    // The clicker found before the second fill is still the row's button, now without commands.
    EXPECT_TRUE(clicker->getClickCommands().empty());
    EXPECT_EQ(item->getNotification().clickCmd, "");
}

// A picture another widget shows keeps its reference when the log goes,
// whatever notifications without a picture the log listed.
TEST_F(NotificationLogItemTest, LeavingTheLogReleasesOnlyTheIconsItAcquired) {
    ImageManager& images = *world.app->getImageManager();
    // The test's own reference makes the count start at 1.
    ASSERT_NE(images.acquireImage("log/wide.png"), nullptr);
    NotificationMng& log = *world.app->getNotificationMng();
    // Five notifications: the wide picture twice, one without a picture, one missing file and the
    // square.
    for (const char* icon : {"log/wide.png", "", "log/missing.png", "log/wide.png", "log/square.png"})
        log.addNotification(std::make_unique<NotificationInfo>(note(icon)));

    NotificationRowsOnly list;
    TiXmlElement element("ReactionLogWidget");
    element.SetAttribute("notification_item_xml", "note_row.xml");
    list.loadFromXml("", &element);
    list.setFrame(ofRectangle(0, 0, 300, 500));
    list.enter();
    EXPECT_EQ(list.getChildren().size(), 5u);
    // The test's own reference plus the two rows that show the wide picture.
    EXPECT_EQ(references("log/wide.png"), 3);
    EXPECT_EQ(references("log/square.png"), 1);
    list.enter();
    EXPECT_EQ(references("log/wide.png"), 3) << "entering again gives the earlier rows' icons back";
    list.leave();
    // Leaving gives back both rows' references, leaving only the test's own.
    EXPECT_EQ(references("log/wide.png"), 1);
    EXPECT_EQ(references("log/square.png"), 0);
    EXPECT_EQ(references("log/missing.png"), 0);
    // Drops the test's own reference, so the cache ends at zero.
    images.releaseImage("log/wide.png");
}

} // namespace
