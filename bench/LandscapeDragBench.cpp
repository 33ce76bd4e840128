// A touch dragging an element of the shipped world's "Basics" over both
// landscape panes, on the recording backend: the copy lifted from the left
// pane travels over every other element of that pane and then over every
// element of the right pane, stopping half-way between them, so each move
// runs the drop-candidate search across both panes and the target scales in
// and out. Reported per move: allocations, and (for the whole path) how many
// of its stops made the element under the copy the drop target.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "LandscapeBenchWorld.h"

#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "widgets/BaseElementImage.h"

namespace {

std::vector<BaseElementImage*> imagesOf(BaseGroupLandscapeWidgetElements* pane) {
    std::vector<BaseElementImage*> images;
    for (Widget* widget : pane->elementImages())
        if (auto* image = dynamic_cast<BaseElementImage*>(widget)) images.push_back(image);
    return images;
}

// The pressed element and the stops of the touch: for every other element,
// half-way from the last stop, then right over it.
struct DragPath {
    explicit DragPath(LandscapeBenchWorld& world) {
        auto panes = world.widget.sidePanes();
        const std::vector<BaseElementImage*> left = imagesOf(panes[0].second);
        const std::vector<BaseElementImage*> right = imagesOf(panes[1].second);
        if (left.empty()) return;
        source = left.front();
        std::vector<BaseElementImage*> targets(left.begin() + 1, left.end());
        targets.insert(targets.end(), right.begin(), right.end());
        const ofPoint from = Widget::mapPointToWidget(ofPoint(), source, &world.widget);
        ofPoint last = start;
        for (BaseElementImage* target : targets) {
            const ofPoint at = Widget::mapPointToWidget(ofPoint(), target, &world.widget);
            const ofPoint over(start.x + at.x - from.x, start.y + at.y - from.y, 0.0f);
            stops.push_back(ofPoint((last.x + over.x) * 0.5f, (last.y + over.y) * 0.5f, 0.0f));
            under.push_back(nullptr);
            stops.push_back(over);
            under.push_back(target);
            last = over;
        }
    }

    BaseElementImage* source = nullptr;
    const ofPoint start{300.0f, 300.0f, 0.0f};
    std::vector<ofPoint> stops;
    // The element meant to be under the copy at each stop; null half-way.
    std::vector<BaseElementImage*> under;
};

// Runs the path once; how many stops over an element made it the target.
int targetsMade(LandscapeBenchWorld& world, const DragPath& path) {
    int made = 0;
    for (size_t i = 0; i < path.stops.size(); ++i) {
        world.widget.elementTouchMoved(path.source, path.stops[i]);
        BaseElementImage* meant = path.under[i];
        if (meant && meant->getTransform().getScale().x > 1.0f) ++made;
    }
    return made;
}

// Presses on the path's source; false (and the benchmark skipped) when
// "Basics" gave nothing to drag.
bool pressSource(benchmark::State& state, LandscapeBenchWorld& world, const DragPath& path) {
    if (!path.source || path.stops.empty()) {
        state.SkipWithError("no element to drag in \"Basics\"");
        return false;
    }
    world.widget.elementTouchBegan(path.source, path.start);
    return true;
}

void BM_LandscapeDragMove(benchmark::State& state) {
    LandscapeBenchWorld world;
    DragPath path(world);
    if (!pressSource(state, world, path)) return;
    const int made = targetsMade(world, path);
    long allocations = 0;
    long moves = 0;
    size_t next = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        world.widget.elementTouchMoved(path.source, path.stops[next]);
        allocations += g_allocations.load() - before;
        ++moves;
        next = (next + 1) % path.stops.size();
    }
    world.widget.elementTouchEnded(path.source, path.start);
    state.counters["allocations/move"] = static_cast<double>(allocations) / static_cast<double>(moves);
    state.counters["stops"] = static_cast<double>(path.stops.size());
    state.counters["targets"] = made;
}
BENCHMARK(BM_LandscapeDragMove);

// One listener of the drag event, as a tutorial in the game would be.
class DragListener : public EventListener {
public:
    DragListener() { EventManager::instance()->addListener(event_element_drag, this); }
    ~DragListener() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event*) override { return false; }
};

// Where a move's allocations come from: the drop-candidate search in each
// pane (the copy already in place), and the "event_element_drag" it sends,
// made and then sent to one listener.
void BM_LandscapeDragMoveParts(benchmark::State& state) {
    LandscapeBenchWorld world;
    DragPath path(world);
    if (!pressSource(state, world, path)) return;
    auto* copy = dynamic_cast<BaseElementImage*>(world.widget.dragLayer().getChildren().front());
    auto panes = world.widget.sidePanes();
    BaseGroupLandscapeWidgetElements* sides[] = {panes[0].second, panes[1].second};
    DragListener listener;
    long search[2] = {0, 0}, made = 0, sent = 0, moves = 0;
    size_t next = 0;
    for (auto _ : state) {
        world.widget.elementTouchMoved(path.source, path.stops[next]);
        for (int side : {0, 1}) {
            const long before = g_allocations.load();
            benchmark::DoNotOptimize(sides[side]->elementUnder(copy));
            search[side] += g_allocations.load() - before;
        }
        long before = g_allocations.load();
        Event drag(event_element_drag, &world.widget, EventParameter::fromObject(copy));
        made += g_allocations.load() - before;
        before = g_allocations.load();
        EventManager::instance()->sendEvent(&drag);
        sent += g_allocations.load() - before;
        ++moves;
        next = (next + 1) % path.stops.size();
    }
    world.widget.elementTouchEnded(path.source, path.start);
    state.counters["search_left"] = static_cast<double>(search[0]) / moves;
    state.counters["search_right"] = static_cast<double>(search[1]) / moves;
    state.counters["event_made"] = static_cast<double>(made) / moves;
    state.counters["event_sent_to_one"] = static_cast<double>(sent) / moves;
}
BENCHMARK(BM_LandscapeDragMoveParts);

}  // namespace
