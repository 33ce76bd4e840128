// What the game gives the social network: the share link and element
// pictures, the share texts per network (templates chosen by the random
// source, names that stay text, a bounded length), the three stories as JSON
// that Python reads, and the records the builders queue.

#include "online/SocialShareTexts.h"

#include "core/ConfigKeys.h"
#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"
#include "core/TestServices.h"
#include "core/TextSource.h"
#include "game/ReactionInfo.h"
#include "online/social/ScriptedSocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "utils/Random15.h"
#include "utils/ShellOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class FixedTexts : public TextSource {
public:
    std::map<std::string, std::string> texts;
    std::string language = "RU";
    std::string getText(const std::string& key, bool emptyIfMissing) const override {
        auto it = texts.find(key);
        return it != texts.end() ? it->second : emptyIfMissing ? std::string() : key;
    }
    std::string textLanguage() override { return language; }
    size_t languageCount() override { return 2; }
};

// Bound once to the recording network's record list; SetUp clears it so each test sees only the
// records it queued itself.
std::vector<SocialShareInfo>& g_queued = RecordingSocialNetwork::records();

LogicReactionInfo reaction(std::initializer_list<std::string> sources, std::initializer_list<std::string> results) {
    return LogicReactionInfo(ReactionSource(sources), ReactionResult(results), {});
}

class SocialShareTextsTest : public ::testing::Test {
protected:
    // Templates 0 to 3 serve one-result shares and 4 serves two results; "Fire" carries a "|"
    // break mark so the tests can check it is dropped ("Fi|re" shows as "Fire"). TearDown sets the
    // text source back to nullptr so nothing keeps pointing at this fixture's texts after it is
    // destroyed.
    void SetUp() override {
        services.initConfig();
        texts.texts = {
            {"SOCIAL_TEMPLATE_0", "zero {1}+{2}={3} by %s"},
            {"SOCIAL_TEMPLATE_1", "one {3} from {1} and {2}, says %s"},
            {"SOCIAL_TEMPLATE_2", "two {2}|{1}: {3}"},
            {"SOCIAL_TEMPLATE_3", "three {3}"},
            {"SOCIAL_TEMPLATE_4", "four {1} and {2} gave %s {3}"},
            {"SOCIAL_USERNAME_DUMMY", "Someone"},
            {"SOCIAL_TWITTER_TEMPLATE", "%s + %s = %s!"},
            {"Fire", "Fi|re"},
            {"Water", "Water"},
            {"Steam", "Steam"},
            {"Smoke", "Smoke"},
        };
        setTextSource(&texts);
        g_queued.clear();
    }
    void TearDown() override { setTextSource(nullptr); }

    ScriptableDevice::Install device;
    TestServices services{"/resources", "/data"};
    FixedTexts texts;
};

TEST_F(SocialShareTextsTest, TheLinkAndThePicturesFollowTheSettings) {
    services.config().setString(ConfigKey::social_app_page_url, "https://apps.example/game/");
    services.config().setString(ConfigKey::share_image_host_url, "https://img.example");
    EXPECT_EQ(makeShareLink(), "https://apps.example/game?post_type=pk_linux_paid");
    // "Rain Cloud" becomes "rain_cloud", lower case with the space turned into an underscore,
    // under the language folder.
    EXPECT_EQ(elementImagePath("Rain Cloud"), "https://img.example/pk/elements/ru/rain_cloud.png");
    texts.language = "EN";
    EXPECT_EQ(elementImagePath("Steam"), "https://img.example/pk/elements/en/steam.png");
}

