// What reading an XML file of the player's folder, a download cache or the
// cloud copy costs against its size: xmlParseText alone and every reader of
// such a file, each fed the text that costs it the most per byte among those
// the reader's check lets through (the shape is in the benchmark's name), at
// two sizes: 1 MiB and 8 MiB, or the reader's own size limit and a quarter
// of it where that is smaller. A shape of fewer than 8 bytes a node reaches
// the check's bound on nodes first: its larger text is the largest of that
// shape the check lets through, and its "bytes" counter says how large.
// Time over size should stay level, so the larger size should take about 8
// (or 4) times as long; "bytes_per_second" says the same directly.
// PK_BENCH_SHORT=1 reads 16 and 128 KiB instead.
//
// Two texts that TinyXML itself would spend far more on than their size are
// read at one size each: one element of 200,000 attributes (its reader looks
// for each attribute among those before it) and a UTF-8 lead byte followed
// by zero bytes (it reads on past the zero, and its line and column count
// then starts from the beginning at every later node). The check refuses
// both, so they should cost about what the check's pass over them costs;
// "refused" says whether it did.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/core/FileText.h"
#include "../tests/core/LocalFilesDevice.h"
#include "../tests/core/TestServices.h"
#include "../tests/game/BenchmarkEpisode.h"
#include "../tests/game/TestGameServices.h"
#include "BenchLength.h"
#include "QuietLog.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "game/AchievementsMng.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "game/NotificationMng.h"
#include "game/OpenedElementsManager.h"
#include "menus/TurorialMng.h"
#include "modes/planet/PlanetFiles.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetLogic.h"
#include "modes/planet/PlanetMissionMng.h"
#include "modes/slot/SMRules.h"
#include "online/cloud/CloudPayload.h"
#include "promo/FeaturedManager.h"
#include "promo/FullscreenPromoOperator.h"
#include "promo/PromoManager.h"
#include "promo/StatisticsQueueFile.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"
#include "shop/CommodityManager.h"
#include "shop/PurchaseStore.h"
#include "shop/ShopCreators.h"
#include "shop/ShopServices.h"
#include "ui/FactoryKeys.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"

