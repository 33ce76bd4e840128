// The local reminders over the flow fixture with texts of their own: the
// file's rules, the quiet hours against Python's calendar, the texts with
// their placeholders, a new player's schedule, the hint recharge and the
// player's switch.

#include "online/LocalNotificationScheduler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>

#include "app/FlowWorld.h"
#include "core/ConfigKeys.h"
#include "media/Localization.h"
#include "shop/CommodityHint.h"
#include "shop/CommodityManager.h"
#include "utils/Random15.h"

namespace {

std::string notifyFixture() { return std::string(PK_TESTS_DIR) + "/online/fixtures/notify"; }

// Sets TZ for one scope and puts the old value back.
class LocalZone {
public:
    // Remembers whether TZ was set at all, so the destructor can tell an unset zone from a set
    // one; tzset() makes mktime and localtime use the new zone at once, without waiting for their
    // next lookup.
    explicit LocalZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone() {
        // An unset TZ is removed again instead of being given a value, so the process goes back to
        // its default zone.
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// Python's own calendar moves each (now, delay) out of 22:00-12:00 in the
// zone; one corrected delay per line.
std::vector<int64_t> pythonQuietDelays(const char* zone, const std::vector<std::pair<int64_t, int64_t>>& cases) {
    // Each case becomes " now:delay", for example " 1000:500", which the script splits at the
    // colon.
    std::string args;
    for (const auto& c : cases) args += " " + std::to_string(c.first) + ":" + std::to_string(c.second);
    // The zone is argv[1] and each later argument is one pair. A due time from 22:00 on moves to
    // noon of the next day. A due time before 12:00 moves to noon of the same day. Any other due
    // time keeps its delay. So 23:30 goes to the next noon and 11:59:59 goes to noon the same day.
    const std::string script =
        "import sys, datetime, zoneinfo\n"
        "z = zoneinfo.ZoneInfo(sys.argv[1])\n"
        "for a in sys.argv[2:]:\n"
        "    now, delay = map(int, a.split(':'))\n"
        "    due = datetime.datetime.fromtimestamp(now + delay, z)\n"
        "    day = due.date()\n"
        "    if due.hour >= 22: day += datetime.timedelta(days=1)\n"
        "    if due.hour >= 22 or due.hour < 12:\n"
        "        noon = datetime.datetime(day.year, day.month, day.day, 12, tzinfo=z)\n"
        "        delay = int(noon.timestamp()) - now\n"
        "    print(delay)\n";
    // The script holds only single quotes, so it stays whole inside the shell's double quotes.
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" " + zone + args;
    std::vector<int64_t> out;
    FILE* pipe = popen(command.c_str(), "r");
    // If Python cannot be started, the result is empty, and the caller's size assertion then fails
    // with its own message.
    if (!pipe) return out;
    long long value = 0;
    while (std::fscanf(pipe, "%lld", &value) == 1) out.push_back(value);
    pclose(pipe);
    return out;
}

// Turns a wall-clock time in the current TZ into a timestamp, so any LocalZone has to be in place
// before this is called.
int64_t localTime(int year, int month, int day, int hour, int minute, int second) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A value of -1 lets mktime decide whether daylight saving applies on that day, so summer and
    // winter times both land on the given wall clock.
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

class LocalNotificationTest : public testing::Test {
protected:
    // The notification file is read from the notify fixture, and only then does the root switch to
    // the flow fixture for the games. srand15(7) fixes the random choices the scheduler makes.
    void SetUp() override {
        // Turns on local notifications on the scripted device, which records every schedule in
        // device().schedules.
        world.device().flags["hasLocalNotifications"] = true;
        localization = std::make_unique<Localization>(notifyFixture(), "EN");
        localization->getLanguages();
        std::set<std::string> characters;
        localization->setLanguage("EN", characters);
        // The global instance points at this fixture's object, so TearDown clears it before the
        // object is destroyed.
        Localization::setInstance(localization.get());
        world.app->setResourceFolder(notifyFixture());
        scheduler.load(world.app->resourcePath(LocalNotificationScheduler::kFile));
        world.app->setResourceFolder(std::string(PK_TESTS_DIR) + "/game/fixtures/flow");
        world.flow().init();
        srand15(7);
    }
    void TearDown() override { Localization::setInstance(nullptr); }

    auto& schedules() { return world.device().schedules; }

    FlowWorld world;
    std::unique_ptr<Localization> localization;
    LocalNotificationScheduler scheduler;
};

TEST_F(LocalNotificationTest, TheFileKeepsWholeIntervalsNamedEntriesAndCompletePairs) {
    EXPECT_EQ(scheduler.intervals(), (std::vector<uint32_t>{100, 200}));
    EXPECT_EQ(scheduler.elementEntries(), std::vector<std::string>{"Steam"});
    std::vector<std::string> names;
    for (const auto& entry : scheduler.texts()) names.push_back(entry.first);
    // The texts come back in key order, one entry per prefix.
    EXPECT_EQ(names, (std::vector<std::string>{"0", "Steam", "alpha", "untranslated"}));
    EXPECT_EQ(scheduler.texts().at("alpha").size(), 1u);

    LocalNotificationScheduler broken;
    // A file with a different root element gives no texts.
    broken.load(std::string(PK_TESTS_DIR) + "/online/fixtures/notify/EN/interface.xml");  // another root
    EXPECT_TRUE(broken.texts().empty());
    // A missing file leaves the intervals empty.
    broken.load("/no/such/notifications.xml");
    EXPECT_TRUE(broken.intervals().empty());
}

TEST_F(LocalNotificationTest, QuietHoursMoveToNoonOnTheLocalCalendarAsPythonCountsIt) {
    LocalZone zone("Europe/Berlin");
    struct Case {
        int64_t now, delay, expected;
    };
    // From 10:00, the cases cover the edges. 23:30 and 22:00 move to the next noon, 12:00 and
    // 21:59:59 stay, and midnight and 11:59:59 move to 12:00 of that same day.
    const int64_t base = localTime(2026, 6, 10, 10, 0, 0);
    std::vector<Case> cases = {
        {base, localTime(2026, 6, 10, 23, 30, 0) - base, localTime(2026, 6, 11, 12, 0, 0) - base},
        {base, localTime(2026, 6, 10, 12, 0, 0) - base, localTime(2026, 6, 10, 12, 0, 0) - base},
        {base, localTime(2026, 6, 10, 21, 59, 59) - base, localTime(2026, 6, 10, 21, 59, 59) - base},
        {base, localTime(2026, 6, 10, 22, 0, 0) - base, localTime(2026, 6, 11, 12, 0, 0) - base},
        {base, localTime(2026, 6, 11, 0, 0, 0) - base, localTime(2026, 6, 11, 12, 0, 0) - base},
        {base, localTime(2026, 6, 11, 11, 59, 59) - base, localTime(2026, 6, 11, 12, 0, 0) - base},
    };
    // Nights whose clocks change: the noon after still is 12:00.
    const int64_t spring = localTime(2026, 3, 28, 20, 0, 0);
    // The spring case crosses the night the clock goes forward, and the autumn case the night it
    // goes back.
    cases.push_back({spring, localTime(2026, 3, 28, 23, 30, 0) - spring, localTime(2026, 3, 29, 12, 0, 0) - spring});
    const int64_t autumn = localTime(2026, 10, 24, 20, 0, 0);
    cases.push_back({autumn, localTime(2026, 10, 24, 23, 30, 0) - autumn, localTime(2026, 10, 25, 12, 0, 0) - autumn});
    // 23:30 to the next noon is 12 h 30 min of wall clock but one hour less of real time: 45000 -
    // 3600 = 41400 s.
    EXPECT_EQ(cases[6].expected - cases[6].delay, 12 * 3600 + 30 * 60 - 3600) << "a short night";

    std::vector<std::pair<int64_t, int64_t>> asked;
    for (const Case& c : cases) asked.emplace_back(c.now, c.delay);
    // Python is the independent reference, and both the scheduler and the hand-made expectations
    // have to agree with it.
    const std::vector<int64_t> python = pythonQuietDelays("Europe/Berlin", asked);
    ASSERT_EQ(python.size(), cases.size()) << "Python's zoneinfo did not answer";
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(LocalNotificationScheduler::quietHoursDelay(cases[i].now, cases[i].delay), python[i]) << i;
        EXPECT_EQ(python[i], cases[i].expected) << i;
    }
}

TEST_F(LocalNotificationTest, TextsFillEveryPlaceholderResultsAndFallBackToThePrefix) {
    const auto texts = scheduler.buildNotificationText({"Fire", "Water", "Steam", "Shared"}, "0");
    EXPECT_EQ(texts.first, "Fire and Water, then Fire again: Steam, Shared!");
    EXPECT_EQ(texts.second, "Go two");
    // Fewer elements than placeholders: the missing ones are empty.
    EXPECT_EQ(scheduler.buildNotificationText({"Fire"}, "0").first, "Fire and , then Fire again: !");
    // A prefix that matches no key is the message key itself, untranslated;
    // a confirm prefix without texts falls back to the default confirm.
    const auto untranslated = scheduler.buildNotificationText({}, "untranslated");
    // The first member is the message and the second the confirm text, which falls back to "Play".
    EXPECT_EQ(untranslated, LocalNotificationScheduler::TextPair("NOTIFY_NOT_A_KEY", "Play"));
    // "NOTIFY_STEAM_1" has no confirm text of its own ending.
    EXPECT_EQ(scheduler.buildNotificationText({"Steam"}, "Steam").second, "Play");
    // A prefix with no entry in the file gives an empty pair.
    EXPECT_EQ(scheduler.buildNotificationText({"Fire"}, "no_entry"), LocalNotificationScheduler::TextPair());
}

TEST_F(LocalNotificationTest, ANewPlayerGetsOnlyTheNewPlayersTextsWithHintsOfTheFirstGame) {
    // Schedules one reminder per interval plus one at a random delay.
    scheduler.scheduleDefault();
    ASSERT_EQ(schedules().size(), 3u) << "two intervals and the random one";
    std::vector<std::string> hint;
    scheduler.collectHintElements("alpha", hint);
    ASSERT_GE(hint.size(), 3u) << "the first game has a hint with inputs and results";
    for (const auto& schedule : schedules()) {
        // The new player's text, filled with elements of the first game.
        EXPECT_NE(schedule.message.find(", then "), std::string::npos) << schedule.message;
        // No '{' left means every placeholder was replaced.
        EXPECT_EQ(schedule.message.find('{'), std::string::npos) << schedule.message;
        const bool fromAlpha = schedule.message.find("Fire") != std::string::npos ||
                               schedule.message.find("Water") != std::string::npos;
        EXPECT_TRUE(fromAlpha) << schedule.message;
        EXPECT_EQ(schedule.data, "Go two");
    }
    const int64_t now = world.app->now;
    // The interval reminders keep their order and pass through the quiet-hours correction at the
    // application's clock.
    EXPECT_EQ(schedules()[0].delay, LocalNotificationScheduler::quietHoursDelay(now, 100));
    EXPECT_EQ(schedules()[1].delay, LocalNotificationScheduler::quietHoursDelay(now, 200));
    EXPECT_GE(schedules()[2].delay, 3600);
}

TEST_F(LocalNotificationTest, OnlyHintsThatAreRechargingAreToldAndNotOnTheLightVariants) {
    CommodityManager& goods = *world.app->getCommodityManager();
    // Uses the shipped commodities, so the hint names and their recharge keys are real ones.
    goods.load(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
    auto* hint1 = dynamic_cast<CommodityHint*>(goods.findCommodity("hint1"));
    auto* hint3 = dynamic_cast<CommodityHint*>(goods.findCommodity("hint3"));
    ASSERT_NE(hint1, nullptr);
    ASSERT_NE(hint3, nullptr);
    const int64_t now = world.app->now;
    // A recharge key holds the time the hint becomes ready, stored as int32. now + 5000 means it
    // is still recharging for 5000 s.
    world.config().setInt(hint1->rechargeKey(), static_cast<int32_t>(now + 5000));
    world.config().setInt(hint3->rechargeKey(), static_cast<int32_t>(now + 9000));
    auto* hint2 = dynamic_cast<CommodityHint*>(goods.findCommodity("hint2"));
    // Zero marks the hint as not recharging, so it is left out. If hint2 does not exist, the count
    // of two still holds.
    if (hint2) world.config().setInt(hint2->rechargeKey(), 0);  // not recharging

    scheduler.scheduleHintRecharge();
    ASSERT_EQ(schedules().size(), 2u);
    EXPECT_EQ(schedules()[0].message, "Hint one ready");
    EXPECT_EQ(schedules()[0].data, "Use one");
    EXPECT_EQ(schedules()[0].delay, LocalNotificationScheduler::quietHoursDelay(now, 5000));
    EXPECT_EQ(schedules()[1].message, "Hint three ready");
    EXPECT_EQ(schedules()[1].data, "Use three");

    schedules().clear();
    // Under each of these game types the scheduler must schedule no hint recharge.
    for (int variant : {16, 32, 48}) {
        world.device().numbers["getGameType"] = variant;
        scheduler.scheduleHintRecharge();
        EXPECT_TRUE(schedules().empty()) << variant;
    }
}

TEST_F(LocalNotificationTest, WithTheSwitchOffAFocusLossSchedulesNothingAndTheNextOneAfterSwitchingOnDoes) {
    world.app->loadingFinished = true;
    // The root switches to the notify fixture only while notifications load, as in SetUp.
    world.app->setResourceFolder(notifyFixture());
    world.app->loadNotifications();
    world.app->setResourceFolder(std::string(PK_TESTS_DIR) + "/game/fixtures/flow");
    LocalNotificationScheduler* own = world.app->getLocalNotificationScheduler();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->intervals().size(), 2u);
    // A freshly loaded scheduler is marked for rescheduling.
    ASSERT_TRUE(own->isMarkedForReschedule());

    world.config().setBool(ConfigKey::options_notifications, false);
    world.app->onFocusLost();
    EXPECT_TRUE(schedules().empty());
    // With the switch off, the mark stays, so the next focus loss with the switch on still
    // schedules.
    EXPECT_TRUE(own->isMarkedForReschedule());

    world.config().setBool(ConfigKey::options_notifications, true);
    world.app->onFocusLost();
    EXPECT_EQ(schedules().size(), 3u);
    // Scheduling clears the mark, a second focus loss adds nothing, and regaining focus sets the
    // mark again.
    EXPECT_FALSE(own->isMarkedForReschedule());
    world.app->onFocusLost();
    EXPECT_EQ(schedules().size(), 3u) << "only once until the focus comes back";
    world.app->onFocusGained();
    EXPECT_TRUE(own->isMarkedForReschedule());
}

} // namespace
