// The achievements screen over the shipped layout and achievements: the
// progress line's colour run, rows with lock pictures until won, the reset
// question and its answer, the achievement box with its one button and its
// tag, the "use_2x" picture, and sharing through a scripted network handler;
// then the social checks: the flip on touch-down and the centred row.

#include "menus/AchievementsLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FactoryRegistry.h"
#include "game/AchievementsMng.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/Localization.h"
#include "app/menus/IndexWorld.h"
#include "menus/SocialCheck.h"
#include "online/social/SocialRequestQueue.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "ui/YMessageBox.h"

namespace {

// A network handler that answers at once and keeps what it was asked.
std::vector<SocialShareInfo>& sharedRecords() {
    // Function-local static shared by every test in the file; only ScriptedNetwork::share adds to
    // it, and the fixture constructor clears it so each fixture test starts counting from zero.
    static std::vector<SocialShareInfo> records;
    return records;
}

// Registered under "achievements_test_net" by the fixture; share() records the request and
// finishes it at once, which is why the queue's current request is back to null right after a
// share.
class ScriptedNetwork : public SocialHandler {
public:
    ScriptedNetwork() : SocialHandler("achievements_test_net") {}
    void share() override {
        sharedRecords().push_back(request());
        finishRequest();
    }
    bool isConnected() override { return true; }
};

class AchievementsScreen : public testing::Test {
protected:
    AchievementsScreen() {
        // Registration comes before the layout load and the sharing, so a check carrying this id
        // finds a handler; the destructor erases it again so no creator outlives the test.
        FactoryRegistry::registerClass("achievements_test_net", &createFactoryObject<ScriptedNetwork>);
        sharedRecords().clear();
        screen.loadFromFile("achievements.xml");
    }
    ~AchievementsScreen() override {
        // Leaving the screen happens before the creator is erased, while everything the screen set
        // up still has its handler registered.
        screen.leave();
        FactoryRegistry::creators().erase("achievements_test_net");
    }

    AchievementsMng& manager() { return *world.app->getAchievementsMng(); }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& entry : manager().achievements()) out.push_back(entry.first);
        return out;
    }
    // Ids of achievements that stay won once unlocked (the episode steps
    // arm themselves again at once).
    std::vector<std::string> lasting() {
        std::vector<std::string> out;
        for (const std::string& id : ids())
            if (id.rfind("go_to_", 0) != 0) out.push_back(id);
        return out;
    }
    // The progress line as it reads, without the break marks it does not use.
    std::string progress() {
        // Searches recursively and assumes the shipped layout has a Label named "achi_percent"; a
        // missing or differently typed child would dereference null.
        return stripBreakMarks(dynamic_cast<Label*>(screen.findChild("achi_percent", true))->getText());
    }
    // Looks only among direct children (false), unlike the recursive lookups elsewhere.
    bool resetShown() { return screen.findChild("reset", false)->isVisible(); }
    // The dialogs queued on the application, oldest first; the queue is emptied.
    std::vector<std::unique_ptr<DialogEntry>> takeQueued() {
        std::vector<std::unique_ptr<DialogEntry>> out;
        while (auto entry = world.app->getDialogManager().dequeue()) out.push_back(std::move(entry));
        return out;
    }

    ScopedRecordingBackend backend;
    IndexWorld world;
    AchievementsLayout screen;
};

}  // namespace

