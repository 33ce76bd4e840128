#pragma once
// The conditions of an episode's actions, owned and ordered by id (byte
// order). Knows how to write the done flags into a save file and read them
// back, and which condition should run next.

#include <map>
#include <memory>
#include <string>

#include "game/LogicCondition.h"

class TiXmlElement;

class ConditionList {
public:
    using Map = std::map<std::string, std::unique_ptr<LogicCondition>>;

    ConditionList() = default;
    ConditionList(const ConditionList&) = delete;
    ConditionList& operator=(const ConditionList&) = delete;

    // Takes the condition under its id; false (and the condition is deleted)
    // when the id is taken already or the condition is null.
    bool add(std::unique_ptr<LogicCondition> condition);
    LogicCondition* find(const std::string& id) const;
    void clear() { m_conditions.clear(); }
    size_t size() const { return m_conditions.size(); }
    bool empty() const { return m_conditions.empty(); }
    Map::const_iterator begin() const { return m_conditions.begin(); }
    Map::const_iterator end() const { return m_conditions.end(); }

    // Appends a "Condition" (attribute "id", the condition's own state, then a
    // "Command" per action with "id" when it has one and "completed") per
    // condition in id order.
    void save(TiXmlElement* element) const;
    // Reads back what save wrote. Commands are matched by id when the first
    // saved "Command" carries one, else by position. Saved ids without a
    // condition and commands without an action are ignored.
    void load(const TiXmlElement* element);

    // The first condition in id order that is not complete and whose check
    // holds, or null.
    LogicCondition* findReady() const;
    // Clears the done flags of every condition, or only of the "initial" ones.
    void resetAll(bool onlyInitial);

private:
    Map m_conditions;
};
