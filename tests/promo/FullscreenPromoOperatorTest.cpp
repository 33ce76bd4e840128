#include "promo/FullscreenPromoOperator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/EventManager.h"
#include "core/LocalFilesDevice.h"
#include "core/ScriptableDevice.h"

namespace {

TEST(FullscreenPromoOperator, ACompletedQuestShowsTheFirstPromotionWhoseContentExists)
{
    char pattern[] = "/tmp/pk_promo_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    installDevice(std::make_unique<LocalFilesDevice>());
    FullscreenPromoOperator& promo = FullscreenPromoOperator::instance();
    promo.clearPromotions();
    promo.resetShown();
    promo.addPromotion(folder + "/missing.mp4");
    std::ofstream(folder + "/promo.mp4") << "video";
    promo.addPromotion(folder + "/promo.mp4");

    sendEventByName(event_quest_open, nullptr);
    EXPECT_EQ(promo.requestCount(), 0) << "only a completed quest asks";
    EXPECT_FALSE(sendEventByName(event_quest_completed, nullptr)) << "the event goes on to later listeners";
    EXPECT_EQ(promo.requestCount(), 1);
    EXPECT_EQ(promo.shownContent(), folder + "/promo.mp4");

    promo.clearPromotions();
    promo.resetShown();
    installDevice(nullptr);
    std::filesystem::remove_all(folder);
}

} // namespace
