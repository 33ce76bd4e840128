#pragma once
// The condition classes that episode scripts name by "class": each asks one
// question about the player's progress, mostly about the current game (the
// flow controller's game of its current name). Without a current game their
// checks answer false and their progress texts are empty, except "initial",
// "progress_percents" and "check_rection_property", which need none.
// Made by the object factory once registerLogicConditions has run; owned by
// their ConditionList.

#include <cstdint>
#include <string>
#include <vector>

#include "game/LogicCondition.h"

class Game;

namespace Conditions {

// "initial": always holds.
class Initial : public LogicCondition {
public:
    bool check() override { return true; }
};

// Base of the classes that read a CSV list of names from "elements".
class ElementListCondition : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    const std::vector<std::string>& elements() const { return m_elements; }

protected:
    std::vector<std::string> m_elements;
};

// "check_elements": every listed name the current game shows is opened;
// names it does not define or hides do not count.
class CheckElements : public ElementListCondition {
public:
    bool check() override;
    // "opened/listed", over the listed names the game shows.
    std::string progressText() override;
};

// "check_reaction": a reaction with exactly the listed inputs was done.
class CheckReaction : public ElementListCondition {
public:
    bool check() override;
};

// "any_element": at least one listed name is opened.
class AnyElement : public ElementListCondition {
public:
    bool check() override;
};

// "any_element_reaction": at least one listed name is held (count above 0).
class AnyElementReaction : public ElementListCondition {
public:
    bool check() override;
};

// "count_elements": at least "count" (above 0) visible elements are opened.
class CountElements : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;
    std::string progressText() override;
    int32_t count() const { return m_count; }

private:
    int32_t m_count = 0;
};

// "all_elements": every visible element is opened.
class AllElements : public LogicCondition {
public:
    bool check() override;
};

// "quest_elements": every visible quest element is opened.
class QuestElements : public LogicCondition {
public:
    bool check() override;
    std::string progressText() override;
};

// "progress_percents": the named game (or, without a name, the main chain)
// is at least "percents" (above 0) per cent opened.
class ProgressPercents : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;
    // Two digits at least: "06", "42", "100".
    std::string progressText() override;
    // opened * 100 / total in unsigned 32-bit arithmetic; 0 without a total.
    uint32_t percentage();

private:
    int32_t m_percents = 0;
    std::string m_game;
};

// "check_rection_property": compares the sum of a reaction parameter over
// every done reaction with a number or with another parameter's sum ("$name").
class CheckReactionPropertyValue : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;

private:
    std::string m_property;
    std::string m_operator;
    std::string m_value;
};

} // namespace Conditions
