// The promotion manager against our loopback promotion server: the request
// it builds, the answer cached and parsed, the content fetched into the
// documents folder and the stale content removed, the answers it refuses,
// the hold while a promotion is on screen, the priority sort and the
// statistics' amount.

#include "promo/PromoManager.h"

#include "core/CommonDownloadManager.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "core/ofxHttpUtils.h"
#include "promo/PromoOperator.h"
#include "promo/PromoTestWorld.h"
#include "utils/Random15.h"
#include "utils/Waiting.h"
#include "utils/ofLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Creates any missing parent folders, then writes the text as it is; used to seed the cache and
// the content files.
void putFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Reads a whole file in binary mode; a missing file gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A "fullscreen" promotion with two content files on the server at base.
std::string fullscreenPromo(int id, const std::string& base, const std::string& extra = std::string()) {
    // Both files have version 3, so they land under promo_resources/<id>/3/. extra is spliced into
    // the content array after the logo and has to begin with a comma.
    return R"({"id": )" + std::to_string(id) + R"(, "promo_type": "fullscreen", "content": [)"
           R"({"type": "file", "name": "fullscreen_promo_background_image", "version": 3, "path": ")" +
           base + R"(", "filename": "bg.png"},)"
           R"({"type": "file", "name": "fullscreen_promo_logo_image", "version": 3, "path": ")" +
           base + R"(", "filename": "logo.png"})" + extra + "]}";
}

// Each test gets a promotion test world, a scripted loopback server that serves the fixture files,
// an http client with the download manager installed on it, and an environment whose statistics
// are collected in stats.
class PromoManagerServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ok());
        root = world.root;
        device = world.device;
        services = world.services.get();
        device->flags["isNetworkAvailable"] = true;
        // The region holds a space and a slash, so the request shows both percent-encoded.
        device->texts["getRegion"] = "R U/1";
        device->texts["getDeviceResolution"] = "1366x768";
        server = std::make_unique<httptest::EchoServer>(
            "", "", std::vector<std::string>{"--files", std::string(PK_TESTS_DIR) + "/promo/fixtures/files"},
            std::string(PK_TESTS_DIR) + "/promo/fixtures/promo_server.py");
        ASSERT_TRUE(server->ok());
        http = std::make_unique<ofxHttpUtils>();
        installDownloadManager(std::make_unique<CommonDownloadManager>(http.get()));
        environment.endpoint = server->url("/");
        // The base query is already encoded and is passed on as it is, while the manager encodes
        // locale and region itself.
        environment.baseQuery = "udid=a%20b&version=3.1";
        environment.locale = "en";
        environment.contentScale = 1.0;
        environment.http = http.get();
        environment.sendStatistic = [this](const std::string& name, const std::string& amount) {
            stats.emplace_back(name, amount);
        };
    }
    // The manager is a process-wide instance, so it is reset to an empty environment and
    // restarted. The download manager is removed before the client it uses is freed.
    void TearDown() override {
        installDownloadManager(nullptr);
        http.reset();
        PromoManager::setEnvironment(PromoEnvironment());
        PromoManager::instance().restart();
    }

    std::string base() const { return server->url("/"); }
    fs::path dataFile(const std::string& relative) const { return root / "data" / relative; }
    std::string cacheText() const { return readFile(dataFile(PromoManager::kCacheFile)); }

    // Replaces the server's list of replies for the requests that follow.
    void script(const std::string& repliesJson) {
        using namespace std::chrono_literals;
        HttpTransport::exchange(OFX_HTTP_PUT, server->url("/control/script"), {}, repliesJson, 5s, 5s);
    }
    // One 200 reply with the body, escaped for the script's JSON.
    void scriptAnswer(const std::string& body) {
        std::string escaped;
        for (char c : body) {
            if (c == '"' || c == '\\') escaped += '\\';
            escaped += c;
        }
        script(R"([{"status": 200, "body": ")" + escaped + "\"}]");
    }
    httptest::Json serverLog() {
        using namespace std::chrono_literals;
        return httptest::Json::parse(
            HttpTransport::exchange(OFX_HTTP_GET, server->url("/control/log"), {}, std::string(), 5s, 5s).body);
    }
    // Starts the manager with the environment and runs the main thread until
    // the server has answered the request and the answer has been handled.
    void startAndAnswer() {
        PromoManager::setEnvironment(environment);
        PromoManager& manager = PromoManager::instance();
        manager.restart();
        // answersHandled also rises for refused or dropped answers, so waiting for it to pass its
        // value before the restart catches this start's answer, whatever it is.
        const int32_t before = manager.answersHandled();
        ASSERT_TRUE(waiting::waitUntil(
            [&] {
                // Answers are handled through main-thread tasks, so the wait has to run those
                // tasks itself.
                services->runMainThreadTasks();
                return manager.answersHandled() > before;
            },
            std::chrono::seconds(20)));
    }
    // Files are checked without running main-thread tasks; the downloads complete while only this
    // wait runs.
    bool waitForFile(const std::string& relative) {
        return waiting::waitUntil([&] { return fs::exists(dataFile(relative)); }, std::chrono::seconds(20));
    }

    promotest::PromoTestWorld world;
    fs::path root;
    LocalFilesDevice* device = nullptr;
    TestServices* services = nullptr;
    std::unique_ptr<httptest::EchoServer> server;
    std::unique_ptr<ofxHttpUtils> http;
    PromoEnvironment environment;
    std::vector<std::pair<std::string, std::string>> stats;
};

