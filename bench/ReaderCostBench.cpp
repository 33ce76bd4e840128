// What each reader of a file from outside that is not XML costs on the worst
// input found for it: the settings and the JSON texts among them, the
// registry, the store client's files, the slot log, the save archive of the
// cloud copy and the promotion cache, each fed the shape that makes it work
// hardest for its size, at two sizes eight times apart (the XML readers have
// XmlReaderCostBench). A reader whose cost follows its size takes about 8
// times as long on the larger; one with a size limit of its own is read at
// that limit and at an eighth of it. PK_BENCH_SHORT=1 reads 16 and 128 KiB
// at most.
//
// Every benchmark reads its input once before timing and checks that the
// reader took it as the game does, so a refused input is never timed by
// mistake. The larger inputs make allocations that the C library hands back
// to the system after each read and takes again at the next: where page
// faults are slow, such a ratio comes out above 8 without the reader being
// at fault; callgrind's instruction count at the two sizes tells them apart.

#include "core/CommonDownloadManager.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/GlobalConstants.h"
#include "core/InAppPurchase.h"
#include "core/MemoryZip.h"
#include "core/ofxHttpUtils.h"
#include "game/AdHintListener.h"
#include "modes/slot/SMLog.h"
#include "platform/steam/OfflineSteamClient.h"
#include "platform/win/CRegistry.h"
#include "platform/win/SteamDevice.h"
#include "promo/PromoManager.h"
#include "promo/PromoOperator.h"
#include "promo/UniverseManager.h"
#include "shop/InAppManager.h"
#include "utils/Base64.h"
#include "utils/CSVParser.h"
#include "utils/Mutex.h"
#include "utils/StringTriple.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"

#include "BenchApplication.h"
#include "BenchLength.h"
#include "QuietLog.h"
#include "../tests/core/FileText.h"
#include "../tests/core/ScriptableDevice.h"
#include "../tests/core/TestServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * kKiB;

// The program as the readers below the shell see it, with the player's
// folder in memory: a settings store, the folders, the background writer.
struct MemoryWorld {
    QuietLog quiet;
    ScriptableDevice::Install device;
    TestServices services{"/res", "/data"};
    Config& config = services.initConfig();
};

