// The cloud flow headless: two players' folders meeting through the table
// peer, the Steam cloud through a scripted stand-in of the client, the
// social connect, the boxes and their answers, and the replacement of the
// local save with its failures. Statistics are read as the bus carries them.

#include "online/cloud/CloudManager.h"

#include "app/ScriptWorld.h"
#include "app/ShippedStrings.h"
#include "app/online/cloud/TablePeerAccess.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "core/HttpTestServer.h"
#include "core/MemoryZip.h"
#include "core/ofxHttpUtils.h"
#include "online/cloud/CloudSaveDialog.h"
#include "online/cloud/SteamCloudAccess.h"
#include "online/social/FaceBookHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "ui/DialogManager.h"
#include "ui/YMessageBox.h"
#include "ui/YMessageBoxManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace cloudpeer;

const char kServerDialog[] = "dialog message_box/message_box_cloud_sync_server.xml";

// The Steam client as the cloud saves see it, with the file in memory.
class ScriptedSteamCloud : public SteamCloudAccess {
public:
    bool isLoggedOn() override { return loggedOn; }
    CloudFileRead readCloudSave(std::string& text) override {
        if (!hasFile) return CloudFileRead::Missing;
        if (!readable) return CloudFileRead::Failed;
        text += file;
        return CloudFileRead::Read;
    }
    bool writeCloudSave(const std::string& properties) override {
        ++writes;
        if (!writable) return false;
        file = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><data> <content> <m:properties>" + properties +
               "</m:properties> </content> </data>";
        hasFile = true;
        return true;
    }

    bool loggedOn = true;
    bool hasFile = false;
    bool readable = true;
    bool writable = true;
    int writes = 0;
    std::string file;
};

// One thing the player saw or the statistics heard, in order: "STAT_X amount",
// "dialog <layout>", "box <text key>", "event_save_replaced".
class CloudJournal : public EventListener {
public:
    CloudJournal() {
        EventManager::instance()->addListener(event_common_send_stat_cstring, this);
        EventManager::instance()->addListener(event_save_replaced, this);
    }
    ~CloudJournal() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        if (event->name == event_save_replaced) {
            entries.push_back(event->name);
            return false;
        }
        const std::string* amount = event->parameter.asText();
        std::string entry = static_cast<const char*>(event->sender);
        if (amount && !amount->empty()) entry += " " + *amount;
        entries.push_back(entry);
        return false;
    }
    std::vector<std::string> entries;
};

struct Shown {
    Dialog* dialog = nullptr;
    int32_t tag = -1;
    std::string what;
};

class CloudFlow : public ::testing::Test {
protected:
    void SetUp() override {
        FactoryRegistry::registerClass("facebook", &createFactoryObject<FaceBookHandler>);
        auto steam = std::make_unique<ScriptedSteamCloud>();
        this->steam = steam.get();
        installSteamCloudAccess(std::move(steam));
        startPlayer();
    }
    void TearDown() override {
        world.reset();
        installSteamCloudAccess(nullptr);
    }

    // A player with a folder of its own, one game started, connected to the
    // social network with the id 1234567.
    void startPlayer() {
        world.reset();
        world = std::make_unique<ScriptWorld>();
        world->play("first");
        config().setString(ConfigKey::social_net_FaceBookToken, "token");
        config().setString(ConfigKey::social_net_FaceBookUser, "1234567");
        world->app->createCloudManager();
        journal = std::make_unique<CloudJournal>();
    }
    Config& config() { return world->config(); }
    CloudManager& cloud() { return *world->app->getCloudManager(); }
    // The elements opened in the first game, as its save file holds them.
    std::vector<std::string> openedNames() {
        std::vector<std::string> names;
        Game& game = world->game("first");
        for (const auto& entry : game.elements())
            if (game.isElementOpened(entry.first)) names.push_back(entry.first);
        return names;
    }
    // The text of the first game's save file.
    std::string savedGame() { return readFileText(world->game("first").saveFilePath()); }
    uint32_t mainOpened() { return world->flow().getProgressSummary().mainOpened; }
    void openOneMore() {
        Game* game = world->flow().getCurrentGame();
        for (const auto& entry : game->elements()) {
            if (!game->isElementOpened(entry.first)) {
                game->openElement(entry.first, 0, false);
                game->save();
                return;
            }
        }
        FAIL() << "nothing left to open";
    }