// The query is built in a fixed order: cmd, the base query, the locale, the encoded region, the
// scale with seven decimals and the resolution.
TEST_F(PromoManagerServer, TheRequestCarriesEveryPartOnce) {
    startAndAnswer();
    const std::string expected = server->url("/api/") +
                                 "?cmd=get_promo&udid=a%20b&version=3.1&locale=en&region=R%20U%2F1"
                                 "&screen_scale_factor=1.0000000&screen_resolution=1366x768";
    EXPECT_EQ(PromoManager::instance().requestUrl(), expected);
    const httptest::Json log = serverLog();
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(log[0]["query"].text,
              "cmd=get_promo&udid=a%20b&version=3.1&locale=en&region=R%20U%2F1"
              "&screen_scale_factor=1.0000000&screen_resolution=1366x768");

    // With no endpoint the URL is empty and restart sends no request.
    environment.endpoint.clear();
    PromoManager::setEnvironment(environment);
    PromoManager::instance().restart();
    EXPECT_EQ(PromoManager::instance().requestUrl(), "") << "no server set: nothing is asked";
}

TEST_F(PromoManagerServer, AnAnswerIsCachedParsedAndItsContentFetched) {
    // Promotion 12.9 covers id truncation and a missing promo type. Of its four content items only
    // the version 2 logo has both a path and a file name, and the url item gives no file.
    const std::string answer =
        R"({"promo": [)" + fullscreenPromo(7, base()) + "," +
        R"({"id": 12.9, "content": [{"type": "file", "version": 1, "path": ")" + base() +
        R"(", "filename": ""}, {"type": "file", "version": 1, "path": "", "filename": "x.png"},)"
        R"({"type": "file", "version": 2, "path": ")" + base() + R"(", "filename": "logo.png"},)"
        R"({"type": "url", "name": "promo_link", "url": "https://example.invalid/"}]}]})";
    scriptAnswer(answer);
    startAndAnswer();

    EXPECT_EQ(cacheText(), answer) << "kept verbatim";
    PromoManager& manager = PromoManager::instance();
    ASSERT_EQ(manager.promos().size(), 2u);
    EXPECT_EQ(manager.promos()[1]->id, 12) << "a float id is truncated";
    EXPECT_EQ(manager.promos()[1]->type, "unknown");
    ASSERT_EQ(manager.promos()[1]->files.size(), 1u) << "file items need both path and file name";
    EXPECT_EQ(manager.promos()[1]->files[0]->getLocalPath(), "promo_resources/12/2/logo.png");
    EXPECT_TRUE(manager.getPromosOfType("unknown").size() == 1 && manager.getPromosOfType("fullscreen").size() == 1);
    // An empty type matches every promotion.
    EXPECT_EQ(manager.getPromosOfType(std::string()).size(), 2u);

    for (const char* file : {"promo_resources/7/3/bg.png", "promo_resources/7/3/logo.png", "promo_resources/12/2/logo.png"})
        ASSERT_TRUE(waitForFile(file)) << file;
    EXPECT_EQ(readFile(dataFile("promo_resources/7/3/bg.png")),
              readFile(fs::path(PK_TESTS_DIR) / "promo/fixtures/files/bg.png"));
}

