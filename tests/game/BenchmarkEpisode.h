#pragma once
// The generated episode that the game benchmarks and the tests that play at
// scale share: 700 elements in 20 groups (every 50th consumable, every 97th
// adult) and 2,500 reactions between random pairs, every tenth with a second
// result guarded by a result condition, the four kinds in turn. Seeded, so
// every run makes the same episode and the same play.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/LogicEpisode.h"

namespace BenchmarkEpisode {

const int kElements = 700;
const int kGroups = 20;
const int kReactions = 2500;
const uint32_t kSeed = 20240601;

inline std::string elementName(int i)
{
    return "Element" + std::to_string(i);
}

// The reactions of an episode of `elements` elements, at the same ratio.
inline int reactionsFor(int elements)
{
    return kReactions * elements / kElements;
}

// Fills an empty episode; its save is "bench_save.xml" and it is unlocked.
// A smaller episode keeps the ratio of reactions to elements.
inline void fill(LogicEpisode& episode, uint32_t seed = kSeed, int elements = kElements)
{
    static const char* const kinds[] = {"-+", "--", "-?", "-!"};
    std::mt19937 random(seed);
    for (int i = 0; i < elements; ++i) {
        LogicElementInfo element;
        element.name = elementName(i);
        element.group = "group" + std::to_string(i % kGroups);
        element.consumable = i % 50 == 49;
        element.adult = i % 97 == 96;
        episode.elements.elements[element.name] = element;
        episode.elements.groups[element.group] = ElementGroupInfo{element.group, false};
    }
    std::uniform_int_distribution<int> pick(0, elements - 1);
    int guarded = 0;
    while (episode.reactions.size() < static_cast<size_t>(reactionsFor(elements))) {
        ReactionSource source({elementName(pick(random)), elementName(pick(random))});
        ReactionResult result({elementName(pick(random))});
        if (episode.reactions.size() % 10 == 0) {
            const std::string extra = elementName(pick(random));
            // Now and then the condition names no element of the episode.
            const std::string argument = guarded % 7 == 6 ? std::string("Nowhere") : elementName(pick(random));
            result.add(extra);
            result.addCondition(StringTriple(kinds[guarded++ % 4], argument, extra));
        }
        episode.reactions.emplace(source, result, std::vector<ReactionParamChange>());
    }
    for (int i = 0; i < 4; ++i)
        episode.startElements.insert(elementName(i));
    episode.saveName = "bench_save.xml";
    episode.unlocked = true;
}

// Opens every step-th element, as a script would, and recomputes the marks.
inline void openEvery(Game& game, int step, int elements = kElements)
{
    for (int i = 0; i < elements; i += step)
        game.openElement(elementName(i), 0, false);
    game.updateElementFlags();
}

// The episode and a game of it, started (its save goes to the application's
// folder) with every step-th element held.
struct StartedGame {
    explicit StartedGame(int heldStep, bool kidsSafe = false, int elements = kElements) : episode("bench_episode")
    {
        fill(episode, kSeed, elements);
        game.setData(&episode);
        game.setKidsSafe(kidsSafe);
        game.start(Game::kContinue);
        openEvery(game, heldStep, elements);
    }

    LogicEpisode episode;
    Game game;
};

// Draws what a player might combine next: a reaction of the effective table
// whose sources the game holds, preferring one not done yet. An empty source
// when there is none.
class Player {
public:
    explicit Player(uint32_t seed = kSeed) : m_random(seed) {}

    ReactionSource next(Game& game)
    {
        std::vector<const LogicReactionInfo*> fresh;
        std::vector<const LogicReactionInfo*> done;
        for (const LogicReactionInfo& record : game.getReactionTable()) {
            if (game.holdsSources(record.source))
                (game.isReactionDone(record) ? done : fresh).push_back(&record);
        }
        // One move in eight repeats a reaction done before.
        std::vector<const LogicReactionInfo*>& from = fresh.empty() || (m_random() % 8 == 0 && !done.empty()) ? done : fresh;
        if (from.empty())
            return ReactionSource();
        return from[m_random() % from.size()]->source;
    }

    // Performs reactions until the game holds `count` done reactions or no
    // reaction is left; the number performed.
    int playUntilDone(Game& game, size_t count)
    {
        int performed = 0;
        while (game.doneReactions().size() < count) {
            const ReactionSource sources = next(game);
            if (sources.empty())
                break;
            game.performReaction(sources);
            ++performed;
        }
        return performed;
    }

    std::mt19937& random() { return m_random; }

private:
    std::mt19937 m_random;
};

} // namespace BenchmarkEpisode
