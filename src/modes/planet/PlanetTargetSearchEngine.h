#pragma once
// Chooses the target element of a new planet mission: an element of the
// current game that the player can reach from what is opened in a few
// reaction steps (not too close, not too far), that has a picture on the
// planet and that is not already a target. The mission manager owns one.
// Main thread only.

#include <map>
#include <string>
#include <vector>

class LogicEpisode;
class PlanetElement;
class PlanetLogic;

class PlanetTargetSearchEngine {
public:
    // One element of the current game during a search.
    struct Node {
        // The reaction step in which the element was first reached; 0 for
        // the opened ones.
        int depth = 0;
        bool reached = false;
        // The planet element of the lower-case name, or null.
        PlanetElement* planetElement = nullptr;
        std::string name;
    };

    // Reads the depth limits "planet_min_depth" (2 by default) and
    // "planet_max_depth" (3) once, from the planet's host.
    explicit PlanetTargetSearchEngine(PlanetLogic& planet);
    virtual ~PlanetTargetSearchEngine();
    PlanetTargetSearchEngine(const PlanetTargetSearchEngine&) = delete;
    PlanetTargetSearchEngine& operator=(const PlanetTargetSearchEngine&) = delete;

    // A uniform pick among the candidates, drawn from the 15-bit random
    // source; empty when there is none. Without a current game the main game
    // becomes current first.
    std::string findTarget(const std::vector<std::string>& excluded);
    void clear();

    unsigned minDepth() const { return m_minDepth; }
    unsigned maxDepth() const { return m_maxDepth; }

private:
    // Marks what the reactions reach step by step from the reached nodes.
    void spread(const LogicEpisode& episode);

    PlanetLogic& m_planet;
    // By the name as the game spells it; filled for one search only.
    std::map<std::string, Node> m_nodes;
    unsigned m_minDepth = 2;
    unsigned m_maxDepth = 3;
};

// A uniform draw in [0, count) from the 15-bit random source; 0 for a
// count of 0.
size_t drawBelow(size_t count);
