// A scripted play of the shop inside the application (a purchase recorded,
// granted and finished, goods added and spent, a reward pack given through
// its box) whose saved files must stay byte for byte what they were when
// fixtures/shop_save_replay.txt was recorded. The shop reaches the program
// only through the services it is given, so a change in how they are handed
// over shows up here as a changed file.
//
// To record the file anew after a deliberate change of a file format, run
// with PK_RECORD_SHOP_SAVE_REPLAY=1 and review the difference.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "app/shop/RewardWorld.h"
#include "core/BackgroundWriter.h"
#include "core/FileText.h"
#include "media/PictureDevice.h"
#include "shop/InAppManager.h"

namespace {

const char kRecording[] = "/app/shop/fixtures/shop_save_replay.txt";

// Every file of the save folder, by name, after the writer has written.
std::string savedFiles(RewardWorld& world, const std::string& label) {
    world.app().getWriter().flush();
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(world.dialogs.saveFolder))
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    std::string out;
    for (const std::string& name : names)
        out += "== " + label + " " + name + "\n" + readFileText(world.dialogs.saveFolder + "/" + name) + "\n";
    return out;
}

// The settings stamp some moments with the system clock (the first start,
// the session's begin); a number of the system clock while the play ran
// reads as "<system time>", so that the recording holds on any day.
std::string withoutSystemTimes(const std::string& text, int64_t from, int64_t to) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
            out += text[at++];
            continue;
        }
        size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        const std::string digits = text.substr(at, end - at);
        const int64_t value = digits.size() == 10 ? std::stoll(digits) : -1;
        out += value >= from && value <= to ? std::string("<system time>") : digits;
        at = end;
    }
    return out;
}

} // namespace

TEST(ShopSaveReplay, TheSavedFilesOfAScriptedPlayAreWhatTheyWereWhenRecorded) {
    const int64_t playBegan = static_cast<int64_t>(std::time(nullptr));
    RewardWorld world;
    auto& device = *static_cast<PictureDevice*>(getDevice());
    device.flags["isInAppEnabled"] = true;
    device.flags["buyInApp"] = true;
    std::string played;

    auto made = std::make_unique<InAppManager>();
    made->setStorePath(world.app().dataPath("purchases.xml"));
    InAppManager& manager = *made;
    world.app().setInAppManager(std::move(made));
    manager.start();
    world.config().save();
    played += savedFiles(world, "started");

    device.completedOrders.insert({"mana200", "T-0001"});
    ASSERT_TRUE(manager.buy("mana200"));
    device.purchaseAnswer("mana200", "T-0001", true, "Ok");
    for (int frame = 0; frame < 2; ++frame) manager.update(16.0);
    ASSERT_TRUE(device.finishAnswer);
    device.finishAnswer("mana200", "T-0001", true, "");
    world.showNext();
    world.finish();
    world.config().save();
    played += savedFiles(world, "bought");

    world.good("hint1").add(3, false);
    world.good("mana").spend(150);
    world.good("key").add(2, true);
    world.config().save();
    played += savedFiles(world, "goods");

    std::shared_ptr<BonusPack> pack =
        world.pack(R"({"name": "replay_pack", "items": [{"name": "mana", "amount": 75}, {"name": "hint2", "amount": 1}]})");
    ASSERT_TRUE(pack);
    world.checker->showReward(nullptr, pack.get(), "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS", nullptr);
    world.showNext();
    world.finish();
    world.config().save();
    played += savedFiles(world, "reward");

    world.app().setInAppManager(nullptr);
    played = withoutSystemTimes(played, playBegan, static_cast<int64_t>(std::time(nullptr)));

    const std::string recording = std::string(PK_TESTS_DIR) + kRecording;
    if (std::getenv("PK_RECORD_SHOP_SAVE_REPLAY")) {
        writeFileText(recording, played);
        GTEST_SKIP() << "recorded " << recording;
    }
    EXPECT_EQ(played, readFileText(recording));
}
