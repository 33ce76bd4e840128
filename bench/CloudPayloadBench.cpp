// The cloud copy of a save folder of 60 episode saves (about 1 MB of XML):
// packing, Base64 and the entity one way, the entity reader and the decoding
// the other, and the replacement of the player's saves by a downloaded copy
// (restore, converters, reload of every registered manager). The counters say
// how large the upload is against the table service's 1 MiB limit on one
// entity.

#include "online/cloud/CloudPayload.h"

#include "core/IReload.h"
#include "online/cloud/CloudManager.h"

#include "BenchApplication.h"
#include "../tests/core/FileText.h"
#include "utils/Base64.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// An episode save as play writes them: opened elements with their times and
// done reactions, names drawn from a fixed sequence.
std::string episodeSave(uint32_t& seed) {
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    auto name = [&next] {
        static const char* const syllables[] = {"ar", "be", "co", "du", "el", "fa", "gi", "ho", "ix", "ju"};
        std::string out;
        for (int i = 0; i < 3; ++i) out += syllables[next() % 10];
        return out;
    };
    std::string out = "<?xml version=\"1.0\" ?>\n<Save save_version=\"2\" completed=\"0\">\n\t<Elements>\n";
    for (int i = 0; i < 150; ++i)
        out += "\t\t<Element name=\"" + name() + "\" time=\"" + std::to_string(1700000000 + next() % 100000) +
               "\" initial=\"0\" />\n";
    out += "\t</Elements>\n\t<Reactions>\n";
    for (int i = 0; i < 110; ++i)
        out += "\t\t<Reaction sources=\"" + name() + "," + name() + "\" results=\"" + name() + "\" time=\"" +
               std::to_string(1700000000 + next() % 100000) + "\" />\n";
    return out + "\t</Reactions>\n</Save>\n";
}

class SaveFolder : public BenchApplication {
public:
    SaveFolder() {
        uint32_t seed = 7;
        for (int i = 0; i < 60; ++i) {
            const std::string text = episodeSave(seed);
            bytes += text.size();
            writeFileText(folder + "/episode" + std::to_string(i) + "_save.xml", text);
        }
        names = listCloudSaveFolder();
    }
    std::string entity() {
        const std::string properties = makeSaveEntityProperties("7", "1234567", CloudProgress{120, 10, 4},
                                                                makeSaveProperties(packCloudSave(names, false)));
        return makeEntityXml("account.table.example.net", cloudEntityPath("PellixKavrinFacebookSaves", "7", "1234567"),
                             properties);
    }

    std::vector<std::string> names;
    size_t bytes = 0;
};

void BM_PackEncodeAndBuildEntity(benchmark::State& state) {
    SaveFolder saves;
    size_t size = 0;
    for (auto _ : state) {
        const std::string document = saves.entity();
        size = document.size();
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["save_bytes"] = static_cast<double>(saves.bytes);
    state.counters["entity_bytes"] = static_cast<double>(size);
    state.counters["of_1MiB_limit"] = static_cast<double>(size) / kCloudEntityLimit;
}
BENCHMARK(BM_PackEncodeAndBuildEntity)->Unit(benchmark::kMillisecond);

void BM_ReadEntityAndDecode(benchmark::State& state) {
    SaveFolder saves;
    const std::string document = saves.entity();
    for (auto _ : state) {
        const CloudEntity entity = readCloudEntity(document);
        const std::string archive = base64Decode(entity.payload);
        benchmark::DoNotOptimize(archive.data());
    }
    state.counters["entity_bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_ReadEntityAndDecode)->Unit(benchmark::kMillisecond);

// What the cloud manager's timer runs once the player has confirmed a
// download, over the shipped games list: the archive read back and checked,
// every file written, the save converters and the reloads.
void BM_RestoreConvertAndReload(benchmark::State& state) {
    SaveFolder saves;
    saves.app->getGameFlow()->init();
    uint32_t size = 0;
    std::unique_ptr<unsigned char[]> archive = saves.app->packSaveArchive(saves.names, &size, false);
    writeFileText(saves.folder + "/" + kDownloadedSaveFile, std::string(reinterpret_cast<const char*>(archive.get()), size));
    bool restored = true;
    for (auto _ : state) {
        restored = CloudManager::restoreDownloadedSave() && restored;
        IReload::reloadAll();
    }
    if (!restored) state.SkipWithError("the downloaded archive was not restored");
    state.counters["archive_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_RestoreConvertAndReload)->Unit(benchmark::kMillisecond);

}  // namespace