// A temporary folder on disk, removed with what it holds.
struct Scratch {
    QuietLog quiet;
    Scratch() {
        char pattern[] = "/tmp/reader_cost_bench_XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~Scratch() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Bytes read per second, and the input's size.
void countBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["input_bytes"] = static_cast<double>(bytes);
}

size_t sizeOf(const benchmark::State& state) { return static_cast<size_t>(state.range(0)); }

// head, the items made by item(0), item(1), ... joined by commas, and tail:
// as many items as keep the whole within `bytes`.
template <class Item>
std::string listOf(size_t bytes, const std::string& head, const std::string& tail, Item item) {
    std::string text = head;
    for (size_t i = 0;; ++i) {
        const std::string next = item(i);
        if (text.size() + 1 + next.size() + tail.size() > bytes) break;
        if (i) text += ',';
        text += next;
    }
    return text + tail;
}

// Lines made by line(0), line(1), ... as many as fit in `bytes`.
template <class Line>
std::string linesOf(size_t bytes, Line line) {
    std::string text;
    for (size_t i = 0;; ++i) {
        const std::string next = line(i);
        if (text.size() + next.size() > bytes) return text;
        text += next;
    }
}

// --- JSON document ---

// Arrays nested as deep as the text allows: a node for every other byte,
// each a level deeper, the most the parser does for its size.
void BM_JsonDeepArrays(benchmark::State& state) {
    QuietLog quiet;
    const std::string text = std::string(sizeOf(state) / 2, '[') + std::string(sizeOf(state) / 2, ']');
    {
        JsonDocument first(text);
        if (first.root().type() != JSON_ARRAY || first.root().childCount() != 1)
            state.SkipWithError("the nested arrays were not read");
    }
    for (auto _ : state) {
        JsonDocument document(text);
        benchmark::DoNotOptimize(document.root().childCount());
    }
    countBytes(state, text.size());
}

// --- Promotion cache and answers (at most 1 MiB) ---

// One promotion with its hundred content files and, after them, as many file
// items as fit, each naming the last of the files by its address.
void BM_PromoCacheFileItems(benchmark::State& state) {
    QuietLog quiet;
    ScriptableDevice::Install device;
    MainMenuPromoOperator& mainMenu = MainMenuPromoOperator::instance();
    PromoManager& manager = PromoManager::instance();
    const std::string text =
        listOf(sizeOf(state), R"({"promo": [{"id": 7, "promo_type": "main_menu", "content": [)", "]}]}",
               [](size_t i) {
                   return R"({"type": "file", "name": "main_menu_promo_image", "path": "http://p.example/", )"
                          R"("filename": "f)" + std::to_string(std::min<size_t>(i, 99)) + R"(.png"})";
               });
    manager.applyPromoData(text, false);
    if (manager.promos().size() != 1 || manager.promos()[0]->files.size() != PromoManager::kMaxFilesPerPromo ||
        mainMenu.entries().size() != 1 || !mainMenu.entries()[0]->image)
        state.SkipWithError("the promotion cache was not taken");
    for (auto _ : state) manager.applyPromoData(text, false);
    countBytes(state, text.size());
    manager.applyPromoData(R"({"promo": []})", false);
}

// One promotion after another, each with its hundred content files, none of
// them stored yet and the network up: every file is asked of the download
// manager, which checks it against those asked for before. The client's
// requests wait in its queue, never sent.
void BM_PromoCacheDownloads(benchmark::State& state) {
    MemoryWorld world;
    world.device->flags["isNetworkAvailable"] = true;
    PromoManager& manager = PromoManager::instance();
    const std::string text = listOf(sizeOf(state), R"({"promo": [)", "]}", [](size_t i) {
        std::string promo = R"({"id": )" + std::to_string(i + 1) + R"(, "promo_type": "main_menu", "content": [)";
        for (size_t file = 0; file < PromoManager::kMaxFilesPerPromo; ++file)
            promo += std::string(file ? "," : "") + R"({"type": "file", "path": "http://p.example/", "filename": "f)" +
                     std::to_string(file) + R"(.png"})";
        return promo + "]}";
    });
    size_t promos = 0;
    for (size_t at = text.find("\"id\""); at != std::string::npos; at = text.find("\"id\"", at + 1)) ++promos;
    // The last promotion's id is its number; its files have no version.
    const std::string lastFolder = std::string(PromoManager::kResourceFolder) + std::to_string(promos) + "/0/";
    auto apply = [&](bool timed) {
        if (timed) state.PauseTiming();
        ofxHttpUtils http;
        installDownloadManager(std::make_unique<CommonDownloadManager>(&http));
        if (timed) state.ResumeTiming();
        manager.applyPromoData(text, false);
        if (timed) state.PauseTiming();
        const bool asked = getDownloadManager()->isDownloadingInto(lastFolder);
        installDownloadManager(nullptr);
        if (timed) state.ResumeTiming();
        return asked;
    };
    if (!apply(false) || manager.promos().size() != promos) state.SkipWithError("the downloads were not asked for");
    for (auto _ : state) apply(true);
    countBytes(state, text.size());
    manager.applyPromoData(R"({"promo": []})", false);
}

// --- Universe of the series (settings lines of at most 256 KiB) ---

// The list of games naming one game again and again, with that game's text
// and its order text: three settings lines of a third of the size each.
void BM_UniverseRepeatedIds(benchmark::State& state) {
    MemoryWorld world;
    const size_t line = sizeOf(state) / 3;
    const std::string ids = listOf(line, R"({"ids": [)", "]}", [](size_t) { return std::string(R"("g")"); });
    const std::string game = listOf(line, R"({"banner_uri": "b.png", "scr": [)", "]}",
                                    [](size_t i) { return "\"s" + std::to_string(i) + ".png\""; });
    const std::string order =
        listOf(line, R"({"banners": [)", "]}", [](size_t i) { return "\"o" + std::to_string(i) + "\""; });
    world.config.setString("universe_baners", ids);
    world.config.setString("g", game);
    world.config.setString("g_order", order);
    UniverseManager universe;
    universe.load();
    if (universe.ids().size() < 2 || universe.getGame("g").screenshots.size() < 2)
        state.SkipWithError("the universe was not taken");
    for (auto _ : state) universe.load();
    countBytes(state, ids.size() + game.size() + order.size());
}

