// The portrait game screen's group area drawn through its GroupsDrawer: two
// open panels of 20 element icons each and 27 group images in the grid, over
// the shipped pictures. Recorded per frame on the recording backend: quads,
// draw calls and texture switches (the list is emptied after every frame),
// with each quad its own call (argument 0) and with quads gathered as the
// game's window gathers them (1).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchScreen.h"
#include "app/Application.h"
#include "RecordedDraws.h"
#include "BatchingRecorder.h"
#include "kit/RecordingGraphicsBackend.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "screens/GroupsDrawer.h"
#include "screens/LayoutGroups.h"
#include "widgets/GroupImagesManager.h"

namespace {

constexpr int kPanelElements = 20;
constexpr int kGroups = 27;

// Names the panel's group image and places it at y, then builds 20 icons from records[first] to
// records[first + 19], so records must hold at least first + 20 entries.
void fillPanel(GroupPanel& panel, const std::string& group, std::vector<Game::ElementInfo>& records,
               size_t first, float y) {
    panel.groupImage().setGroupName(group);
    panel.groupImage().setFrame(ofRectangle(0, y, 112, 112));
    for (int i = 0; i < kPanelElements; ++i) {
        Game::ElementInfo& record = records[first + static_cast<size_t>(i)];
        // The icon keeps a pointer to the record; records outlives the inner block where the
        // panels and their icons are destroyed.
        auto image = std::make_unique<ElementImage>(&record);
        // Two rows of ten from x = 120, 51 apart and 61 down, e.g. i = 13 sits at x = 273, y + 61.
        image->setFrame(ofRectangle(120.0f + static_cast<float>((i % 10) * 51), y + static_cast<float>((i / 10) * 61),
                                    48, 60));
        image->enter();
        panel.elements().push_back({record.name, std::move(image)});
    }
}

void BM_GroupsDrawerTwoPanelsAndGrid(benchmark::State& state) {
    // A nonzero argument makes the recorder gather quads; the raw pointer stays usable while bench
    // owns the backend.
    auto recorder = std::make_unique<BatchingRecorder>(state.range(0) != 0);
    BatchingRecorder* backend = recorder.get();
    {
        BenchScreen bench(std::move(recorder));
        Application& application = bench.application;
        // Layouts, element pictures and group images must be loaded before any widget below is
        // built.
        application.loadLayouts();
        application.getElementImagesManager()->load("elements/elements.xml", application.getImageManager());
        loadGroupImages(*application.getGroupImagesManager(), application.getImageManager());

        std::vector<Game::ElementInfo> records(2 * kPanelElements);
        size_t i = 0;
        // Names at most 40 records in the order the pictures are listed; with fewer pictures the
        // rest keep empty names.
        for (const auto& picture : application.getElementImagesManager()->elementPictures()) {
            if (i == records.size()) break;
            records[i].name = picture.first;
            records[i].hasPair = true;
            ++i;
        }
        std::vector<std::string> groups;
        for (const auto& group : application.getGroupImagesManager()->groups()) groups.push_back(group.first);

        {
            LayoutGroups screen;
            Widget root("screen");
            GroupsDrawer* drawer = GroupsDrawer::place(&root, &screen);
            // With no groups loaded a panel gets an empty group name.
            fillPanel(screen.firstPanel(), groups.empty() ? "" : groups[0], records, 0, 0.0f);
            fillPanel(screen.secondPanel(), groups.size() > 1 ? groups[1] : "", records, kPanelElements, 140.0f);
            // Nine columns 113 apart from y = 420, rows 115 apart, e.g. g = 26 lands at 904, 650;
            // stops early if fewer groups exist, and images are keyed by group name.
            for (int g = 0; g < kGroups && g < static_cast<int>(groups.size()); ++g) {
                auto image = std::make_unique<GroupImage>(groups[static_cast<size_t>(g)], "");
                image->setFrame(ofRectangle(static_cast<float>((g % 9) * 113), 420.0f + static_cast<float>((g / 9) * 115),
                                            112, 112));
                image->enter();
                screen.groupImages()[groups[static_cast<size_t>(g)]] = std::move(image);
            }
            RecordedDraws draws;
            for (auto _ : state) {
                drawer->draw();
                // Pushes out quads still gathered at the end of the frame, so they are counted in
                // this frame.
                backend->flushQuads();
                state.PauseTiming();
                // Recording the frame is excluded from the timing.
                draws.addFrame(*backend);
                state.ResumeTiming();
            }
            draws.report(state);
        }
    }
}
// Argument 0 draws each quad as its own call, 1 gathers quads.
BENCHMARK(BM_GroupsDrawerTwoPanelsAndGrid)->Arg(0)->Arg(1);

}  // namespace
