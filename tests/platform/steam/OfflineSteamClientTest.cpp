/*
 * Runs OfflineSteamClient against a fresh temporary folder: the fixture points the settings file
 * and player folder inside it, and client() builds a client that knows two achievement names. The
 * settings file, read by init, decides whether init succeeds, whether the user is logged on,
 * whether user stats exist and which app and user ids are reported. Achievements reach disk only
 * through storeStats. Authorisations posted from any thread wait until runCallbacks delivers them
 * on the calling thread. Remote storage maps plain names to files under the player folder.
 */
#include "platform/steam/OfflineSteamClient.h"

#include "core/ScriptableDevice.h"
#include "platform/win/PlatformWorld.h"
#include "platform/win/WinDevice.h"
#include "core/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

class OfflineSteam : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty root means the temporary folder could not be made, and the assertion ends SetUp
        // before any path is built from it.
        ASSERT_FALSE(root.empty());
        places.settingsFile = root + "/steam.cfg";
        places.playerFolder = root + "/player";
        // The player folder exists from the start, and the client's files are expected under its
        // "steam" subfolder.
        fs::create_directories(places.playerFolder);
    }
    std::unique_ptr<OfflineSteamClient> client() {
        // Each call builds a new client over the same places, so a later client reads what an
        // earlier one stored.
        return std::make_unique<OfflineSteamClient>(std::set<std::string>{"701332", "go_to_main_game_2"}, places);
    }

    TemporaryFolder m_folder{"steam_test"};
    // This is declared after m_folder and members initialise in declaration order, so the folder
    // exists before path() is read.
    const std::string root = m_folder.path();
    OfflineSteamClient::Places places;
};

TEST_F(OfflineSteam, WithoutASettingsFileItRunsWithALoggedOnUser) {
    auto steam = client();
    EXPECT_FALSE(steam->isLoggedOn());  // not before init
    EXPECT_EQ(steam->userStats(), nullptr);
    ASSERT_TRUE(steam->init());
    EXPECT_TRUE(steam->isLoggedOn());
    EXPECT_NE(steam->userStats(), nullptr);
    EXPECT_EQ(steam->getAppID(), OfflineSteamClient::kDefaultAppId);
    // Only the length of the default id is checked: 17 decimal digits.
    EXPECT_EQ(std::to_string(steam->getSteamID()).size(), 17u);
    steam->shutdown();
    EXPECT_FALSE(steam->isLoggedOn());
}

// Each case overwrites the whole settings file and builds a new client, so no case sees another's
// values. With running=0, init fails and the user id reads 0 while the app id keeps its default.
// Setting logged_on=0 leaves stats in place, and setting stats=0 still parses app_id and user_id.
TEST_F(OfflineSteam, TheSettingsFileDecidesEachAnswer) {
    struct Case {
        const char* text;
        bool init, loggedOn, stats;
        uint32_t appId;
        uint64_t userId;
    } cases[] = {
        {"running=0\n", false, false, false, OfflineSteamClient::kDefaultAppId, 0},
        {"logged_on=0\n", true, false, true, OfflineSteamClient::kDefaultAppId, OfflineSteamClient::kDefaultUserId},
        {"stats=0\napp_id=42\nuser_id=76561190000000007\n", true, true, false, 42, 76561190000000007ULL},
        // Values that are not numbers keep their defaults.
        {"running=yes\napp_id=-1\nuser_id=99999999999999999999\n", true, true, true,
         OfflineSteamClient::kDefaultAppId, OfflineSteamClient::kDefaultUserId},
        // A garbled file is no file.
        {"running=0\njunk\n", true, true, true, OfflineSteamClient::kDefaultAppId,
         OfflineSteamClient::kDefaultUserId},
    };
    for (const Case& c : cases) {
        writeFileText(places.settingsFile, c.text);
        auto steam = client();
        // Streaming the file text names the failing case.
        EXPECT_EQ(steam->init(), c.init) << c.text;
        EXPECT_EQ(steam->isLoggedOn(), c.loggedOn) << c.text;
        EXPECT_EQ(steam->userStats() != nullptr, c.stats) << c.text;
        EXPECT_EQ(steam->getAppID(), c.appId) << c.text;
        EXPECT_EQ(steam->getSteamID(), c.userId) << c.text;
    }
}