    // What waits on the dialog queue, oldest first; the queue stays as it is.
    std::vector<Shown> shown() {
        DialogManager& queue = world->app->getDialogManager();
        std::vector<std::unique_ptr<DialogEntry>> entries;
        while (std::unique_ptr<DialogEntry> entry = queue.dequeue()) entries.push_back(std::move(entry));
        std::vector<Shown> out;
        for (const auto& entry : entries) {
            Dialog* dialog = entry->liveDialog();
            if (!dialog) continue;
            Shown item{dialog, entry->tag, ""};
            if (auto* box = dynamic_cast<YMessageBox*>(dialog)) item.what = "box " + box->textKey();
            if (dynamic_cast<CloudSaveDialog*>(dialog)) item.what = "dialog " + dialog->getXmlFile();
            out.push_back(item);
            queue.enqueue(dialog, entry->liveLayoutDelegate(), entry->liveDialogDelegate(), entry->tag);
        }
        return out;
    }
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        for (const Shown& item : shown()) names.push_back(item.what);
        return names;
    }
    // The oldest dialog or box answered as the player would, then closed.
    void answer(int result) {
        std::unique_ptr<DialogEntry> entry = world->app->getDialogManager().dequeue();
        ASSERT_TRUE(entry);
        Dialog* dialog = entry->liveDialog();
        if (auto* box = dynamic_cast<YMessageBox*>(dialog)) box->result = result;
        if (auto* choice = dynamic_cast<CloudSaveDialog*>(dialog)) choice->result = result;
        if (DialogDelegate* delegate = entry->liveDialogDelegate()) delegate->dialogDidClose(dialog, entry->tag);
        auto* box = dynamic_cast<YMessageBox*>(entry->liveDialog());
        if (box && world->app->getMessageBoxManager()) world->app->getMessageBoxManager()->giveBack(box);
    }
    // The main thread's frames until the condition holds (answers of the
    // table peer come through the main-thread queue).
    bool frameUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            world->app->runMainThreadTasks();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void runTimers(double ms) { world->app->getScheduler().update(ms); }
    std::vector<std::string> entries() { return journal->entries; }
    bool heard(const std::string& entry) {
        for (const std::string& e : journal->entries)
            if (e == entry) return true;
        return false;
    }

    // The table peer as this player's cloud.
    void useTable(const httptest::EchoServer& peer) {
        useTablePeer(config(), peer.port(), accessQuery(kTable, "raud", "1", "9"));
    }
    // This player's copy on the table as another program could have put it:
    // the archive as given, with the progress counts.
    void putCopy(const std::string& archive, const CloudProgress& progress) {
        struct Answer : ofxHttpEventListener {
            void newResponse(ofxHttpResponse& response) override { status = response.status; }
            void newError(ofxHttpResponse& response) override { status = response.status; }
            std::atomic<int> status{0};
        } answer;
        CloudTableTarget target;
        ASSERT_TRUE(cloudTableTarget(config(), kTable, "7", "1234567", target));
        const std::string properties = makeSaveEntityProperties(
            "7", "1234567", progress, makeSaveProperties(base64Of(reinterpret_cast<const unsigned char*>(archive.data()), archive.size())));
        ASSERT_EQ(sendCloudUpload(ofxHttpUtils::instance(), target, properties, &answer), 0);
        ASSERT_TRUE(frameUntil([&] { return answer.status != 0; }));
        ASSERT_EQ(answer.status, 204);
    }
    // The cloud button, the download chosen and confirmed, and the
    // replacement's timer: what the player is shown at the end.
    std::vector<std::string> downloadAndReplace() {
        cloud().onCloudButton(CloudManager::kModeTable);
        if (!frameUntil([&] { return !shown().empty(); })) return {"nothing shown"};
        if (shownNames() != std::vector<std::string>{kServerDialog}) return shownNames();
        answer(CloudSaveDialog::kDownload);
        answer(YMessageBox::kLeft);
        runTimers(200);
        return shownNames();
    }
    // The player's files, the downloaded archive aside.
    size_t filesInFolder() {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(world->folder))
            count += entry.path().filename() != kDownloadedSaveFile;
        return count;
    }

    ScriptedSteamCloud* steam = nullptr;
    std::unique_ptr<ScriptWorld> world;
    std::unique_ptr<CloudJournal> journal;
};

