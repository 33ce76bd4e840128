// One frame of the main menu's promotion while it waits in its first state
// over 20 main-menu promotions none of whose pictures is in the cache: the
// widget asks for an entry every frame, and every entry's file is looked for.
// Recorded: allocations per frame.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchScreen.h"
#include "promo/PromoManager.h"
#include "promo/PromoOperator.h"
#include "widgets/MainMenuPromoWidget.h"

namespace {

std::string menuAnswerOf20WithoutPictures() {
    std::string text = R"({"promo": [)";
    for (int p = 1; p <= 20; ++p)
        text += (p > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(p) +
                R"(, "promo_type": "main_menu", "vertical_priority": )" + std::to_string(p % 4) +
                R"(, "horizontal_priority": 1, "content": [{"type": "file", "name": "main_menu_promo_image", )"
                R"("version": 1, "path": "http://127.0.0.1:9/", "filename": "p.png"}, )"
                R"({"type": "url", "name": "promo_link", "url": "https://example.com/"}]})";
    return text + "]}";
}

void BM_MainMenuPromoFrameOver20EntriesWithoutPictures(benchmark::State& state) {
    BenchScreen screen;
    char pattern[] = "/tmp/pk_bench_menu_promo_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    screen.application.setDataFolder(folder);
    screen.application.initConfig();
    PromoManager::setEnvironment(PromoEnvironment());
    PromoManager::instance().restart();
    PromoManager::instance().applyPromoData(menuAnswerOf20WithoutPictures(), false);

    TiXmlDocument document;
    document.Parse(R"(<MainMenuPromoWidget x="800" y="440" width="200" height="80" show_animation="SlideFromRight">)"
                   R"(<Image name="promo_image"/></MainMenuPromoWidget>)");
    auto* promo = new MainMenuPromoWidget();
    promo->setOwned(true);
    promo->loadFromXml("bench.xml", document.RootElement());
    screen.root.addChild(promo);
    screen.root.enter();
    for (int i = 0; i < 3; ++i) screen.frame();

    screen.timeFrames(state);
    if (promo->getState() != MainMenuPromoWidget::kIdle) state.SkipWithError("a promotion was picked");
    state.counters["entries"] = static_cast<double>(MainMenuPromoOperator::instance().entries().size());

    screen.root.leave();
    PromoManager::instance().restart();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_MainMenuPromoFrameOver20EntriesWithoutPictures);

}  // namespace