// The inner block destroys the first client before the second is made.
TEST_F(OfflineSteam, AchievementsAreKnownByNameAndKeptOnceStored) {
    {
        auto steam = client();
        ASSERT_TRUE(steam->init());
        SteamUserStats* stats = steam->userStats();
        EXPECT_FALSE(stats->setAchievement("not_defined"));
        EXPECT_TRUE(stats->setAchievement("701332"));
        bool achieved = false;
        EXPECT_TRUE(stats->getAchievement("701332", achieved));
        EXPECT_TRUE(achieved);
        // The achievements file is written only by storeStats.
        EXPECT_FALSE(fs::exists(steam->achievementsFile()));  // not stored yet
        EXPECT_TRUE(stats->storeStats());
        // The file lists one stored name per line. The later name is missing because it was set
        // but never stored.
        EXPECT_EQ(readFileText(places.playerFolder + "/steam/achievements.txt"), "701332\n");
        EXPECT_TRUE(stats->setAchievement("go_to_main_game_2"));  // lost: never stored
    }
    auto again = client();
    ASSERT_TRUE(again->init());
    bool achieved = false;
    EXPECT_TRUE(again->userStats()->getAchievement("701332", achieved));
    EXPECT_TRUE(achieved);
    // A defined but unachieved name still returns true and sets achieved back to false,
    // overwriting the true left by the earlier call.
    EXPECT_TRUE(again->userStats()->getAchievement("go_to_main_game_2", achieved));
    EXPECT_FALSE(achieved);
}

TEST(OfflineSteamNames, ComeFromTheShippedAchievements) {
    ScriptableDevice::Install device;
    // The device's file map serves this XML by name instead of a shipped file.
    device->files["achievements.xml"] = R"(<Achievements>
        <Achievement openfeintid="701332"/><Achievement openfeintid="go_to_main_game_2"/>
        <Achievement name="no id"/></Achievements>)";
    // Only openfeintid attributes give names, so the entry with just a name attribute adds
    // nothing.
    EXPECT_EQ(OfflineSteamClient::achievementNamesOf("achievements.xml"),
              (std::set<std::string>{"701332", "go_to_main_game_2"}));
    // A missing file yields an empty set, not a failure.
    EXPECT_TRUE(OfflineSteamClient::achievementNamesOf("missing.xml").empty());
}

TEST_F(OfflineSteam, AuthorisationsComeOnlyWhenPostedAndRunOnThePumpingThread) {
    auto steam = client();
    std::vector<std::pair<uint64_t, std::thread::id>> heard;
    // Each delivery records the order id and the thread the handler ran on.
    steam->setMicroTxnHandler([&](const MicroTxnAuthorizationResponse_t& response) {
        heard.emplace_back(response.orderId, std::this_thread::get_id());
    });
    ASSERT_TRUE(steam->init());
    // Pumping with nothing posted delivers nothing.
    for (int i = 0; i < 3; ++i) steam->runCallbacks();
    EXPECT_TRUE(heard.empty());  // nothing approves a purchase by itself

    std::thread poster([&] {
        MicroTxnAuthorizationResponse_t response;
        response.appId = steam->getAppID();
        response.orderId = 77;
        response.authorized = 1;
        steam->postMicroTxnAuthorization(response);
    });
    // Joining makes sure the post has finished before the check below.
    poster.join();
    EXPECT_TRUE(heard.empty());  // queued, not delivered from the poster
    steam->runCallbacks();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 77u);
    // The handler ran inside runCallbacks on this thread, not on the poster.
    EXPECT_EQ(heard[0].second, std::this_thread::get_id());
    steam->runCallbacks();
    // A second pump delivers nothing, so each posted response is handed over once.
    EXPECT_EQ(heard.size(), 1u);
}

// This test never calls init, so remote storage works without it.
TEST_F(OfflineSteam, RemoteStorageIsAFolderOfPlainNames) {
    auto steam = client();
    EXPECT_FALSE(steam->fileExists("savedata.dat"));
    EXPECT_EQ(steam->getFileSize("savedata.dat"), -1);
    // A three-byte string with an embedded NUL checks that writes and sizes are binary-safe.
    ASSERT_TRUE(steam->fileWrite("savedata.dat", std::string("a\0b", 3)));
    EXPECT_TRUE(steam->fileExists("savedata.dat"));
    EXPECT_EQ(steam->getFileSize("savedata.dat"), 3);
    EXPECT_EQ(readFileText(places.playerFolder + "/steam/remote/savedata.dat"), std::string("a\0b", 3));
    std::string data = "x";
    // Reading 2 bytes appends them to the existing "x", giving "x", "a", NUL.
    EXPECT_EQ(steam->fileRead("savedata.dat", data, 2), 2);
    EXPECT_EQ(data, std::string("xa\0", 3));

    // Empty names, parent references, absolute paths, backslashes and drive colons are all
    // refused.
    for (const char* name : {"", "..", "../escape", "/etc/passwd", "a\\b", "c:d"}) {
        EXPECT_FALSE(steam->fileWrite(name, "x")) << name;
        EXPECT_FALSE(steam->fileExists(name)) << name;
    }
    // The "../escape" write left nothing one level above the remote folder.
    EXPECT_FALSE(fs::exists(places.playerFolder + "/steam/escape"));
}

} // namespace