// One game whose order names each of its buttons, in the reverse order of
// its list: two settings lines of half the size each.
void BM_UniverseOrderedButtons(benchmark::State& state) {
    MemoryWorld world;
    const size_t line = sizeOf(state) / 2;
    const std::string game = listOf(line, R"({"banner_uri": "b.png", "buttons": [)", "]}", [](size_t i) {
        return R"({"type": 1, "id": "b)" + std::to_string(i) + "\"}";
    });
    const size_t buttons = static_cast<size_t>(std::count(game.begin(), game.end(), '{')) - 1;
    std::string order = R"({"banners": [)";
    for (size_t i = buttons; i-- > 0;) order += (i + 1 < buttons ? ",\"b" : "\"b") + std::to_string(i) + "\"";
    order += "]}";
    world.config.setString("universe_baners", R"({"ids": ["g"]})");
    world.config.setString("g", game);
    world.config.setString("g_order", order);
    UniverseManager universe;
    universe.load();
    if (buttons < 2 || universe.getGame("g").buttons.size() != buttons)
        state.SkipWithError("the universe was not taken");
    for (auto _ : state) universe.load();
    countBytes(state, game.size() + order.size());
}

// --- JSON texts among the settings (lines of at most 256 KiB) ---

// One hint good under a name half the line long, with a known field after
// another for the rest of it.
void BM_AdHintsLongName(benchmark::State& state) {
    MemoryWorld world;
    const std::string name(sizeOf(state) / 2, 'g');
    const std::string text = listOf(sizeOf(state), "{\"" + name + "\": {", "}}", [](size_t i) {
        return std::string(i % 2 ? "\"quantity\": 1" : "\"enabled\": 1");
    });
    world.config.setString(ConfigKey::ad_hints_config, text);
    AdHintListener* listener = AdHintListener::instance();
    listener->stock.clear();
    listener->loadConfig();
    if (listener->stock.size() != 1 || !listener->stock.begin()->second.enabled)
        state.SkipWithError("the ad hints were not taken");
    for (auto _ : state) listener->loadConfig();
    countBytes(state, text.size());
    listener->stock.clear();
}

// The purchase table holding bought purchases the store has no order of,
// and a list of granted marks naming none of them: the pass over the table
// looks for each purchase among the marks. Half the size each.
void BM_PurchasesGrantedMarks(benchmark::State& state) {
    MemoryWorld world;
    // The table as the game writes it, of as many purchases as fit.
    auto tableOf = [](size_t purchases) {
        std::map<std::string, InAppPurchase> table;
        for (size_t i = 0; i < purchases; ++i) {
            const std::string ticket = "t" + std::to_string(i);
            table.emplace(InAppManager::purchaseKey("mana200", ticket), InAppPurchase("mana200", ticket, 1));
        }
        return InAppManager::purchasesText(table);
    };
    const size_t line = tableOf(2).size() - tableOf(1).size() + 8;
    size_t purchases = sizeOf(state) / 2 / line;
    std::string table = tableOf(purchases);
    while (table.size() > sizeOf(state) / 2) table = tableOf(--purchases);
    const std::string marks =
        listOf(sizeOf(state) / 2, "[", "]", [](size_t i) { return "\"g" + std::to_string(i) + "\""; });
    world.config.setString(InAppManager::kGrantedKeys, marks);
    const std::string path = world.services.dataPath(InAppManager::kStoreFile);
    InAppManager manager;
    manager.setStorePath(path);
    // The table is read again before each pass, untimed: the pass alone is
    // measured (reading the table is XML's).
    auto readTable = [&] {
        world.device->file(path) = table;
        manager.start();
    };
    readTable();
    manager.update(0);
    if (manager.purchases().size() != purchases || manager.purchases().begin()->second.status != 1)
        state.SkipWithError("the purchase table was not taken");
    for (auto _ : state) {
        state.PauseTiming();
        readTable();
        state.ResumeTiming();
        manager.update(0);
    }
    countBytes(state, table.size() + marks.size());
}