// A content file that cannot be fetched is one warning of the download
// manager and, in the debug log, one line of the promotions, each with its
// address and cause, and stays missing; one that arrives is a debug line too
// (the window tests wait for those).
TEST_F(PromoManagerServer, EveryContentFileTellsTheLogWhetherItArrived) {
    // A port nothing listens on, so fetching from it fails to connect.
    const std::string closed = "http://127.0.0.1:" + std::to_string(httptest::refusingPort()) + "/";
    const std::string answer =
        R"({"promo": [)" +
        fullscreenPromo(7, base(),
                        R"(, {"type": "file", "name": "a", "version": 3, "path": ")" + base() +
                            R"(", "filename": "gone.png"}, {"type": "file", "name": "b", "version": 3, "path": ")" +
                            closed + R"(", "filename": "far.png"})") +
        "]}";
    scriptAnswer(answer);
    // The verbose level is needed for the promotions' debug lines; stdout is captured from before
    // the start until the downloads are idle.
    const int level = getLogLevel();
    setLogLevel(OF_VERBOSE);
    testing::internal::CaptureStdout();
    startAndAnswer();
    // The downloads were queued as the answer was applied.
    const bool idle = waiting::waitUntil([&] { return http->queueIsIdle(); }, std::chrono::seconds(20));
    const std::string log = testing::internal::GetCapturedStdout();
    setLogLevel(level);
    ASSERT_TRUE(idle);

    const auto count = [&](const std::string& text) {
        size_t found = 0;
        // Stepping one character past each match counts every occurrence, so a line logged twice
        // fails the test.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    for (const char* name : {"bg.png", "logo.png"})
        EXPECT_EQ(count("OF_VERBOSE: promotions: content " + base() + name + " stored\n"), 1u) << name << log;
    // Python's status text; the client's text for a connection that failed.
    const struct {
        std::string url;
        std::string cause;
    } failures[] = {{base() + "gone.png", "HTTP status 404 (Not Found)"}, {closed + "far.png", "Can't connect"}};
    for (const auto& f : failures) {
        EXPECT_EQ(count("OF_WARNING: DownloadManager: " + f.url + " failed: " + f.cause + "\n"), 1u) << log;
        EXPECT_EQ(count("OF_VERBOSE: promotions: content " + f.url + " not stored (" + f.cause + ")"), 1u) << log;
    }
    EXPECT_TRUE(fs::exists(dataFile("promo_resources/7/3/bg.png")));
    EXPECT_FALSE(fs::exists(dataFile("promo_resources/7/3/gone.png")));
    EXPECT_FALSE(fs::exists(dataFile("promo_resources/7/3/far.png")));
}

// 7's files are kept and not fetched again, while 8's whole folder goes, including the stray file.
TEST_F(PromoManagerServer, AnAnswerWithOnePromotionRemovesTheOtherOnesFiles) {
    // The cache names promotions 7 and 8; their files are in place, with a
    // stray file, and a link to a folder outside that must not be followed.
    putFile(dataFile(PromoManager::kCacheFile),
            R"({"promo": [)" + fullscreenPromo(7, base()) + "," + fullscreenPromo(8, base()) + "]}");
    for (const char* file : {"promo_resources/7/3/bg.png", "promo_resources/7/3/logo.png",
                             "promo_resources/8/3/bg.png", "promo_resources/8/3/logo.png",
                             "promo_resources/8/old/stray.txt"})
        putFile(dataFile(file), "old");
    putFile(root / "outside" / "keep.txt", "mine");
    // A directory link inside promo_resources that points to a folder outside the data folder.
    fs::create_directory_symlink(root / "outside", dataFile("promo_resources/link"));

    const std::string answer = R"({"promo": [)" + fullscreenPromo(7, base()) + "]}";
    scriptAnswer(answer);
    startAndAnswer();

    EXPECT_EQ(cacheText(), answer);
    EXPECT_EQ(readFile(dataFile("promo_resources/7/3/bg.png")), "old") << "a file in place is not fetched again";
    EXPECT_TRUE(fs::exists(dataFile("promo_resources/7/3/logo.png")));
    EXPECT_FALSE(fs::exists(dataFile("promo_resources/8"))) << "the dropped promotion's files and folders go";
    EXPECT_FALSE(fs::is_symlink(dataFile("promo_resources/link")));
    EXPECT_EQ(readFile(root / "outside" / "keep.txt"), "mine") << "a link is removed, never walked";
    ASSERT_EQ(PromoManager::instance().promos().size(), 1u);
}

