/*
 * Shows an episode's share of discovered elements as a whole percentage in its "value" label.
 * enter looks up the game by name in the current game flow and the label among the children, then
 * refresh sets the visibility and the text. Nothing refreshes them between entries.
 */
#include "widgets/GameProgressWidget.h"

#include <tinyxml.h>

#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "ui/Label.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

void GameProgressWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_gameName = xmlGetString(element, "game", "");
    m_hideCompleted = xmlGetFlag(element, "hide", true);
    m_includeClosedButDiscovered = xmlGetFlag(element, "includeClosedButDiscovered", false);
}

void GameProgressWidget::enter() {
    Widget::enter();
    GameFlow* flow = currentGameFlow();
    m_game = flow ? flow->getGame(m_gameName) : nullptr;
    m_valueLabel = dynamic_cast<Label*>(findChild("value", true));
    refresh();
}

void GameProgressWidget::refresh() {
    // Without the game or the label, the widget keeps its last visibility and text.
    if (!m_game || !m_valueLabel) return;
    const bool unlocked = m_game->isUnlocked() || (m_game->episode() && m_game->episode()->unlocked);
    setVisible(!(m_game->isCompleted() && m_hideCompleted) && unlocked);
    Game::Count count;
    m_game->countElements(count, false, false, m_includeClosedButDiscovered);
    // Example: 7 of 20 elements gives 100/20*7 = 35, shown as "35%". The int cast truncates, and
    // an episode with no elements shows "0%".
    const float percent = count.second == 0 ? 0.0f : 100.0f / static_cast<float>(count.second) * static_cast<float>(count.first);
    m_valueLabel->setText(false, std::to_string(static_cast<int>(percent)) + "%");
}
