// The universe of the series' games: its data from the language folder's
// file or from the settings, the order of its buttons, and its picture
// downloads from a real static file server on 127.0.0.1.

#include "promo/UniverseManager.h"

#include "core/LocalFilesDevice.h"
#include "core/TestServices.h"
#include "core/ofxHttpUtils.h"
#include "promo/PictureServer.h"
#include "utils/Waiting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void putFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* const kLinks =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>uni_store_a</key><string>https://store.example/a</string>"
    "</dict></plist>";

// Game "one": buttons listed as x, y, z; its order names z before x, and y
// not at all. Game "two" has an empty banner and so is disabled.
const std::string kIds = R"({"ids": ["one", "two"]})";
const std::string kOrderOne = R"({"banners": ["z", "x"], "other": 1})";
const std::string kOrderTwo = R"({"banners": []})";
const std::string kGameOne =
    R"({"id": "game_one", "banner_uri": "uni/banner1.png", "game_img": "uni/logo1.png", "desc1": "k1", )"
    R"("scr": ["uni/s1.png", "uni/s2.png"], "buttons": [)"
    R"({"type": 2, "id": "x", "click_uri": "uni_store_a", "img_uri": "uni/x.png"},)"
    R"({"type": 0.9, "id": "y", "click_uri": "https://y.example/", "img_uri": "uni/y.png"},)"
    R"({"type": 1, "id": "z", "click_uri": "https://z.example/", "img_uri": "uni/z.png"}]})";
const std::string kGameTwo = R"({"id": "game_two", "banner_uri": "", "desc1": "never read"})";

class UniverseDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/universe_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        installDevice(std::unique_ptr<Device>(new LocalFilesDevice));
        services = std::make_unique<TestServices>((root / "res").string(), (root / "data").string());
        putFile(root / "res" / "data" / "links.plist", kLinks);
        putFile(root / "res" / "data" / "config.txt", "");
        manager.setLocalizedPathResolver(
            [this](const std::string& relative) { return (root / "res" / "localization" / "EN" / relative).string(); });
        manager.setPictureFolder((root / "data" / "universe").string());
    }
    void TearDown() override {
        services.reset();
        installDevice(nullptr);
        fs::remove_all(root);
    }

    void putUniverseFile(const std::string& text) {
        putFile(root / "res" / "localization" / "EN" / "universe" / "universe.json", text);
    }

    static std::vector<std::string> buttonIds(const UniverseGame& game) {
        std::vector<std::string> ids;
        for (const UniverseButton& button : game.buttons) ids.push_back(button.id);
        return ids;
    }

    fs::path root;
    std::unique_ptr<TestServices> services;
    UniverseManager manager;
};

TEST_F(UniverseDataTest, ReadsTheFileLineByLineAndOrdersButtonsByTheOrderLine) {
    putUniverseFile(kIds + "\n" + kOrderOne + "\n" + kOrderTwo + "\n" + kGameOne + "\n" + kGameTwo + "\n");
    manager.load();
    EXPECT_EQ(manager.ids(), (std::vector<std::string>{"one", "two"}));

    UniverseGame one = manager.getGame("one");
    EXPECT_TRUE(one.enabled);
    EXPECT_EQ(one.id, "game_one");
    EXPECT_EQ(one.desc1, "k1");
    EXPECT_EQ(one.logo.text, "uni/logo1.png");
    EXPECT_FALSE(one.logo.remote);
    ASSERT_EQ(one.screenshots.size(), 2u);
    EXPECT_EQ(buttonIds(one), (std::vector<std::string>{"z", "x"}));
    EXPECT_EQ(one.buttons[1].link, "https://store.example/a");  // through the link table
    EXPECT_EQ(one.buttons[0].link, "https://z.example/");       // no entry: kept
    EXPECT_EQ(one.buttons[0].type, 1);

    UniverseGame two = manager.getGame("two");
    EXPECT_FALSE(two.enabled);
    EXPECT_EQ(two.desc1, "");

    // An unknown id gives an empty enabled record.
    UniverseGame none = manager.getGame("none");
    EXPECT_TRUE(none.enabled);
    EXPECT_TRUE(none.banner.text.empty());
}

TEST_F(UniverseDataTest, ALastLineWithoutALineBreakIsNotUsed) {
    putUniverseFile(kIds + "\n" + kOrderOne + "\n" + kOrderTwo + "\n" + kGameOne + "\n" + kGameOne);
    manager.load();
    EXPECT_TRUE(manager.getGame("one").enabled);
    EXPECT_FALSE(manager.getGame("two").enabled);
}

// A game listed twice is what its last entry's lines say. Each id of the
// order brings every button of that id in list order, where the order first
// names it: a button shows once however often both lists repeat its id.
TEST_F(UniverseDataTest, ARepeatedGameIsItsLastEntryAndEachOrderIdBringsAllItsButtonsOnce) {
    const std::string lastGame = R"({"id": "last", "banner_uri": "uni/b.png", "buttons": [)"
                                 R"({"type": 1, "id": "a", "click_uri": "https://a1.example/"},)"
                                 R"({"type": 1, "id": "b", "click_uri": "https://b.example/"},)"
                                 R"({"type": 1, "id": "a", "click_uri": "https://a2.example/"}]})";
    putUniverseFile(R"({"ids": ["one", "one"]})" "\n" + kOrderOne + "\n" + R"({"banners": ["b", "a", "b", "c"]})" +
                    "\n" + kGameOne + "\n" + lastGame + "\n");
    manager.load();
    EXPECT_EQ(manager.ids(), (std::vector<std::string>{"one", "one"}));
    const UniverseGame one = manager.getGame("one");
    EXPECT_EQ(one.id, "last");
    std::vector<std::string> links;
    for (const UniverseButton& button : one.buttons) links.push_back(button.link);
    EXPECT_EQ(links, (std::vector<std::string>{"https://b.example/", "https://a1.example/", "https://a2.example/"}));
}

