// The notification popup the application shows over every screen, fed by a
// notification log saved in a temporary folder: it waits for dialogs to go
// (and, as a screen's own popup, for "e_notification_can_show"), shows the oldest pending
// record with its text, icon and click command, plays "notification_appear",
// marks the record shown after half a second, and takes the next one only
// after its animation has ended.

#include "widgets/NotificationWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/EventManager.h"
#include "core/GlobalConstants.h"
#include "game/NotificationInfo.h"
#include "game/NotificationMng.h"
#include "media/SoundFactory.h"
#include "core/Command.h"
#include "ui/Label.h"
#include "ui/LoggedSounds.h"
#include "app/ShippedDialogWorld.h"
#include "ui/YButton.h"
#include "ui/YImage.h"

namespace {

// Registers itself under "log" in the command handler table when built and removes itself when
// destroyed. Records that add() gives a command carry the handler "log", so clicking the popup
// lands here.
class Clicks : public CommandHandler {
public:
    Clicks() { getCommandHandlers()["log"] = this; }
    ~Clicks() override { unregisterCommandHandler(getCommandHandlers(), "log", this); }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        // Keeps the command name and only its first parameter. For example, the command "layout"
        // with {"Achievements"} is logged as "layout Achievements", and any later parameters are
        // dropped.
        lines.push_back(name + (params.empty() ? std::string() : " " + params[0]));
        return true;
    }
    std::vector<std::string> lines;
};

class NotificationWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        // The logged factory goes in before the sounds are loaded, so every sound played
        // afterwards writes a "sound <name>" line into sounds for plays() to count.
        installSoundFactory(std::make_unique<LoggedSoundFactory>(sounds));
        world.app().getSoundLoader().load(std::string(PK_DATA_DIR) + "/sounds/sounds.xml", PK_DATA_DIR);
        world.app().getSoundLoader().soundsEnabled = true;
        // Each test gets a fresh log, so records added in one test never reach the popup in
        // another.
        world.app().setNotificationMng(std::make_unique<NotificationMng>());
        ASSERT_NE(world.screen, nullptr);
        popup = world.app().toastPopup();
        ASSERT_NE(popup, nullptr);
        // The popup's children "msg", "icon" and "clicker" come from its layout, and the tests
        // below look them up by name.
        EXPECT_EQ(popup->findChild("msg", true) != nullptr, true) << "the popup's layout is read";
        EXPECT_TRUE(popup->canShow) << "over every screen, it waits for none";
    }
    void TearDown() override {
        // The sounds are unloaded while the logged factory that made them is still installed. Only
        // then is the factory cleared.
        world.app().getSoundLoader().unloadAll();
        installSoundFactory(nullptr);
    }
    NotificationMng& log() { return *world.app().getNotificationMng(); }
    // A record with a command gets the parameter "Achievements" and the handler "log". An empty
    // command leaves both empty, which is why the popup's clicker then carries no command.
    NotificationInfo* add(const std::string& msg, const std::string& icon, const std::string& command) {
        auto* info = new NotificationInfo(msg, icon, command, command.empty() ? "" : "Achievements");
        info->clickHandler = command.empty() ? "" : "log";
        log().addNotification(info);
        return info;
    }
    // One frame of the screen, the dialogs and the popup above them.
    void frame(double ms) {
        world.frame(ms);
        // The popup gets the same elapsed time as the screen and runs after it. Its half-second
        // timer therefore counts exactly the milliseconds passed here.
        world.app().updateToasts(ms);
    }
    // Counts only exact matches, so a different sound whose name merely contains this one is not
    // counted.
    int plays(const std::string& name) { return static_cast<int>(std::count(sounds.begin(), sounds.end(), "sound " + name)); }

    Log sounds;
    ShippedDialogWorld world;
    NotificationWidget* popup = nullptr;
    // As the last member, the handler is built last and destroyed first. It is unregistered before
    // the world it was registered in goes away.
    Clicks clicks;
};

}  // namespace

TEST_F(NotificationWidgetTest, ShowsTheOldestPendingRecordAndMarksItShownAfterHalfASecond) {
    NotificationInfo* first = add("HINT_RECHARGED", "/hint/hint_1_recharged.png", "layout");
    NotificationInfo* second = add("HINT_RECHARGED", "/hint/hint_2_recharged.png", "");
    // One frame is enough for the oldest of the two pending records to appear and for
    // "notification_appear" to play once.
    frame(16);
    ASSERT_EQ(popup->current, first);
    EXPECT_EQ(plays("notification_appear"), 1);
    // The record's text key is shown as its localized text, not as the key itself.
    EXPECT_EQ(dynamic_cast<Label*>(popup->findChild("msg", true))->getText(), "A new clue is ready!");
    auto* icon = dynamic_cast<YImage*>(popup->findChild("icon", true));
    EXPECT_TRUE(icon->isVisible());
    EXPECT_NE(icon->getTexture(), nullptr);
    auto* clicker = dynamic_cast<YButton*>(popup->findChild("clicker", true));
    ASSERT_EQ(clicker->getClickCommands().size(), 1u);
    clicker->performClick();
    EXPECT_EQ(clicks.lines, std::vector<std::string>{"layout Achievements"});

    // After 16 + 300 ms the record is still unshown. The extra 200 ms brings the total to 516 ms,
    // which passes the half second.
    frame(300);
    EXPECT_FALSE(first->shown);
    frame(200);
    EXPECT_TRUE(first->shown) << "half a second after the popup began";
    frame(16);
    EXPECT_EQ(popup->current, first) << "the next waits for the animation's end";

    // The animation-end event hides the icon at once. The next record only takes over on the
    // following frame.
    sendEventByName(event_achievement_animation_end, nullptr);
    EXPECT_FALSE(icon->isVisible());
    frame(16);
    EXPECT_EQ(popup->current, second);
    EXPECT_EQ(plays("notification_appear"), 2);
    // The second record has an empty command, so the clicker's command list is cleared rather than
    // left with the first record's command.
    EXPECT_TRUE(clicker->getClickCommands().empty()) << "a record without a command clicks to nothing";
}

TEST_F(NotificationWidgetTest, WaitsWhileADialogIsUp) {
    // The dialog-show event arrives before the record does, so the popup already holds back on the
    // first frame.
    sendEventByName(e_dialog_show, nullptr);
    NotificationInfo* info = add("HINT_RECHARGED", "", "");
    frame(16);
    EXPECT_EQ(popup->current, nullptr);
    sendEventByName(e_dialog_hide, nullptr);
    frame(16);
    EXPECT_EQ(popup->current, info) << "the first update after the hide";
    // An empty icon path leaves the icon hidden.
    EXPECT_FALSE(dynamic_cast<YImage*>(popup->findChild("icon", true))->isVisible()) << "no icon named";
}

TEST_F(NotificationWidgetTest, WaitsUntilTheScreenLetsItShow) {
    // Leaving and entering again resets the permission, so the popup once more waits for
    // e_notification_can_show.
    popup->leave();
    popup->enter();  // listening again, and not yet allowed
    add("HINT_RECHARGED", "", "");
    frame(16);
    // Two frames show that the record is held back by the missing permission and not merely by a
    // one-frame delay.
    frame(16);
    EXPECT_EQ(popup->current, nullptr);
    sendEventByName(e_notification_can_show, nullptr);
    frame(16);
    EXPECT_NE(popup->current, nullptr);
}
