#pragma once
// The flow controller's headless world over the small scripted edition under
// fixtures/script (or other resources), with the model's factory keys
// entered, a notification log and the goods "mana" and "hint1". Conditions
// can be made from XML text.

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Conditions.h"
#include "game/FlowWorld.h"
#include "game/GameFactoryKeys.h"
#include "game/NotificationMng.h"

class ScriptWorld : public FlowWorld {
public:
    TestGoods goods{"mana", "hint1"};

    explicit ScriptWorld(const std::string& resources = std::string(PK_TESTS_DIR) + "/game/fixtures/script")
        : FlowWorld(4, resources)
    {
        enterGameFactoryKeys();
        services->goods = &goods;
        setNotificationMng(std::make_unique<NotificationMng>());
        flow().init();
        // As the save conversion does at start-up: saves of no version start
        // from their start elements and are brought to the current version,
        // so their progress counts.
        for (Game* game : flow().getGames()) {
            game->start(Game::kContinue);
            game->openStartElements(true);
            game->setSaveVersion(1);
            game->save();
            game->start(Game::kContinue);
            game->setSaveVersion(2);
            game->save();
        }
    }

    NotificationMng& log() { return *notifications(); }
    uint32_t mana() const { return goods.countGood("mana"); }
    void setMana(uint32_t amount) { goods.set("mana", amount); }
    Game& game(const std::string& name) { return *flow().getGame(name); }
    // What a play screen does when the player drops one element onto another
    // in the current game, then the next frame.
    void react(const std::vector<std::string>& names)
    {
        ReactionSource source;
        for (const std::string& name : names)
            source.add(name);
        Game* current = flow().getCurrentGame();
        flow().performReaction(source, current ? current->findReactionResult(source) : ReactionResult());
        flow().update(16);
    }
    // Makes the named game current (which runs its ready commands) and opens
    // the elements in it, saved.
    Game& play(const std::string& name, std::initializer_list<const char*> opened = {})
    {
        flow().setCurrentGame(name);
        Game& current = game(name);
        for (const char* element : opened)
            current.openElement(element, 0, false);
        current.save();
        return current;
    }
};

// A condition of the class its "class" attribute names, loaded from the text.
inline std::unique_ptr<LogicCondition> conditionFromXml(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    const TiXmlElement* element = document.RootElement();
    if (!element || !element->Attribute("class"))
        return nullptr;
    std::unique_ptr<LogicCondition> condition = createLogicCondition(element->Attribute("class"));
    if (condition)
        condition->load(element);
    return condition;
}
