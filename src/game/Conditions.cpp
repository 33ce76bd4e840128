/*
 * Holds the checks and progress texts of the condition classes, each reading its own attributes in
 * load before handing the element to LogicCondition::load. Most of them reach the current game
 * through the flow controller and judge it through its lazily built views: visibleElements drops
 * adult elements in kids-safe mode, and isElementOpened also rejects elements still waiting as
 * ghosts. The progress and reaction-property classes use the flow controller directly.
 */
#include "game/Conditions.h"

#include <tinyxml.h>

#include <cstdio>

#include "game/GameServices.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/ReactionInfo.h"
#include "utils/CSVParser.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

GameFlow* gameFlow()
{
    return currentGameFlow();
}

Game* conditionsGame()
{
    GameFlow* flow = gameFlow();
    // Null when there is no flow controller or it has no current game.
    return flow ? flow->getCurrentGame() : nullptr;
}

bool isVisible(Game& game, const std::string& name)
{
    return game.visibleElements().count(name) > 0;
}

std::string fraction(uint32_t done, uint32_t total)
{
    return std::to_string(done) + "/" + std::to_string(total);
}

} // namespace

namespace Conditions {

void ElementListCondition::load(const TiXmlElement* element)
{
    // The list is cleared first, so a reload without "elements" leaves it empty rather than
    // keeping the old names.
    m_elements.clear();
    std::string list = xmlGetString(element, "elements", "");
    if (!list.empty()) {
        // Names are split on commas, and double quotes let a name hold a comma. Only the first row
        // is kept, so a line break ends the list.
        CSVParser parser(',', '"');
        parser.parse(list);
        if (const CSVTable* table = parser.table()) {
            if (table->rowCount() > 0)
                m_elements = table->rows()[0];
        }
    }
    LogicCondition::load(element);
}

bool CheckElements::check()
{
    Game* game = conditionsGame();
    if (!game)
        return false;
    for (const std::string& name : m_elements) {
        // Hidden or unknown names are skipped, so an empty list, or one with nothing visible,
        // holds.
        if (isVisible(*game, name) && !game->isElementOpened(name))
            return false;
    }
    return true;
}

std::string CheckElements::progressText()
{
    Game* game = conditionsGame();
    if (!game)
        return std::string();
    uint32_t opened = 0;
    uint32_t listed = 0;
    for (const std::string& name : m_elements) {
        if (!isVisible(*game, name))
            continue;
        ++listed;
        if (game->isElementOpened(name))
            ++opened;
    }
    // Three listed names, one hidden and one opened, give "1/2".
    return fraction(opened, listed);
}

bool CheckReaction::check()
{
    Game* game = conditionsGame();
    if (!game)
        return false;
    ReactionSource source;
    for (const std::string& name : m_elements)
        source.add(name);
    return game->isReactionDone(LogicReactionInfo(source));
}

bool AnyElement::check()
{
    Game* game = conditionsGame();
    if (!game)
        return false;
    for (const std::string& name : m_elements) {
        // A name still waiting as a ghost, or one the game hides, does not count here.
        if (game->isElementOpened(name))
            return true;
    }
    return false;
}

bool AnyElementReaction::check()
{
    Game* game = conditionsGame();
    if (!game)
        return false;
    for (const std::string& name : m_elements) {
        const Game::ElementInfo* element = game->findElement(name);
        // This looks at the held count alone, through findElement, so opened state and kids-safe
        // hiding play no part.
        if (element && element->count != 0)
            return true;
    }
    return false;
}

void CountElements::load(const TiXmlElement* element)
{
    m_count = parseInt(xmlGetString(element, "count", ""));
    LogicCondition::load(element);
}

bool CountElements::check()
{
    Game* game = conditionsGame();
    // A missing or non-positive count never holds.
    if (!game || m_count <= 0)
        return false;
    // openedElements keeps ghost elements, so they count here, unlike in isElementOpened.
    return game->openedElements().size() >= static_cast<size_t>(m_count);
}

std::string CountElements::progressText()
{
    Game* game = conditionsGame();
    // Only the opened count is given, with no total.
    return game ? std::to_string(game->openedElements().size()) : std::string();
}

bool AllElements::check()
{
    Game* game = conditionsGame();
    if (!game)
        return false;
    // Only the sizes are compared, and ghost elements count as opened.
    return game->openedElements().size() == game->visibleElements().size();
}

namespace {

// (opened, total) over the visible quest elements.
std::pair<uint32_t, uint32_t> questCounts(Game& game)
{
    uint32_t opened = 0;
    uint32_t total = 0;
    for (const auto& entry : game.visibleElements()) {
        if (!entry.second->quest)
            continue;
        ++total;
        if (game.isElementOpened(entry.first))
            ++opened;
    }
    return {opened, total};
}

} // namespace

bool QuestElements::check()
{
    Game* game = conditionsGame();
    if (!game)
        return false;
    auto counts = questCounts(*game);
    // With no visible quest element 0 equals 0, so this holds.
    return counts.first == counts.second;
}

std::string QuestElements::progressText()
{
    Game* game = conditionsGame();
    if (!game)
        return std::string();
    auto counts = questCounts(*game);
    return fraction(counts.first, counts.second);
}

void ProgressPercents::load(const TiXmlElement* element)
{
    m_percents = parseInt(xmlGetString(element, "percents", ""));
    m_game = xmlGetString(element, "game", "");
    LogicCondition::load(element);
}

uint32_t ProgressPercents::percentage()
{
    GameFlow* flow = gameFlow();
    if (!flow)
        return 0;
    uint32_t opened = 0;
    uint32_t total = 0;
    if (!m_game.empty()) {
        Game* game = flow->getGame(m_game);
        if (!game)
            return 0;
        Game::Count count;
        // Start and reset elements are included and the opened state is used. A completed game
        // reports 1 of 1.
        game->countElements(count, true, true, false);
        opened = count.first;
        total = count.second;
    } else {
        ElementCount count = flow->countElements(std::string(), true);
        opened = count.opened;
        total = count.total;
    }
    if (total == 0)
        return 0;
    // Seven opened of 20 give 700 / 20 = 35. The division truncates, so 199 of 200 gives 99.
    return static_cast<uint32_t>(opened * 100u) / total;
}

bool ProgressPercents::check()
{
    // A non-positive "percents" never holds.
    return m_percents > 0 && percentage() >= static_cast<uint32_t>(m_percents);
}

std::string ProgressPercents::progressText()
{
    char text[16];
    // "%02u" pads to two digits, so 6 gives "06" and 100 stays "100". Sixteen chars hold any
    // unsigned 32-bit value.
    std::snprintf(text, sizeof(text), "%02u", percentage());
    return text;
}

void CheckReactionPropertyValue::load(const TiXmlElement* element)
{
    m_property = xmlGetString(element, "property", "");
    m_operator = xmlGetString(element, "conditionOperator", "");
    m_value = xmlGetString(element, "value", "");
    LogicCondition::load(element);
}

bool CheckReactionPropertyValue::check()
{
    GameFlow* flow = gameFlow();
    int32_t current = flow ? flow->sumReactionParameter(m_property) : 0;
    int32_t threshold = 0;
    // "$name" compares with the sum of another parameter, and a bare "$" asks for the parameter
    // with an empty name.
    if (!m_value.empty() && m_value[0] == '$')
        threshold = flow ? flow->sumReactionParameter(m_value.substr(1)) : 0;
    else
        threshold = parseInt(m_value);

    if (m_operator == "<")
        return current < threshold;
    if (m_operator == ">")
        return current > threshold;
    if (m_operator == "==")
        return current == threshold;
    if (m_operator == ">=")
        return current >= threshold;
    if (m_operator == "<=")
        return current <= threshold;
    // Any other operator text, such as "!=" or an empty one, fails.
    return false;
}

} // namespace Conditions