// The won count is wrapped in a colour tag spelled as eight lowercase hex digits with leading
// zeros, e.g. 0x0000000f gives "0000000f"; the total stays plain. In "%s %n %s %s" the first %s
// takes 1, "%n" stays, the second %s takes 2 and the third is left as written.
TEST(AchievementsProgress, PutsTheWonCountInAColourRunOfThirtyTwoBits) {
    const struct {
        const char* format;
        uint32_t color;
        size_t won, total;
        const char* line;
    } cases[] = {
        {"%s/%s", 0xff8000ffu, 7, 30, "{{color=ff8000ff}}7{{/color}}/30"},
        {"%s/%s", 0x0000000fu, 0, 24, "{{color=0000000f}}0{{/color}}/24"},
        {"Won %s of %s (100%%)", 0xffffffffu, 24, 24, "Won {{color=ffffffff}}24{{/color}} of 24 (100%)"},
        // A translation is never a format: what it lacks stays as written.
        {"%s %n %s %s", 0xff000000u, 1, 2, "{{color=ff000000}}1{{/color}} %n 2 %s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(AchievementsLayout::progressLine(c.format, c.color, c.won, c.total), c.line);
    }
    // 2000 bytes of text plus the count is longer than the cap, so the result is clipped to
    // exactly kMaxProgressBytes.
    const std::string longLine = AchievementsLayout::progressLine(std::string(2000, 'x') + "%s", 0, 1, 1);
    EXPECT_EQ(longLine.size(), AchievementsLayout::kMaxProgressBytes);
}

TEST_F(AchievementsScreen, RowsShowTheLockUntilWonAndResetOnlyWithSomethingWon) {
    screen.enter();
    const std::vector<std::string> all = ids();
    // The counts below ("0 of 24", "3 of 24") depend on the shipped file having exactly 24
    // achievements.
    ASSERT_EQ(all.size(), 24u);
    for (const auto& [id, path] : screen.iconPaths()) EXPECT_EQ(path, AchievementsLayout::kLockPicture) << id;
    EXPECT_EQ(screen.iconPaths().size(), all.size()) << "the shipped layout has a row per achievement";
    EXPECT_EQ(progress(), "Achievements won: {{color=ffff8000}}0{{/color}} of 24");
    EXPECT_FALSE(resetShown());
    auto* row = dynamic_cast<YButton*>(screen.findChild("a" + all[3], true));
    ASSERT_NE(row, nullptr);
    // The screen is each row's delegate, so a row click reaches AchievementsLayout::buttonClicked.
    EXPECT_EQ(row->getDelegate(), &screen);
    EXPECT_EQ(dynamic_cast<Label*>(row->findChild("atext_name", false))->getText(),
              manager().findAchievement(all[3])->name);
    EXPECT_NE(dynamic_cast<YImage*>(row->findChild("icon", false))->getTexture(), nullptr);
    screen.leave();

    const std::vector<std::string> some = lasting();
    // Unlocks entries 0, 3 and 5 of the lasting list, giving "3 of 24"; entry 3 then shows its own
    // picture while entry 4, never unlocked, keeps the lock.
    for (size_t i : {0u, 3u, 5u}) manager().unlock(some[i]);
    screen.enter();
    EXPECT_EQ(progress(), "Achievements won: {{color=ffff8000}}3{{/color}} of 24");
    EXPECT_TRUE(resetShown());
    EXPECT_EQ(screen.iconPaths()[some[3]], manager().findAchievement(some[3])->image);
    EXPECT_EQ(screen.iconPaths()[some[4]], AchievementsLayout::kLockPicture);
}

TEST_F(AchievementsScreen, ResetAsksFirstAndAYesClearsEverythingAndLeaves) {
    const std::string won = lasting()[1];
    manager().unlock(won);
    screen.enter();
    // Drops anything entering queued, so the counts below see only what the reset command asks.
    takeQueued();

    // Without the "ask" parameter the command is still handled (true) but no dialog is queued.
    EXPECT_TRUE(screen.handleCommand("reset", {}));
    EXPECT_TRUE(takeQueued().empty()) << "without a parameter nothing is asked";

    EXPECT_TRUE(screen.handleCommand("reset", {"ask"}));
    auto queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    // The reset question uses tag 0; achievement boxes use the row index plus one (all[5] gives
    // 6), so the two never clash.
    EXPECT_EQ(queued[0]->tag, 0);
    auto* box = dynamic_cast<YMessageBox*>(queued[0]->liveDialog());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textKey(), "RESET_ACHIEVEMENTS");

    // kRight is the "No" here: the unlocked achievement stays done. The kLeft answer below clears
    // it, hides the reset button, puts the lock on every row and requests "CWC_BACK".
    box->result = YMessageBox::kRight;
    screen.dialogDidClose(box, 0);
    EXPECT_TRUE(manager().findAchievement(won)->done);

    box->result = YMessageBox::kLeft;
    screen.dialogDidClose(box, 0);
    EXPECT_FALSE(manager().findAchievement(won)->done);
    EXPECT_FALSE(resetShown());
    for (const auto& [id, path] : screen.iconPaths()) EXPECT_EQ(path, AchievementsLayout::kLockPicture) << id;
    const auto requested = world.requestedScreens();
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back().first, "CWC_BACK");
}

