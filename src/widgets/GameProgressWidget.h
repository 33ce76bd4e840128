#pragma once
// How many per cent of an episode's elements are discovered
// ("GameProgressWidget"), in its "value" label, computed at each enter. It
// hides itself for a locked episode, and for a completed one unless "hide"
// is 0.
//
//     <GameProgressWidget game="quest_fire" hide="0"> <Text name="value"/> </GameProgressWidget>

#include <string>

#include "ui/Widget.h"

class Game;
class Label;

class GameProgressWidget : public Widget {
public:
    // After the widget's attributes: "game", "hide", "includeClosedButDiscovered".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void refresh();

    const std::string& getGameName() const { return m_gameName; }
    bool getHideCompleted() const { return m_hideCompleted; }
    bool getIncludeClosedButDiscovered() const { return m_includeClosedButDiscovered; }

private:
    Label* m_valueLabel = nullptr;
    Game* m_game = nullptr;
    std::string m_gameName;
    bool m_hideCompleted = true;
    bool m_includeClosedButDiscovered = false;
};
