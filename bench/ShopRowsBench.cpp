// One shop frame with 30 mana-shop rows and 15 money-shop rows over the
// shipped goods catalogue: every row refreshes its state, price and
// buttons. The money rows' full refresh (on their events) is measured too.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Config.h"
#include "shop/InAppManager.h"
#include "shop/ShopItem.h"
#include "widgets/InAppWidget.h"

namespace {

// Row i takes kGoods[i % 9], so the 30 rows cycle through the nine goods: 30 = 3 × 9 + 3, which
// gives hint1, hint2 and hint3 four rows each and the other six goods three rows each.
const char* const kGoods[] = {"hint1", "hint2", "hint3", "undo1", "key", "dotted", "gray", "luck", "disable_repetitions"};

// One template is parsed once and copied for each row, and each copy gets its own commodity
// attribute, so the 30 rows differ only in the good they name.
const char kShopItemXml[] = R"(<ShopItem name="row" width="600" height="100">
  <Text name="title" width="200" height="30" text="X"/><Text name="description" y="30" width="200" height="30" text="X"/>
  <Text name="qty" width="60" height="30" text="X"/><Image name="glow" width="100" height="100"/>
  <Button name="icon" width="80" height="80"/><Button name="buy" width="100" height="50"/>
  <Button name="sell" width="100" height="50"/><Button name="timer" width="100" height="50"/>
  <Button name="disabled" width="100" height="50"/><Text name="price" width="60" height="30" text="X"/>
  <Widget name="discount"><Text name="d_price" text="X"/><Text name="d_old_price" text="X"/></Widget>
</ShopItem>)";

// Each copy of this template is renamed inapp1 to inapp15, the same keys the constructor writes
// into the config.
const char kInAppXml[] = R"(<InAppWidget name="row" width="600" height="100">
  <Text name="price" text="X"/><Text name="old_price" text="X"/><Image name="cross_out"/>
  <Text name="manna" text="X"/><Text name="steam_qty" text="X"/><Text name="buy_txt" text="X"/>
  <Text name="remain" text="X"/><Widget name="use_cont" width="200"><Button name="use" width="60"/></Widget>
  <Image name="use_d"/><Button name="buy"/><Button name="buy_msgbox"/>
  <Widget name="stars"><Text name="text_star" text="X"/></Widget>
</InAppWidget>)";

struct ShopRowsWorld {
    ShopRowsWorld() {
        // The catalogue is read from the data folder on disk and then served by the scripted
        // device at /res/shop/commodities.xml, under the /res resource folder set below, before
        // loadCommodities asks for it.
        std::ifstream in(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
        std::stringstream catalogue;
        catalogue << in.rdbuf();
        // The raw pointer is kept after ownership moves into installDevice, so the device's files,
        // flags and numbers can still be scripted.
        device = new ScriptableDevice;
        installDevice(std::unique_ptr<Device>(device));
        device->files["/res/shop/commodities.xml"] = catalogue.str();
        application = std::make_unique<Application>();
        application->setResourceFolder("/res");
        application->setDataFolder("/save");
        setApplication(application.get());
        application->initConfig();
        application->loadCommodities();
        Config& config = *application->getConfig();
        config.setUInt("initgame_params_mana", 1000);
        device->flags["isInAppEnabled"] = true;
        device->numbers["isPriceListRetrived"] = 0;
        // Config keys inapp1 to inapp15 each hold a JSON object with the ids mana200 to mana214
        // and the same what, mana3000.
        for (int i = 0; i < 15; ++i)
            config.setString("inapp" + std::to_string(i + 1),
                             R"({"id":"mana)" + std::to_string(200 + i) + R"(","what":"mana3000"})");
        application->setInAppManager(std::make_unique<InAppManager>());
        application->getInAppManager()->requestProducts();
        std::vector<StringTriple> products;
        // The 15 products match those ids and get prices from $1.99 (i = 0) to $15.99 (i = 14),
        // with an empty third field.
        for (int i = 0; i < 15; ++i) products.emplace_back("mana" + std::to_string(200 + i), "$" + std::to_string(i + 1) + ".99", "");
        application->getInAppManager()->setProducts(products);

        screen = std::make_unique<Widget>();
        TiXmlDocument items;
        items.Parse(kShopItemXml);
        for (int i = 0; i < 30; ++i) {
            // Each row is given a copy of the template element, so the attribute set on it does
            // not reach the parsed template or the other rows.
            TiXmlElement element(*items.RootElement());
            element.SetAttribute("commodity", kGoods[i % 9]);
            auto* row = new ShopItem();
            row->loadFromXml("bench.xml", &element);
            screen->addChild(row, 0, true);
        }
        TiXmlDocument inApps;
        inApps.Parse(kInAppXml);
        for (int i = 0; i < 15; ++i) {
            TiXmlElement element(*inApps.RootElement());
            element.SetAttribute("name", "inapp" + std::to_string(i + 1));
            auto* row = new InAppWidget();
            row->loadFromXml("bench.xml", &element);
            screen->addChild(row, 0, true);
            inAppRows.push_back(row);
        }
        screen->enter();
    }
    // Teardown runs in the reverse order of set-up: the rows leave and are freed before the in-app
    // manager, the application and finally the device are removed.
    ~ShopRowsWorld() {
        screen->leave();
        screen.reset();
        application->setInAppManager(nullptr);
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);
    }

    ScriptableDevice* device = nullptr;
    std::unique_ptr<Application> application;
    std::unique_ptr<Widget> screen;
    std::vector<InAppWidget*> inAppRows;
};

void BM_ShopFrameWith45Rows(benchmark::State& state) {
    ShopRowsWorld world;
    for (auto _ : state) {
        double ms = 16.0;
        world.screen->update(ms);
    }
    // The counter reports the screen's child count; 30 shop rows and 15 in-app rows were added to
    // it.
    state.counters["rows"] = static_cast<double>(world.screen->getChildren().size());
}
BENCHMARK(BM_ShopFrameWith45Rows);

// One iteration is one refresh of every one of the 15 in-app rows.
void BM_MoneyRowsFullRefresh(benchmark::State& state) {
    ShopRowsWorld world;
    for (auto _ : state)
        for (InAppWidget* row : world.inAppRows) row->refresh();
}
BENCHMARK(BM_MoneyRowsFullRefresh);

} // namespace
