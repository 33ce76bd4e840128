// The promotions: applying an answer of 50 promotions whose 500 content
// files are all cached (the clean-up walks every one of them), and the pick a
// placement widget makes every frame while none of 20 entries has its picture.

#include "../tests/core/LocalFilesDevice.h"
#include "../tests/core/TestServices.h"
#include "core/CommonDownloadManager.h"
#include "promo/PromoOperator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Files and services in a folder of their own for one benchmark.
struct PromoBenchWorld {
    // The device is installed before the services that get the res and data folders. The manager
    // is restarted after its environment is set, so each benchmark starts from the manager's
    // restarted state.
    PromoBenchWorld() {
        char pattern[] = "/tmp/promo_bench_XXXXXX";
        root = mkdtemp(pattern);
        installDevice(std::make_unique<LocalFilesDevice>());
        services = std::make_unique<TestServices>(root + "/res", root + "/data");
        fs::create_directories(root + "/data");
        installDownloadManager(std::make_unique<CommonDownloadManager>());
        PromoManager::setEnvironment(PromoEnvironment());
        PromoManager::instance().restart();
    }
    // Teardown runs in the reverse order of construction, and the whole temporary folder is
    // removed last.
    ~PromoBenchWorld() {
        fs::remove_all(root + "/data");
        PromoManager::instance().restart();
        installDownloadManager(nullptr);
        services.reset();
        installDevice(nullptr);
        fs::remove_all(root);
    }
    std::string root;
    std::unique_ptr<TestServices> services;
};

// Promotions get ids 1 to promos and a vertical priority of id % 4; id 4 gives 0 and id 5 gives 1.
// Each promotion has filesEach file entries named f0.png, f1.png and so on. Commas go only between
// items.
std::string answerOf(int promos, int filesEach, const std::string& type) {
    std::string text = R"({"promo": [)";
    for (int p = 1; p <= promos; ++p) {
        text += (p > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(p) + R"(, "promo_type": ")" + type +
                R"(", "vertical_priority": )" + std::to_string(p % 4) + R"(, "horizontal_priority": 1, "content": [)";
        for (int f = 0; f < filesEach; ++f)
            text += (f ? "," : "") + std::string(R"({"type": "file", "name": "main_menu_promo_image", "version": 1, )") +
                    R"("path": "http://127.0.0.1:9/", "filename": "f)" + std::to_string(f) + R"(.png"})";
        text += "]}";
    }
    return text + "]}";
}

void BM_ApplyAnswerOf50PromotionsOver500CachedFiles(benchmark::State& state) {
    PromoBenchWorld world;
    for (int p = 1; p <= 50; ++p) {
        // The folder for each id ends in 1, the version every file entry carries. 50 ids × 10
        // files makes the 500 files, each holding the text png.
        const std::string folder = world.root + "/data/promo_resources/" + std::to_string(p) + "/1/";
        fs::create_directories(folder);
        for (int f = 0; f < 10; ++f) std::ofstream(folder + "f" + std::to_string(f) + ".png") << "png";
    }
    const std::string answer = answerOf(50, 10, "fullscreen");
    PromoManager& manager = PromoManager::instance();
    for (auto _ : state) {
        // The same answer is applied in every pass, so every pass goes over all 500 files again.
        manager.applyPromoData(answer, false);
        benchmark::DoNotOptimize(manager.promos().size());
    }
}
BENCHMARK(BM_ApplyAnswerOf50PromotionsOver500CachedFiles)->Unit(benchmark::kMillisecond);

// An answer just under the largest one taken (1 MiB): some 20,000 promotions
// without content, of which the manager keeps its first 1,000.
void BM_ApplyAnAnswerJustUnderItsCap(benchmark::State& state) {
    PromoBenchWorld world;
    std::string answer = R"({"promo": [)";
    // Appending stops once the answer reaches 64 bytes below the cap. One entry with a five-digit
    // id adds 33 bytes including its comma, and the closing ]} adds 2 more, so the total stays
    // under kMaxAnswerBytes.
    for (int p = 1; answer.size() < PromoManager::kMaxAnswerBytes - 64; ++p)
        answer += (p > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(p) + R"(, "promo_type": "x"})";
    answer += "]}";
    PromoManager& manager = PromoManager::instance();
    for (auto _ : state) {
        manager.applyPromoData(answer, false);
        benchmark::DoNotOptimize(manager.promos().size());
    }
    // Both are read after the run: the answer's final size, and how many promotions the manager
    // kept from it.
    state.counters["bytes"] = static_cast<double>(answer.size());
    state.counters["kept"] = static_cast<double>(manager.promos().size());
}
BENCHMARK(BM_ApplyAnAnswerJustUnderItsCap)->Unit(benchmark::kMillisecond);

void BM_PickOver20EntriesWithoutPictures(benchmark::State& state) {
    PromoBenchWorld world;
    // 20 main_menu promotions with one file each, and no file is written to the data folder, so
    // none of them has its picture.
    PromoManager::instance().applyPromoData(answerOf(20, 1, "main_menu"), false);
    MainMenuPromoOperator& menu = MainMenuPromoOperator::instance();
    menu.reload();
    for (auto _ : state) benchmark::DoNotOptimize(menu.pickPromo());
}
BENCHMARK(BM_PickOver20EntriesWithoutPictures);

}  // namespace