TEST_F(SocialShareTextsTest, OneResultDrawsATemplateByTheLowBitsAndTwoTakeTheLast) {
    // The templates' "{k}" are filled wherever they stand, "%s" with the
    // player's stand-in name, and break marks go.
    const std::map<int, std::string> byIndex = {
        {0, "zero Fire+Water=Steam by Someone"},
        {1, "one Steam from Fire and Water, says Someone"},
        {2, "two WaterFire: Steam"},
        {3, "three Steam"},
    };
    std::map<int, int> seen;
    // Each seed is set, the first draw's low two bits are read to learn the template index, and
    // the seed is set again so makeShareText draws that same value. Seeds 1 to 16 are expected to
    // reach all four indices.
    for (unsigned seed = 1; seed <= 16; ++seed) {
        srand15(seed);
        const int index = rand15() & 3;
        srand15(seed);
        const SocialShareInfo share = makeShareText(reaction({"Fire", "Water"}, {"Steam"}));
        EXPECT_EQ(share.text, byIndex.at(index)) << seed;
        ++seen[index];
    }
    EXPECT_EQ(seen.size(), 4u) << "the seeds reach every template";

    LogicReactionInfo two = reaction({"Fire", "Water"}, {"Steam", "Smoke"});
    two.result.setResultFlag("Steam", true);
    const SocialShareInfo share = makeShareText(two);
    EXPECT_EQ(share.text, "four Fire and Water gave Someone Smoke, Steam");
    EXPECT_EQ(share.network, "facebook");
    EXPECT_EQ(share.action, "share");
    EXPECT_EQ(share.picture, elementImagePath("Steam")) << "the flagged result is featured";
    EXPECT_EQ(share.link, makeShareLink());

    // Keeps the text, takes the given network name and leaves the link empty.
    const SocialShareInfo windows = makeWinShareText(two, "ms_share");
    EXPECT_EQ(windows.text, share.text);
    EXPECT_EQ(windows.network, "ms_share");
    EXPECT_EQ(windows.link, "");
    EXPECT_EQ(pickFeaturedResult(reaction({"Fire", "Water"}, {"Steam", "Smoke"})), "Smoke");
}

TEST_F(SocialShareTextsTest, NamesStayTextAndTextsAreBounded) {
    // Names must go in literally: "{1}" inside Fire's text is not filled again, and "%s%n" inside
    // Water's text is not formatted. Only the template's own "%s" becomes "Someone". The doubled
    // "{1}" shows that every occurrence of a placeholder is filled.
    texts.texts["SOCIAL_TEMPLATE_4"] = "{1}{1} and {2} gave {3} (%s)";
    texts.texts["Fire"] = "50% {1}";
    texts.texts["Water"] = "%s%n";
    const SocialShareInfo share = makeShareText(reaction({"Fire", "Water"}, {"Steam", "Smoke"}));
    EXPECT_EQ(share.text, "50% {1}50% {1} and %s%n gave Smoke, Steam (Someone)");
    // Uses SOCIAL_TWITTER_TEMPLATE, whose three "%s" take the two sources and the result in order.
    const SocialShareInfo tweet = makeTweetText(reaction({"Fire", "Water"}, {"Steam"}), "twitter");
    EXPECT_EQ(tweet.text, "50% {1} + %s%n = Steam!");
    EXPECT_EQ(tweet.network, "twitter");
    EXPECT_EQ(tweet.link, makeShareLink());

    // Two-byte letters around the limit: the cut falls before a whole one.
    std::string longName;
    // 200 two-byte letters make 400 bytes per name. The one-byte "x" in front of Fire shifts its
    // letters by one byte against Water's. The size may fall one byte short of the limit because a
    // cut that would split a letter drops its first byte, so the last byte is a letter's second
    // byte or the "x".
    for (int i = 0; i < 200; ++i) longName += "\xd0\x96";
    texts.texts["Fire"] = "x" + longName;
    texts.texts["Water"] = longName;
    for (const SocialShareInfo& bounded : {makeShareText(reaction({"Fire", "Water"}, {"Steam", "Smoke"})),
                                           makeTweetText(reaction({"Fire", "Water"}, {"Steam"}), "twitter")}) {
        EXPECT_LE(bounded.text.size(), kMaxShareTextBytes);
        EXPECT_GE(bounded.text.size(), kMaxShareTextBytes - 1);
        const unsigned char last = static_cast<unsigned char>(bounded.text.back());
        EXPECT_TRUE(last == 0x96 || last == 'x') << "ends on a whole letter";
    }
}

