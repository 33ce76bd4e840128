#pragma once
// Runs its members one after another: only the head is updated and drawn;
// when it finishes it leaves (deleted when owned) and the next one starts in
// the same frame with a zero delta, so it shows its start value at once and
// its own time begins at 0. Made by code only; a container is never finished
// itself and ignores finish(). Owned by whoever made it; main thread only.

#include <vector>

#include "animation/Effector.h"

class EffectorChain : public Effector {
public:
    EffectorChain() = default;
    // Deletes the owned members still waiting.
    ~EffectorChain() override;

    // Appends an owned member.
    void add(Effector* effector);
    // Removes every member, deleting the owned ones.
    void clear();
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }

    void update(double& elapsedMs) override;
    void draw() override;
    // True when every member is finished; an empty chain is.
    bool isFinished() override;
    void finish() override {}

private:
    struct Entry {
        Effector* effector;
        bool owned;
    };
    std::vector<Entry> m_entries;
};
