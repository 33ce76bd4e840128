/*
 * Tests VideoAdManager against a scripted device whose file map serves the ad list and whose
 * player only records requests, with hooks that put relative paths under the language folder and
 * collect each screen registration. Loading does anything only if the device reports an ad ready
 * at that moment. Then each ad with a layout registers a lower-cased screen name, ads without
 * files are dropped, a default interval is entered, and the element table is built from the
 * settings. The play event plays only a text list's first entry, under the resource root, and a
 * settings update rebuilds the element table.
 */
#include "promo/VideoAdManager.h"

#include <gtest/gtest.h>

#include "core/ConfigKeys.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ScriptableDevice.h"
#include "core/TestServices.h"

namespace {

// One recorded call to playVideo; flag starts at -1 so a recorded value shows what the manager
// passed.
struct Played {
    std::string path;
    VideoPlaybackDelegate* delegate = nullptr;
    int flag = -1;
};

// Appends every request to a list the fixture owns and always reports success, so the manager
// never takes the failure path.
class RecordingVideoPlayer : public VideoPlayer {
public:
    explicit RecordingVideoPlayer(std::vector<Played>& played) : m_played(played) {}
    bool playVideo(const std::string& path, VideoPlaybackDelegate* delegate, int flag) override {
        m_played.push_back({path, delegate, flag});
        return true;
    }

private:
    std::vector<Played>& m_played;
};

// Spring has a layout, one relative and one rooted file; Empty has no files; Plain has no layout.
// The tests expect Empty dropped, "a.ogv" to become "videoads/a.ogv" and "/videos/b.ogv" to lose
// its leading slash.
constexpr char kList[] = R"({
    "Spring": {"layout": "spring.xml", "files": ["a.ogv", "/videos/b.ogv"]},
    "Empty": {"layout": "empty.xml", "files": []},
    "Plain": {"files": ["c.ogv"]}
})";

class VideoAdFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_services.initConfig();
        m_device->setTestVideoPlayer(std::make_unique<RecordingVideoPlayer>(played));
        m_device->files["/lang/EN/videoads/videoads.json"] = kList;
        // The first hook turns "videoads/videoads.json" into "/lang/EN/videoads/videoads.json",
        // the key put into the device's files above; the second keeps each (screen, layout) pair
        // in call order.
        manager.setHooks([](const std::string& path) { return "/lang/EN/" + path; },
                         [this](const std::string& screen, const std::string& layout) {
                             registered.emplace_back(screen, layout);
                         });
    }
    // Sends play_video_ad with no sender object.
    void playEvent(const EventParameter& parameter) { sendEventByName("play_video_ad", nullptr, parameter); }

    TestServices m_services{"/res"};
    ScriptableDevice::Install m_device;
    std::vector<Played> played;
    std::vector<std::pair<std::string, std::string>> registered;
    VideoAdManager manager;
};

// Readiness is read only inside loadLayouts: a device not ready then leaves the manager with no
// ads, no registrations, no interval key and no listener, even once the flag turns true.
TEST_F(VideoAdFixture, WithoutAReadyAdNothingListensRegistersOrEntersDefaults) {
    manager.loadLayouts("videoads/videoads.json");
    EXPECT_TRUE(registered.empty());
    EXPECT_TRUE(manager.ads().empty());
    EXPECT_FALSE(m_services.config().hasKey(ConfigKey::video_ad_show_interval));
    m_device->flags["isVideoAdReady"] = true;  // ready only now: still not listening
    const std::vector<std::string> video{"videos/ad.ogv"};
    playEvent(EventParameter::fromTexts(video));
    EXPECT_TRUE(played.empty());
}

TEST_F(VideoAdFixture, AReadyDeviceRegistersScreensInLowerCaseAndPlaysUnderTheResourceRoot) {
    m_device->flags["isVideoAdReady"] = true;
    // Of these, "Nobody" names no ad, "Empty" is dropped for having no files and the empty name is
    // skipped, so only Fire and Water reach the table, both pointing to Spring.
    m_services.config().setString(ConfigKey::video_ad_show_elements,
                                  R"({"Spring": ["Fire", "", "Water"], "Nobody": ["Steam"], "Empty": ["Wine"]})");
    manager.loadLayouts("videoads/videoads.json");
    // Only Spring registers: Plain has no layout and Empty no files. Its name becomes "videoad_" +
    // "spring" + "_layout" and its layout takes the list's folder.
    EXPECT_EQ(registered, (std::vector<std::pair<std::string, std::string>>{
                              {"videoad_spring_layout", "videoads/spring.xml"}}));
    ASSERT_EQ(manager.ads().size(), 2u) << "members without files are skipped";
    EXPECT_EQ(manager.ads().at("Spring").files, (std::vector<std::string>{"videoads/a.ogv", "videos/b.ogv"}));
    EXPECT_TRUE(manager.ads().at("Plain").layout.empty());
    EXPECT_EQ(m_services.config().getInt(ConfigKey::video_ad_show_interval), 3600);
    EXPECT_EQ(manager.elementTable(), (std::map<std::string, std::string>{{"Fire", "Spring"}, {"Water", "Spring"}}));

    const std::vector<std::string> video{"videos/ad.ogv", "ignored"};
    const std::string text = "not a list";
    // Of the three events only the text list plays, and only its first entry, prefixed with
    // "/res/", with no delegate and flag 1.
    playEvent(EventParameter::fromTexts(video));
    playEvent(EventParameter::fromText(text));
    playEvent(EventParameter());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "/res/videos/ad.ogv");
    EXPECT_EQ(played[0].delegate, nullptr);
    EXPECT_EQ(played[0].flag, 1);

    // The update event makes the manager read the setting again, replacing the old table rather
    // than adding to it.
    m_services.config().setString(ConfigKey::video_ad_show_elements, R"({"Plain": ["Steam"]})");
    sendEventByName(event_config_file_update, nullptr);
    EXPECT_EQ(manager.elementTable(), (std::map<std::string, std::string>{{"Steam", "Plain"}}));
}

} // namespace
