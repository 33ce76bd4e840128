// The notification popup over the shipped screens, stepped frame by frame as
// the application steps it (the switcher with its screen, the overlay, the
// popup, the dialogs): notices raised while the reaction flies wait for the
// result screen and show there for their whole time, in the order raised.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ShippedScreensWorld.h"
#include "app/screens/ReactionWorld.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/NotificationInfo.h"
#include "game/NotificationMng.h"
#include "widgets/NotificationWidget.h"

namespace {

constexpr double kFrameMs = 16.0;

class ToastsOverScreens : public testing::Test {
protected:
    ToastsOverScreens() {
        world.app().setNotificationMng(std::make_unique<NotificationMng>());
        toast = world.app().toastPopup();
    }
    void frame() {
        Application& app = world.app();
        double elapsed = kFrameMs;
        app.getChangeWidgetController().update(elapsed);
        elapsed = kFrameMs;
        app.overlay.update(elapsed);
        elapsed = kFrameMs;
        app.updateToasts(elapsed);
        elapsed = kFrameMs;
        app.getDialogManager().update(elapsed);
    }
    NotificationInfo* raise(const std::string& text) {
        auto info = std::make_unique<NotificationInfo>(text, "", "", "");
        NotificationInfo* raised = info.get();
        world.app().getNotificationMng()->addNotification(std::move(info));
        return raised;
    }
    // Where each popup was seen, frame by frame, and in which order they came.
    struct Seen {
        std::map<NotificationInfo*, std::vector<std::string>> screens;
        std::vector<NotificationInfo*> order;
    };
    void look(Seen& seen) {
        NotificationInfo* shown = toast->current;
        if (!shown) return;
        if (seen.screens.count(shown) == 0) seen.order.push_back(shown);
        seen.screens[shown].push_back(world.app().currentLayoutName());
    }

    ShippedScreensWorld world{"EN", 1024, 768};
    NotificationWidget* toast = nullptr;
};

// As the play screen does it: the reaction is made (an achievement is told),
// the reaction screen is asked for, and while the sources fly the result's
// goods are told; then the flight hands over to the result screen.
TEST_F(ToastsOverScreens, NoticesRaisedDuringTheFlightShowOnTheResultScreenForTheirWholeTime) {
    world.show("Groups", 10);
    GameFlow* flow = world.app().getGameFlow();
    flow->setCurrentGame(ShippedFlowWorld::kGame);
    Game* game = flow->getCurrentGame();
    ASSERT_NE(game, nullptr);
    std::vector<std::string> names;
    for (const auto& entry : game->elements()) {
        if (names.size() == 3) break;
        names.push_back(entry.first);
    }
    ASSERT_EQ(names.size(), 3u);
    world.app().messageQueue.addMessage(
        "REACTION_ELEMENTS", reactionMessage(flow->getCurrentGameName(), {names[0], names[1]}, {{names[2], false}}));

    std::vector<NotificationInfo*> raised{raise("ACHIEVEMENT_RAISED_AT_THE_REACTION")};
    world.app().changeLayout("Reaction", "");
    Seen seen;
    bool flew = false;
    // Far more than the flight and three popups take.
    for (int i = 0; i < 3000; ++i) {
        frame();
        look(seen);
        const std::string& screen = world.app().currentLayoutName();
        if (screen == "Reaction" && !flew && i > 10) {
            flew = true;
            raised.push_back(raise("PRESENT_RAISED_DURING_THE_FLIGHT"));
            raised.push_back(raise("TITLE_RAISED_DURING_THE_FLIGHT"));
        }
        if (screen == "ReactionResult" && !toast->current && !world.app().getNotificationMng()->findFirstUnshown())
            break;
    }
    ASSERT_TRUE(flew) << "the reaction screen never flew";
    ASSERT_EQ(world.app().currentLayoutName(), "ReactionResult");

    EXPECT_EQ(seen.order, raised) << "each notice shown once, in the order raised";
    for (size_t n = 0; n < raised.size(); ++n) {
        const std::vector<std::string>& screens = seen.screens[raised[n]];
        ASSERT_FALSE(screens.empty()) << "notice " << n << " never shown";
        for (const std::string& screen : screens)
            ASSERT_EQ(screen, "ReactionResult") << "notice " << n << " shown over " << screen;
        // Fade in, hold and fade out, all of it over the result screen.
        EXPECT_GE(screens.size() * kFrameMs, 3000.0) << "notice " << n << " cut short";
        EXPECT_TRUE(raised[n]->shown) << "notice " << n;
    }
}

}  // namespace