// --- Settings (at most 8 MiB) ---

// A setting a line, each under a key of its own.
void BM_SettingsDistinctKeys(benchmark::State& state) {
    QuietLog quiet;
    const std::string text = linesOf(sizeOf(state), [](size_t i) { return "k" + std::to_string(i) + " 1\n"; });
    size_t refused = 0;
    {
        Config first;
        refused = first.parse(text, false);
        if (refused != 0 || first.getString("k0") != "1") state.SkipWithError("the settings were not taken");
    }
    for (auto _ : state) {
        Config config;
        benchmark::DoNotOptimize(config.parse(text, false));
    }
    countBytes(state, text.size());
}

// The settings files and most saves are Base64 on disk, decoded whole.
void BM_Base64Decode(benchmark::State& state) {
    QuietLog quiet;
    static const char kSome[] = "ABCDEFGHabcdefgh+/0123456789";
    std::string text(sizeOf(state), 'A');
    for (size_t i = 0; i < text.size(); ++i) text[i] = kSome[i % (sizeof kSome - 1)];
    if (base64Decode(text).size() != text.size() / 4 * 3 + 1) state.SkipWithError("the text was not decoded");
    for (auto _ : state) benchmark::DoNotOptimize(base64Decode(text));
    countBytes(state, text.size());
}

// --- Registry file ---

// A value a line, each under a name of its own, and the one looked up last.
void BM_RegistryDistinctNames(benchmark::State& state) {
    Scratch scratch;
    const std::string path = scratch.path + "/registry.cfg";
    const std::string text =
        linesOf(sizeOf(state) - 11, [](size_t i) { return "n" + std::to_string(i) + "=1\n"; }) + "Windowed=1\n";
    writeFileText(path, text);
    CRegistry registry(path);
    std::string value;
    if (!registry.getString("Windowed", value) || value != "1") state.SkipWithError("the registry was not read");
    for (auto _ : state) benchmark::DoNotOptimize(registry.getString("Windowed", value));
    countBytes(state, text.size());
}

// --- The store client's files ---

// The order record (at most 1 MiB), every order looked up as the pass over
// the purchases looks it up.
void BM_OrderRecord(benchmark::State& state) {
    QuietLog quiet;
    BenchApplication world;
    const std::string text = linesOf(sizeOf(state) - 1, [](size_t i) { return "p\t" + std::to_string(i) + "\n"; });
    const size_t orders = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    writeFileText(world.app->dataPath(SteamDevice::kOrderRecord), text);
    auto readAndCheck = [] {
        SteamDevice device;
        std::vector<std::pair<std::string, std::string>> restored;
        Mutex lock;
        device.retrievePurchases(restored, lock, nullptr);
        size_t completed = 0;
        for (const auto& order : restored) completed += device.hasCompletedOrder(order.first, order.second);
        return completed;
    };
    if (readAndCheck() != orders) state.SkipWithError("the order record was not read whole");
    for (auto _ : state) benchmark::DoNotOptimize(readAndCheck());
    countBytes(state, text.size());
}

// The price list (a settings line) for as many products as it prices.
void BM_SteamPrices(benchmark::State& state) {
    QuietLog quiet;
    BenchApplication world;
    std::vector<StringTriple> products;
    const std::string prices = listOf(sizeOf(state), R"({"currency": "EUR", "prices": [)", "]}", [](size_t i) {
        return R"({"id": "p)" + std::to_string(i) + R"(", "price": "1"})";
    });
    const size_t priced = static_cast<size_t>(std::count(prices.begin(), prices.end(), '{')) - 1;
    for (size_t i = 0; i < priced; ++i) products.emplace_back("p" + std::to_string(i), "", "");
    world.app->getConfig()->setString(ConfigKey::steam_prices, prices);
    SteamDevice device;
    Mutex lock;
    device.requestPrices(products, lock, nullptr);
    if (products.empty() || products.back().second != "1 EUR") state.SkipWithError("the prices were not taken");
    for (auto _ : state) device.requestPrices(products, lock, nullptr);
    countBytes(state, prices.size());
}

