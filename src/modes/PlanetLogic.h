#pragma once
// The planet mode's bookkeeping of which discovered elements the planet
// still has to show. The planet screens are not built yet, so there is never
// an element to show; the calls the game makes are counted.

#include <cstdint>

class Element;

class PlanetLogic {
public:
    // The process-wide planet state, made on first use; main thread only.
    static PlanetLogic& instance();

    // The next discovered element the planet has not shown; null for none.
    const Element* findNextElementToShow() const { return nullptr; }
    // Forgets which elements were shown (rebuilding the list when asked).
    void resetShownElements(bool rebuild) {
        ++resetCount;
        lastResetRebuilt = rebuild;
    }
    // A game was reset; the sender is the game flow that did it.
    void onReactionDone(void* sender) {
        ++reactionDoneCount;
        lastSender = sender;
    }

    int32_t resetCount = 0;
    bool lastResetRebuilt = false;
    int32_t reactionDoneCount = 0;
    void* lastSender = nullptr;

private:
    PlanetLogic() = default;
};