TEST_F(AchievementsScreen, TheBoxOffersDismissOnlyAndCarriesTheAchievementsPlace) {
    const std::vector<std::string> all = ids();
    manager().unlock(all[5]);
    screen.enter();
    takeQueued();
    screen.buttonClicked(dynamic_cast<YButton*>(screen.findChild("a" + all[5], true)));
    auto queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    // The tag is the achievement's index plus one: all[5] gives 6.
    EXPECT_EQ(queued[0]->tag, 6) << "the sixth achievement's box";
    YMessageBox* box = screen.achievementBox();
    ASSERT_EQ(queued[0]->liveDialog(), box);
    // Only the middle button is labelled; the left one is empty.
    EXPECT_EQ(box->middleButton(), "DISMISS");
    EXPECT_EQ(box->leftButton(), "");

    const Achievement& won = *manager().findAchievement(all[5]);
    // Showing with the box's tag loads the achievement's picture and caption and hides the sharing
    // row; closing with the same tag clears the icon texture.
    screen.dialogDidShow(box, 6);
    EXPECT_EQ(screen.boxIconPath(), won.image);
    EXPECT_EQ(dynamic_cast<Label*>(box->findChild("caption", true))->getText(), won.name);
    EXPECT_FALSE(box->findChild("sharing", false)->isVisible());
    screen.dialogDidClose(box, 6);
    EXPECT_EQ(dynamic_cast<YImage*>(box->findChild("icon", true))->getTexture(), nullptr);

    // "use_2x" looks for the picture in the subfolder "2x/" of its folder.
    box->set("use_2x", "1");
    screen.dialogDidShow(box, 6);
    const size_t slash = won.image.rfind('/');
    EXPECT_EQ(screen.boxIconPath(), won.image.substr(0, slash + 1) + "2x/" + won.image.substr(slash + 1));
    box->set("use_2x", "");
    screen.dialogDidClose(box, 6);

    // Unknown rows and tags do nothing.
    YButton stranger("anothing");
    screen.buttonClicked(&stranger);
    EXPECT_TRUE(takeQueued().empty());
    screen.dialogDidShow(box, 999);
    EXPECT_EQ(screen.boxIconPath(), "");
}

TEST_F(AchievementsScreen, AYesSharesToEveryCheckedNetworkThroughTheQueue) {
    const std::vector<std::string> all = ids();
    manager().unlock(all[2]);
    screen.enter();
    screen.buttonClicked(dynamic_cast<YButton*>(screen.findChild("a" + all[2], true)));
    takeQueued();
    YMessageBox* box = screen.achievementBox();
    auto* selector = dynamic_cast<SocialSelector*>(box->findChild("sharing", true));
    ASSERT_NE(selector, nullptr);
    // Two checks are added by hand: one for the scripted network and one for an id no creator is
    // registered under.
    auto* check = new SocialCheck();
    check->setOwned(true);
    check->setSocialId("achievements_test_net");
    check->setFrame(ofRectangle(0, 0, 56, 56));
    selector->addChild(check);
    auto* unknown = new SocialCheck();
    unknown->setOwned(true);
    unknown->setSocialId("no_such_network");
    unknown->setFrame(ofRectangle(0, 0, 56, 56));
    selector->addChild(unknown);
    selector->enter();
    // Only the unknown check is switched on explicitly, yet onIds lists both, so the scripted
    // network's check is already on after enter.
    unknown->setState("ON");
    ASSERT_EQ(selector->onIds(), (std::vector<std::string>{"achievements_test_net", "no_such_network"}));

    box->result = YMessageBox::kLeft;
    // Tag 3 is all[2]'s box; kLeft is the "Yes". Only the registered network records a share; the
    // unknown id is skipped without a record.
    screen.dialogDidClose(box, 3);
    ASSERT_EQ(sharedRecords().size(), 1u) << "a network without a handler is passed by";
    const SocialShareInfo& shared = sharedRecords()[0];
    EXPECT_EQ(shared.network, "achievements_test_net");
    EXPECT_EQ(shared.action, "share");
    const std::string name = Localization::textFor(manager().findAchievement(all[2])->name);
    EXPECT_NE(shared.text.find(name), std::string::npos) << shared.text;
    EXPECT_NE(shared.picture.find("/achievements/" + all[2] + ".png"), std::string::npos) << shared.picture;
    EXPECT_EQ(SocialRequestQueue::instance()->current(), nullptr);

    // A "No" shares nothing.
    box->result = YMessageBox::kRight;
    screen.dialogDidClose(box, 3);
    EXPECT_EQ(sharedRecords().size(), 1u);
}

