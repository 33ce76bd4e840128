// Entering and leaving the reaction log with a full history (100 reactions
// of the first main episode) and 100 notifications with pictures, rows made
// from the shipped row layouts; and one steady frame of a toolbar of
// toolbar buttons with the shop's mana button, one of them flashing its tap
// picture. Drawing goes to a backend that only counts quads.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchScreen.h"
#include "game/GameFlow.h"
#include "game/NotificationMng.h"
#include "menus/ToolbarButton.h"
#include "screens/ReactionLogWidget.h"

namespace {

struct LogScreen : BenchScreen {
    LogScreen() {
        char pattern[] = "/tmp/pk_bench_log_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        application.setDataFolder(folder);
        application.initConfig();
        application.setNotificationMng(std::make_unique<NotificationMng>());
        GameFlow& flow = *application.getGameFlow();
        flow.init();
        flow.setCurrentGame("main_game_1");
        for (int i = 0; i < 100; ++i) {
            application.now = 1000 + 2 * i;
            flow.performReaction({"fire", "water"}, {"darkness"});
            auto note = std::make_unique<NotificationInfo>("NOTIFICATION_EPISODE_UNLOCKED",
                                                           i % 2 ? "hint/hint_1.png" : "", "", "");
            note->setTime(1001 + 2 * i);
            application.getNotificationMng()->addNotification(std::move(note));
        }
        TiXmlElement element("ReactionLogWidget");
        element.SetAttribute("reaction_item_xml", "/reaction_log/reaction_item.xml");
        element.SetAttribute("notification_item_xml", "/reaction_log/notification_item.xml");
        auto* made = new ReactionLogWidget();
        made->loadFromXml("groups_landscape.xml", &element);
        made->setFrame(ofRectangle(0, 0, 444, 600));
        made->setOwned(true);
        root.addChild(made);
        list = made;
    }
    ~LogScreen() {
        root.removeAllChildren();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    ReactionLogWidget* list = nullptr;
};

void BM_EnterReactionLogWith100ReactionsAnd100Notifications(benchmark::State& state) {
    LogScreen screen;
    for (auto _ : state) {
        screen.list->enter();
        screen.list->didAppear();
        benchmark::DoNotOptimize(screen.list->getChildren().size());
        screen.list->leave();
    }
}
BENCHMARK(BM_EnterReactionLogWith100ReactionsAnd100Notifications)->Unit(benchmark::kMillisecond);

const char kButton[] = R"(<ToolbarButton image="interface/button.png" width="120" height="52"/>)";
const char kShop[] = R"(<ShopToolbarButton image="interface/button.png" width="64" height="52">
    <PriceTag name="price_tag" width="64" height="52" font="verysmall" align="C"/></ShopToolbarButton>)";

void BM_SteadyToolbarFrame(benchmark::State& state) {
    BenchScreen screen;
    TiXmlDocument button;
    button.Parse(kButton);
    TiXmlDocument shop;
    shop.Parse(kShop);
    for (int i = 0; i < 8; ++i) {
        Widget* made = i == 7 ? static_cast<Widget*>(new ShopToolbarButton()) : new ToolbarButton();
        made->loadFromXml("groups.xml", (i == 7 ? shop : button).RootElement());
        made->setPosition(static_cast<float>(i) * 128.0f, 708.0f);
        made->setOwned(true);
        screen.root.addChild(made, 0, false);
    }
    screen.root.addChild(nullptr, 0, true);
    screen.root.setFrame(ofRectangle(0, 0, 1024, 768));
    screen.root.enter();
    // One button held down, so its tap picture shows every frame.
    screen.root.touchDown(ofPoint(140.0f, 730.0f));
    for (int i = 0; i < 30; ++i) screen.frame();
    screen.timeFrames(state);
}
BENCHMARK(BM_SteadyToolbarFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
