/*
 * Keeps the members in a list of entries, each flagged as owned or not, beside a multimap from
 * name to member pointer that serves only for lookup. Removal must touch both, which is why erase
 * also drops a name entry. Update walks the list by index and removes each member the moment it
 * reports finished. Clear and the destructor delete only the owned members.
 */
#include "animation/EffectorGroup.h"

#include <algorithm>

EffectorGroup::~EffectorGroup() { clear(); }

void EffectorGroup::add(Effector* effector, bool owned) {
    if (effector) m_members.push_back({effector, owned});
}

void EffectorGroup::addNamed(Effector* effector, const std::string& memberName, bool owned) {
    if (!effector) return;
    // The null check comes first, so no name ever maps to a null pointer.
    if (!memberName.empty()) m_names.emplace(memberName, effector);
    add(effector, owned);
}

Effector* EffectorGroup::find(const std::string& memberName) const {
    const auto found = m_names.find(memberName);
    return found == m_names.end() ? nullptr : found->second;
}

void EffectorGroup::eraseByName(const std::string& memberName) {
    const auto range = m_names.equal_range(memberName);
    for (auto it = range.first; it != range.second; ++it) {
        // Each name entry removes the first list entry holding its pointer; a member found under
        // the name but no longer listed is skipped.
        const auto member = std::find_if(m_members.begin(), m_members.end(),
                                         [&](const Entry& e) { return e.effector == it->second; });
        if (member == m_members.end()) continue;
        const Entry entry = *member;
        m_members.erase(member);
        if (entry.owned) delete entry.effector;
    }
    m_names.erase(memberName);
}

// Drops only the first name entry for the pointer, in key order; any other names it carries stay.
void EffectorGroup::unindexFirst(const Effector* effector) {
    for (auto it = m_names.begin(); it != m_names.end(); ++it) {
        if (it->second == effector) {
            m_names.erase(it);
            return;
        }
    }
}

void EffectorGroup::erase(size_t position) {
    if (position >= m_members.size()) return;
    // Copied before the erase so the pointer is still at hand to delete once it has left the list.
    const Entry entry = m_members[position];
    unindexFirst(entry.effector);
    m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(position));
    if (entry.owned) delete entry.effector;
}

void EffectorGroup::clear() {
    // Unlinked first, then deleted front to back: a member's destructor never
    // sees itself listed.
    std::vector<Entry> members;
    members.swap(m_members);
    m_names.clear();
    for (const Entry& entry : members)
        if (entry.owned) delete entry.effector;
}

void EffectorGroup::update(double& elapsedMs) {
    // By index: a finished member leaves the list during the walk.
    for (size_t i = 0; i < m_members.size();) {
        Effector* member = m_members[i].effector;
        // Each member gets its own copy of the frame delta, so a member that changes its argument
        // cannot shorten the next one's step.
        double delta = elapsedMs;
        member->update(delta);
        // A delegate told of the end may have changed the list.
        if (i < m_members.size() && m_members[i].effector == member && member->isFinished())
            erase(i);
        else
            ++i;
    }
}

void EffectorGroup::draw() {
    // No null check is needed: add and addNamed never list a null member.
    for (const Entry& entry : m_members) entry.effector->draw();
}

bool EffectorGroup::isFinished() {
    for (const Entry& entry : m_members)
        if (!entry.effector->isFinished()) return false;
    return true;
}
