#include "animation/EffectorChain.h"

EffectorChain::~EffectorChain() { clear(); }

void EffectorChain::add(Effector* effector) { m_entries.push_back({effector, true}); }

void EffectorChain::clear() {
    // Unlinked before deleted: a member's destructor never sees itself listed.
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (const Entry& entry : entries)
        if (entry.owned) delete entry.effector;
}

void EffectorChain::update(double& elapsedMs) {
    // The caller's delta is left alone: a chain inside a group must not give
    // the following members a zero delta.
    double delta = elapsedMs;
    while (!m_entries.empty()) {
        Effector* head = m_entries.front().effector;
        if (head) {
            head->update(delta);
            // The head's delegate may have cleared the chain.
            if (m_entries.empty() || m_entries.front().effector != head) {
                delta = 0.0;
                continue;
            }
            if (!head->isFinished()) return;
        }
        const bool owned = m_entries.front().owned;
        m_entries.erase(m_entries.begin());
        if (owned) delete head;
        delta = 0.0;
    }
}

void EffectorChain::draw() {
    if (!m_entries.empty() && m_entries.front().effector) m_entries.front().effector->draw();
}

bool EffectorChain::isFinished() {
    for (const Entry& entry : m_entries)
        if (entry.effector && !entry.effector->isFinished()) return false;
    return true;
}