// Two settings lines of a few hundred kilobytes, one naming a button id
// over and over, the other ordering that id over and over, made a button
// for every pair (some billion of them) and ran a start out of memory.
TEST_F(UniverseDataTest, AnIdRepeatedOnBothListsMakesEachButtonOnce) {
    const size_t times = 20000;
    std::string game = R"({"id": "g", "banner_uri": "uni/b.png", "buttons": [)";
    std::string order = R"({"banners": [)";
    for (size_t i = 0; i < times; ++i) {
        game += std::string(i ? "," : "") + R"({"type": 1, "id": "a", "click_uri": "https://a.example/"})";
        order += std::string(i ? "," : "") + R"("a")";
    }
    putUniverseFile(R"({"ids": ["one"]})" "\n" + order + "]}\n" + game + "]}\n");
    manager.load();
    EXPECT_EQ(manager.getGame("one").buttons.size(), times);
}

TEST_F(UniverseDataTest, TheSettingsReplaceTheFile) {
    putUniverseFile(kIds + "\n" + kOrderOne + "\n" + kOrderTwo + "\n" + kGameOne + "\n" + kGameTwo + "\n");
    Config& config = services->initConfig();
    config.setString("universe_baners", R"({"ids": ["two"]})");
    config.setString("two", kGameOne);
    config.setString("two_order", R"({"banners": ["y"]})");
    manager.load();
    EXPECT_EQ(manager.ids(), (std::vector<std::string>{"two"}));
    UniverseGame two = manager.getGame("two");
    EXPECT_TRUE(two.enabled);
    EXPECT_EQ(buttonIds(two), (std::vector<std::string>{"y"}));
    EXPECT_EQ(two.buttons[0].type, 0);  // 0.9 truncated
    EXPECT_TRUE(manager.getGame("one").banner.text.empty());
}

class RecordingUniverseListener : public UniverseManagerListener {
public:
    void onBannerDownloaded() override { ++calls; }
    int calls = 0;
};

TEST_F(UniverseDataTest, DownloadsAskTheScaledNameFirstAndSkipWhatIsCachedOrLocal) {
    const fs::path served = root / "served";
    putFile(served / "banner.png", "PLAIN");
    putFile(served / "logo@2x.png", "LOGO2");
    putFile(served / "planet_save.xml", "<evil/>");
    const fs::path pictures = root / "data" / "universe";
    putFile(pictures / "icon.png", "CACHED");  // plain name already there
    promotest::PictureServer server(served.string());
    ASSERT_TRUE(server.ok());

    const std::string game = R"({"id": "g", "banner_uri": ")" + server.url("banner.png") + R"(", "game_img": ")" +
                             server.url("logo.png") + R"(", "icon": ")" + server.url("icon.png") +
                             R"(", "game_img2": ")" + server.url("planet_save.xml") +
                             R"(", "scr": ["uni/local.png"]})";
    putUniverseFile(R"({"ids": ["g"]})" "\n" R"({"banners": []})" "\n" + game + "\n");

    ofxHttpUtils client;
    manager.setHttpClient(&client);
    manager.setContentScale(2.0);
    manager.load();
    RecordingUniverseListener listener;
    manager.addListener(&listener);
    manager.addListener(&listener);
    manager.downloadBanners();
    EXPECT_EQ(manager.pendingDownloads(), 2u);  // banner and logo; icon cached, screenshot local, xml refused

    ASSERT_TRUE(waiting::waitUntil(
        [&] {
            services->runMainThreadTasks();
            return manager.pendingDownloads() == 0 && listener.calls == 2;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(fileText(pictures / "banner.png"), "PLAIN");
    EXPECT_EQ(fileText(pictures / "logo@2x.png"), "LOGO2");
    EXPECT_FALSE(fs::exists(pictures / "planet_save.xml"));
    EXPECT_FALSE(fs::exists(root / "data" / "planet_save.xml"));

    UniverseGame shown = manager.getGame("g");
    EXPECT_EQ(shown.banner.text, (pictures / "banner.png").string());
    EXPECT_EQ(shown.logo.text, (pictures / "logo@2x.png").string());
    EXPECT_EQ(shown.icon.text, (pictures / "icon.png").string());
    EXPECT_TRUE(shown.icon.remote);
    EXPECT_EQ(shown.screenshots.at(0).text, "uni/local.png");
    EXPECT_FALSE(shown.screenshots.at(0).remote);
    EXPECT_EQ(shown.logo2.text, "");  // refused: nothing to show

    // A removed listener hears no more.
    manager.removeListener(&listener);
    fs::remove(pictures / "banner.png");
    manager.downloadBanners();
    ASSERT_TRUE(waiting::waitUntil(
        [&] {
            services->runMainThreadTasks();
            return manager.pendingDownloads() == 0 && fs::exists(pictures / "banner.png");
        },
        std::chrono::seconds(30)));
    services->writer().flush();
    services->runMainThreadTasks();
    EXPECT_EQ(listener.calls, 2);
}

}  // namespace