namespace {

constexpr size_t kKiB = size_t{1} << 10;
constexpr size_t kMiB = size_t{1} << 20;

// The decimal number, zero-padded to the width, so that names sort as their
// numbers do.
std::string padded(size_t number, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*zu", width, number);
    return text;
}

// head, then unit(0), unit(1), ... for as long as the text stays within
// `bytes` once the tail is added, and within the nodes the check lets
// through; the number of units in *count.
std::string filled(size_t bytes, const std::string& head, const std::string& tail,
                   const std::function<std::string(size_t)>& unit, size_t* count = nullptr) {
    for (;;) {
        std::string text = head;
        size_t n = 0;
        for (;; ++n) {
            const std::string next = unit(n);
            if (text.size() + next.size() + tail.size() > bytes) break;
            text += next;
        }
        text += tail;
        // A shape of fewer bytes a node than the size allows ends where the
        // node too many would start.
        const TinyXmlReading reading = xmlReading(text, kXmlBounds);
        if (reading.verdict == TinyXmlReading::TooManyNodes && reading.offset < bytes) {
            bytes = reading.offset;
            continue;
        }
        if (count) *count = n;
        return text;
    }
}

std::string sizeLabel(size_t bytes) {
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + "MiB" : std::to_string(bytes / kKiB) + "KiB";
}

void reportBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The desktop device's file access and the program's services over a new
// temporary data folder (the shipped data as resources); both go, and the
// folder with them, at the end of the scope.
class FolderWorld {
public:
    FolderWorld() {
        char pattern[] = "/tmp/pk_xml_cost_XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "";
        installDevice(std::make_unique<LocalFilesDevice>());
        services = std::make_unique<TestServices>(PK_DATA_DIR, folder);
    }
    ~FolderWorld() {
        services.reset();
        installDevice(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    FolderWorld(const FolderWorld&) = delete;
    FolderWorld& operator=(const FolderWorld&) = delete;

    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
    std::unique_ptr<TestServices> services;
};

// --- xmlParseText ---

// Elements of exactly as many attributes as the check lets through, their
// names long and alike but for the end: TinyXML compares every new name
// with all of its element's names before it, byte by byte.
std::string longAttributes(size_t bytes) {
    // Long enough that comparing names costs more than the rest of the
    // attribute, short enough that an element fits the shortest run's text.
    const std::string prefix(40, 'n');
    std::string element = "<e";
    for (size_t i = 0; i < kXmlMaxAttributes; ++i) element += " " + prefix + padded(i, 3) + "=\"v\"";
    element += "/>";
    return filled(bytes, "<r>", "</r>", [&element](size_t) { return element; });
}

// Chains nested as deep as the check lets through, one after another.
std::string deepNests(size_t bytes) {
    std::string chain;
    for (size_t i = 1; i < kXmlMaxDepth; ++i) chain += "<a>";
    for (size_t i = 1; i < kXmlMaxDepth; ++i) chain += "</a>";
    return filled(bytes, "<r>", "</r>", [&chain](size_t) { return chain; });
}

std::string emptySiblings(size_t bytes) {
    return filled(bytes, "<r>", "</r>", [](size_t) { return std::string("<a/>"); });
}

// One text and one attribute value made of nothing but entities and
// character references.
std::string entityRuns(size_t bytes) {
    const std::string run = "&amp;&lt;&gt;&quot;&apos;&#65;&#x42;";
    std::string value = filled(bytes / 2, "", "", [&run](size_t) { return run; });
    return filled(bytes, "<r a=\"" + value + "\">", "</r>", [&run](size_t) { return run; });
}

void BM_ParseText(benchmark::State& state, std::string (*shape)(size_t), size_t bytes) {
    const std::string text = shape(bytes);
    QuietLog quiet;
    bool parsed = true;
    for (auto _ : state) {
        TiXmlDocument document;
        parsed = xmlParseText(&document, text) && parsed;
        benchmark::DoNotOptimize(document.RootElement());
    }
    if (!parsed) state.SkipWithError("the text did not parse");
    reportBytes(state, text.size());
}

// The two texts the check refuses: "refused" is 1 when it did.
std::string manyAttributes() {
    const size_t count = fullOrShort<size_t>(200000, 2000);
    std::string text = "<r";
    for (size_t i = 0; i < count; ++i) text += " a" + padded(i, 6) + "=\"v\"";
    return text + "/>";
}

std::string zeroAfterLeadByte() {
    std::string text = "<?xml version=\"1.0\"?><r>" + std::string(fullOrShort<size_t>(500000, 5000), 'x');
    text += std::string("\xEF\0\0", 3);
    for (size_t i = 0, n = fullOrShort<size_t>(100000, 1000); i < n; ++i) text += "<a/>";
    return text + "</r>";
}

void BM_ParseRefused(benchmark::State& state, std::string (*shape)()) {
    const std::string text = shape();
    QuietLog quiet;
    bool refused = true;
    for (auto _ : state) {
        TiXmlDocument document;
        refused = !xmlParseText(&document, text) && refused;
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.counters["refused"] = refused ? 1 : 0;
    reportBytes(state, text.size());
}

// --- Episode saves ---

// One reaction of the history whose sources come in falling order: each
// name read goes to the front of those read before.
std::string fallingSourceSave(size_t bytes, size_t* count) {
    return filled(bytes, "<Save save_version=\"2\" episode_version=\"1\"><LastReactions><Reaction count=\"1\"><Source>",
                  "</Source><Result><Element name=\"Element1\"/></Result></Reaction></LastReactions></Save>",
                  [](size_t i) { return "<Element name=\"e" + padded(9999999 - i, 7) + "\"/>"; }, count);
}

void BM_EpisodeSave(benchmark::State& state, size_t bytes) {
    size_t count = 0;
    const std::string text = fallingSourceSave(bytes, &count);
    LogicEpisode episode("bench_episode");
    BenchmarkEpisode::fill(episode);
    Game game;
    QuietLog quiet;
    for (auto _ : state) {
        state.PauseTiming();
        game.setData(&episode);
        state.ResumeTiming();
        game.loadSave(text);
    }
    const auto& history = game.history();
    if (history.size() != 1 || history.back().source.size() != count ||
        !std::is_sorted(history.back().source.names().begin(), history.back().source.names().end()))
        state.SkipWithError("the save's reaction was not read whole and in order");
    reportBytes(state, text.size());
}

// --- The opened-elements registry ---

// Entries as the registry writes them, every name new; the quest file the
// same under quests of a few entries each.
std::string registryEntry(size_t i) {
    return "<Element ghost_time=\"0\" count=\"1\" initial=\"0\" discovered=\"1\" name=\"Element" + padded(i, 7) +
           "\" tags=\"\" jsondata=\"\"><Final>0</Final><HasPair>1</HasPair><Consumable>0</Consumable>"
           "<RequiredForWin>1</RequiredForWin><Adult>0</Adult><Quest>0</Quest><AsLast>0</AsLast>"
           "<Group>group</Group></Element>";
}

void BM_OpenedElements(benchmark::State& state, size_t bytes) {
    FolderWorld world;
    size_t count = 0;
    const std::string main = filled(bytes / 2, "<Elements>", "</Elements>", registryEntry, &count);
    const std::string quests = filled(bytes - main.size(), "<Quests>", "</Quests>", [](size_t i) {
        std::string quest = "<Elements name=\"quest" + padded(i, 7) + "\">";
        for (size_t k = 0; k < 4; ++k) quest += registryEntry(k);
        return quest + "</Elements>";
    });
    writeFileText(world.path(OpenedElementsManager::kMainFile), main);
    writeFileText(world.path(OpenedElementsManager::kQuestFile), quests);
    OpenedElementsManager registry;
    QuietLog quiet;
    for (auto _ : state) registry.load();
    if (registry.mainElements().size() != count) state.SkipWithError("the main part was not read whole");
    reportBytes(state, main.size() + quests.size());
}

// --- Achievements and the notification log ---

// Every entry names the same achievement as done and never announced: each
// one is announced in the notification log.
void BM_Achievements(benchmark::State& state, size_t bytes) {
    FolderWorld world;
    TestGameServices screens;
    NotificationMng notifications;
    screens.notifications = &notifications;
    size_t count = 0;
    const std::string text =
        filled(bytes, "<Achievements>", "</Achievements>",
               [](size_t) { return std::string("<Achievement done=\"1\" animationComplete=\"0\" openfeintid=\"701332\" dt=\"0\"/>"); },
               &count);
    QuietLog quiet;
    size_t announced = 0;
    {
        AchievementsMng achievements;
        for (auto _ : state) {
            state.PauseTiming();
            notifications.clear();
            notifications.setNewInLogCount(0);
            writeFileText(world.path("achievements_save.xml"), text);
            state.ResumeTiming();
            achievements.reload();
        }
        announced = notifications.notifications().size();
    }
    notifications.clear();
    screens.notifications = nullptr;
    if (announced != count) state.SkipWithError("not every entry was announced");
    reportBytes(state, text.size());
}

void BM_Notifications(benchmark::State& state, size_t bytes) {
    FolderWorld world;
    size_t count = 0;
    const std::string text = filled(bytes, "<Notifications><NewInLogCount>3</NewInLogCount>", "</Notifications>",
                                    [](size_t i) {
                                        return "<Notification2><Val1>v" + padded(i, 7) +
                                               "</Val1><Msg>NOTE</Msg><Icon>icon.png</Icon><Shown>1</Shown>"
                                               "<ClickCmd>layout</ClickCmd><ClickParam>NoSuchKey</ClickParam>"
                                               "<Time>1700000000</Time></Notification2>";
                                    },
                                    &count);
    writeFileText(world.path(NotificationMng::kSaveFile), text);
    NotificationMng notifications;
    QuietLog quiet;
    for (auto _ : state) notifications.load();
    if (notifications.notifications().size() != count) state.SkipWithError("the log was not read whole");
    notifications.clear();
    reportBytes(state, text.size());
}

// --- Tutorials ---

// As many tutorials as the game registers, give or take; every entry names
// the last of them.
void BM_Tutorials(benchmark::State& state, size_t bytes) {
    FolderWorld world;
    TurorialMng& tutorials = TurorialMng::instance();
    static const bool added = [&tutorials] {
        for (int i = 0; i < 8; ++i)
            tutorials.addTutorial(std::make_unique<ATutorial>("Screen", "tutorial_" + std::to_string(i)));
        return true;
    }();
    (void)added;
    const std::string text = filled(bytes, "<Tutoruals>", "</Tutoruals>", [](size_t) {
        return std::string("<Tutorial id=\"tutorial_7\" complete=\"1\"/>");
    });
    writeFileText(world.path(TurorialMng::kSaveFile), text);
    QuietLog quiet;
    for (auto _ : state) {
        state.PauseTiming();
        tutorials.resetAll();
        state.ResumeTiming();
        tutorials.load();
    }
    const ATutorial* last = tutorials.find("tutorial_7");
    if (!last || !last->complete) state.SkipWithError("the last tutorial was not read");
    reportBytes(state, text.size());
}

// --- The planet's saves ---

void BM_PlanetSave(benchmark::State& state, size_t bytes) {
    size_t count = 0;
    const std::string text = filled(bytes, "<Planet><Elements>", "</Elements></Planet>",
                                    [](size_t i) {
                                        return "<Element id=\"element" + padded(i, 7) +
                                               "\"><showed>1700000000</showed></Element>";
                                    },
                                    &count);
    std::vector<std::pair<std::string, int32_t>> shown;
    QuietLog quiet;
    for (auto _ : state) readPlanetSave(text, shown);
    if (shown.size() != count) state.SkipWithError("the save was not read whole");
    reportBytes(state, text.size());
}

// Files in memory, no games and a planet file of one layer: all the mission
// list needs.
class MissionHost : public PlanetHost {
public:
    const GameList* gameList() override { return nullptr; }
    Game* getGame(const std::string&) override { return nullptr; }
    std::string currentGameName() override { return std::string(); }
    std::string mainGameName() override { return std::string(); }
    void setCurrentGame(const std::string&) override {}
    const LogicElementInfo* openedElementDefinition(const std::string&) override { return nullptr; }
    std::string currentScreenName() override { return std::string(); }
    Config* config() override { return nullptr; }
    Goods* goods() override { return nullptr; }
    int64_t now() override { return 1700000000; }
    uint32_t systemTime() override { return 0; }
    std::string dataPath(const std::string& relative) override { return "/save/" + relative; }
    std::string imagePath(const std::string& relative, int) override { return "/images/" + relative; }
    bool readResource(const std::string&, std::string& text) override {
        text = "<Layer name=\"layer\"/>";
        return true;
    }
    bool readDocument(const std::string& path, std::string& text) override {
        auto found = files.find(path);
        if (found == files.end()) return false;
        text = found->second;
        return true;
    }
    void writeDocument(const std::string& path, const std::string& text) override { files[path] = text; }
    bool deleteFile(const std::string& path) override { return files.erase(path) > 0; }

    std::map<std::string, std::string> files;
};

// Every mission new: each is looked for among those read before it.
void BM_MissionSave(benchmark::State& state, size_t bytes) {
    MissionHost host;
    PlanetLogic planet(&host);
    PlanetMissionMng missions(&planet);
    size_t count = 0;
    const std::string text = filled(
        bytes, "<Planet><Mission reactionCount=\"0\" missionCreatedNumber=\"0\" enabled=\"1\" missionCount=\"0\">",
        "</Mission></Planet>",
        [](size_t i) { return "<Mission id=\"mission" + padded(i, 7) + "\" complete=\"0\" reaction_number=\"0\"/>"; },
        &count);
    host.files[host.dataPath(PlanetMissionMng::kSaveFile)] = text;
    QuietLog quiet;
    for (auto _ : state) {
        state.PauseTiming();
        missions.reset();
        state.ResumeTiming();
        missions.load();
    }
    if (missions.missions().size() != count) state.SkipWithError("the missions were not read whole");
    reportBytes(state, text.size());
}

// --- The shop's files ---

// Receipts alike but for their ends, as the table's keys.
void BM_Purchases(benchmark::State& state, size_t bytes) {
    const std::string prefix(64, 'r');
    size_t count = 0;
    const std::string text = filled(bytes, "<Purchases>", "</Purchases>",
                                    [&prefix](size_t i) {
                                        return "<Purchase name=\"inapp1\" receipt=\"" + prefix + padded(i, 7) +
                                               "\" status=\"2\"/>";
                                    },
                                    &count);
    std::map<std::string, InAppPurchase> purchases;
    QuietLog quiet;
    for (auto _ : state) {
        state.PauseTiming();
        purchases.clear();
        state.ResumeTiming();
        parsePurchaseStore(text, purchases);
    }
    if (purchases.size() != count) state.SkipWithError("the table was not read whole");
    reportBytes(state, text.size());
}

void BM_AutoOffers(benchmark::State& state, size_t bytes) {
    size_t count = 0;
    const std::string text = filled(bytes, "<AutoOffers>", "</AutoOffers>",
                                    [](size_t i) {
                                        return "<Offer id=\"offer" + padded(i, 7) +
                                               "\" timeStart=\"1700000000\" timeEnd=\"1700003600\"/>";
                                    },
                                    &count);
    std::map<std::string, AutoOfferWindow> windows;
    QuietLog quiet;
    for (auto _ : state) {
        state.PauseTiming();
        windows.clear();
        state.ResumeTiming();
        AutoOffers::parseWindows(text, windows);
    }
    if (windows.size() != count) state.SkipWithError("the windows were not read whole");
    reportBytes(state, text.size());
}

// The goods catalogue alone, for the timed sale.
class SaleServices : public ShopServices {
public:
    CommodityManager* getCommodityManager() override { return &goods; }
    InAppManager* getInAppManager() const override { return nullptr; }
    AutoAction* getTimedSale() const override { return nullptr; }
    void showPurchaseWaitScreen() override {}
    void hidePurchaseWaitScreen() override {}
    std::string documentsPath(const std::string& relative) const override { return relative; }
    Networking* getNetworking() const override { return nullptr; }

    CommodityManager goods;
};

// Every sale running and of a product whose pack the catalogue holds, each
// one new: the whole file is taken.
void BM_AutoAction(benchmark::State& state, size_t bytes) {
    FolderWorld world;
    static const bool registered = [] {
        addFactoryOffers(&offerShopCreators);
        registerCommodityClasses();
        return true;
    }();
    (void)registered;
    Config& config = world.services->initConfig();
    config.setString(ConfigKey::auto_action_enable, "1");
    config.setUInt(ConfigKey::auto_action_timeout, 3600);
    config.setUInt(ConfigKey::auto_action_bonus_percent, 50);
    SaleServices shop;
    setShopServices(&shop);
    writeFileText(world.path("commodities.xml"), "<Commodities><Commodity name=\"mana\" amount=\"0\"/></Commodities>");
    shop.goods.load(world.path("commodities.xml"));
    const std::string start = std::to_string(world.services->now);
    size_t count = 0;
    const std::string text = filled(bytes, "<Actions>", "</Actions>",
                                    [&start](size_t i) {
                                        return "<Action id=\"product" + padded(i, 7) + "\" infoID=\"info\"><StartTime>" +
                                               start + "</StartTime><Bonus></Bonus></Action>";
                                    },
                                    &count);
    for (size_t i = 0; i < count; ++i)
        shop.goods.addBonusPackJson("{\"name\": \"product" + padded(i, 7) +
                                    "\", \"items\": [{\"name\": \"mana\", \"amount\": 100}]}");
    writeFileText(world.path(AutoAction::kFile), text);
    size_t running = 0;
    {
        QuietLog quiet;
        for (auto _ : state) {
            AutoAction sale;
            running = sale.actions().size();
        }
    }
    setShopServices(nullptr);
    if (running != count) state.SkipWithError("not every sale was taken");
    reportBytes(state, text.size());
}

// --- Promotion and statistics files ---

// Forms of many short fields, each field's text cut into pieces.
void BM_StatisticsQueue(benchmark::State& state, size_t bytes) {
    size_t count = 0;
    const std::string text = filled(bytes, "<Queue>", "</Queue>",
                                    [](size_t) {
                                        std::string form = "<Form name=\"\" method=\"1\"><IDs>";
                                        for (int k = 0; k < 8; ++k) form += "<ID><![CDATA[i]]><![CDATA[d]]></ID>";
                                        form += "</IDs><Values>";
                                        for (int k = 0; k < 8; ++k) form += "<Val>v</Val>";
                                        return form + "</Values><Action>?cmd=stat&amp;event=e</Action></Form>";
                                    },
                                    &count);
    std::vector<HttpForm> forms;
    QuietLog quiet;
    for (auto _ : state) {
        state.PauseTiming();
        forms.clear();
        state.ResumeTiming();
        parseStatisticsQueue(text, forms);
    }
    if (forms.size() != count || forms.back().formIds.size() != 8) state.SkipWithError("the queue was not read whole");
    reportBytes(state, text.size());
}

// The cache as the manager writes it: banners without a root, every id new.
void BM_FeaturedCache(benchmark::State& state, size_t bytes) {
    FolderWorld world;
    size_t count = 0;
    const std::string text = filled(bytes, "", "",
                                    [](size_t i) {
                                        return "<banner url=\"https://example.invalid/\" image=\"banner.png\" id=\"banner" +
                                               padded(i, 7) + "\" target=\"\" reward=\"0\" click=\"0\" />\n";
                                    },
                                    &count);
    writeFileText(world.path("feature.xml"), text);
    FeaturedManager featured;
    featured.setCachePath(world.path("feature.xml"));
    QuietLog quiet;
    for (auto _ : state) featured.loadCachedBanners();
    if (featured.order().size() != count) state.SkipWithError("the cache was not read whole");
    reportBytes(state, text.size());
}

// As many full-screen promotions as an answer may list, and a playlist that
// names them over and over, every item matching its promotion.
void BM_FullscreenPlaylist(benchmark::State& state, size_t bytes) {
    FolderWorld world;
    Device& device = *getDevice();
    PromoManager::setEnvironment(PromoEnvironment());
    PromoManager& promotions = PromoManager::instance();
    promotions.restart();
    FullscreenPromoOperator& promo = FullscreenPromoOperator::instance();
    std::string answer = "{\"promo\": [";
    for (size_t i = 0; i < PromoManager::kMaxPromos; ++i)
        answer += std::string(i ? ", " : "") + "{\"id\": " + std::to_string(i + 1) +
                  ", \"promo_type\": \"fullscreen\", \"vertical_priority\": " + std::to_string(i % 7) +
                  ", \"horizontal_priority\": " + std::to_string(i % 5) + ", \"content\": []}";
    promotions.applyPromoData(answer + "]}", false);
    // The operator wrote the playlist of the answer; its items are repeated.
    const std::string path = world.services->dataPath(FullscreenPromoOperator::kPlaylistFile);
    std::string written;
    device.readCacheFile(path, written);
    std::vector<std::string> items;
    for (size_t at = written.find("<PromoItem"); at != std::string::npos; at = written.find("<PromoItem", at + 1))
        items.push_back(written.substr(at, written.find("/>", at) + 2 - at));
    if (items.size() != PromoManager::kMaxPromos) {
        state.SkipWithError("the operator did not write the playlist of the answer");
        return;
    }
    const std::string text = filled(bytes, "<FullscreenPromoPlaylist>", "</FullscreenPromoPlaylist>",
                                    [&items](size_t i) { return items[i % items.size()]; });
    device.writeCacheFile(path, text);
    {
        QuietLog quiet;
        for (auto _ : state) promo.reload();
    }
    std::string after;
    device.readCacheFile(path, after);
    if (after != text) state.SkipWithError("the playlist was not taken as it stood");
    reportBytes(state, text.size());
    // Without its cache the manager forgets the answer.
    device.deleteCacheFile(world.services->dataPath(PromoManager::kCacheFile));
    promotions.restart();
}

// --- The cloud copy ---

// The copy cut into as many one-byte pieces as fit: every piece is looked
// for by its name.
void BM_CloudEntity(benchmark::State& state, size_t bytes) {
    size_t count = 0;
    const std::string text = filled(
        bytes,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><entry><content type=\"application/xml\"><m:properties>"
        "<d:progress>1</d:progress><d:quests>0</d:quests><d:puzzles>0</d:puzzles><d:save>A</d:save>",
        "</m:properties></content></entry>",
        [](size_t i) { return "<d:save" + std::to_string(i + 1) + ">A</d:save" + std::to_string(i + 1) + ">"; },
        &count);
    CloudEntity entity;
    QuietLog quiet;
    for (auto _ : state) entity = readCloudEntity(text);
    if (entity.outcome != CloudEntityOutcome::Copy || entity.payload.size() != count + 1)
        state.SkipWithError("the copy was not read whole");
    reportBytes(state, text.size());
}

// --- The slot machine's rules (shipped) ---

// Rubbish symbols alike but for their ends: the check counts the distinct ones.
void BM_SlotRules(benchmark::State& state, size_t bytes) {
    const std::string prefix(64, 's');
    std::string head = "<Slotmachine>";
    for (int i = 0; i < 8; ++i) head += "<WinningSlotElement name=\"win" + std::to_string(i) + "\"/>";
    head += "<WeightedRandom value=\"10\"/>";
    size_t count = 0;
    const std::string text =
        filled(bytes, head, "</Slotmachine>",
               [&prefix](size_t i) { return "<RubbishSlotElement name=\"" + prefix + padded(i, 7) + "\"/>"; }, &count);
    size_t read = 0;
    QuietLog quiet;
    for (auto _ : state) read = SMRules::fromText(text, "bench").rubbish().size();
    if (read != count) state.SkipWithError("the rules were not read whole");
    reportBytes(state, text.size());
}

// --- Registration ---

// The two sizes of a reader whose own limit is `limit` bytes.
std::vector<size_t> sizesWithin(size_t limit) {
    const size_t large = std::min(limit, fullOrShort<size_t>(8 * kMiB, 128 * kKiB));
    return {std::min(fullOrShort<size_t>(kMiB, 16 * kKiB), large / 4), large};
}

template <class Function>
void registerSizes(const std::string& name, size_t limit, Function function) {
    for (size_t bytes : sizesWithin(limit))
        benchmark::RegisterBenchmark((name + "/" + sizeLabel(bytes)).c_str(), function, bytes)
            ->Unit(benchmark::kMillisecond);
}

const bool s_registered = [] {
    const std::pair<const char*, std::string (*)(size_t)> shapes[] = {
        {"xmlParseText/256_long_alike_attributes", longAttributes},
        {"xmlParseText/256_deep_nests", deepNests},
        {"xmlParseText/empty_siblings", emptySiblings},
        {"xmlParseText/entity_runs", entityRuns},
    };
    for (const auto& shape : shapes) {
        auto* make = shape.second;
        registerSizes(shape.first, kXmlMaxTextBytes,
                      [make](benchmark::State& state, size_t bytes) { BM_ParseText(state, make, bytes); });
    }
    benchmark::RegisterBenchmark("xmlParseText/refused/one_element_of_200000_attributes", BM_ParseRefused,
                                 manyAttributes)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("xmlParseText/refused/zero_bytes_after_a_lead_byte", BM_ParseRefused,
                                 zeroAfterLeadByte)
        ->Unit(benchmark::kMillisecond);

    registerSizes("EpisodeSave/falling_source_names", Game::kMaxSaveBytes, BM_EpisodeSave);
    registerSizes("OpenedElements/new_names", kXmlMaxTextBytes, BM_OpenedElements);
    registerSizes("Achievements/one_unannounced_achievement_repeated", kXmlMaxTextBytes, BM_Achievements);
    registerSizes("Notifications/unknown_screen_keys", kXmlMaxTextBytes, BM_Notifications);
    registerSizes("Tutorials/last_tutorial_repeated", kXmlMaxTextBytes, BM_Tutorials);
    registerSizes("PlanetSave/new_elements", kXmlMaxTextBytes, BM_PlanetSave);
    registerSizes("MissionSave/new_missions", kXmlMaxTextBytes, BM_MissionSave);
    registerSizes("Purchases/alike_receipts", kXmlMaxTextBytes, BM_Purchases);
    registerSizes("AutoOffers/new_offers", kXmlMaxTextBytes, BM_AutoOffers);
    registerSizes("AutoAction/new_running_sales", kXmlMaxTextBytes, BM_AutoAction);
    registerSizes("StatisticsQueue/short_fields_in_pieces", kXmlMaxTextBytes, BM_StatisticsQueue);
    registerSizes("FeaturedCache/new_banners", kXmlMaxTextBytes, BM_FeaturedCache);
    registerSizes("FullscreenPlaylist/1000_promotions_named_over_and_over", kXmlMaxTextBytes, BM_FullscreenPlaylist);
    registerSizes("CloudEntity/one_byte_pieces", kCloudEntityLimit, BM_CloudEntity);
    registerSizes("SlotRules/alike_rubbish_symbols", kXmlMaxTextBytes, BM_SlotRules);
    return true;
}();

}  // namespace
