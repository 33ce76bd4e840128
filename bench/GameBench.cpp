// The per-reaction costs on the main thread over the generated episode of 700
// elements and 2,500 reactions, with half of its elements held and a save
// played in to 500 done reactions, and over one of 60 elements at the same
// ratios (a move should cost no more in the larger world): performing one
// reaction (the table and the marks kept up, the save handed on, the
// registry's save of the next frame), saving alone, the writer's time from
// hand-over to the file in place, and the effective table rebuilt whole at a
// start or kept up after kids-safe mode switched.
//
// The runs with "cold" in their names start every move with the caches
// evicted, in both worlds alike. The warm runs do not compare like with
// like: what they do between two moves (the player's look over the whole
// effective table for the next move) touches little at 60 elements, so the
// small world's move finds its data in the first two cache levels, while at
// 700 elements the same look evicts it, and the ratio of the two times
// mostly says how much of the table that look walked. In play no move
// starts warm: between two moves the player drags for many frames, and a
// software renderer fills whole windows of pixels for each of them.
// callgrind with --cache-sim=yes counts the same without the noise: with
// the last level set to the second level's size (--LL=1048576,8,64) the
// warm move misses under a hundred lines at 60 elements and several hundred
// at 700, while the cold move misses some 1,200 lines at 60 and 1,400 at 700.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <vector>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "../tests/core/TestServices.h"
#include "../tests/game/BenchmarkEpisode.h"
#include "core/BackgroundWriter.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "game/OpenedElementsManager.h"
#include "../tests/core/LocalFilesDevice.h"
#include "BenchLength.h"

namespace {

// Under PK_BENCH_SHORT the worlds are played in only a little: the moves
// measured go the same way through the game.
const size_t kPlayedIn = fullOrShort<size_t>(500, 20);

// Done reactions played in for an episode of `elements` elements.
size_t playedInFor(int elements)
{
    return kPlayedIn * static_cast<size_t>(elements) / BenchmarkEpisode::kElements;
}

// The desktop device's file access, the program's services with a temporary
// save folder, the
// opened-elements registry listening, and a game over the generated episode.
class BenchWorld {
public:
    explicit BenchWorld(size_t playedIn = kPlayedIn, int elements = BenchmarkEpisode::kElements)
    {
        installDevice(std::make_unique<LocalFilesDevice>());
        char pattern[] = "/tmp/pk_game_bench_XXXXXX";
        folder = mkdtemp(pattern);
        app = std::make_unique<TestServices>(std::string(), folder);
        registry.init();

        started = std::make_unique<BenchmarkEpisode::StartedGame>(2, false, elements);
        player.playUntilDone(started->game, playedIn);
        registry.save();
    }
    ~BenchWorld()
    {
        registry.unsubscribe();
        started.reset();
        app.reset();
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    std::unique_ptr<TestServices> app;
    OpenedElementsManager registry;
    std::unique_ptr<BenchmarkEpisode::StartedGame> started;
    Game& game() { return started->game; }
    BenchmarkEpisode::Player player;
};

// One move of the player as the main thread spends it: the reaction, and the
// registry's save at the next frame. Kept out of line so that a profiler can
// count it alone (valgrind --tool=callgrind --toggle-collect='*oneMove*'),
// apart from the played-in moves of the set-up.
[[gnu::noinline]] void oneMove(BenchWorld& world, const ReactionSource& next)
{
    world.game().performReaction(next);
    world.registry.save();
}

// Reads a buffer far larger than the second cache level (and than what a
// core's share of the last level is likely to be), so that what a move
// touches next comes from memory or the far end of the last level. Only
// read: written lines would be written back during the timed move.
class CacheEvictor {
public:
    // Megabytes to read; 0 evicts nothing.
    explicit CacheEvictor(size_t megabytes) : m_lines(megabytes * 1024 * 1024 / sizeof(uint64_t), 1) {}