// An archive of one stored entry whose central directory names it count
// times under different names: thousands of entries in a few hundred
// kilobytes, small enough for one table entity.
std::string archiveOfManyNames(size_t count) {
    auto crc32 = [](const std::string& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char c : bytes) {
            crc ^= c;
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto put = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const std::string data = "<e/>";
    const uint32_t crc = crc32(data);
    auto name = [](size_t i) {
        char text[16];
        std::snprintf(text, sizeof text, "e%05zu.xml", i);
        return std::string(text);
    };
    std::string out;
    put(out, 0x04034b50, 4); put(out, 20, 2); put(out, 0, 2); put(out, 0, 2); put(out, 0, 2); put(out, 0x21, 2);
    put(out, crc, 4); put(out, 4, 4); put(out, 4, 4); put(out, 10, 2); put(out, 0, 2);
    out += name(0) + data;
    const size_t directory = out.size();
    for (size_t i = 0; i < count; ++i) {
        put(out, 0x02014b50, 4); put(out, 20, 2); put(out, 20, 2); put(out, 0, 2); put(out, 0, 2); put(out, 0, 2);
        put(out, 0x21, 2); put(out, crc, 4); put(out, 4, 4); put(out, 4, 4); put(out, 10, 2); put(out, 0, 2);
        put(out, 0, 2); put(out, 0, 2); put(out, 0, 2); put(out, 0, 4); put(out, 0, 4);
        out += name(i);
    }
    const size_t directorySize = out.size() - directory;
    put(out, 0x06054b50, 4); put(out, 0, 2); put(out, 0, 2); put(out, static_cast<uint32_t>(count), 2);
    put(out, static_cast<uint32_t>(count), 2); put(out, static_cast<uint32_t>(directorySize), 4);
    put(out, static_cast<uint32_t>(directory), 4); put(out, 0, 2);
    return out;
}

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::unique_ptr<MemoryZip> zip = MemoryZip::create();
    for (const auto& entry : entries) zip->addEntry(entry.first, entry.second.data(), entry.second.size());
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = zip->finish(size);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
}

const std::string kFacebookNetwork = "facebook";
const std::string kTwitterNetwork = "twitter";
const char kNoServer[] = "dialog message_box/message_box_cloud_sync_no_server.xml";
const char kServer[] = "dialog message_box/message_box_cloud_sync_server.xml";
const char kNoServerSteam[] = "dialog message_box/message_box_cloud_sync_no_server_steam.xml";
const char kServerSteam[] = "dialog message_box/message_box_cloud_sync_server_steam.xml";