TEST_F(AchievementsScreen, AShortNetworkGetsTheShortTextWithoutPictureOrLink) {
    // shareRecord is static and needs no screen: "twitter" gets the short text with no picture or
    // link, while "facebook" gets a picture path built from openfeintid "x1" and a non-empty link.
    Achievement a;
    a.openfeintid = "x1";
    a.name = "ACH_LUCKY_STREAK";
    const SocialShareInfo tweet = AchievementsLayout::shareRecord(a, "twitter");
    EXPECT_EQ(tweet.text, "Achievement earned: " + Localization::textFor("ACH_LUCKY_STREAK"));
    EXPECT_EQ(tweet.picture, "");
    EXPECT_EQ(tweet.link, "");
    const SocialShareInfo post = AchievementsLayout::shareRecord(a, "facebook");
    EXPECT_NE(post.picture.find("/achievements/x1.png"), std::string::npos);
    EXPECT_NE(post.link, "");
}

TEST(SocialChecks, ATouchFlipsTheStateAtOnceAndOnlyInside) {
    // The state flips on touch-down, not touch-up; a touch outside the 50x50 frame returns false
    // and leaves the state alone.
    SocialCheck check;
    check.setFrame(ofRectangle(0, 0, 50, 50));
    check.setState("ON");
    EXPECT_TRUE(check.touchDown(ofPoint(10, 10)));
    EXPECT_EQ(check.getState(), "OFF") << "before the touch ends";
    check.touchUp(ofPoint(10, 10));
    EXPECT_TRUE(check.touchDown(ofPoint(10, 10)));
    EXPECT_EQ(check.getState(), "ON");
    check.touchUp(ofPoint(10, 10));
    EXPECT_FALSE(check.touchDown(ofPoint(60, 10)));
    EXPECT_EQ(check.getState(), "ON");
}

TEST(SocialChecks, TheSelectorCentresItsVisibleChecksSideBySide) {
    SocialSelector selector;
    selector.setFrame(ofRectangle(0, 0, 250, 60));
    std::vector<SocialCheck*> checks;
    // With the 30-wide check hidden, the visible widths are 40+50+60=150; the frame is 250 wide,
    // so the run starts at (250-150)/2=50 and the checks land at x 50, 90 and 140, keeping y 7.
    for (float width : {40.0f, 30.0f, 50.0f, 60.0f}) {
        auto* check = new SocialCheck();
        check->setOwned(true);
        check->setFrame(ofRectangle(0, 7, width, 40));
        selector.addChild(check);
        checks.push_back(check);
    }
    checks[1]->setVisible(false);
    selector.enter();
    EXPECT_EQ(selector.checks(), (std::vector<SocialCheck*>{checks[0], checks[2], checks[3]}));
    EXPECT_EQ(checks[0]->getPosition(), ofPoint(50, 7, 0));
    EXPECT_EQ(checks[2]->getPosition(), ofPoint(90, 7, 0));
    EXPECT_EQ(checks[3]->getPosition(), ofPoint(140, 7, 0));
    checks[2]->setState("ON");
    // A check with no social id set reports an empty string as its id.
    EXPECT_EQ(selector.onIds(), std::vector<std::string>{""});
}