    void evict()
    {
        uint64_t sum = 0;
        // One word of each 64-byte line is enough to bring the line in.
        for (size_t i = 0; i < m_lines.size(); i += 64 / sizeof(uint64_t))
            sum += m_lines[i];
        benchmark::DoNotOptimize(sum);
    }

private:
    std::vector<uint64_t> m_lines;
};

// How much the cold runs read before every move.
const size_t kEvictMegabytes = 64;

void performReactionWith(benchmark::State& state, bool cold)
{
    const int elements = static_cast<int>(state.range(0));
    BenchWorld world(playedInFor(elements), elements);
    CacheEvictor evictor(cold ? kEvictMegabytes : 0);
    const size_t opened = world.game().opened().size();
    for (auto _ : state) {
        state.PauseTiming();
        const ReactionSource next = world.player.next(world.game());
        ++world.app->now;
        evictor.evict();
        state.ResumeTiming();
        oneMove(world, next);
    }
    state.counters["done"] = static_cast<double>(world.game().doneReactions().size());
    // The two worlds' moves differ in kind as well as in size: the small one
    // has less left to find, so fewer of its moves open an element.
    state.counters["opened_per_move"] = benchmark::Counter(
        static_cast<double>(world.game().opened().size() - opened) / static_cast<double>(state.iterations()));
}

void performReaction(benchmark::State& state)
{
    performReactionWith(state, false);
}
// A bounded run, so that the save stays near the played-in size.
BENCHMARK(performReaction)
    ->Arg(60)
    ->Arg(BenchmarkEpisode::kElements)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(fullOrShort(300, 1))
    ->Repetitions(fullOrShort(5, 1));

// The same moves, each started with the caches evicted.
void performReactionCold(benchmark::State& state)
{
    performReactionWith(state, true);
}
BENCHMARK(performReactionCold)
    ->Arg(60)
    ->Arg(BenchmarkEpisode::kElements)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(fullOrShort(300, 1))
    ->Repetitions(fullOrShort(5, 1));

// A reaction of the effective table whose sources the game holds, one done
// before or one not done yet; empty when none is left.
ReactionSource moveOfAKind(Game& game, bool repeat, std::mt19937& random)
{
    std::vector<const LogicReactionInfo*> candidates;
    for (const LogicReactionInfo& record : game.getReactionTable()) {
        if (game.holdsSources(record.source) && game.isReactionDone(record) == repeat)
            candidates.push_back(&record);
    }
    if (candidates.empty())
        return ReactionSource();
    return candidates[random() % candidates.size()]->source;
}

// The same as performReaction, one kind of move at a time: the mixed run
// above does not compare like with like, since the small world soon has
// nothing left to find and most of its moves repeat, while nearly every move
// in the large one opens an element that the registry then saves.
// Arguments: elements, then 1 for repeated moves or 0 for moves not done yet.
void performReactionOfAKindWith(benchmark::State& state, bool cold)
{
    const int elements = static_cast<int>(state.range(0));
    const bool repeat = state.range(1) != 0;
    BenchWorld world(playedInFor(elements), elements);
    CacheEvictor evictor(cold ? kEvictMegabytes : 0);
    std::mt19937 random(BenchmarkEpisode::kSeed);
    size_t opened = world.game().opened().size();
    for (auto _ : state) {
        state.PauseTiming();
        const ReactionSource next = moveOfAKind(world.game(), repeat, random);
        ++world.app->now;
        if (next.empty()) {
            state.SkipWithError("no move of the kind is left");
            break;
        }
        evictor.evict();
        state.ResumeTiming();
        oneMove(world, next);
    }
    state.counters["opened_per_move"] = benchmark::Counter(
        static_cast<double>(world.game().opened().size() - opened) / static_cast<double>(state.iterations()));
}

void performReactionOfAKind(benchmark::State& state)
{
    performReactionOfAKindWith(state, false);
}
BENCHMARK(performReactionOfAKind)
    ->ArgsProduct({{60, BenchmarkEpisode::kElements}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(fullOrShort(60, 1))
    ->Repetitions(fullOrShort(5, 1));

void performReactionOfAKindCold(benchmark::State& state)
{
    performReactionOfAKindWith(state, true);
}
BENCHMARK(performReactionOfAKindCold)
    ->ArgsProduct({{60, BenchmarkEpisode::kElements}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(fullOrShort(60, 1))
    ->Repetitions(fullOrShort(5, 1));

void saveGame(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    BenchWorld world(playedInFor(elements), elements);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.game().save());
    // The last save may still be on its way to the file.
    world.app->writer().flush();
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(world.folder + "/" + world.started->episode.saveName));
}
BENCHMARK(saveGame)->Arg(60)->Arg(BenchmarkEpisode::kElements)->Unit(benchmark::kMicrosecond);

// From the hand-over of the played-in save to the writer until the file is
// renamed into place (temporary file, flush, rename, folder flush).
void saveGameWriterLatency(benchmark::State& state)
{
    BenchWorld world;
    std::mutex lock;
    std::condition_variable written;
    bool done = false;
    world.app->writer().setObserver([&](const std::string&, const std::string&, bool) {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        written.notify_one();
    });
    for (auto _ : state) {
        world.app->writer().flush();
        done = false;
        const auto start = std::chrono::steady_clock::now();
        world.game().save();
        std::unique_lock<std::mutex> guard(lock);
        written.wait(guard, [&] { return done; });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    world.app->writer().setObserver(nullptr);
}
BENCHMARK(saveGameWriterLatency)->Unit(benchmark::kMillisecond)->UseManualTime();

// A start: the save read and the whole effective table built.
void enterGame(benchmark::State& state)
{
    BenchWorld world(0);
    for (auto _ : state) {
        world.game().start(Game::kEnter);
        benchmark::DoNotOptimize(world.game().getReactionTable().size());
    }
    state.counters["reactions"] = static_cast<double>(world.game().getReactionTable().size());
}
BENCHMARK(enterGame)->Unit(benchmark::kMillisecond);

// Kids-safe mode switched on and off: the adult elements' reactions only.
void switchKidsSafe(benchmark::State& state)
{
    BenchWorld world;
    for (auto _ : state) {
        world.game().setKidsSafe(!world.game().isKidsSafe());
        world.game().updateElementFlags();
    }
}
BENCHMARK(switchKidsSafe)->Unit(benchmark::kMicrosecond);

} // namespace
