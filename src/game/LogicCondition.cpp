/*
 * Loads a condition's id and action commands from XML, tracks completion through each action's
 * done flag, and builds conditions by factory class key for a ConditionList. createFromXml makes
 * each one through createLogicCondition, loads it, names an unnamed one by position and hands
 * ownership to the list. The base check, progress text, state saving and skipping do nothing and
 * are left to subclasses.
 */
#include "game/LogicCondition.h"

#include <tinyxml.h>

#include "core/FactoryRegistry.h"
#include "game/ConditionList.h"

LogicCondition::~LogicCondition() = default;

void LogicCondition::load(const TiXmlElement* element)
{
    if (!element)
        return;
    // An absent id attribute keeps any id already set.
    if (const std::string* value = element->Attribute(std::string("id")))
        id = *value;
    loadActions(element);
}

void LogicCondition::loadActions(const TiXmlElement* element)
{
    readCommand(element, actions);
    readCommands(element, "Action", actions);
}

void LogicCondition::saveState(TiXmlElement* /*element*/) {}

void LogicCondition::loadState(const TiXmlElement* /*element*/) {}

void LogicCondition::reset()
{
    for (Command& action : actions)
        action.done = false;
}

void LogicCondition::complete()
{
    for (Command& action : actions)
        action.done = true;
}

bool LogicCondition::isComplete() const
{
    for (const Command& action : actions) {
        if (!action.done)
            return false;
    }
    return true;
}

bool LogicCondition::check()
{
    return false;
}

std::string LogicCondition::progressText()
{
    return std::string();
}

void LogicCondition::skipToEnd() {}

Command* LogicCondition::findAction(const std::string& commandId)
{
    for (Command& action : actions) {
        if (action.id == commandId)
            return &action;
    }
    return nullptr;
}

void LogicCondition::createFromXml(const TiXmlElement* element, ConditionList& list)
{
    if (!element)
        return;
    // Counts every Condition child, skipped ones included, because the increment runs on continue
    // too; the third child is "_2" even when the first could not be created.
    int position = 0;
    for (const TiXmlElement* child = element->FirstChildElement("Condition"); child;
         child = child->NextSiblingElement("Condition"), ++position) {
        const std::string* className = child->Attribute(std::string("class"));
        if (!className)
            continue;
        std::unique_ptr<LogicCondition> condition = createLogicCondition(*className);
        if (!condition)
            continue;
        condition->load(child);
        if (condition->id.empty())
            condition->id = "_" + std::to_string(position);
        list.add(std::move(condition));
    }
}

std::unique_ptr<LogicCondition> createLogicCondition(const std::string& className)
{
    std::unique_ptr<LogicCondition> condition(FactoryRegistry::create<LogicCondition>(className));
    // Recorded so that classKey reports the name the object was made under.
    if (condition)
        condition->setClassKey(className);
    return condition;
}
