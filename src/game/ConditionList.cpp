/*
 * Keeps the episode's conditions in a map keyed by id, so every walk (save, findReady, resetAll)
 * runs in byte order of the ids. save writes one "Condition" per entry with a "Command" child per
 * action. load finds each saved "Condition" again by id and restores its state and done flags, so
 * conditions must be added before load runs.
 */
#include "game/ConditionList.h"

#include <tinyxml.h>

#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// A saved "completed" counts only as a whole decimal number other than 0:
// "1x" or "yes" is not done.
bool readCompleted(const std::string& text)
{
    // The value and the whole flag must both agree: "1" gives true, while "0" and "1x" give false.
    bool whole = false;
    return parseInt(text, whole) != 0 && whole;
}

bool isInitialKey(const std::string& key)
{
    // The comparison ignores case, so "Initial" and "INITIAL" also count.
    return toLower(key) == "initial";
}

} // namespace

bool ConditionList::add(std::unique_ptr<LogicCondition> condition)
{
    if (!condition)
        return false;
    // The id is copied before the pointer is moved, so the key never reads through a moved-from
    // pointer.
    const std::string id = condition->id;
    return m_conditions.emplace(id, std::move(condition)).second;
}

LogicCondition* ConditionList::find(const std::string& id) const
{
    auto it = m_conditions.find(id);
    return it == m_conditions.end() ? nullptr : it->second.get();
}

void ConditionList::save(TiXmlElement* element) const
{
    if (!element)
        return;
    for (const auto& entry : m_conditions) {
        TiXmlElement* saved = xmlAddElement(element, "Condition");
        saved->SetAttribute("id", entry.first);
        entry.second->saveState(saved);
        for (const Command& action : entry.second->actions) {
            TiXmlElement* command = xmlAddElement(saved, "Command");
            if (!action.id.empty())
                command->SetAttribute("id", action.id);
            // These "1"/"0" texts are what readCompleted reads back.
            command->SetAttribute("completed", action.done ? "1" : "0");
        }
    }
}

void ConditionList::load(const TiXmlElement* element)
{
    if (!element)
        return;
    for (const TiXmlElement* saved = element->FirstChildElement("Condition"); saved;
         saved = saved->NextSiblingElement("Condition")) {
        const std::string* id = saved->Attribute(std::string("id"));
        if (!id)
            continue;
        LogicCondition* condition = find(*id);
        if (!condition)
            continue;
        condition->loadState(saved);

        const TiXmlElement* first = saved->FirstChildElement("Command");
        // Only the first "Command" decides the matching. When it has an id, every later command
        // without an id is skipped rather than matched by position.
        if (first && first->Attribute(std::string("id"))) {
            for (const TiXmlElement* command = first; command; command = command->NextSiblingElement("Command")) {
                const std::string* commandId = command->Attribute(std::string("id"));
                const std::string* completed = command->Attribute(std::string("completed"));
                if (!commandId || !completed)
                    continue;
                if (Command* action = condition->findAction(*commandId))
                    action->done = readCompleted(*completed);
            }
        } else {
            // The nth saved command goes to the nth action, and the walk stops at the shorter
            // list. With three commands and two actions the third is ignored. A command without
            // "completed" still uses up its position.
            auto action = condition->actions.begin();
            for (const TiXmlElement* command = first; command && action != condition->actions.end();
                 command = command->NextSiblingElement("Command"), ++action) {
                if (const std::string* completed = command->Attribute(std::string("completed")))
                    action->done = readCompleted(*completed);
            }
        }
    }
}

LogicCondition* ConditionList::findReady() const
{
    for (const auto& entry : m_conditions) {
        LogicCondition* condition = entry.second.get();
        // A complete condition is passed over even when its check holds. With ids "a2" and "b1"
        // both ready, "a2" is returned.
        if (!condition->isComplete() && condition->check())
            return condition;
    }
    return nullptr;
}

void ConditionList::resetAll(bool onlyInitial)
{
    for (const auto& entry : m_conditions) {
        // With onlyInitial false every condition is reset, whatever its class key.
        if (!onlyInitial || isInitialKey(entry.second->classKey()))
            entry.second->reset();
    }
}
