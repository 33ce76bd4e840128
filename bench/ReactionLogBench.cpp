// Building the reaction log's rows from 200 records with the shipped row
// layout, and one flow arrangement of 50 shop items with their sale badges
// over the default in-app products.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Config.h"
#include "platform/win/WinDevice.h"
#include "screens/ReactionLogWidget.h"
#include "shop/InAppManager.h"
#include "ui/WidgetXml.h"
#include "widgets/WidgetArrange.h"

namespace {

// The shipped data as resources, the player's folder in /tmp.
class World {
public:
    World() {
        auto device = std::make_unique<ScriptedAnswers<WinDevice>>();
        device->flags["isInAppEnabled"] = true;
        installDevice(std::move(device));
        std::string pattern = "/tmp/pk_reaction_log_bench_XXXXXX";
        folder = mkdtemp(pattern.data());
        app = std::make_unique<Application>();
        app->setResourceFolder(PK_DATA_DIR);
        app->setDataFolder(folder);
        setApplication(app.get());
        app->initConfig();
    }
    ~World() {
        clearXmlDocumentCache();
        setApplication(nullptr);
        app.reset();
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::unique_ptr<Application> app;
};

void BM_BuildLogRows(benchmark::State& state) {
    World world;
    ReactionLogWidget list;
    TiXmlElement element("ReactionLogWidget");
    element.SetAttribute("reaction_item_xml", "reaction_log/reaction_item.xml");
    list.loadFromXml("screen.xml", &element);
    std::vector<LogicReactionInfo> records;
    for (int i = 0; i < state.range(0); ++i)
        records.emplace_back(ReactionSource{"A" + std::to_string(i), "B"}, ReactionResult{"C" + std::to_string(i)},
                             std::vector<ReactionParamChange>{});
    for (auto _ : state) {
        list.removeAllItems();
        for (const LogicReactionInfo& record : records) list.addReactionItem(&record);
        benchmark::DoNotOptimize(list.getChildren().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildLogRows)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ArrangeShopItems(benchmark::State& state) {
    World world;
    world.app->setInAppManager(std::make_unique<InAppManager>());
    world.app->getInAppManager()->requestProducts();
    world.app->getInAppManager()->loadHandlers();
    Widget screen("shop");
    TiXmlElement element("WidgetArrange");
    element.SetAttribute("container", "items");
    element.SetAttribute("spring", "10,5");
    auto* arrange = new WidgetArrange;
    arrange->loadFromXml("", &element);
    arrange->setOwned(true);
    screen.addChild(arrange);
    auto* container = new Widget("items");
    container->setOwned(true);
    screen.addChild(container);
    const std::vector<std::string> keys = {"inapp1", "inapp2", "inapp3", "inappStarterKit", "other"};
    for (int i = 0; i < state.range(0); ++i) {
        auto* item = new Widget(keys[i % keys.size()]);
        item->setOwned(true);
        for (const char* badge : {"is_action", "default"}) {
            auto* child = new Widget(badge);
            child->setOwned(true);
            child->setFrame(ofRectangle(0, 0, 180, 120));
            item->addChild(child, 0, false);
        }
        container->addChild(item, 0, false);
    }
    for (auto _ : state) {
        // The container shrinks to its rows; give it the screen's width back.
        container->setFrame(ofRectangle(0, 0, 1000, 10));
        arrange->arrange();
        benchmark::DoNotOptimize(container->getFrame().height);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArrangeShopItems)->Arg(50);

} // namespace
