// What the application supplies to the layers below it: the settings store
// it starts from its folders, and the message boxes the model asks for.

#include "app/Application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/QueuedBoxes.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/ConfigOnDisk.h"
#include "core/FileText.h"
#include "core/ScriptableDevice.h"
#include "game/GameServices.h"
#include "core/LocalFilesDevice.h"
#include "ui/YMessageBox.h"

namespace {

namespace fs = std::filesystem;

TEST_F(ConfigOnDisk, ApplicationStartsTheStoreFromItsFolders) {
    fs::create_directories(m_root / "res" / "data");
    fs::create_directories(m_root / "save");
    std::ofstream((m_root / "res" / "data" / "config.txt").string()) << "shipped 1\nsocial_net_session_number 4\n";
    std::ofstream((m_root / "save" / "config.txt").string()) << "user 1\n";

    Application application;
    application.now = 1700000000;
    application.setResourceFolder((m_root / "res").string());
    application.setDataFolder((m_root / "save").string());
    application.initConfig();
    Config* config = application.getConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getString("shipped"), "1");
    EXPECT_EQ(config->getString("user"), "1");
    EXPECT_EQ(config->getUInt(ConfigKey::social_net_session_number), 5u);
    EXPECT_EQ(config->getInt(ConfigKey::social_net_session_begin), 1700000000);
    EXPECT_EQ(config->getInt(ConfigKey::notify_first_run_time), 1700000000);
    EXPECT_EQ(config->getInt(ConfigKey::initgame_params_hint1), 5);

    // The launch was saved; the first-run stamp waits for the next save.
    const std::string saved = readFileText((m_root / "save" / "config.txt").string());
    EXPECT_NE(saved.find("social_net_session_number 5\n"), std::string::npos);
    EXPECT_EQ(saved.find("notify_first_run_time"), std::string::npos);
    EXPECT_TRUE(config->isDirty());

    // A second start keeps the first-run stamp.
    config->save();
    application.now = 1800000000;
    application.activationCounted = false;  // as in a new process
    application.initConfig();
    EXPECT_EQ(application.getConfig()->getInt(ConfigKey::notify_first_run_time), 1700000000);
    EXPECT_EQ(application.getConfig()->getUInt(ConfigKey::social_net_session_number), 6u);
}

// The model's box reaches the dialog queue as the model described it, and
// the player's answer comes back to the model's callback.
TEST(ApplicationGameMessages, BoxesAreQueuedAsAskedAndAnswersReachTheCallback) {
    ScriptableDevice::Install device;
    Application app;
    setApplication(&app);

    struct Case {
        const char* layoutFile;
        const char* text;
        const char* left;
        const char* right;
        int32_t tag;
        // What the box shows: left, middle and right button.
        const char* shownLeft;
        const char* shownMiddle;
        const char* shownRight;
        int answer;
    };
    const Case cases[] = {
        {"", "SWITCHED", "MESSAGEBOX_CONTINUE", "", 0, "", "MESSAGEBOX_CONTINUE", "", YMessageBox::kMiddle},
        {"", "ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_CANCEL", 0, "MESSAGEBOX_YES", "", "MESSAGEBOX_CANCEL",
         YMessageBox::kLeft},
        {"/message_box/message_box_loose.xml", "MESSAGEBOX_QUEST_FAILED", "MESSAGEBOX_QUEST_FAILED_OK", "", 1, "",
         "MESSAGEBOX_QUEST_FAILED_OK", "", YMessageBox::kCancel},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> answers;
        GameMessage message;
        message.layoutFile = c.layoutFile;
        message.text = c.text;
        message.leftCaption = c.left;
        message.rightCaption = c.right;
        message.tag = c.tag;
        message.answered = [&answers](int32_t button) { answers.push_back(button); };
        showGameMessage(std::move(message));

        ASSERT_EQ(queuedBoxes(app).size(), 1u) << c.text;
        const QueuedBox queued = queuedBoxes(app)[0];
        EXPECT_EQ(queued.box->layoutPath(), c.layoutFile);
        EXPECT_EQ(queued.box->textKey(), c.text);
        EXPECT_EQ(queued.box->leftButton(), c.shownLeft);
        EXPECT_EQ(queued.box->middleButton(), c.shownMiddle);
        EXPECT_EQ(queued.box->rightButton(), c.shownRight);
        EXPECT_EQ(queued.tag, c.tag);
        EXPECT_EQ(queued.box->tag(), c.tag);
        EXPECT_TRUE(answers.empty());

        answerOldestBox(app, c.answer);
        EXPECT_TRUE(queuedBoxes(app).empty());
        EXPECT_EQ(answers, std::vector<int32_t>{c.answer}) << c.text;
    }

    // A box nobody waits for is shown all the same.
    GameMessage unanswered;
    unanswered.text = "NOTICE";
    unanswered.leftCaption = "MESSAGEBOX_CONTINUE";
    showGameMessage(std::move(unanswered));
    ASSERT_EQ(queuedBoxes(app).size(), 1u);
    EXPECT_EQ(queuedBoxes(app)[0].box->textKey(), "NOTICE");
    answerOldestBox(app, YMessageBox::kMiddle);
    setApplication(nullptr);
}

} // namespace