TEST_F(CloudFlow, TwoPlayersShareOneCopyThroughTheTableStore) {
    httptest::EchoServer peer("", "", {"--account", kAccount, "--key", kAccountKey}, tablePeerScript());
    ASSERT_TRUE(peer.ok());

    // A: nothing in the cloud yet, so the dialog offers the first upload.
    useTable(peer);
    openOneMore();
    openOneMore();
    const uint32_t progressA = mainOpened();
    const std::vector<std::string> openedA = openedNames();
    cloud().onCloudButton(CloudManager::kModeTable);
    ASSERT_TRUE(frameUntil([&] { return !shown().empty(); }));
    EXPECT_EQ(entries(), (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_DOWNLOAD_START",
                                                   "STAT_CLOUD_UPLOAD_AUTO initial_upload"}));
    ASSERT_EQ(shownNames(), std::vector<std::string>{kNoServer});
    auto* dialog = dynamic_cast<CloudSaveDialog*>(shown()[0].dialog);
    EXPECT_EQ(dialog->cloudProgress().main, 0);
    EXPECT_EQ(dialog->localProgress().main, static_cast<int32_t>(progressA));
    answer(CloudSaveDialog::kUpload);
    ASSERT_TRUE(frameUntil([&] { return !shown().empty(); })) << "no warning before the first upload";
    EXPECT_EQ(entries().back(), "STAT_CLOUD_UPLOAD_SUCCESS 204");
    EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_UPLOAD_SUCCESS"});
    answer(YMessageBox::kMiddle);

    // B: the same player on another computer, not as far.
    startPlayer();
    useTable(peer);
    ASSERT_LT(mainOpened(), progressA);
    cloud().onCloudButton(CloudManager::kModeTable);
    ASSERT_TRUE(frameUntil([&] { return !shown().empty(); }));
    EXPECT_EQ(entries(), (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_DOWNLOAD_START",
                                                   "STAT_CLOUD_DOWNLOAD_SUCCESS 200"}));
    ASSERT_EQ(shownNames(), std::vector<std::string>{kServer});
    dialog = dynamic_cast<CloudSaveDialog*>(shown()[0].dialog);
    EXPECT_EQ(dialog->cloudProgress().main, static_cast<int32_t>(progressA));
    answer(CloudSaveDialog::kDownload);
    ASSERT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_DOWNLOAD_WARNING"});
    answer(YMessageBox::kLeft);

    // The replacement waits for its 0.1 s timer.
    runTimers(50);
    EXPECT_FALSE(heard(event_save_replaced));
    EXPECT_NE(openedNames(), openedA);
    runTimers(60);
    EXPECT_EQ(openedNames(), openedA);
    EXPECT_EQ(mainOpened(), progressA) << "B plays on with A's progress";
    const std::vector<std::string> all = entries();
    const std::vector<std::string> tail(all.end() - 2, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"STAT_CLOUD_REPLACE_SUCCESS local_replace_success", "event_save_replaced"}));
    EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_REPLACE_SUCCESS"});
}