// The offline store client's settings and its achievements, half each.
void BM_SteamClientFiles(benchmark::State& state) {
    Scratch scratch;
    const std::string settings =
        linesOf(sizeOf(state) / 2 - 22, [](size_t i) { return "n" + std::to_string(i) + "=1\n"; }) +
        "logged_on=1\nrunning=1\n";
    std::set<std::string> names;
    const std::string achievements = linesOf(sizeOf(state) / 2, [&names](size_t i) {
        names.insert("a" + std::to_string(i));
        return "a" + std::to_string(i) + "\n";
    });
    OfflineSteamClient::Places places{scratch.path + "/steam.cfg", scratch.path};
    writeFileText(places.settingsFile, settings);
    std::filesystem::create_directories(scratch.path + "/steam");
    writeFileText(scratch.path + "/steam/achievements.txt", achievements);
    auto readAndCheck = [&] {
        OfflineSteamClient client(names, places);
        bool achieved = false;
        return client.init() && client.userStats()->getAchievement("a0", achieved) && achieved;
    };
    if (!readAndCheck()) state.SkipWithError("the store client's files were not read");
    for (auto _ : state) benchmark::DoNotOptimize(readAndCheck());
    countBytes(state, settings.size() + achievements.size());
}

// --- Save archive ---

// Bytes past the fourth are zero: the runs of sizes and checksums the
// empty entries leave at nought.
void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 4 ? (value >> (8 * i)) & 0xFF : 0);
}

// The fields a local and a central header share, from the version needed
// to the name's length, for an empty stored entry: version 2.0, no flags,
// method 0, dated 1 September 2024, CRC and sizes 0.
void putEntryFields(std::string& out, size_t nameLength) {
    putLittleEndian(out, 20, 2);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 2);
    putLittleEndian(out, 0x5921, 2);
    putLittleEndian(out, 0, 12);
    putLittleEndian(out, static_cast<uint32_t>(nameLength), 2);
}

// A zip archive of empty stored entries under names of 50 characters, as
// many as fit: the reader's work for each entry, with nothing to inflate.
// Made by hand, as the zip writer deflates every entry.
std::string zipOfEmptyEntries(size_t bytes) {
    std::string local;
    std::string central;
    size_t entries = 0;
    for (;; ++entries) {
        std::string name = "e" + std::to_string(entries);
        name += std::string(46 - name.size(), '_') + ".xml";
        if (local.size() + central.size() + 2 * (name.size() + 38) + 22 > bytes || entries == 0xFFFE) break;
        const uint32_t offset = static_cast<uint32_t>(local.size());
        putLittleEndian(local, 0x04034b50, 4);
        putEntryFields(local, name.size());
        putLittleEndian(local, 0, 2);  // extra field's length
        local += name;
        putLittleEndian(central, 0x02014b50, 4);
        putLittleEndian(central, 20, 2);  // made by
        putEntryFields(central, name.size());
        // Extra field's and comment's lengths, disk, attributes.
        putLittleEndian(central, 0, 12);
        putLittleEndian(central, offset, 4);
        central += name;
    }
    std::string archive = local + central;
    putLittleEndian(archive, 0x06054b50, 4);
    putLittleEndian(archive, 0, 4);
    putLittleEndian(archive, static_cast<uint32_t>(entries), 2);
    putLittleEndian(archive, static_cast<uint32_t>(entries), 2);
    putLittleEndian(archive, static_cast<uint32_t>(central.size()), 4);
    putLittleEndian(archive, static_cast<uint32_t>(local.size()), 4);
    putLittleEndian(archive, 0, 2);
    return archive;
}

