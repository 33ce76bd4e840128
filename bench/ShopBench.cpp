// The price table and the shop screen: 10,000 old prices formatted over a
// loaded ladder (the shipped dollar tiers), and frames of a shop with its
// mana tag, a purchase flight to the status bar running and the bought
// row's highlight (a new purchase started, outside the timing, whenever the
// last one has landed), with the allocations of those frames.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "BenchScreen.h"
#include "core/EventManager.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "shop/LayoutShop.h"
#include "shop/PriceTable.h"
#include "utils/json/JsonDocument.h"

namespace {

// The BenchScreen is built before the table and stays alive for the whole run. Since i stays below
// 10,000, 50 + i % 12000 is simply 50 + i, so each pass formats 10,000 distinct values, from 50 to
// 10,049. Summing the lengths of the results into characters keeps the formatting from being
// optimised away.
void BM_FormatPrice10000OverALoadedLadder(benchmark::State& state) {
    BenchScreen screen;
    PriceTable table;
    table.setFolder(std::string(PK_DATA_DIR) + "/price_localization");
    // The dollar format is parsed once, outside the loop, so only formatPrice is timed.
    const PriceFormat dollars = PriceFormat::parse("$1.99");
    table.formatPrice(dollars, 199);  // the ladder is read here, not timed
    size_t characters = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < 10000; ++i) characters += table.formatPrice(dollars, 50 + i % 12000).size();
        benchmark::DoNotOptimize(characters);
    }
    // One item is one formatPrice call, so the rate reads as prices per second.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FormatPrice10000OverALoadedLadder);

// The purchase event below carries the id dotted, the same word as the status bar's dotted button
// and the inapp_steam_dotted row. The Text and the PriceTag both ask for the font small.
const char kShop[] = R"(<Layout name="Shop" width="1024" height="768">
  <Text name="mana_amount_label" x="262" y="96" width="400" height="40" font="small" align="C" text="SHOP_MANA"/>
  <PriceTag name="mana_amount_tag" y="98" width="200" height="36" font="small" lineHeight="36" align="W"/>
  <Widget name="status_bar" y="144" width="1024" height="64">
    <Widget name="pentagram" x="560" y="4" width="56" height="56">
      <Button name="pentagram_btn" image="shop/light1.png" x="2" y="2" width="52" height="52"/>
    </Widget>
    <Button name="dotted" image="elements/border_dotted.png" x="640" y="8" width="48" height="48"/>
    <Image name="wah" image="interface/mana_glow.png" width="96" height="96"/>
  </Widget>
  <Widget name="rows" x="112" y="232" width="800" height="420">
    <Widget name="inapp_steam_dotted" width="800" height="96">
      <Button name="icon" image="elements/border_dotted.png" x="16" y="8" width="80" height="80"/>
      <Image name="anim_icon" image="elements/border_dotted.png" x="16" y="8" width="80" height="80"/>
    </Widget>
  </Widget>
</Layout>)";

void BM_ShopFrameWithTagFlightAndHighlight(benchmark::State& state) {
    BenchScreen screen;
    // This registers the font small that kShop's Text and PriceTag name, at 18 points from the
    // data folder's DejaVu Sans Bold, with a character set made from an empty string.
    auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
    fonts->createFont("small", std::string(PK_DATA_DIR) + "/fonts/DejaVuSans-Bold.ttf", 18.0f, 22, false,
                      std::make_shared<ofFontCharacterSet>(""));
    screen.application.setFontManager(std::move(fonts));
    TiXmlDocument document;
    document.Parse(kShop);
    // The shop is created with new and handed to the root with setOwned(true); nothing here
    // deletes it.
    auto* shop = new LayoutShop();
    shop->setOwned(true);
    shop->loadFromXml("shop.xml", document.RootElement());
    screen.root.addChild(shop);
    screen.root.enter();
    JsonDocument bought(R"({"id": "dotted"})");

    long allocations = 0;
    int64_t frames = 0, purchases = 0;
    for (auto _ : state) {
        if (shop->flights().empty()) {
            state.PauseTiming();
            Event event(event_inapp_buy, nullptr, EventParameter::fromJson(bought));
            shop->onEvent(&event);
            ++purchases;
            state.ResumeTiming();
        }
        // Only the frame is bracketed, so the allocations made while the purchase event is handled
        // during the pause are left out of allocations_per_frame.
        const long before = g_allocations.load();
        screen.frame();
        allocations += g_allocations.load() - before;
        ++frames;
    }
    // With no frames, the divisor falls back to 1 so the counter stays finite; frames_per_purchase
    // reads 0 when no purchase was ever started.
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["frames_per_purchase"] = purchases ? static_cast<double>(frames) / static_cast<double>(purchases) : 0.0;
}
BENCHMARK(BM_ShopFrameWithTagFlightAndHighlight);

}  // namespace