// Each case reseeds the same cache and files. A refused, unreadable or missing answer must leave
// the cache, the applied data, the promotion list and the content files as they were.
TEST_F(PromoManagerServer, OnlyAGoodAnswerReplacesTheCache) {
    const std::string cached = R"({"promo": [)" + fullscreenPromo(7, base()) + "]}";
    struct Case {
        const char* reply;
        const char* why;
    } cases[] = {
        {R"([{"status": 500, "body": "<html>down</html>"}])", "an error page"},
        {R"([{"status": 404, "body": "{\"promo\": []}"}])", "a list with an error status"},
        {R"([{"status": 200, "body": "not json"}])", "other text"},
        {R"([{"status": 200, "body": "{\"other\": 1}"}])", "no promotion list"},
        {R"([{"drop": true}])", "no answer"},
        {R"([{"status": 200, "body": ""}])", "an empty answer applies the cache again"},
    };
    for (const Case& c : cases) {
        putFile(dataFile(PromoManager::kCacheFile), cached);
        putFile(dataFile("promo_resources/7/3/bg.png"), "png");
        putFile(dataFile("promo_resources/7/3/logo.png"), "png");
        script(c.reply);
        startAndAnswer();
        EXPECT_EQ(cacheText(), cached) << c.why;
        EXPECT_EQ(PromoManager::instance().currentData(), cached) << c.why;
        EXPECT_EQ(PromoManager::instance().getPromosOfType("fullscreen").size(), 1u) << c.why;
        EXPECT_TRUE(fs::exists(dataFile("promo_resources/7/3/bg.png"))) << c.why;
    }
}

// A cache that holds no answer the manager would take is kept beside and
// replaced by the data applied, so that the next start neither reads nor logs
// the damage again.
TEST_F(PromoManagerServer, ADamagedCacheIsSetAsideOnceAndReplaced) {
    // Appends small promotions until the text passes kMaxAnswerBytes, then turns the trailing
    // comma into the closing bracket.
    const std::string huge = [] {
        std::string text = R"({"promo": [)";
        while (text.size() <= PromoManager::kMaxAnswerBytes) text += R"({"id": 7, "promo_type": "note"},)";
        text.back() = ']';
        return text + "}";
    }();
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {R"({"promo": [{"id": 7, "promo_ty)", "cut short"},
        {R"({"promo": "many", "id": 1e999})", "absurd"},
        {huge, "larger than any answer"},
    };
    const fs::path cache = dataFile(PromoManager::kCacheFile);
    // The damaged text is expected to be moved here, under the cache name with .broken added.
    const fs::path aside = dataFile(std::string(PromoManager::kCacheFile) + ".broken");
    PromoManager::setEnvironment(PromoEnvironment());
    PromoManager& manager = PromoManager::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // After the first restart the damaged text sits in the aside file and the cache holds
        // something else. The second restart must then log nothing naming the cache and leave the
        // aside file, now overwritten with "kept", alone.
        putFile(cache, c.text);
        manager.restart();
        EXPECT_TRUE(manager.promos().empty());
        EXPECT_TRUE(readFile(aside) == c.text);
        EXPECT_TRUE(readFile(cache) != c.text) << "left in place to be read at every start";

        putFile(aside, "kept");
        testing::internal::CaptureStdout();
        manager.restart();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find(PromoManager::kCacheFile), std::string::npos) << log;
        EXPECT_EQ(readFile(aside), "kept");
    }
}

