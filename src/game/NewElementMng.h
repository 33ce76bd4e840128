#pragma once
// Counts the "new" marks that the reaction result screen puts on elements it
// shows as new. Each Game is one; a new game (start mode 1) clears it.

#include <map>
#include <string>

class NewElementMng {
public:
    virtual ~NewElementMng() = default;

    // An absent name gets its first mark.
    void addNewMark(const std::string& name) { ++m_marks[name]; }
    // 0 for a name without marks.
    virtual int newCount(const std::string& name) const
    {
        auto it = m_marks.find(name);
        return it == m_marks.end() ? 0 : it->second;
    }
    void clearNewMarks() { m_marks.clear(); }
    // Forgets every mark of one name (a group the player has just opened).
    void eraseNewMark(const std::string& name) { m_marks.erase(name); }

private:
    std::map<std::string, int> m_marks;
};
