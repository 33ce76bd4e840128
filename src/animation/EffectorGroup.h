#pragma once
// Runs its members all at once, each with the frame's delta, and drops each
// as soon as it finishes (deleted when owned). Members may carry names, by
// which the owner finds or removes them; one name may be given to several.
// Made by code only; a container is never finished itself and ignores
// finish(). Owned by whoever made it; main thread only, and members are not
// added or erased from inside a member's update.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "animation/Effector.h"

class EffectorGroup : public Effector {
public:
    EffectorGroup() = default;
    // Deletes the owned members still running.
    ~EffectorGroup() override;

    // A null effector is not taken.
    void add(Effector* effector, bool owned = true);
    // As add, and indexed under the name unless it is empty.
    void addNamed(Effector* effector, const std::string& name, bool owned = true);
    // The first member indexed under the name, or null.
    Effector* find(const std::string& name) const;
    // Removes every member indexed under the name, and the name.
    void eraseByName(const std::string& name);
    // Removes the member at that place in the list, and its first name entry.
    void erase(size_t position);
    void clear();
    bool empty() const { return m_members.empty(); }
    size_t size() const { return m_members.size(); }
    Effector* at(size_t position) const { return m_members[position].effector; }

    void update(double& elapsedMs) override;
    void draw() override;
    // True when every member is finished; an empty group is.
    bool isFinished() override;
    void finish() override {}

private:
    struct Entry {
        Effector* effector;
        bool owned;
    };
    void unindexFirst(const Effector* effector);

    std::vector<Entry> m_members;
    std::multimap<std::string, Effector*> m_names;
};
