#pragma once
// The flow controller's headless world over the small scripted edition under
// fixtures/script (or other resources), with the condition classes
// registered, a notification log and the goods "mana" and "hint1". Conditions
// can be made from XML text.

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Conditions.h"
#include "app/FlowWorld.h"
#include "game/NotificationMng.h"
#include "online/convert/SaveConverterCommon.h"
#include "shop/CommodityManager.h"
#include "ui/FactoryKeys.h"

class ScriptWorld : public FlowWorld {
public:
    explicit ScriptWorld(const std::string& resources = std::string(PK_TESTS_DIR) + "/game/fixtures/script")
        : FlowWorld(4, resources)
    {
        registerLogicConditions();
        writeFileText(path("goods.xml"), "<Commodities><Commodity name=\"mana\"/><Commodity name=\"hint1\"/></Commodities>");
        app->getCommodityManager()->load(path("goods.xml"));
        app->setNotificationMng(std::make_unique<NotificationMng>());
        flow().init();
        // As at start-up: the save conversion brings new games' saves to the
        // current version, so their progress counts.
        runCommonSaveConverter(false);
    }

    NotificationMng& log() { return *app->getNotificationMng(); }
    Commodity& mana() { return *app->getCommodityManager()->findCommodity("mana"); }
    void setMana(uint32_t amount)
    {
        mana().spend(mana().count());
        mana().add(amount, false);
    }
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