// Copies on the table that no upload of the game made. One that a reader of
// the game would refuse, or that would fill the folder, is refused whole with
// the failure box and costs the player nothing; settings never come from a
// copy, while the progress beside them does.
TEST_F(CloudFlow, HostileCopiesFromTheTableCostThePlayerNothing) {
    httptest::EchoServer peer("", "", {"--account", kAccount, "--key", kAccountKey}, tablePeerScript());
    ASSERT_TRUE(peer.ok());
    openOneMore();
    openOneMore();
    const std::string saveName = std::filesystem::path(world->game("first").saveFilePath()).filename().string();
    const std::string theirSave = savedGame();
    const std::vector<std::string> theirOpened = openedNames();
    const uint32_t theirProgress = mainOpened();
    startPlayer();
    useTable(peer);
    config().save();
    const std::string mySave = savedGame();
    const uint32_t myProgress = mainOpened();
    ASSERT_LT(myProgress, theirProgress);

    std::string deepSave = "<Save>";
    for (int i = 0; i < 100000; ++i) deepSave += "<a>";
    for (int i = 0; i < 100000; ++i) deepSave += "</a>";
    deepSave += "</Save>";
    const struct {
        const char* what;
        std::string archive;
    } refused[] = {
        {"a 100,000-deep episode save", zipOf({{saveName, deepSave}})},
        {"an episode save without its root", zipOf({{saveName, "<Elements/>"}})},
        {"10,000 entries", archiveOfManyNames(10000)},
    };
    for (const auto& c : refused) {
        const size_t files = filesInFolder();
        putCopy(c.archive, {50, 0, 0});
        journal->entries.clear();
        EXPECT_EQ(downloadAndReplace(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_DOWNLOAD_ERROR"}) << c.what;
        EXPECT_FALSE(heard(event_save_replaced)) << c.what;
        EXPECT_EQ(savedGame(), mySave) << c.what;
        EXPECT_EQ(mainOpened(), myProgress) << c.what;
        EXPECT_EQ(filesInFolder(), files) << c.what;
        answer(YMessageBox::kRight);
    }

    // Their progress with a settings file that would send the player's
    // queries elsewhere and hand out goods: the progress lands, the
    // settings stay.
    const std::string endpoint = config().getString(ConfigKey::social_net_cloud_table_endpoint);
    const std::string mana = config().getString(ConfigKey::initgame_params_mana);
    putCopy(zipOf({{saveName, theirSave},
                   {"config.txt", "social_net_cloud_table_endpoint http://203.0.113.9\ninitgame_params_mana 999999\n"
                                  "steam_inapp_enable 1\n"}}),
            {static_cast<int32_t>(theirProgress), 0, 0});
    EXPECT_EQ(downloadAndReplace(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_REPLACE_SUCCESS"});
    EXPECT_EQ(openedNames(), theirOpened);
    EXPECT_EQ(mainOpened(), theirProgress);
    // As the next start reads them.
    config().reload();
    EXPECT_EQ(config().getString(ConfigKey::social_net_cloud_table_endpoint), endpoint);
    EXPECT_EQ(config().getString(ConfigKey::initgame_params_mana), mana);
}

// A listing of an unreadable folder (no names) or of files none of which can
// be packed makes no copy: the good one in the cloud stays, and the player
// is told the upload failed.
TEST_F(CloudFlow, AnUploadThatPacksNothingLeavesTheCloudCopyAlone) {
    httptest::EchoServer peer("", "", {"--account", kAccount, "--key", kAccountKey}, tablePeerScript());
    ASSERT_TRUE(peer.ok());
    useTable(peer);
    openOneMore();
    const uint32_t progress = mainOpened();
    cloud().onCloudButton(CloudManager::kModeTable);
    ASSERT_TRUE(frameUntil([&] { return !shown().empty(); }));
    answer(CloudSaveDialog::kUpload);
    ASSERT_TRUE(frameUntil([&] { return !shown().empty(); }));
    ASSERT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_UPLOAD_SUCCESS"});
    answer(YMessageBox::kMiddle);

    const struct {
        const char* what;
        std::vector<std::string> names;
    } cases[] = {{"unreadable folder", {}}, {"nothing readable", {"gone_save.xml", "notes.txt"}}};
    for (const auto& c : cases) {
        journal->entries.clear();
        cloud().upload(c.names);
        EXPECT_EQ(entries(), std::vector<std::string>{"STAT_CLOUD_UPLOAD_FAIL pack_failed"}) << c.what;
        EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_UPLOAD_ERROR"}) << c.what;
        answer(YMessageBox::kRight);
    }

    cloud().onCloudButton(CloudManager::kModeTable);
    ASSERT_TRUE(frameUntil([&] { return !shown().empty(); }));
    ASSERT_EQ(shownNames(), std::vector<std::string>{kServerDialog});
    EXPECT_EQ(dynamic_cast<CloudSaveDialog*>(shown()[0].dialog)->cloudProgress().main, static_cast<int32_t>(progress));
}

TEST_F(CloudFlow, TheSteamCloudStartsEmptyAndIsWrittenWithoutAWarning) {
    cloud().onCloudButton(CloudManager::kModeSteam);
    EXPECT_EQ(entries(), (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_UPLOAD_AUTO initial_upload"}));
    ASSERT_EQ(shownNames(), std::vector<std::string>{kNoServerSteam});
    // Its gray download says the cloud holds no copy yet; signed in as the
    // player is, nothing asks to sign in. The box leads back to the dialog.
    answer(CloudSaveDialog::kDownloadNoCopy);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_NO_COPY"});
    answer(YMessageBox::kMiddle);
    ASSERT_EQ(shownNames(), std::vector<std::string>{kNoServerSteam});
    answer(CloudSaveDialog::kUpload);
    EXPECT_EQ(steam->writes, 1);
    EXPECT_NE(steam->file.find("<d:save>"), std::string::npos);
    // The Steam client here is the stand-in whose cloud file stays in the
    // player's folder: the box says so, and promises no server.
    EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_UPLOAD_SUCCESS_STEAM"});
    for (const auto& [language, here, untrue] : {std::tuple<const char*, const char*, const char*>{
                                                     "EN", "on this computer", "safe"},
                                                 {"RU", "на этом компьютере", "надёжно"}}) {
        const std::string text = shippedString(language, "MESSAGEBOX_CLOUD_UPLOAD_SUCCESS_STEAM");
        EXPECT_NE(text.find(here), std::string::npos) << language << ": " << text;
        EXPECT_EQ(text.find(untrue), std::string::npos) << language << ": " << text;
    }
    answer(YMessageBox::kMiddle);

    // With a copy there, an upload asks first.
    cloud().onCloudButton(CloudManager::kModeSteam);
    ASSERT_EQ(shownNames(), std::vector<std::string>{kServerSteam});
    answer(CloudSaveDialog::kUpload);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_UPLOAD_WARNING"});
    answer(YMessageBox::kLeft);
    EXPECT_EQ(steam->writes, 2);
}

TEST_F(CloudFlow, WithoutASteamUserTheDialogTellsSoAndItsChoicesExplain) {
    steam->loggedOn = false;
    cloud().onCloudButton(CloudManager::kModeSteam);
    ASSERT_EQ(shownNames(), std::vector<std::string>{"dialog message_box/message_box_cloud_sync_no_steam_connect.xml"});
    auto* dialog = dynamic_cast<CloudSaveDialog*>(shown()[0].dialog);
    EXPECT_EQ(dialog->cloudProgress().main, -1);
    answer(CloudSaveDialog::kDownloadNoCopy);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_STEAM"});
    answer(YMessageBox::kMiddle);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"dialog message_box/message_box_cloud_sync_no_steam_connect.xml"})
        << "the middle button opens the dialog again, still without Steam";

    // The same box in table mode names the social network.
    answer(CloudSaveDialog::kClosed);
    config().setString(ConfigKey::social_net_FaceBookToken, "");
    cloud().onCloudButton(CloudManager::kModeTable);
    ASSERT_EQ(shownNames(), std::vector<std::string>{"dialog message_box/message_box_cloud_sync_no_facebook.xml"});
    answer(CloudSaveDialog::kUploadUnreachable);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_FACEBOOK"});
}

TEST_F(CloudFlow, TheMasterSwitchLeavesOnlyThePressStatistic) {
    config().setString(ConfigKey::social_net_steam_cloud_enabled, "0");
    cloud().onCloudButton(CloudManager::kModeSteam);
    cloud().onCloudButton(CloudManager::kModeTable);
    EXPECT_EQ(entries(), (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_BUTTON_PRESS"}));
    EXPECT_TRUE(shown().empty());
}

// Answers of the Steam file that cannot be a copy, each with what follows.
TEST_F(CloudFlow, UnreadableCopiesFailOnceEach) {
    struct Case {
        const char* properties;
        std::vector<std::string> statistics;
        std::vector<std::string> shown;
        int close;
    };
    // A copy whose counts no game wrote says so, not that the cloud is out
    // of reach, and offers no retry that would read it the same.
    const std::vector<std::string> unreadable{"box MESSAGEBOX_CLOUD_COPY_UNREADABLE"};
    const std::vector<std::string> failed{"STAT_CLOUD_DOWNLOAD_FAIL 200_response_parsing_error"};
    const std::vector<Case> cases = {
        {"<d:progress>0</d:progress><d:save>UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==</d:save>", failed,
         {"box MESSAGEBOX_CLOUD_DOWNLOAD_ERROR"}, YMessageBox::kRight},
        {"<d:progress>-5</d:progress><d:save>UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==</d:save>", failed, unreadable,
         YMessageBox::kMiddle},
        {"<d:progress>2147483648</d:progress><d:save>UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==</d:save>", failed,
         unreadable, YMessageBox::kMiddle},
        {"<d:progress>7</d:progress><d:quests>lots</d:quests><d:save>UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==</d:save>",
         failed, unreadable, YMessageBox::kMiddle},
        // Read as no copy first; the parse error that follows shows nothing.
        {"<d:progress>7</d:progress>",
         {"STAT_CLOUD_UPLOAD_AUTO initial_upload", "STAT_CLOUD_DOWNLOAD_FAIL 200_response_parsing_error"},
         {kNoServerSteam},
         CloudSaveDialog::kClosed},
    };
    for (const Case& c : cases) {
        steam->hasFile = true;
        steam->file = std::string("<data><content><m:properties>") + c.properties + "</m:properties></content></data>";
        journal->entries.clear();
        cloud().onCloudButton(CloudManager::kModeSteam);
        std::vector<std::string> expected{"STAT_CLOUD_BUTTON_PRESS"};
        expected.insert(expected.end(), c.statistics.begin(), c.statistics.end());
        EXPECT_EQ(entries(), expected) << c.properties;
        EXPECT_EQ(shownNames(), c.shown) << c.properties;
        answer(c.close);
    }

    // An empty answer only says so.
    steam->file.clear();
    journal->entries.clear();
    cloud().onCloudButton(CloudManager::kModeSteam);
    EXPECT_EQ(entries(), (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_DOWNLOAD_FAIL 200_empty_response_body"}));
    EXPECT_TRUE(shown().empty());
}

// A Steam file that is there but cannot be read whole (a short read, more
// than the client reads) fails the download: no dialog offers an upload over
// it without the warning.
TEST_F(CloudFlow, ACloudFileThatCannotBeReadIsAnErrorNotAnAbsence) {
    cloud().onCloudButton(CloudManager::kModeSteam);
    answer(CloudSaveDialog::kUpload);
    answer(YMessageBox::kMiddle);
    ASSERT_EQ(steam->writes, 1);
    steam->readable = false;
    journal->entries.clear();
    cloud().onCloudButton(CloudManager::kModeSteam);
    EXPECT_EQ(entries(), (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_DOWNLOAD_FAIL 500"}));
    EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_DOWNLOAD_ERROR"});
    answer(YMessageBox::kRight);
    EXPECT_EQ(steam->writes, 1);
}

TEST_F(CloudFlow, YesAfterAFailedUploadStartsOverWithADownload) {
    steam->writable = false;
    cloud().onCloudButton(CloudManager::kModeSteam);
    answer(CloudSaveDialog::kUpload);
    EXPECT_EQ(entries().back(), "STAT_CLOUD_UPLOAD_FAIL 500");
    ASSERT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_UPLOAD_ERROR"});
    answer(YMessageBox::kLeft);
    journal->entries.clear();
    runTimers(0);
    EXPECT_EQ(entries(), (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_UPLOAD_AUTO initial_upload"}));
    EXPECT_EQ(shownNames(), std::vector<std::string>{kNoServerSteam});
}

TEST_F(CloudFlow, AConnectWithoutAnIdWaitsForTheIdEvent) {
    config().setString(ConfigKey::social_net_FaceBookUser, "");
    cloud().onCloudButton(CloudManager::kModeTable);
    EXPECT_TRUE(cloud().isAwaitingLogin());
    EXPECT_EQ(config().getString(ConfigKey::social_net_FaceBookToken), "") << "logged out before the connect";
    EXPECT_EQ(entries(), std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS"});

    // The player closes the login: the failed id brings box 0, and the
    // connect's own ending (a logout, told as done) the dialog as well.
    SocialHandler* login = SocialRequestQueue::instance()->current();
    ASSERT_NE(login, nullptr);
    login->disconnect();
    EXPECT_FALSE(cloud().isAwaitingLogin());
    ASSERT_EQ(shownNames(), (std::vector<std::string>{"box MESSAGEBOX_FACEBOOK_CONNECT_ERROR",
                                                      "dialog message_box/message_box_cloud_sync_no_facebook.xml"}));
    // YES on box 0 presses again at the next tick.
    answer(YMessageBox::kLeft);
    answer(CloudSaveDialog::kClosed);
    config().setString(ConfigKey::social_net_FaceBookToken, "token");
    runTimers(0);
    EXPECT_EQ(entries(), (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_BUTTON_PRESS"}));
    ASSERT_TRUE(cloud().isAwaitingLogin());
    // This login never ends by itself here; end it for the next test.
    if (SocialHandler* running = SocialRequestQueue::instance()->current()) running->finishRequest();

    // An id that arrives starts the download; another network's is not ours.
    config().setString(ConfigKey::social_net_FaceBookToken, "token");
    config().setString(ConfigKey::social_net_FaceBookUser, "1234567");
    sendEventByName(event_social_net_id_received_success, nullptr, EventParameter::fromText(kTwitterNetwork));
    EXPECT_TRUE(cloud().isAwaitingLogin());
    sendEventByName(event_social_net_id_received_success, nullptr, EventParameter::fromText(kFacebookNetwork));
    EXPECT_FALSE(cloud().isAwaitingLogin());
    // No table endpoint is set: the download is asked for and fails at once.
    const std::vector<std::string> all = entries();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2], "STAT_CLOUD_DOWNLOAD_START");
    EXPECT_EQ(all.back(), "STAT_CLOUD_DOWNLOAD_FAIL 418");
}

TEST_F(CloudFlow, AReplacementThatCannotLandChangesNothingAndSaysSo) {
    const std::string saved = savedGame();
    std::string broken = "PK\3\4 not an archive";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"missing", ""}, {"corrupt", broken}};
    for (const auto& c : cases) {
        std::remove(world->path(kDownloadedSaveFile).c_str());
        if (!c.bytes.empty()) writeFileText(world->path(kDownloadedSaveFile), c.bytes);
        // Box 7 answered YES, as after a download.
        cloud().askDownloadWarning();
        answer(YMessageBox::kLeft);
        journal->entries.clear();
        runTimers(200);
        EXPECT_EQ(entries(), std::vector<std::string>{"STAT_CLOUD_DOWNLOAD_FAIL restore_failed"}) << c.what;
        EXPECT_EQ(shownNames(), std::vector<std::string>{"box MESSAGEBOX_CLOUD_DOWNLOAD_ERROR"}) << c.what;
        EXPECT_EQ(savedGame(), saved) << c.what;
        answer(YMessageBox::kRight);
    }
}

TEST_F(CloudFlow, TheAspectChangeDropsTheCachedDialog) {
    steam->loggedOn = false;
    cloud().onCloudButton(CloudManager::kModeSteam);
    answer(CloudSaveDialog::kClosed);
    ASSERT_NE(cloud().cachedDialog(), nullptr);
    sendEventByName(system_aspect_changing_event, nullptr);
    EXPECT_EQ(cloud().cachedDialog(), nullptr);
}

}  // namespace
