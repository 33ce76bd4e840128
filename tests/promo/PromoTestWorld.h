#pragma once
// The running program as the promotion tests need it: a temporary folder
// with a player's data folder, the device's real file access (recording the
// links it opens), the services with a settings store, and the promotion
// manager started afresh without a server. Leaving, it forgets the
// promotions and removes the folder.

#include "core/LocalFilesDevice.h"
#include "core/TestServices.h"
#include "promo/PromoManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace promotest {

class PromoTestWorld {
public:
    PromoTestWorld() {
        char pattern[] = "/tmp/promo_test_XXXXXX";
        if (!mkdtemp(pattern)) return;
        root = pattern;
        auto made = std::make_unique<LocalFilesDevice>();
        device = made.get();
        installDevice(std::move(made));
        services = std::make_unique<TestServices>((root / "res").string(), (root / "data").string());
        std::filesystem::create_directories(root / "res" / "data");
        std::filesystem::create_directories(root / "data");
        std::ofstream(root / "res" / "data" / "config.txt") << "";
        services->initConfig();
        PromoManager::setEnvironment(PromoEnvironment());
        PromoManager::instance().restart();
    }
    ~PromoTestWorld() {
        PromoManager::setEnvironment(PromoEnvironment());
        std::filesystem::remove_all(root / "data");
        PromoManager::instance().restart();
        services.reset();
        installDevice(nullptr);
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    PromoTestWorld(const PromoTestWorld&) = delete;
    PromoTestWorld& operator=(const PromoTestWorld&) = delete;

    bool ok() const { return !root.empty(); }
    std::filesystem::path dataFile(const std::string& relative) const { return root / "data" / relative; }
    // A content file of the promotion in the content cache.
    void cache(int id, int version, const std::string& name) const {
        const std::filesystem::path path =
            dataFile("promo_resources/" + std::to_string(id) + "/" + std::to_string(version) + "/" + name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "file";
    }
    // Applies the promotions as the cached answer.
    static void apply(const std::vector<std::string>& promos) {
        std::string text = R"({"promo": [)";
        for (size_t i = 0; i < promos.size(); ++i) text += (i ? "," : "") + promos[i];
        PromoManager::instance().applyPromoData(text + "]}", false);
    }

    std::filesystem::path root;
    LocalFilesDevice* device = nullptr;
    std::unique_ptr<TestServices> services;
};

}  // namespace promotest
