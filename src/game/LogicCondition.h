#pragma once
// A question about the player's progress, made by class key from an episode
// file (or a tutorial or checker layout), carrying an id and the commands to
// run once it holds, each with its done flag. The base answers false and has
// no state of its own; subclasses registered with the object factory give the
// real checks. Owned by the ConditionList that holds it.

#include <memory>
#include <string>
#include <vector>

#include "core/FactoryObject.h"
#include "core/Command.h"

class ConditionList;
class TiXmlElement;

class LogicCondition : public im::FactoryObject {
public:
    LogicCondition() = default;
    ~LogicCondition() override;

    // Takes "id" when present, then the actions (loadActions).
    virtual void load(const TiXmlElement* element);
    // The element's own "cmd" first, then every "Action" child in order.
    virtual void loadActions(const TiXmlElement* element);
    // A subclass writes and reads back its own state attributes here.
    virtual void saveState(TiXmlElement* element);
    virtual void loadState(const TiXmlElement* element);
    // Clears / sets every done flag.
    virtual void reset();
    virtual void complete();
    // True when every action is done (so true without actions).
    virtual bool isComplete() const;
    virtual bool check();
    virtual std::string progressText();
    virtual void skipToEnd();

    // The first action whose command id equals the id, or null.
    Command* findAction(const std::string& commandId);

    // Creates a condition for every "Condition" child with a known "class";
    // one without an id is named "_" followed by its position among the
    // "Condition" children. A repeated id keeps the first condition.
    static void createFromXml(const TiXmlElement* element, ConditionList& list);

    // The factory key the condition was created under ("" when made directly).
    const std::string& classKey() const { return m_classKey; }
    void setClassKey(const std::string& key) { m_classKey = key; }

    std::string id;
    std::vector<Command> actions;

private:
    std::string m_classKey;
};

// The object registered under the class key, kept only when it is a
// LogicCondition; null for an unknown key or an object of another kind.
std::unique_ptr<LogicCondition> createLogicCondition(const std::string& className);
