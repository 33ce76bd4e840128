/*
 * Picks a mission target, and draws uniform random indices for that pick. findTarget makes sure a
 * current game exists and fills m_nodes from that game's visible elements, with the opened ones
 * reached at depth 0. spread then marks what the episode's reactions reach, step by step. The pick
 * is drawn among reached nodes that have a planet element, are not excluded and lie within
 * [m_minDepth, m_maxDepth]. m_nodes is cleared before and after each search, so no state outlives
 * a call.
 */
#include "modes/planet/PlanetTargetSearchEngine.h"

#include <algorithm>
#include <set>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetLogic.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"

size_t drawBelow(size_t count) {
    // A count of 0 or 1 needs no draw.
    if (count <= 1) return 0;
    // Two draws make 30 bits; draws past the last whole multiple of the
    // count are drawn again, so no result is likelier than another.
    const uint64_t range = count <= RAND15_MAX + 1u ? RAND15_MAX + 1u : (uint64_t{RAND15_MAX} + 1u) << 15;
    const uint64_t limit = range - range % count;
    for (;;) {
        uint64_t r = static_cast<uint64_t>(rand15());
        // Two draws joined give a 30-bit value.
        if (range > RAND15_MAX + 1u) r = (r << 15) | static_cast<uint64_t>(rand15());
        if (r < limit) return static_cast<size_t>(r % count);
    }
}

PlanetTargetSearchEngine::PlanetTargetSearchEngine(PlanetLogic& planet) : m_planet(planet) {
    if (Config* config = planet.host().config()) {
        // Read only when the host has a config; otherwise the defaults 2 and 3 stay.
        m_minDepth = config->getUInt(ConfigKey::planet_min_depth);
        m_maxDepth = config->getUInt(ConfigKey::planet_max_depth);
    }
}

PlanetTargetSearchEngine::~PlanetTargetSearchEngine() { clear(); }

void PlanetTargetSearchEngine::clear() { m_nodes.clear(); }

std::string PlanetTargetSearchEngine::findTarget(const std::vector<std::string>& excluded) {
    PlanetHost& host = m_planet.host();
    // A current game name that resolves to no game is replaced by the main game.
    if (!host.getGame(host.currentGameName())) host.setCurrentGame(host.mainGameName());
    // Clears anything left over, so only this game's elements are nodes.
    clear();
    Game* game = host.getGame(host.currentGameName());
    // Without any game there is no target.
    if (!game) return std::string();

    const Game::ElementRefMap& opened = game->openedElements();
    for (const auto& entry : game->visibleElements()) {
        // Keyed by the game's spelling, while the planet element is looked up by the lower-case
        // name.
        Node& node = m_nodes[entry.first];
        node.depth = 0;
        node.reached = opened.count(entry.first) != 0;
        node.planetElement = m_planet.findElement(toLower(entry.first));
        node.name = entry.first;
    }
    // Without an episode only the opened nodes at depth 0 are reached, so none qualify unless the
    // minimum depth is 0.
    if (game->episode()) spread(*game->episode());

    const std::set<std::string> skip(excluded.begin(), excluded.end());
    std::vector<const Node*> candidates;
    for (const auto& entry : m_nodes) {
        const Node& node = entry.second;
        if (!node.reached || !node.planetElement || skip.count(node.name)) continue;
        // With the defaults 2 and 3, an element first reached in step 1 is too close and one never
        // reached is skipped above.
        if (node.depth < 0 || static_cast<unsigned>(node.depth) < m_minDepth ||
            static_cast<unsigned>(node.depth) > m_maxDepth)
            continue;
        candidates.push_back(&node);
    }
    const std::string target = candidates.empty() ? std::string() : candidates[drawBelow(candidates.size())]->name;
    // Cleared again so no node outlives the search.
    clear();
    return target;
}

void PlanetTargetSearchEngine::spread(const LogicEpisode& episode) {
    // The episode's table as its file gives it, before any game filters it.
    std::vector<const LogicReactionInfo*> remaining;
    remaining.reserve(episode.reactions.size());
    for (const LogicReactionInfo& reaction : episode.reactions) remaining.push_back(&reaction);

    std::vector<const LogicReactionInfo*> usable;
    // The step number is the depth written to each node that the step first reaches.
    for (int step = 1;; ++step) {
        // Judged before any result of this step is marked: what a step
        // reaches becomes a source in the next one.
        usable.clear();
        // Reactions with any source that is unknown or not yet reached go to the front and stay
        // for later steps. The fully sourced ones go to the back, and both groups keep their table
        // order.
        auto kept = std::stable_partition(remaining.begin(), remaining.end(), [&](const LogicReactionInfo* reaction) {
            for (const std::string& source : reaction->source.names()) {
                auto node = m_nodes.find(source);
                if (node == m_nodes.end() || !node->second.reached) return true;
            }
            return false;
        });
        usable.assign(kept, remaining.end());
        if (usable.empty()) break;
        // Each reaction fires in one step at most.
        remaining.erase(kept, remaining.end());
        for (const LogicReactionInfo* reaction : usable) {
            for (const std::string& result : reaction->result.names()) {
                auto node = m_nodes.find(result);
                // Results that are not visible elements of the game are ignored, and reached nodes
                // keep their earlier, smaller depth.
                if (node == m_nodes.end() || node->second.reached) continue;
                node->second.reached = true;
                node->second.depth = step;
            }
        }
        // Stops when the table is used up or when the next step would pass the maximum; with a
        // maximum of 3, the loop ends after step 3.
        if (remaining.empty() || static_cast<unsigned>(step) + 1 > m_maxDepth) break;
    }
}