void BM_SaveArchiveEntries(benchmark::State& state) {
    QuietLog quiet;
    const std::string archive = zipOfEmptyEntries(sizeOf(state));
    {
        std::unique_ptr<MemoryZip> zip = MemoryZip::open(archive.data(), archive.size());
        size_t size = 0;
        std::string name;
        if (!zip->readEntry(size, name) || name != "e0" + std::string(44, '_') + ".xml")
            state.SkipWithError("the archive was refused");
    }
    for (auto _ : state) benchmark::DoNotOptimize(MemoryZip::open(archive.data(), archive.size()));
    countBytes(state, archive.size());
}

// --- Slot machine's log ---

// One record and blank lines after it: the log is read from its end, and
// only records count towards the 200 it keeps.
void BM_SlotLogBlankLines(benchmark::State& state) {
    MemoryWorld world;
    const std::string record = "Greed:Demon:Greed:15:150\n";
    const std::string text = record + std::string(sizeOf(state) - record.size(), '\n');
    world.device->files[world.services.dataPath(FileName::slotsLog)] = text;
    SMLog& log = SMLog::instance();
    log.load();
    if (log.records().size() != 1 || log.records()[0].win != 150) state.SkipWithError("the slot log was not read");
    for (auto _ : state) log.load();
    countBytes(state, text.size());
}

// --- CSV ---

// Nothing but separators: a cell for every byte.
void BM_CsvEmptyCells(benchmark::State& state) {
    QuietLog quiet;
    const std::string text(sizeOf(state), ',');
    CSVParser parser;
    parser.parse(text);
    if (parser.table()->cellCount(0) != static_cast<int>(text.size())) state.SkipWithError("the cells were not read");
    for (auto _ : state) parser.parse(text);
    countBytes(state, text.size());
}

// Each benchmark at `largest` bytes and at an eighth of that, named by its
// bytes; at most 128 KiB and 16 KiB under PK_BENCH_SHORT.
void sizes(benchmark::internal::Benchmark* benchmark, int64_t largest) {
    const int64_t larger = fullOrShort(largest, std::min<int64_t>(largest, 128 * kKiB));
    benchmark->ArgName("bytes")->Arg(larger / 8)->Arg(larger)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_JsonDeepArrays)->Apply([](auto* b) { sizes(b, 8 * kMiB); });
BENCHMARK(BM_PromoCacheFileItems)->Apply([](auto* b) { sizes(b, 1 * kMiB); });
BENCHMARK(BM_PromoCacheDownloads)->Apply([](auto* b) { sizes(b, 1 * kMiB); });
BENCHMARK(BM_UniverseRepeatedIds)->Apply([](auto* b) { sizes(b, 768 * kKiB); });
BENCHMARK(BM_UniverseOrderedButtons)->Apply([](auto* b) { sizes(b, 512 * kKiB); });
BENCHMARK(BM_AdHintsLongName)->Apply([](auto* b) { sizes(b, 256 * kKiB); });
BENCHMARK(BM_PurchasesGrantedMarks)->Apply([](auto* b) { sizes(b, 512 * kKiB); });
BENCHMARK(BM_SettingsDistinctKeys)->Apply([](auto* b) { sizes(b, 8 * kMiB); });
BENCHMARK(BM_Base64Decode)->Apply([](auto* b) { sizes(b, 8 * kMiB); });
BENCHMARK(BM_RegistryDistinctNames)->Apply([](auto* b) { sizes(b, 8 * kMiB); });
BENCHMARK(BM_OrderRecord)->Apply([](auto* b) { sizes(b, 1 * kMiB); });
BENCHMARK(BM_SteamPrices)->Apply([](auto* b) { sizes(b, 256 * kKiB); });
BENCHMARK(BM_SteamClientFiles)->Apply([](auto* b) { sizes(b, 8 * kMiB); });
BENCHMARK(BM_SaveArchiveEntries)->Apply([](auto* b) { sizes(b, 8 * kMiB); });
BENCHMARK(BM_SlotLogBlankLines)->Apply([](auto* b) { sizes(b, 8 * kMiB); });
BENCHMARK(BM_CsvEmptyCells)->Apply([](auto* b) { sizes(b, 8 * kMiB); });

}  // namespace