TEST_F(SocialShareTextsTest, AShortTextNeedsThreeNames) {
    // Standard output is captured so the warning can be checked; the fflush makes sure buffered
    // output is in the capture before it is read.
    testing::internal::CaptureStdout();
    // One source gives only two names, so the tweet builder prints the warning and returns an
    // empty record.
    const SocialShareInfo tweet = makeTweetText(reaction({"Fire"}, {"Steam"}), "twitter");
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("reaction parsed wrong"), std::string::npos);
    EXPECT_EQ(tweet.network, "");
    EXPECT_EQ(tweet.text, "");
    // Both sources come first, then the results joined into one name.
    EXPECT_EQ(reactionDisplayNames(reaction({"Fire", "Water"}, {"Steam", "Smoke"})),
              (Texts{"Fire", "Water", "Smoke, Steam"}));
}

// Each story is written to its own file and loaded with Python's json module. The script asserts
// the keys are exactly "action" and "params" with one parameter, and prints the action, key and
// value on one line. The quotes in "Rain \"Cloud\"" only load if the JSON escapes them. The
// expected text has no newline after its last line.
TEST_F(SocialShareTextsTest, TheStoriesAreJsonThatPythonReads) {
    services.config().setString(ConfigKey::maker_site_url, "https://maker.example");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "social_stories_test";
    std::filesystem::create_directories(folder);
    const Texts stories = {openGraphDiscoverStory("Rain \"Cloud\""), openGraphCompleteStory("puzzle", "p_7"),
                           openGraphAchievementStory("ach_1")};
    for (size_t i = 0; i < stories.size(); ++i) std::ofstream(folder / std::to_string(i)) << stories[i];
    const std::string read = shellOutput(
        "/usr/bin/python3 -c \"import json,sys\n"
        "for i in range(3):\n"
        "  s=json.load(open(sys.argv[1]+'/'+str(i)))\n"
        "  assert set(s)=={'action','params'} and len(s['params'])==1\n"
        "  k,v=list(s['params'].items())[0]\n"
        "  print(s['action'],k,v)\n\" " + folder.string());
    // Removed before the comparison, so a failing check leaves no files behind.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(read,
              "pellix-morv:discover_elements element "
              "https://maker.example/release/assets/open_graph.php?type=element&id=Rain_\"Cloud\"\n"
              "pellix-morv:complete puzzle https://maker.example/release/assets/open_graph.php?type=puzzle&id=p_7\n"
              "achievements achievement "
              "https://maker.example/release/assets/open_graph.php?type=game.achievement&id=ach_1");
}

TEST_F(SocialShareTextsTest, TheBuildersQueueTheirRecordsForTheNetworksWithAHandler) {
    // Only "facebook" gets a handler, a recording one. The four other names queue nothing, so five
    // records are expected: the share, the score and three stories. The registration is cleared
    // afterwards for the next test.
    FactoryRegistry::registerClass("facebook", &createFactoryObject<RecordingSocialNetwork>);
    const LogicReactionInfo made = reaction({"Fire", "Water"}, {"Steam"});
    shareReaction("facebook", made);
    for (const char* network : {"twitter", "googleplus", "ms_share", "elsewhere"}) shareReaction(network, made);
    postScore(321);
    postOpenGraphDiscover("Rain Cloud");
    postOpenGraphComplete("episode", "ep_1");
    postOpenGraphAchievement("ach_2");
    FactoryRegistry::registerClass("facebook", nullptr);

    ASSERT_EQ(g_queued.size(), 5u);
    EXPECT_EQ(g_queued[0].action, "share");
    EXPECT_EQ(g_queued[0].picture, elementImagePath("Steam"));
    EXPECT_EQ(g_queued[1].action, "score");
    // The score is queued as the text "321".
    EXPECT_EQ(g_queued[1].value, "321");
    const Texts stories = {openGraphDiscoverStory("Rain Cloud"), openGraphCompleteStory("episode", "ep_1"),
                           openGraphAchievementStory("ach_2")};
    for (size_t i = 0; i < stories.size(); ++i) {
        EXPECT_EQ(g_queued[2 + i].network, "facebook");
        EXPECT_EQ(g_queued[2 + i].action, "opengraph");
        EXPECT_EQ(g_queued[2 + i].text, stories[i]);
    }
    // Nothing is left running in the queue.
    EXPECT_EQ(SocialRequestQueue::instance()->current(), nullptr);
}

}  // namespace
