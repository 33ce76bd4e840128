// The cloud dialog over the shipped main menu and its six shipped state
// layouts: which layout each record shows, what each button answers, the
// semi-black background lent to the screen, "black" over the whole window,
// a tree with both an upload button and its gray twin, and what its message
// line says once the player has uploaded through the table peer.

#include "online/cloud/CloudSaveDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PKCloudSyncProgressLabel.h"
#include "app/ShippedDialogWorld.h"
#include "app/online/cloud/TablePeerAccess.h"
#include "core/FactoryRegistry.h"
#include "core/FileText.h"
#include "core/HttpTestServer.h"
#include "online/cloud/CloudManager.h"
#include "online/social/FaceBookHandler.h"
#include "ui/DialogManager.h"
#include "ui/FactoryKeys.h"
#include "ui/Label.h"
#include "ui/YMessageBox.h"
#include "utils/Waiting.h"

namespace {

class HeardAnswers : public DialogDelegate {
public:
    void dialogDidClose(Dialog* dialog, int32_t tag) override {
        auto* cloud = dynamic_cast<CloudSaveDialog*>(dialog);
        results.push_back(cloud ? cloud->result : -100);
        tags.push_back(tag);
    }
    std::vector<int> results;
    std::vector<int32_t> tags;
};

class CloudSaveDialogOnMenu : public ::testing::Test {
protected:
    // The edition's progress label among them.
    void SetUp() override { registerStaticClasses(); }
    // Queued on the screen's dialog queue as the manager does, and shown.
    void open(int mode, const CloudProgress& cloud) {
        dialog.showSyncMessage(CloudProgress{12, 3, 1}, mode, cloud);
        world.screen->getDialogManager().enqueue(&dialog, world.screen, &heard, 4);
        world.frame(0);
        world.frame(0);
        ASSERT_NE(dialog.getParent(), nullptr);
    }
    // Past the dismiss animation and the fade, until the queue lets go.
    void settle() {
        for (int i = 0; i < 10; ++i) world.frame(50);
    }
    YButton* button(const char* name) { return dynamic_cast<YButton*>(dialog.findChild(name, true)); }
    // The text of the dialog's "message" label as laid out in its place;
    // empty when the label is missing or hidden.
    static std::string messageLine(Dialog& shown) {
        auto* label = dynamic_cast<Label*>(shown.findChild("message", true));
        if (!label || !label->isVisible()) return std::string();
        label->layoutChildren();
        return label->getResolvedText();
    }
    // Frames, with the answers the table peer hands to the main thread, until
    // the condition holds.
    bool frameUntil(const std::function<bool()>& done) {
        return waiting::waitUntil(
            [&] {
                world.app().runMainThreadTasks();
                world.frame(50);
                return done();
            },
            std::chrono::seconds(30));
    }
    // No dialog or box shown, going or waiting: the last one's delegate has
    // heard it close.
    bool closedAll() {
        DialogManager& queue = world.app().getDialogManager();
        return !queue.currentDialog() && !queue.previousDialog() && queue.queued() == 0;
    }
    // The dialog or box the application shows once its appearance is over.
    template <class Shown>
    Shown* shownNow() {
        DialogManager& queue = world.app().getDialogManager();
        return queue.getState() == DialogManager::kIdle ? dynamic_cast<Shown*>(queue.currentDialog()) : nullptr;
    }