// Nesting is no damage: a cache whose promotion holds a value nested 100,000
// deep (far past what a reader that recursed could take) is kept as it is,
// and an operator reads the promotion, which carries the nesting along.
TEST_F(PromoManagerServer, ACacheNestedAHundredThousandDeepIsKept) {
    // 200,000 bytes; the assertion below keeps the whole cache under the answer limit.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string cached =
        R"({"promo": [)" + fullscreenPromo(7, base(), R"(, {"type": "note", "deep": )" + deep + "}") + "]}";
    ASSERT_LT(cached.size(), PromoManager::kMaxAnswerBytes);
    putFile(dataFile(PromoManager::kCacheFile), cached);
    PromoManager::setEnvironment(PromoEnvironment());
    PromoManager& manager = PromoManager::instance();
    manager.restart();

    EXPECT_TRUE(manager.currentData() == cached);
    EXPECT_TRUE(cacheText() == cached) << "the cache is written back unchanged";
    EXPECT_FALSE(fs::exists(dataFile(std::string(PromoManager::kCacheFile) + ".broken")));
    ASSERT_EQ(manager.getPromosOfType("fullscreen").size(), 1u);
    // The operator finds both named files even with the deeply nested note beside them.
    const PromoReading reading = readPromo(*manager.getPromosOfType("fullscreen").front());
    EXPECT_NE(reading.file("fullscreen_promo_background_image"), nullptr);
    EXPECT_NE(reading.file("fullscreen_promo_logo_image"), nullptr);
}

TEST_F(PromoManagerServer, AnswersWaitWhileAPromotionIsOnScreen) {
    PromoManager::setEnvironment(PromoEnvironment());
    PromoManager& manager = PromoManager::instance();
    manager.restart();
    const std::string first = R"({"promo": [{"id": 1, "promo_type": "main_menu"}]})";
    const std::string second = R"({"promo": [{"id": 2, "promo_type": "main_menu"}]})";
    // Shown twice, so the first hide still leaves one promotion on screen and both answers wait.
    manager.onPromoShown();
    manager.onPromoShown();
    manager.applyPromoData(first, true);
    manager.applyPromoData(second, true);
    EXPECT_TRUE(manager.hasPendingData());
    EXPECT_TRUE(manager.promos().empty());
    manager.onPromoHidden();
    EXPECT_TRUE(manager.promos().empty()) << "one promotion is still on screen";
    manager.onPromoHidden();
    EXPECT_FALSE(manager.hasPendingData());
    ASSERT_EQ(manager.promos().size(), 1u);
    EXPECT_EQ(manager.promos()[0]->id, 2) << "only the last answer applies";
    // A third hide leaves the count at zero rather than below it.
    manager.onPromoHidden();
    EXPECT_EQ(manager.promosOnScreen(), 0);
}

TEST_F(PromoManagerServer, AShareThatNeverCountedTakesNothingBackAtLeave) {
    PromoManager::setEnvironment(PromoEnvironment());
    PromoManager& manager = PromoManager::instance();
    manager.restart();
    // A share adds one to promosOnScreen at most once, and gives back only what it counted,
    // whether through giveBack or when it is destroyed.
    PromoOnScreenShare showing, empty;
    showing.count();
    showing.count();
    EXPECT_EQ(manager.promosOnScreen(), 1) << "a share counts once";
    manager.applyPromoData(R"({"promo": [{"id": 4, "promo_type": "main_menu"}]})", true);
    // This share never counted, so its giveBack changes nothing and the answer stays pending.
    empty.giveBack();
    EXPECT_EQ(manager.promosOnScreen(), 1);
    EXPECT_TRUE(manager.hasPendingData()) << "the answer still waits for the widget that shows an entry";
    // The second giveBack does nothing; it is the count reaching zero at the first that applies
    // the pending answer.
    showing.giveBack();
    showing.giveBack();
    EXPECT_EQ(manager.promosOnScreen(), 0);
    EXPECT_FALSE(showing.counted());
    ASSERT_EQ(manager.promos().size(), 1u);
    {
        PromoOnScreenShare going;
        going.count();
    }
    EXPECT_EQ(manager.promosOnScreen(), 0) << "a share still counted gives its count back when it goes";
}

