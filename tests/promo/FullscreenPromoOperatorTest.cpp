// The full-screen promotion box: its playlist across runs, the entries it
// can show, the after-reaction rule, the box's steps through a recording
// host, and its statistics (the video's from the device's video player).

#include "promo/FullscreenPromoOperator.h"

#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "promo/PromoTestWorld.h"
#include "utils/Random15.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A full-screen promotion: background "b.png", logo "l.png" and, when asked,
// video "v.mp4", all version 1.
std::string fullscreen(int id, int vertical, int horizontal, bool video = false) {
    // Shared start of each file entry; each use closes it with its own name and filename.
    const std::string file = R"({"type": "file", "version": 1, "path": "http://127.0.0.1:9/", )";
    return R"({"id": )" + std::to_string(id) + R"(, "promo_type": "fullscreen", "vertical_priority": )" +
           std::to_string(vertical) + R"(, "horizontal_priority": )" + std::to_string(horizontal) +
           R"(, "content": [)" + file + R"("name": "fullscreen_promo_background_image", "filename": "b.png"},)" +
           file + R"("name": "fullscreen_promo_logo_image", "filename": "l.png"},)" +
           (video ? file + R"("name": "fullscreen_promo_video", "filename": "v.mp4"},)" : std::string()) +
           R"({"type": "text", "name": "body", "text": "Body )" + std::to_string(id) + R"("},)"
           R"({"type": "url", "name": "promo_link", "url": "https://example.invalid/)" + std::to_string(id) +
           R"(", "platform": "pc"}]})";
}

// Records each host call as a step string and each view child by name, with the last value set
// winning.
class RecordingHost : public FullscreenPromoHost, public FullscreenPromoView {
public:
    std::vector<std::string> steps;
    std::map<std::string, std::string> children;
    std::string game = "main_game";
    bool unlocked = true;
    bool hasGame = true;

    void showWaitScreen() override { steps.push_back("wait shown"); }
    void hideWaitScreen() override { steps.push_back("wait hidden"); }
    void queueBox(const std::string& layoutFile) override { steps.push_back("box " + layoutFile); }
    bool currentGame(std::string& name, bool& isUnlocked) override {
        name = game;
        isUnlocked = unlocked;
        return hasGame;
    }
    void setImage(const std::string& child, const std::string& path) override { children[child] = path; }
    void setText(const std::string& child, const std::string& text) override { children[child] = text; }
};

// Plays at once: started, then ended or closed.
class InstantPlayer : public VideoPlayer {
public:
    explicit InstantPlayer(bool closeIt) : m_close(closeIt) {}
    std::vector<std::string> played;
    // Reports the start and the end before returning, the end carrying m_close, so the whole
    // playback happens inside playVideo.
    bool playVideo(const std::string& path, VideoPlaybackDelegate* delegate, int) override {
        played.push_back(path);
        delegate->onVideoPlaybackStarted();
        delegate->onVideoPlaybackFinished(m_close);
        return true;
    }

private:
    bool m_close;
};

class FullscreenPromoBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ok());
        root = world.root;
        device = world.device;
        PromoEnvironment environment;
        // Each statistic is stored with the count of URLs opened when it was sent, so tests can
        // tell whether it came before the link opened.
        environment.sendStatistic = [this](const std::string& name, const std::string& amount) {
            stats.push_back(name + " " + amount);
            stats.back() += " opened=" + std::to_string(device->openedURLs.size());
        };
        PromoManager::setEnvironment(environment);
        PromoManager::instance().restart();
        FullscreenPromoOperator::instance().setHost(&host);
        // Seeds Random15's generator with a fixed value, so every run draws the same numbers.
        srand15(3);
    }
    void TearDown() override {
        FullscreenPromoOperator& promo = FullscreenPromoOperator::instance();
        // Closes any box a test left open before the host is cleared.
        promo.boxDidClose(0);
        promo.setHost(nullptr);
    }

    void apply(const std::vector<std::string>& promos) { promotest::PromoTestWorld::apply(promos); }
    // Caches the given version 1 files for the promotion; by default, the two pictures an entry
    // needs.
    void cache(int id, const std::vector<std::string>& names = {"b.png", "l.png"}) {
        for (const std::string& name : names) world.cache(id, 1, name);
    }
    fs::path playlistPath() const { return root / "data" / FullscreenPromoOperator::kPlaylistFile; }
    std::string playlist() const {
        std::ifstream in(playlistPath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writePlaylist(const std::string& items) {
        std::ofstream(playlistPath()) << "<FullscreenPromoPlaylist>" << items << "</FullscreenPromoPlaylist>";
    }
    std::vector<int> rotation() const {
        std::vector<int> ids;
        for (const auto& entry : FullscreenPromoOperator::instance().entries()) ids.push_back(entry->promo->id);
        return ids;
    }
    // Shows the box and closes it with the result; the entry shown, 0 for none.
    int showAndClose(int result = 4) {
        FullscreenPromoOperator& promo = FullscreenPromoOperator::instance();
        // A box was queued only if showPromo added a host step; if it added none, nothing was
        // shown.
        const size_t boxes = host.steps.size();
        promo.showPromo();
        if (host.steps.size() == boxes) return 0;
        // The id is read before the close, while the entry is still current.
        const int id = promo.currentPromo()->promo->id;
        // boxDidShow fills the view, and boxDidClose then ends the box with the result, 4 unless
        // given.
        promo.boxDidShow(host);
        promo.boxDidClose(result);
        return id;
    }
    Config& config() { return world.services->config(); }
    // Sends the event of a return to the game from a reaction, which drives the after-reaction
    // rule.
    void returnToGame() { sendEventByName(event_return_to_game_from_reaction, nullptr); }

    promotest::PromoTestWorld world;
    fs::path root;
    LocalFilesDevice* device = nullptr;
    RecordingHost host;
    std::vector<std::string> stats;
};

TEST_F(FullscreenPromoBoxTest, ThePlaylistIsWrittenAfterEachSortAndBox) {
    apply({fullscreen(5, 2, 0), fullscreen(9, 1, 0)});
    // The playlist is written on apply, with higher vertical priority first: 5 (2) before 9 (1).
    EXPECT_EQ(playlist(),
              "<FullscreenPromoPlaylist>\n"
              "\t<PromoItem id=\"5\" verticalPriority=\"2\" horizontalPriority=\"0\" />\n"
              "\t<PromoItem id=\"9\" verticalPriority=\"1\" horizontalPriority=\"0\" />\n"
              "</FullscreenPromoPlaylist>\n");
    cache(5);
    cache(9);
    // 5 is shown first and then moves behind 9.
    EXPECT_EQ(showAndClose(), 5);
    EXPECT_EQ(rotation(), (std::vector<int>{9, 5}));
    EXPECT_NE(playlist().find("<PromoItem id=\"9\""), std::string::npos);
    EXPECT_LT(playlist().find("id=\"9\""), playlist().find("id=\"5\"")) << "rewritten in the new order";
    EXPECT_EQ(showAndClose(), 9) << "two boxes in a row show two entries";
    // Once both have shown, the third box starts a new cycle with 5.
    EXPECT_EQ(showAndClose(), 5) << "after the cycle's last the order starts afresh";
}

TEST_F(FullscreenPromoBoxTest, AMatchingPlaylistRestoresTheRotation) {
    // The saved order is 9, 5, 77, with the priorities that will be offered.
    writePlaylist(R"(<PromoItem id="9" verticalPriority="1" horizontalPriority="0"/>)"
                  R"(<PromoItem id="5" verticalPriority="2" horizontalPriority="0"/>)"
                  R"(<PromoItem id="77" verticalPriority="1" horizontalPriority="0"/>)");
    const std::string saved = playlist();
    apply({fullscreen(5, 2, 0), fullscreen(9, 1, 0), fullscreen(12, 3, 0)});
    // The playlist starts with offered promotions at their offered priorities, so its order is
    // kept; 77, which is not offered, is left out.
    EXPECT_EQ(rotation(), (std::vector<int>{9, 5})) << "12 waits until the playlist no longer matches";
    EXPECT_EQ(playlist(), saved) << "not written when restored";

    // The first item names a promotion no longer offered: sorted afresh.
    apply({fullscreen(5, 2, 0), fullscreen(12, 3, 0)});
    // Sorted afresh by vertical priority: 12 (3) before 5 (2).
    EXPECT_EQ(rotation(), (std::vector<int>{12, 5}));
    EXPECT_LT(playlist().find("id=\"12\""), playlist().find("id=\"5\""));

    // Changed priorities do not match either; a broken file is no playlist.
    writePlaylist(R"(<PromoItem id="5" verticalPriority="9" horizontalPriority="0"/>)");
    apply({fullscreen(5, 2, 0), fullscreen(12, 3, 0)});
    EXPECT_EQ(rotation(), (std::vector<int>{12, 5}));
    // A truncated file with another root is no playlist, and the apply writes a proper one.
    std::ofstream(playlistPath()) << "<Other><PromoItem id=\"5\"";
    apply({fullscreen(5, 2, 0), fullscreen(12, 3, 0)});
    EXPECT_EQ(rotation(), (std::vector<int>{12, 5}));
    EXPECT_NE(playlist().find("FullscreenPromoPlaylist"), std::string::npos);
}

TEST_F(FullscreenPromoBoxTest, AnEntryNeedsBothPicturesCached) {
    // Only 5's background is cached, so 5 cannot be an entry.
    apply({fullscreen(5, 2, 0), fullscreen(9, 1, 0)});
    cache(5, {"b.png"});
    // showPromo returns false and queues nothing when no entry has both pictures.
    EXPECT_FALSE(FullscreenPromoOperator::instance().showPromo());
    EXPECT_TRUE(host.steps.empty()) << "nothing is shown";
    cache(9);
    // 9 is shown although 5 comes first in the order, since only 9 has both pictures cached.
    EXPECT_EQ(showAndClose(), 9);
}

TEST_F(FullscreenPromoBoxTest, TheBoxShowsItsEntryAndTheMiddleButtonOpensTheLink) {
    apply({fullscreen(5, 2, 0)});
    cache(5);
    FullscreenPromoOperator& promo = FullscreenPromoOperator::instance();
    // showPromo returns false here even though the box is queued.
    EXPECT_FALSE(promo.showPromo());
    // The wait screen comes up before the box layout is queued.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"wait shown", "box message_box/fullscreen_promo.xml"}));
    EXPECT_EQ(PromoManager::instance().promosOnScreen(), 1) << "counted from the request";

    // An answer before the box shows waits, so the entry stays valid.
    apply({fullscreen(6, 2, 0)});
    EXPECT_TRUE(PromoManager::instance().hasPendingData());
    promo.boxDidShow(host);
    // Files come from data/promo_resources/<id>/<version>.
    const std::string folder = (root / "data" / "promo_resources" / "5" / "1").string();
    EXPECT_EQ(host.children["promo_background_image"], folder + "/b.png");
    EXPECT_EQ(host.children["promo_logo_image"], folder + "/l.png");
    EXPECT_EQ(host.children["message"], "Body 5");
    // The wait screen is hidden once the box is filled.
    EXPECT_EQ(host.steps.back(), "wait hidden");

    promo.boxDidClose(FullscreenPromoOperator::kMiddleButton);
    const std::string target = "&promo_target_platform=pc&promo_target_store=&promo_target_gameType=&promo_target_gameID=";
    // Both statistics carry the url-encoded link plus the target fields, and opened=0 on the click
    // shows it was sent before the URL opened.
    EXPECT_EQ(stats, (std::vector<std::string>{
                         "promo_2_0_fullscreen_promo_shown link=https%3A%2F%2Fexample.invalid%2F5" + target + " opened=0",
                         "promo_2_0_fullscreen_promo_click link=https%3A%2F%2Fexample.invalid%2F5" + target + " opened=0"}))
        << "the click is sent before the link opens";
    EXPECT_EQ(device->openedURLs, std::vector<std::string>{"https://example.invalid/5"});
    EXPECT_EQ(PromoManager::instance().promosOnScreen(), 0);
    // Once the box closes, the held answer replaces the rotation with 6 alone.
    EXPECT_EQ(rotation(), (std::vector<int>{6})) << "the held answer applies once the box is gone";

    // Any other close opens nothing.
    cache(6);
    // Result 4 shows and closes 6 but opens no URL.
    EXPECT_EQ(showAndClose(4), 6);
    EXPECT_EQ(device->openedURLs.size(), 1u);
}

TEST_F(FullscreenPromoBoxTest, TheVideoPlaysThroughTheDevicesPlayer) {
    apply({fullscreen(5, 2, 0, true)});
    cache(5, {"b.png", "l.png", "v.mp4"});
    // Runs once with a player that ends normally and once with a player that is closed.
    for (bool closed : {false, true}) {
        auto player = std::make_unique<InstantPlayer>(closed);
        InstantPlayer* played = player.get();
        // Each run gets a fresh player; the device owns it, and played keeps a raw pointer to it.
        device->setTestVideoPlayer(std::move(player));
        stats.clear();
        showAndClose();
        ASSERT_EQ(played->played.size(), 1u);
        // The player gets the path of the cached video in the promotion's folder.
        EXPECT_EQ(played->played[0], (root / "data" / "promo_resources" / "5" / "1" / "v.mp4").string());
        std::vector<std::string> names;
        // Only the statistic names are compared, taken as the text before the first space.
        for (const std::string& stat : stats) names.push_back(stat.substr(0, stat.find(' ')));
        // A closed video sends no watched statistic.
        if (closed)
            EXPECT_EQ(names, (std::vector<std::string>{"promo_2_0_fullscreen_promo_shown",
                                                       "promo_2_0_fullscreen_promo_video_started"}));
        else
            EXPECT_EQ(names, (std::vector<std::string>{"promo_2_0_fullscreen_promo_shown",
                                                       "promo_2_0_fullscreen_promo_video_started",
                                                       "promo_2_0_fullscreen_promo_video_watched"}));
    }
}

TEST_F(FullscreenPromoBoxTest, TheBoxComesUpAtEveryIntervalthReturnInOneGame) {
    apply({fullscreen(5, 2, 0)});
    // Sets the interval between after-reaction boxes to 3 returns.
    config().setUInt("count_element_to_show_promo_after_reaction", 3);
    const char* countdown = "count_el_last_show_promo_after_reaction";
    FullscreenPromoOperator& promo = FullscreenPromoOperator::instance();
    // Counts a box when a return adds a host step, and closes it with result 4 so the next return
    // starts with no box open.
    auto boxesAfterReturn = [&] {
        const size_t before = host.steps.size();
        returnToGame();
        const bool shown = host.steps.size() > before;
        if (shown) promo.boxDidClose(4);
        return shown;
    };

    // No entry cached at the 4th return: tried again at the 5th.
    std::string shown;
    // Returns 1 to 3 count down; at the 4th no entry is cached, and the countdown stays at 0.
    for (int i = 1; i <= 4; ++i) shown += boxesAfterReturn() ? 'x' : '.';
    EXPECT_EQ(shown, "....");
    EXPECT_EQ(config().getUInt(countdown), 0u);
    cache(5);
    // The 5th return tries again and shows a box; after that, every third return shows one, at 8
    // and 11.
    for (int i = 5; i <= 11; ++i) shown += boxesAfterReturn() ? 'x' : '.';
    EXPECT_EQ(shown, "....x..x..x");
    // The game of the last box is stored under this key.
    EXPECT_EQ(config().getString("name_last_show_promo_after_reaction"), "main_game");

    // Another game restarts the count without a box.
    host.game = "other_game";
    // A different game name sets the countdown afresh: three returns pass without a box, and the
    // fourth shows one.
    shown.clear();
    for (int i = 1; i <= 4; ++i) shown += boxesAfterReturn() ? 'x' : '.';
    EXPECT_EQ(shown, "...x");

    // A locked or missing game never shows, and the count still runs down.
    for (bool locked : {true, false}) {
        // The first run has a game that is locked, the second no game at all.
        host.unlocked = !locked;
        host.hasGame = locked;
        // From a countdown of 2, four returns reach 0 without any box.
        config().setUInt(countdown, 2);
        shown.clear();
        for (int i = 1; i <= 4; ++i) shown += boxesAfterReturn() ? 'x' : '.';
        EXPECT_EQ(shown, "....");
        EXPECT_EQ(config().getUInt(countdown), 0u);
    }
}

}  // namespace