    ShippedDialogWorld world;
    HeardAnswers heard;
    CloudSaveDialog dialog;
};

TEST_F(CloudSaveDialogOnMenu, EachRecordAndModeHasItsStateLayout) {
    struct Case {
        int mode;
        int32_t first;
        const char* layout;
    };
    const Case cases[] = {
        {0, -1, "message_box/message_box_cloud_sync_no_facebook.xml"},
        {1, -1, "message_box/message_box_cloud_sync_no_steam_connect.xml"},
        {0, 0, "message_box/message_box_cloud_sync_no_server.xml"},
        {1, 0, "message_box/message_box_cloud_sync_no_server_steam.xml"},
        {0, 7, "message_box/message_box_cloud_sync_server.xml"},
        {1, 7, "message_box/message_box_cloud_sync_server_steam.xml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CloudSaveDialog::stateLayout(c.mode, c.first), c.layout);
        open(c.mode, CloudProgress{c.first, c.first, c.first});
        EXPECT_EQ(dialog.getXmlFile(), c.layout);
        auto* local = dynamic_cast<PKCloudSyncProgressLabel*>(dialog.findChild("current_progress", true));
        auto* cloud = dynamic_cast<PKCloudSyncProgressLabel*>(dialog.findChild("cloud_progress", true));
        ASSERT_TRUE(local && cloud) << c.layout;
        EXPECT_EQ(local->counts().mainGame, 12) << c.layout;
        EXPECT_EQ(cloud->counts().mainGame, c.first) << c.layout;
        EXPECT_NE(dialog.uploadButton(), nullptr) << c.layout;
        EXPECT_NE(dialog.downloadButton(), nullptr) << c.layout;
        EXPECT_NE(dialog.findChild("black", true), nullptr) << c.layout;
        EXPECT_EQ(button("facebook_button") != nullptr, c.mode == 0 && c.first < 0) << c.layout;
        EXPECT_NE(messageLine(dialog), "") << "the message line says what was found: " << c.layout;
        dialog.cancel();
        settle();
        EXPECT_TRUE(dialog.getChildren().empty()) << "a closing empties the dialog: " << c.layout;
    }
    EXPECT_EQ(heard.results, std::vector<int>(6, CloudSaveDialog::kClosed));
    EXPECT_EQ(heard.tags, std::vector<int32_t>(6, 4));
}

TEST_F(CloudSaveDialogOnMenu, ButtonsAnswerByWhetherTheCloudWasReachedAndHoldsACopy) {
    struct Case {
        int mode;
        CloudProgress cloud;
        const char* button;
        int result;
    };
    const Case cases[] = {
        {0, {-1, -1, -1}, "upload_button_gray", CloudSaveDialog::kUploadUnreachable},
        {0, {-1, -1, -1}, "download_button_gray", CloudSaveDialog::kDownloadNoCopy},
        {0, {-1, -1, -1}, "facebook_button", CloudSaveDialog::kSocialConnect},
        {0, {0, 0, 0}, "upload_button", CloudSaveDialog::kUpload},
        {1, {0, 0, 0}, "download_button_gray", CloudSaveDialog::kDownloadNoCopy},
        {0, {7, 1, 0}, "upload_button", CloudSaveDialog::kUpload},
        {1, {7, 1, 0}, "download_button", CloudSaveDialog::kDownload},
        {1, {7, 1, 0}, "close_button", CloudSaveDialog::kClosed},
    };
    for (const Case& c : cases) {
        open(c.mode, c.cloud);
        YButton* pressed = button(c.button);
        ASSERT_NE(pressed, nullptr) << c.button;
        EXPECT_EQ(pressed->getDelegate(), &dialog) << c.button;
        dialog.buttonClicked(pressed);
        EXPECT_TRUE(dialog.isDismissing()) << c.button;
        // A second click while it goes changes nothing.
        if (YButton* close = button("close_button")) dialog.buttonClicked(close);
        settle();
        ASSERT_FALSE(heard.results.empty());
        EXPECT_EQ(heard.results.back(), c.result) << c.button << " with " << c.cloud.main;
    }
    EXPECT_EQ(heard.results.size(), 8u);
}

TEST_F(CloudSaveDialogOnMenu, TheBackgroundFadesOnTheScreenAndIsOnlyLent) {
    open(1, CloudProgress{7, 1, 0});
    BkgImage& background = dialog.background();
    EXPECT_EQ(background.getParent(), world.screen);
    EXPECT_EQ(background.getZ(), CloudSaveDialog::kBackgroundZ);
    EXPECT_LT(background.getAlpha(), 0.01f);
    world.frame(100);
    EXPECT_GT(background.getAlpha(), 0.2f);
    EXPECT_LT(background.getAlpha(), 0.8f);
    world.frame(120);
    EXPECT_FLOAT_EQ(background.getAlpha(), 1.0f) << "in over 200 ms";
    const ScreenScaler& scaler = ScreenScaler::instance();
    const ofRectangle window = scaler.toDesignRect(ofRectangle(0, 0, 1366, 768));
    EXPECT_FLOAT_EQ(background.getFrame().x, window.x);
    EXPECT_FLOAT_EQ(background.getFrame().width, window.width);

    // "black" reaches twice the design size out from the dialog's place.
    world.frame(0);
    Widget* black = dialog.findChild("black", true);
    ASSERT_NE(black, nullptr);
    const ofPoint at = dialog.getPosition();
    const ofRectangle expected = scaler.toDesignRect(
        ofRectangle(-2.0f * at.x, -2.0f * at.y, 2.0f * scaler.designWidth, 2.0f * scaler.designHeight));
    EXPECT_FLOAT_EQ(black->getFrame().x, expected.x);
    EXPECT_FLOAT_EQ(black->getFrame().y, expected.y);
    EXPECT_FLOAT_EQ(black->getFrame().width, expected.width);
    EXPECT_FLOAT_EQ(black->getFrame().height, expected.height);

    dialog.buttonClicked(button("close_button"));
    world.frame(60);
    EXPECT_GT(background.getAlpha(), 0.2f);
    world.frame(60);
    EXPECT_LT(background.getAlpha(), 0.01f) << "out over 100 ms";
    settle();
    EXPECT_EQ(background.getParent(), nullptr) << "taken off the screen, kept by the dialog";
    EXPECT_EQ(background.getTexture(), nullptr);
}

TEST_F(CloudSaveDialogOnMenu, TheUploadButtonWinsOverItsGrayTwin) {
    dialog.showSyncMessage(CloudProgress{1, 1, 1}, 0, CloudProgress{0, 0, 0});
    dialog.setXmlFile(std::string());  // a tree of the test's own instead of a state layout
    auto* gray = new YButton();
    gray->setName("upload_button_gray");
    auto* upload = new YButton();
    upload->setName("upload_button");
    gray->setOwned(true);
    upload->setOwned(true);
    dialog.addChild(gray);
    dialog.addChild(upload);
    world.screen->getDialogManager().enqueue(&dialog, world.screen, &heard, 4);
    world.frame(0);
    world.frame(0);
    EXPECT_EQ(dialog.uploadButton(), upload);
    EXPECT_EQ(gray->getDelegate(), &dialog);
    EXPECT_EQ(upload->getDelegate(), &dialog);
    dialog.buttonClicked(gray);
    EXPECT_EQ(dialog.result, CloudSaveDialog::kNone);
    EXPECT_FALSE(dialog.isDismissing()) << "a button without a result leaves the dialog open";
    dialog.buttonClicked(upload);
    settle();
    EXPECT_EQ(heard.results, std::vector<int>{CloudSaveDialog::kUpload});
}

// The player connected to the social network uploads the first copy to the
// table, then opens the dialog again: it now shows the copy's counts, and its
// message line says what was found there as it did before the upload.
TEST_F(CloudSaveDialogOnMenu, ReopenedAfterAnUploadItsMessageSaysTheCloudHoldsACopy) {
    using namespace cloudpeer;
    httptest::EchoServer peer("", "", {"--account", kAccount, "--key", kAccountKey}, tablePeerScript());
    ASSERT_TRUE(peer.ok());
    FactoryRegistry::registerClass("facebook", &createFactoryObject<FaceBookHandler>);
    Application& app = world.app();
    app.loadingFinished = true;
    Config& config = *app.getConfig();
    config.setString(ConfigKey::social_net_FaceBookToken, "token");
    config.setString(ConfigKey::social_net_FaceBookUser, "1234567");
    useTablePeer(config, peer.port(), accessQuery(kTable, "raud", "1", "9"));
    // The shipped games, so the copy carries the progress a new player has.
    app.getGameFlow()->init();
    app.runMainThreadTasks();
    ASSERT_GT(CloudManager::localProgress().main, 0);
    writeFileText(world.saveFolder + "/first.xml", "<Save/>");
    app.createCloudManager();
    CloudManager& cloud = *app.getCloudManager();

    cloud.onCloudButton(CloudManager::kModeTable);
    CloudSaveDialog* shown = nullptr;
    ASSERT_TRUE(frameUntil([&] { return (shown = shownNow<CloudSaveDialog>()) != nullptr; }));
    ASSERT_EQ(shown->getXmlFile(), "message_box/message_box_cloud_sync_no_server.xml");
    const std::string before = messageLine(*shown);
    EXPECT_NE(before, "");
    shown->buttonClicked(shown->uploadButton());
    YMessageBox* box = nullptr;
    ASSERT_TRUE(frameUntil([&] { return (box = shownNow<YMessageBox>()) != nullptr; }));
    ASSERT_EQ(box->textKey(), "MESSAGEBOX_CLOUD_UPLOAD_SUCCESS");
    world.tap(box->getButton("middle"));
    ASSERT_TRUE(frameUntil([&] { return closedAll(); }));

    cloud.onCloudButton(CloudManager::kModeTable);
    ASSERT_TRUE(frameUntil([&] { return (shown = shownNow<CloudSaveDialog>()) != nullptr; }));
    ASSERT_EQ(shown->getXmlFile(), "message_box/message_box_cloud_sync_server.xml");
    const std::string after = messageLine(*shown);
    EXPECT_NE(after, "") << "the line where the dialog said the cloud held no copy";
    EXPECT_NE(after, before);
    shown->cancel();
    ASSERT_TRUE(frameUntil([&] { return closedAll(); }));
}

}  // namespace