// sortPromoEntries takes any entry with these two priority fields; name records the resulting
// order.
struct SortEntry {
    int32_t verticalPriority;
    int32_t horizontalPriority;
    char name;
};

// Sorts pointers into the local copy, then reads the names in their new order.
std::string sortedNames(std::vector<SortEntry> entries) {
    std::vector<SortEntry*> list;
    for (SortEntry& entry : entries) list.push_back(&entry);
    sortPromoEntries(list);
    std::string names;
    for (SortEntry* entry : list) names += entry->name;
    return names;
}

TEST(PromoEntrySort, VerticalPriorityFirstThenWeightedShuffle) {
    // For every seed, a higher vertical priority goes first; weight 0 goes behind a weighted entry
    // of the same vertical priority; equal zero weights keep their input order; priorities compare
    // as signed.
    for (unsigned seed = 1; seed <= 50; ++seed) {
        srand15(seed);
        EXPECT_EQ(sortedNames({{5, 1, 'a'}, {9, 1, 'b'}, {5, 1, 'c'}})[0], 'b');
        EXPECT_EQ(sortedNames({{5, 0, 'a'}, {5, 10, 'b'}}), "ba") << "weight 0 always goes behind";
        EXPECT_EQ(sortedNames({{1, 0, 'a'}, {1, 0, 'b'}, {0, 0, 'c'}}), "abc") << "no weights keep their order";
        EXPECT_EQ(sortedNames({{-1, 3, 'a'}, {2, 0, 'b'}}), "ba") << "signed priorities";
    }
    // Both orders of a weighted pair happen.
    std::string firsts;
    // With weights 1 and 3, over 200 seeds a must lead at least once and b must lead more often
    // than a.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        srand15(seed);
        firsts += sortedNames({{4, 1, 'a'}, {4, 3, 'b'}})[0];
    }
    EXPECT_NE(firsts.find('a'), std::string::npos);
    EXPECT_GT(std::count(firsts.begin(), firsts.end(), 'b'), std::count(firsts.begin(), firsts.end(), 'a'));
}

TEST(PromoStatAmount, LinkEncodedThenTheTargetAsItStands) {
    const PromoTarget target{"pc", "steam", "paid", "7"};
    // The link is percent-encoded, and the target fields follow unencoded in the order platform,
    // store, game type, game id.
    EXPECT_EQ(PromoManager::promoStatAmount("a b/c", &target),
              "link=a%20b%2Fc&promo_target_platform=pc&promo_target_store=steam&promo_target_gameType=paid"
              "&promo_target_gameID=7");
    // An empty link drops the link part, so the text starts with the ampersand of the first target
    // field; a null target gives the link part alone.
    EXPECT_EQ(PromoManager::promoStatAmount("", &target).rfind("&promo_target_platform=pc", 0), 0u);
    EXPECT_EQ(PromoManager::promoStatAmount("x", nullptr), "link=x");
}

TEST(PromoContentFileNames, OnlyAPlainFileNameMakesALocalPath) {
    const PromoContentFile file{7, 3, "http://host/p/", "x.png"};
    EXPECT_EQ(file.getLocalPath(), "promo_resources/7/3/x.png");
    EXPECT_EQ(file.getUrl(), "http://host/p/x.png") << "no separator is added";
    // A negative id and version 0 still make a path.
    EXPECT_EQ((PromoContentFile{-2, 0, "p", "a.png"}.getLocalPath()), "promo_resources/-2/0/a.png");
    // An empty name, a dot name, or a name holding a slash, a backslash or a colon gives an empty
    // local path.
    for (const char* bad : {"", "..", "../x", "a/b", "/etc", "a\\b", "c:x", "."})
        EXPECT_EQ((PromoContentFile{1, 1, "p", bad}.getLocalPath()), "") << bad;
}

}  // namespace
